/*
 * Moves a walking capsule by casting rays instead of using a dynamic body. Each step eases the
 * horizontal velocity towards the input, slides the move along walls, pushes the capsule out of
 * walls that are too close and then settles its height on the ground. The order matters: the
 * ground probe needs the final horizontal position, and it leaves grounded_ and groundNormal_ for
 * the next step's slope handling. Input stays in force until it is replaced or cleared.
 */
#include "engine/character/character_mover.h"

#include "engine/animation/animator.h"
#include "engine/character/character_raycast.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

#include <cmath>

namespace engine {

namespace {
constexpr int kSlideIterations = 3;
glm::vec3 flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}
}  // namespace

// Shorter directions keep their length, so 0.5 asks for half speed. A direction whose length is
// not finite counts as no input, which keeps NaN out of the velocity and position.
void CharacterMover::setMoveInput(const glm::vec3& direction, bool run) {
    glm::vec3 d = flat(direction);
    const float len = glm::length(d);
    if (!std::isfinite(len))
        d = glm::vec3(0.0f);
    else if (len > 1.0f)
        d /= len;
    input_ = d;
    run_ = run;
}

void CharacterMover::teleport(const glm::vec3& position, float yawDegrees) {
    transform().setPositionAndRotation(position, math::angleAxis(yawDegrees, math::worldUp()));
    // step rebuilds the rotation from yaw_, so an old value here would turn the character back.
    yaw_ = yawDegrees;
    yawRead_ = true;
    velocity_ = glm::vec3(0.0f);
    grounded_ = false;
}

void CharacterMover::onStart() {
    yaw_ = transform().eulerAngles().y;
    yawRead_ = true;
}

void CharacterMover::onDeactivate() {
    // Whatever drove it last must not carry on when it comes back.
    clearInput();
    velocity_ = glm::vec3(0.0f);
    // Runs after the velocity is cleared, so the animator receives 0 and does not keep walking in
    // place.
    updateAnimator();
}

void CharacterMover::onFrame() {
    step(engine().time().deltaTime);
}

// The y of a unit normal is the cosine of the slope. With maxSlope 45 the limit is 0.707: a 30
// degree slope (0.866) is ground, a 60 degree one (0.5) is a wall. The small margin keeps a slope
// exactly at the limit walkable.
bool CharacterMover::wall(const glm::vec3& normal) const {
    return normal.y < std::cos(maxSlope * math::kDeg2Rad) - 1e-4f;
}

void CharacterMover::step(float dt) {
    if (dt <= 0.0f) return;
    // A caller may use step before onStart has run; the yaw must then be read first, or the
    // character would turn from 0.
    if (!yawRead_) onStart();
    const float speed = run_ ? runSpeed : walkSpeed;
    const glm::vec3 wanted = input_ * speed;
    glm::vec3 horizontal = flat(velocity_);
    const glm::vec3 change = wanted - horizontal;
    // At 14 m/s² and a dt of 0.02 the velocity changes by at most 0.28 m/s. A smaller change is
    // taken whole, which avoids overshoot and normalizing a zero vector.
    const float maxChange = acceleration * dt;
    horizontal += glm::length(change) > maxChange ? glm::normalize(change) * maxChange : change;

    // Without input there is no heading, so the character keeps facing the way it did. A yaw of 0
    // faces +z and 90 faces +x.
    if (glm::length(input_) > 1e-3f) {
        const float target = std::atan2(input_.x, input_.z) * math::kRad2Deg;
        yaw_ = math::moveTowardsAngle(yaw_, target, turnSpeed * dt);
    }

    glm::vec3 position = transform().position();
    glm::vec3 move = horizontal * dt;
    // Walking over a slope follows its surface, so going downhill does not bounce.
    if (grounded_ && !wall(groundNormal_)) {
        // Removing the part along the normal leaves a move in the surface. For normal (0.6, 0.8,
        // 0) a move of (1, 0, 0) becomes (0.64, -0.48, 0), which leads downhill.
        const float along = glm::dot(move, groundNormal_);
        move -= groundNormal_ * along;
    }
    const glm::vec3 before = position;
    position = slide(position, move);
    pushOutOfWalls(position);
    // What the walls took away is lost speed too, so the character does not keep pressing.
    if (dt > 0.0f) {
        const glm::vec3 moved = flat(position - before) / dt;
        // Taken only when slower, so a push out of a wall cannot raise the speed.
        if (glm::length(moved) < glm::length(horizontal)) horizontal = moved;
    }
    velocity_.x = horizontal.x;
    velocity_.z = horizontal.z;
    probeGround(position, dt);

    transform().setPositionAndRotation(position, math::angleAxis(yaw_, math::worldUp()));
    updateAnimator();
}

// Each pass advances to the nearest wall contact, drops the part of the remaining move that points
// into that wall and tries again with the rest. In a corner this can take several passes; whatever
// is left after the last one is discarded.
glm::vec3 CharacterMover::slide(glm::vec3 position, glm::vec3 move) const {
    Engine& e = engine();
    // Rays at knee (just above a step), waist and head height, from the axis and from both
    // flanks, so corners and poles beside the path stop the capsule too.
    const float knee = stepHeight + 0.05f, head = std::max(knee, height - radius);
    // The defaults give 0.4, 0.95 and 1.5 m. For a very short character the head height is held at
    // knee height, so the order stays intact.
    const float heights[3] = {knee, (knee + head) * 0.5f, head};
    for (int it = 0; it < kSlideIterations; ++it) {
        const float dist = glm::length(move);
        if (dist < 1e-6f) break;
        const glm::vec3 dir = move / dist;
        const glm::vec3 side{dir.z, 0.0f, -dir.x};
        CharacterRayHit best;
        float bestAllowed = dist;
        bool blocked = false;
        for (float h : heights) {
            for (int s = -1; s <= 1; ++s) {
                // A flank ray starts at 0.8 r to the side; the capsule's surface lies 0.6 r ahead there.
                const float lateral = 0.8f * radius * float(s);
                const float ahead = s == 0 ? radius : 0.6f * radius;
                const glm::vec3 origin = position + glm::vec3(0.0f, h, 0.0f) + side * lateral;
                CharacterRayHit hit;
                if (!characterRaycast(e, origin, dir, dist + ahead + skinWidth, collisionMask, hit)) continue;
                // Walkable slopes must not block here; probeGround lifts the character onto them.
                if (!wall(hit.normal)) continue;
                // A centre ray that hits at 0.5 m allows 0.5 - 0.3 - 0.03 = 0.17 m. Zero means the
                // wall is already too close, and only sliding remains.
                const float allowed = std::max(0.0f, hit.distance - ahead - skinWidth);
                if (allowed < bestAllowed) {
                    bestAllowed = allowed;
                    best = hit;
                    blocked = true;
                }
            }
        }
        if (!blocked) {
            position += move;
            break;
        }
        position += dir * bestAllowed;
        // Flattened so that a leaning wall cannot deflect the move up or down.
        glm::vec3 n = math::normalize(flat(best.normal));
        // An almost vertical normal leaves no sideways direction; using the reversed move cancels
        // the rest and stops the character.
        if (glm::length(n) < 0.5f) n = -dir;
        glm::vec3 rest = move - dir * bestAllowed;
        rest -= n * glm::dot(rest, n);
        move = rest;
    }
    return position;
}

// Covers walls beside and behind the capsule, which the forward rays of slide do not see. Each
// correction moves the position before the next ray is cast, so later directions work from the
// corrected place.
void CharacterMover::pushOutOfWalls(glm::vec3& position) const {
    Engine& e = engine();
    const float knee = stepHeight + 0.05f, head = std::max(knee, height - radius);
    for (float h : {knee, head}) {
        for (int k = 0; k < 8; ++k) {
            const float a = float(k) * 45.0f * math::kDeg2Rad;
            const glm::vec3 dir{std::sin(a), 0.0f, std::cos(a)};
            CharacterRayHit hit;
            if (!characterRaycast(e, position + glm::vec3(0.0f, h, 0.0f), dir, radius + skinWidth,
                                  collisionMask, hit))
                continue;
            if (!wall(hit.normal)) continue;
            // With the default sizes a wall 0.25 m from the axis moves the character back by 0.08
            // m.
            position -= dir * (radius + skinWidth - hit.distance);
        }
    }
}

void CharacterMover::probeGround(glm::vec3& position, float dt) {
    // From above a step down to below one: ground within that band holds the character.
    const float up = stepHeight + 0.05f;
    // Falling at 10 m/s with a dt of 0.02 covers 0.2 m, so the ray must reach that far to catch
    // ground passed within this step.
    const float fall = std::max(0.0f, -velocity_.y * dt);
    // A grounded character is held down over a drop of up to a step, so it walks off a kerb
    // without falling. In the air the short reach avoids pulling it down early.
    const float down = grounded_ ? stepHeight : 0.02f;
    CharacterRayHit hit;
    const bool found = characterRaycast(engine(), position + glm::vec3(0.0f, up, 0.0f), glm::vec3(0, -1, 0),
                                        up + std::max(down, fall) + 0.01f, collisionMask, hit);
    // An airborne character lands only if this step's fall brings it to within 0.01 m of the
    // surface.
    if (found && !wall(hit.normal) && (grounded_ || position.y + velocity_.y * dt <= hit.point.y + 0.01f)) {
        position.y = hit.point.y;
        velocity_.y = 0.0f;
        grounded_ = true;
        groundNormal_ = hit.normal;
        return;
    }
    grounded_ = false;
    groundNormal_ = found ? hit.normal : glm::vec3(0, 1, 0);
    // Speed changes before position, so the first step off a ledge already falls by gravity * dt *
    // dt.
    velocity_.y -= gravity * dt;
    position.y += velocity_.y * dt;
    if (found && position.y < hit.point.y) {
        // Too steep to stand on: it holds the character up and pushes it off downhill.
        position.y = hit.point.y;
        velocity_.y = 0.0f;
        const glm::vec3 downhill = math::normalize(flat(hit.normal));
        // At the default walk speed and a dt of 0.02 this is 0.036 m per step, regardless of
        // input.
        position += downhill * (walkSpeed * dt);
    }
}

void CharacterMover::updateAnimator() {
    if (animatorSpeedParameter.empty()) return;
    // Animators without the parameter are left alone.
    if (auto* animator = object().getComponentInChildren<Animator>();
        animator && animator->hasParameter(animatorSpeedParameter))
        animator->setFloat(animatorSpeedParameter, horizontalSpeed());
}

}  // namespace engine

/*
 * Simulates billboard particles on the CPU and turns them into a quad mesh for a given camera.
 * While active, an emitter sits in its engine's live list, and simulateAll steps that list by the
 * frame's deltaTime. Each step ages and moves the existing particles, drops the expired ones, then
 * adds births through spawn, which emit() also uses directly. buildMesh and worldBounds only read
 * the resulting particles. Random values come from one per-emitter state, so the order of draws
 * decides what a given seed produces.
 */
#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/instance_of.h"
#include "engine/math/math.h"
#include "engine/render/procedural_textures.h"

namespace engine {

ParticleEmitter::ParticleEmitter() {
    castShadows = false;
    receiveShadows = false;
}

// The list removal does nothing once the slot's engine is null, so it tolerates running again here
// after an earlier deactivation.
ParticleEmitter::~ParticleEmitter() {
    componentDeactivated();
}

MaterialPtr ParticleEmitter::defaultMaterial(Engine& engine) {
    return perEngine(engine, [] {
        MaterialPtr m = Material::create(Shader::Transparent);
        m->name = "Default-Particle";
        m->doubleSided = true;
        m->setMainTexture(proceduralTextures::softParticle(64));
        return m;
    });
}

void ParticleEmitter::componentActivated() {
    Renderer::componentActivated();
    LiveList<ParticleEmitter>::add(*this, engine(), emitterSlot_);
    // playOnAwake counts for the first activation only; switching the emitter off and on again
    // does not restart it.
    if (!awoken_) {
        awoken_ = true;
        if (playOnAwake) play();
    }
}

void ParticleEmitter::componentDeactivated() {
    Renderer::componentDeactivated();
    LiveList<ParticleEmitter>::remove(*this, emitterSlot_,
                                      [](ParticleEmitter& o) -> LiveSlot& { return o.emitterSlot_; });
}

void ParticleEmitter::componentDestroyed() {
    componentDeactivated();
}

void ParticleEmitter::simulateAll(Engine& engine) {
    const float dt = engine.time().deltaTime;
    // Copy: an emitter's owner may react to nothing here, but keep the walk safe anyway.
    std::vector<ParticleEmitter*> list = live(engine);
    for (ParticleEmitter* e : list) e->simulate(dt);
}

void ParticleEmitter::reseed() {
    // The state must not be zero: xorshift maps zero to zero, and every later draw would be 0. A
    // zero seed therefore takes a fixed constant.
    rng_ = seed ? seed : 0x9e3779b9u;
    // A few rounds so nearby seeds do not start alike.
    for (int i = 0; i < 4; ++i) random01();
}

float ParticleEmitter::random01() {
    // xorshift32: small, fast, the same on every platform.
    uint32_t x = rng_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rng_ = x;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
    return float(x >> 8) * (1.0f / 16777216.0f);
}

void ParticleEmitter::play() {
    if (playing_ && emitting_) return;
    // Reseeding only when idle and empty makes a fresh run repeat the same sequence, while a
    // restart with particles still alive continues the current one.
    if (!playing_ && particles_.empty()) reseed();
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    nextBurst_ = 0;
    havePrevious_ = false;
}

// Without clearParticles the live particles stay, and simulate() keeps moving them until they
// expire.
void ParticleEmitter::stop(bool clearParticles) {
    playing_ = false;
    emitting_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleEmitter::emit(int count) {
    if (rng_ == 0 || (!playing_ && particles_.empty())) reseed();
    const glm::mat4& pose = object().transform().localToWorld();
    // Both poses are the current one and the age is zero, so these particles are born exactly at
    // the object's present place. playing_ is left alone.
    for (int i = 0; i < count; ++i) spawn(pose, pose, 1.0f, 0.0f);
}

void ParticleEmitter::spawn(const glm::mat4& from, const glm::mat4& to, float fraction, float ageAhead) {
    // At the cap the birth is dropped, not postponed; callers have already counted it.
    if (int(particles_.size()) >= maxParticles) return;
    // Direction: within the cone around `direction`, uniform over the cap's solid angle.
    glm::vec3 axis = math::normalize(direction);
    if (glm::length(axis) < 0.5f) axis = glm::vec3(0, 1, 0);
    float cosMax = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * math::kDeg2Rad);
    // Equal steps in z cover equal areas of a sphere, so a uniform z in (cosMax, 1] spreads
    // directions evenly. spreadAngle is measured from the axis: 90 gives a hemisphere, 180 the
    // whole sphere.
    float z = 1.0f - random01() * (1.0f - cosMax);
    float phi = random01() * 2.0f * math::kPi;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    // The helper must not be parallel to the axis, or the cross product would vanish and its
    // normalisation fail.
    glm::vec3 helper = std::fabs(axis.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 t1 = glm::normalize(glm::cross(helper, axis));
    glm::vec3 t2 = glm::cross(axis, t1);
    glm::vec3 dir = axis * z + (t1 * std::cos(phi) + t2 * std::sin(phi)) * r;

    glm::vec3 offset(0.0f);
    if (shapeRadius > 0) {
        // A point inside the sphere (rejection keeps it uniform and deterministic).
        for (int k = 0; k < 8; ++k) {
            glm::vec3 p(random01() * 2 - 1, random01() * 2 - 1, random01() * 2 - 1);
            if (glm::dot(p, p) <= 1.0f) {
                offset = p * shapeRadius;
                break;
            }
        }
    }

    Particle p{};
    // The floor keeps buildMesh's age / lifetime from dividing by zero.
    p.lifetime = std::max(range(startLifetime), 1e-3f);
    p.startSize = range(startSize);
    p.rotation = range(startRotation);
    p.angularVelocity = range(startAngularVelocity);
    float speed = range(startSpeed);
    if (simulationSpace == Space::World) {
        // Spread births along the frame's motion so a moving emitter leaves a trail, not clumps.
        glm::vec3 a(from * glm::vec4(offset, 1.0f)), b(to * glm::vec4(offset, 1.0f));
        p.position = glm::mix(a, b, fraction);
        // w = 0 leaves out translation. Normalising afterwards stops the object's scale from
        // changing the speed.
        p.velocity = glm::vec3(to * glm::vec4(dir, 0.0f));
        float len = glm::length(p.velocity);
        p.velocity = (len > 1e-6f ? p.velocity / len : dir) * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    p.age = 0.0f;
    particles_.push_back(p);
    // Born part-way through the frame: catch up the rest of it.
    if (ageAhead > 0) {
        Particle& q = particles_.back();
        // Only age and position catch up, with no gravity, drag or spin for this part. The age may
        // pass the lifetime, which buildMesh clamps.
        q.age = ageAhead;
        q.position += q.velocity * ageAhead;
    }
}

void ParticleEmitter::simulate(float dt) {
    // Written this way round so that a NaN dt is rejected along with zero and negative ones.
    if (!(dt > 0.0f)) return;
    // Age and move what is alive.
    const glm::vec3 g(0.0f, -9.81f * gravity, 0.0f);
    // Clamped at zero so strong drag over a long frame stops a particle instead of reversing it.
    // Drag 2 with dt 0.1 keeps 0.8 of the velocity.
    const float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    // Runs before any births, since newborns get their share of this frame through ageAhead.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity * keep + g * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    const glm::mat4 pose = object().transform().localToWorld();
    const glm::mat4 from = havePrevious_ ? previousPose_ : pose;
    if (playing_ && emitting_) {
        // nextBurst_ only moves forward through the list, so bursts must be in time order.
        if (!std::is_sorted(bursts.begin(), bursts.end(), [](auto& a, auto& b) { return a.time < b.time; }))
            std::stable_sort(bursts.begin(), bursts.end(), [](auto& a, auto& b) { return a.time < b.time; });
        // Walk the frame through the cycle, wrapping at its end, so bursts and the rate land in
        // the right cycle even when a frame crosses the boundary.
        float elapsed = 0.0f;
        // With duration 1, cycleTime_ 0.9 and dt 0.25, the first step is 0.1 up to the wrap and
        // the second 0.15 into the new cycle. Without a positive duration one step covers the
        // frame and the cycle never ends.
        while (elapsed < dt && emitting_) {
            float step = dt - elapsed;
            if (duration > 0) step = std::min(step, duration - cycleTime_);
            // The comparison is strict, so a burst exactly at the end of a step waits for the next
            // one.
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time < cycleTime_ + step) {
                // f is the birth moment as a fraction of the whole frame: 0.025 s into a 0.1 s
                // frame gives 0.25, leaving 0.075 s to catch up.
                float f = std::clamp((elapsed + std::max(0.0f, bursts[nextBurst_].time - cycleTime_)) / dt,
                                     0.0f, 1.0f);
                for (int k = 0; k < bursts[nextBurst_].count; ++k) spawn(from, pose, f, (1.0f - f) * dt);
                ++nextBurst_;
            }
            // The fraction left over carries to later steps. A rate of 50 over 0.05 s gives 2.5:
            // two births now, 0.5 kept, then three next time.
            emitDebt_ += emissionRate * step;
            int n = int(emitDebt_);
            emitDebt_ -= float(n);
            for (int i = 0; i < n; ++i) {
                float f = (elapsed + step * (float(i) + 1.0f) / float(n)) / dt;
                spawn(from, pose, f, (1.0f - f) * dt);
            }
            cycleTime_ += step;
            elapsed += step;
            if (duration > 0 && cycleTime_ >= duration) {
                if (looping) {
                    cycleTime_ = 0.0f;
                    nextBurst_ = 0;
                } else {
                    // playing_ stays true until the last particle has died, as checked after the
                    // loop.
                    emitting_ = false;
                }
            }
            // A step of zero or less, possible when duration is cut during play, makes no
            // progress, so the loop must leave.
            if (step <= 0.0f) break;
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
    previousPose_ = pose;
    havePrevious_ = true;
}

void ParticleEmitter::buildMesh(const glm::vec3& cameraPosition, const glm::vec3& right, const glm::vec3& up,
                                Mesh& out) const {
    out.positions.clear();
    out.normals.clear();
    out.uvs.clear();
    out.colors.clear();
    out.indices.clear();
    out.dynamic = true;
    const glm::mat4& pose = object().transform().localToWorld();
    const bool local = simulationSpace == Space::Local;

    struct Item {
        glm::vec3 centre;
        float depth;
        // Points into particles_, which must not change while the items are in use.
        const Particle* p;
    };
    std::vector<Item> items;
    items.reserve(particles_.size());
    for (const Particle& p : particles_) {
        glm::vec3 c = local ? glm::vec3(pose * glm::vec4(p.position, 1.0f)) : p.position;
        glm::vec3 d = c - cameraPosition;
        // Squared distance sorts the same as distance and saves a square root.
        items.push_back({c, glm::dot(d, d), &p});
    }
    // Farthest first, because blended quads must be drawn back to front.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

    const glm::vec3 normal = glm::normalize(glm::cross(up, right));
    for (const Item& it : items) {
        const Particle& p = *it.p;
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        float size = p.startSize * (sizeOverLife.empty() ? 1.0f : sizeOverLife.evaluate(t));
        glm::vec4 c = startColor * colorOverLife.evaluate(t);
        float a = p.rotation * math::kDeg2Rad;
        glm::vec3 r = (right * std::cos(a) + up * std::sin(a)) * (size * 0.5f);
        glm::vec3 u = (up * std::cos(a) - right * std::sin(a)) * (size * 0.5f);
        const uint32_t base = uint32_t(out.positions.size());
        const glm::vec3 corners[4] = {it.centre - r - u, it.centre + r - u, it.centre + r + u,
                                      it.centre - r + u};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            out.positions.push_back(corners[k]);
            out.normals.push_back(normal);
            out.uvs.push_back(uvs[k]);
            out.colors.push_back(c);
        }
        // This winding gives cross(b - a, c - a) the direction of cross(up, right), matching the
        // normal above.
        out.indices.insert(out.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    out.markChanged();
}

Bounds ParticleEmitter::worldBounds() const {
    const glm::mat4& pose = object().transform().localToWorld();
    glm::vec3 origin(pose[3]);
    if (particles_.empty()) return {origin, glm::vec3(0.0f)};
    // The box starts at the emitter's origin, so it contains that point even when all particles
    // have drifted away.
    glm::vec3 lo(origin), hi(origin);
    float pad = 0;
    for (const Particle& p : particles_) {
        glm::vec3 c =
            simulationSpace == Space::Local ? glm::vec3(pose * glm::vec4(p.position, 1.0f)) : p.position;
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
        pad = std::max(pad, p.startSize);
    }
    float grow = sizeOverLife.empty() ? 1.0f : 0.0f;
    for (const auto& k : sizeOverLife.keys()) grow = std::max(grow, k.value);
    pad *= grow;
    // A corner lies about 0.71 of the size from its centre, so padding by the full size covers any
    // rotation. A largest startSize of 2 and a largest key of 1.5 pad by 3.
    return Bounds::fromMinMax(lo - glm::vec3(pad), hi + glm::vec3(pad));
}

}  // namespace engine

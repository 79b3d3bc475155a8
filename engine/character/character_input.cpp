/*
 * Merges keys, touch joystick and gamepad into one stick vector of length 1 at most, turns it into
 * a ground direction by the camera's heading and hands it to the CharacterMover each frame. The
 * sources compete by length instead of adding up.
 */
#include "engine/character/character_input.h"

#include "engine/character/character_mover.h"
#include "engine/character/touch_joystick.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace engine {

void CharacterInput::onCreate() {
    if (!mover) mover = getComponent<CharacterMover>();
}

void CharacterInput::onFrame() {
    CharacterMover* m = mover.get();
    if (!m) return;
    const Input& in = engine().input();
    glm::vec2 s{0.0f};
    auto held = [&](Key k) { return k != Key::None && in.key(k); };
    if (held(forwardKey) || (useArrowKeys && in.key(Key::Up))) s.y += 1.0f;
    if (held(backKey) || (useArrowKeys && in.key(Key::Down))) s.y -= 1.0f;
    if (held(rightKey) || (useArrowKeys && in.key(Key::Right))) s.x += 1.0f;
    if (held(leftKey) || (useArrowKeys && in.key(Key::Left))) s.x -= 1.0f;
    bool run = held(runKey);
    // The longer vector wins and a tie keeps the earlier source, so a full joystick does not
    // replace a held W. A winning push of 0.9 also runs at the default runDeflection of 0.85.
    auto take = [&](glm::vec2 v) {
        if (glm::length(v) <= glm::length(s)) return;
        s = v;
        run = run || glm::length(v) >= runDeflection;
    };
    if (TouchJoystick* j = joystick.get(); j && j->isActiveAndEnabled()) take(j->value());
    if (useGamepad) {
        glm::vec2 pad{in.axis("LeftX"), -in.axis("LeftY")};
        // Smaller readings are taken as stick drift.
        if (glm::length(pad) > 0.2f) take(pad);
        if (!runButton.empty() && in.button(runButton)) run = true;
    }
    // Forward and right together give (1, 1), which becomes about (0.71, 0.71), so diagonals are
    // no faster.
    if (glm::length(s) > 1.0f) s = glm::normalize(s);
    stick_ = s;
    running_ = run;

    // Forward is the camera's heading on the ground.
    glm::vec3 fwd{0, 0, 1}, right{1, 0, 0};
    const Transform* cam = nullptr;
    if (SceneObject* o = cameraTransform.get())
        cam = &o->transform();
    else if (Camera* c = Camera::main(engine()))
        cam = &c->transform();
    if (cam) {
        glm::vec3 f = cam->forward();
        f.y = 0.0f;
        // A camera looking straight up or down has no heading, so the world axes stay in use.
        if (glm::length(f) > 1e-3f) {
            fwd = glm::normalize(f);
            right = glm::vec3(fwd.z, 0.0f, -fwd.x);
        }
    }
    m->setMoveInput(fwd * s.y + right * s.x, run);
}

void CharacterInput::onDeactivate() {
    stick_ = glm::vec2(0.0f);
    running_ = false;
    // The mover keeps its last input until told otherwise and would walk on.
    if (CharacterMover* m = mover.get()) m->clearInput();
}

}  // namespace engine

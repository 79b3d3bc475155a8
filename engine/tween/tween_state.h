#pragma once
// What one tween holds; shared by the system and the handles, private to engine/tween.
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine {

class SceneObject;

struct TweenState {
    enum class Kind { Position, LocalPosition, Rotation, LocalRotation, Scale, Color, Value };

    Kind kind = Kind::Position;
    Ref<SceneObject> target;
    glm::vec4 from{0.0f}, to{0.0f};
    glm::quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};
    std::function<void(const glm::vec4&)> setter;

    float duration = 0.0f;
    float delay = 0.0f;
    float waited = 0.0f;
    float elapsed = 0.0f;
    Ease curve = Ease::OutQuad;
    bool realTime = false;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    int played = 0;
    bool backwards = false;
    bool started = false;
    bool finished = false;
    std::function<void()> onComplete;

    void start();
    // Writes the value at a fraction of the way (already eased; may overshoot).
    void apply(float eased);
    void advance(float dt);
    void finish(bool callBack);
};

}  // namespace engine

#pragma once
// Runs the engine's tweens in frame step 5, before animation, so rig targets and cameras see
// where tweens put things. Game-time tweens stand still at time scale 0; real-time ones do not.
// A tween whose target object is destroyed ends silently, without its on-complete.
//
// Created on first use; a run that adds it at start-up avoids creating it in the middle of
// another system's hook.
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

namespace engine {

class SceneObject;
class Transform;

class TweenSystem : public EngineSystem {
  public:
    static TweenSystem& of(Engine& engine);

    SystemOrder order() const override { return SystemOrder::Tween; }
    void afterFrame(Engine& engine, float dt) override;

    // Transform tweens start from the value the transform has when the delay has passed.
    Tween move(Transform& target, const glm::vec3& to, float duration);
    Tween localMove(Transform& target, const glm::vec3& to, float duration);
    Tween rotate(Transform& target, const glm::quat& to, float duration);
    Tween localRotate(Transform& target, const glm::quat& to, float duration);
    Tween scale(Transform& target, const glm::vec3& to, float duration);
    // Colours and plain values go through a setter, so an image or a material can be faded;
    // the tween belongs to `owner` and ends with it.
    Tween color(SceneObject& owner, const glm::vec4& from, const glm::vec4& to, float duration,
                std::function<void(const glm::vec4&)> setter);
    Tween value(SceneObject& owner, float from, float to, float duration, std::function<void(float)> setter);

    // Ends every tween on the object (completing them when asked); returns how many.
    int kill(SceneObject& target, bool complete = false);
    bool isTweening(const SceneObject& target) const;
    size_t activeCount() const;

  private:
    Tween add(std::shared_ptr<TweenState> state);
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

// Shorthands that reach the target's engine.
namespace tween {
Tween move(Transform& target, const glm::vec3& to, float duration);
Tween localMove(Transform& target, const glm::vec3& to, float duration);
Tween rotate(Transform& target, const glm::quat& to, float duration);
Tween localRotate(Transform& target, const glm::quat& to, float duration);
Tween scale(Transform& target, const glm::vec3& to, float duration);
Tween color(SceneObject& owner, const glm::vec4& from, const glm::vec4& to, float duration,
            std::function<void(const glm::vec4&)> setter);
int killAll(SceneObject& target, bool complete = false);
}  // namespace tween

}  // namespace engine

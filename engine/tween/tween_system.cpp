/*
 * Builds tween records, keeps them in one list and steps them once per frame. Each factory method
 * fills a shared TweenState and passes it to add, which stores one reference and wraps another in
 * the returned handle. Finished entries stay in the list until the sweep at the end of afterFrame,
 * so kill and the queries test the finished flag themselves.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/tween/tween_state.h"

namespace engine {
namespace {

// A zero, negative or NaN duration becomes 0, because the comparison is false for each: -2 gives
// 0, while 0.5 stays 0.5.
std::shared_ptr<TweenState> make(TweenState::Kind kind, SceneObject& target, float duration) {
    auto s = std::make_shared<TweenState>();
    s->kind = kind;
    s->target = &target;
    s->duration = duration > 0.0f ? duration : 0.0f;
    return s;
}

}  // namespace

TweenSystem& TweenSystem::of(Engine& engine) {
    if (auto* s = engine.system<TweenSystem>()) return *s;
    return engine.addSystem<TweenSystem>();
}

Tween TweenSystem::add(std::shared_ptr<TweenState> state) {
    // Copied here and moved on the next line; in the opposite order the list would receive a null
    // pointer.
    tweens_.push_back(state);
    return Tween(std::move(state));
}

Tween TweenSystem::move(Transform& target, const glm::vec3& to, float duration) {
    auto s = make(TweenState::Kind::Position, target.object(), duration);
    s->to = glm::vec4(to, 0.0f);
    return add(std::move(s));
}

Tween TweenSystem::localMove(Transform& target, const glm::vec3& to, float duration) {
    auto s = make(TweenState::Kind::LocalPosition, target.object(), duration);
    s->to = glm::vec4(to, 0.0f);
    return add(std::move(s));
}

Tween TweenSystem::rotate(Transform& target, const glm::quat& to, float duration) {
    auto s = make(TweenState::Kind::Rotation, target.object(), duration);
    // Scaled to unit length, as a rotation needs; GLM turns a zero quaternion into the identity.
    s->toRotation = glm::normalize(to);
    return add(std::move(s));
}

Tween TweenSystem::localRotate(Transform& target, const glm::quat& to, float duration) {
    auto s = make(TweenState::Kind::LocalRotation, target.object(), duration);
    s->toRotation = glm::normalize(to);
    return add(std::move(s));
}

Tween TweenSystem::scale(Transform& target, const glm::vec3& to, float duration) {
    auto s = make(TweenState::Kind::Scale, target.object(), duration);
    s->to = glm::vec4(to, 0.0f);
    return add(std::move(s));
}

Tween TweenSystem::color(SceneObject& owner, const glm::vec4& from, const glm::vec4& to, float duration,
                         std::function<void(const glm::vec4&)> setter) {
    auto s = make(TweenState::Kind::Color, owner, duration);
    s->from = from;
    s->to = to;
    s->setter = std::move(setter);
    return add(std::move(s));
}

Tween TweenSystem::value(SceneObject& owner, float from, float to, float duration,
                         std::function<void(float)> setter) {
    auto s = make(TweenState::Kind::Value, owner, duration);
    s->from = glm::vec4(from, 0, 0, 0);
    s->to = glm::vec4(to, 0, 0, 0);
    // The number travels in x, so 0 to 5 is stored as (0,0,0,0) to (5,0,0,0). An empty setter is
    // not wrapped: the lambda would look callable and then throw when it ran.
    if (setter) s->setter = [set = std::move(setter)](const glm::vec4& v) { set(v.x); };
    return add(std::move(s));
}

int TweenSystem::kill(SceneObject& target, bool complete) {
    int n = 0;
    // Copies: a completion callback may start or end other tweens.
    auto all = tweens_;
    for (auto& s : all) {
        // Tested at each step, not once up front: if a callback finishes a later tween of this
        // object, that one is skipped and not counted. Tweens added by a callback are not in the
        // copy, so they survive the call.
        if (s->finished || s->target.get() != &target) continue;
        ++n;
        if (complete)
            Tween(s).complete();
        else
            s->finish(false);
    }
    return n;
}

// A tween counts as soon as it is added, even before its first step.
bool TweenSystem::isTweening(const SceneObject& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& s) { return !s->finished && s->target.get() == &target; });
}

size_t TweenSystem::activeCount() const {
    return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->finished; }));
}

void TweenSystem::afterFrame(Engine& engine, float dt) {
    const float real = engine.time().unscaledDeltaTime;
    // Tweens made by callbacks during this walk start moving next frame.
    const size_t n = tweens_.size();
    // Walks by index because a callback may append and reallocate the vector, which would
    // invalidate iterators. With three tweens and one added by the second, the walk still stops
    // after the third.
    for (size_t i = 0; i < n; ++i) {
        // Holds its own reference, so the state stays valid through advance even if the vector's
        // storage moves.
        std::shared_ptr<TweenState> s = tweens_[i];
        s->advance(s->realTime ? real : dt);
    }
    // Erasing waits until the walk is over, so no index shifts under it; the remaining tweens keep
    // their order.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return s->finished; }),
                  tweens_.end());
}

namespace tween {
Tween move(Transform& target, const glm::vec3& to, float duration) {
    return TweenSystem::of(target.object().engine()).move(target, to, duration);
}
Tween localMove(Transform& target, const glm::vec3& to, float duration) {
    return TweenSystem::of(target.object().engine()).localMove(target, to, duration);
}
Tween rotate(Transform& target, const glm::quat& to, float duration) {
    return TweenSystem::of(target.object().engine()).rotate(target, to, duration);
}
Tween localRotate(Transform& target, const glm::quat& to, float duration) {
    return TweenSystem::of(target.object().engine()).localRotate(target, to, duration);
}
Tween scale(Transform& target, const glm::vec3& to, float duration) {
    return TweenSystem::of(target.object().engine()).scale(target, to, duration);
}
Tween color(SceneObject& owner, const glm::vec4& from, const glm::vec4& to, float duration,
            std::function<void(const glm::vec4&)> setter) {
    return TweenSystem::of(owner.engine()).color(owner, from, to, duration, std::move(setter));
}
int killAll(SceneObject& target, bool complete) {
    // Looks the system up instead of calling of, so ending tweens never creates it; without one
    // the count is 0.
    auto* s = target.engine().system<TweenSystem>();
    return s ? s->kill(target, complete) : 0;
}
}  // namespace tween

}  // namespace engine

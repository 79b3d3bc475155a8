/*
 * Advances one tween's shared state and implements the handle that controls it. Time passes
 * through the delay, then through passes of the given duration, and the eased fraction is written
 * to the transform or handed to the setter. The start value of a transform is read when the delay
 * ends, so start() has to run before the first apply(). Handles hold the state weakly and go
 * through live(), which turns calls on an ended tween into no-ops.
 */
#include "engine/tween/tween.h"

#include <utility>

#include "engine/core/scene_object.h"
#include "engine/tween/tween_state.h"

namespace engine {
namespace {

// Written so that the ends are exact: t = 0 gives a, t = 1 gives b.
glm::vec4 mix(const glm::vec4& a, const glm::vec4& b, float t) {
    return a * (1.0f - t) + b * t;
}

// A quaternion and its negative are the same rotation, so flipping b when the dot product is
// negative takes the shorter arc. The ends are returned untouched, free of slerp rounding.
glm::quat mixRotation(const glm::quat& a, const glm::quat& b, float t) {
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    glm::quat to = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::slerp(a, to, t));
}

}  // namespace

// ---- state ----------------------------------------------------------------------------------

void TweenState::start() {
    started = true;
    SceneObject* o = target.get();
    if (!o) return;
    Transform& t = o->transform();
    switch (kind) {
        case Kind::Position:
            from = glm::vec4(t.position(), 0.0f);
            break;
        case Kind::LocalPosition:
            from = glm::vec4(t.localPosition(), 0.0f);
            break;
        case Kind::Rotation:
            fromRotation = t.rotation();
            break;
        case Kind::LocalRotation:
            fromRotation = t.localRotation();
            break;
        case Kind::Scale:
            from = glm::vec4(t.localScale(), 0.0f);
            break;
        // These kinds received their start value at creation, as there is no transform value to
        // read.
        case Kind::Color:
        case Kind::Value:
            break;
    }
}

void TweenState::apply(float eased) {
    SceneObject* o = target.get();
    if (!o) return;
    Transform& t = o->transform();
    switch (kind) {
        case Kind::Position:
            t.setPosition(glm::vec3(mix(from, to, eased)));
            break;
        case Kind::LocalPosition:
            t.setLocalPosition(glm::vec3(mix(from, to, eased)));
            break;
        case Kind::Rotation:
            t.setRotation(mixRotation(fromRotation, toRotation, eased));
            break;
        case Kind::LocalRotation:
            t.setLocalRotation(mixRotation(fromRotation, toRotation, eased));
            break;
        case Kind::Scale:
            t.setLocalScale(glm::vec3(mix(from, to, eased)));
            break;
        case Kind::Color:
        case Kind::Value:
            if (setter) setter(mix(from, to, eased));
            break;
    }
}

// The flag is set before the callback runs, so a kill() or complete() from inside it finds the
// tween ended. Moving the callback to a local keeps its captures alive until it returns.
void TweenState::finish(bool callBack) {
    if (finished) return;
    finished = true;
    if (callBack && onComplete) {
        auto callback = std::move(onComplete);
        callback();
    }
}

void TweenState::advance(float dt) {
    if (finished) return;
    if (!target) {
        finished = true;  // the target is gone: end without a word
        return;
    }
    if (!started) {
        waited += dt;
        if (waited < delay) return;
        // Only the time beyond the delay counts: with delay 0.5, waited 0.4 and dt 0.2, the tween
        // starts with 0.1 already played.
        dt = waited - delay;
        start();
    }
    elapsed += dt;
    // Whole passes that ended this frame; the time left over runs into the next pass.
    while (duration <= 0.0f || elapsed >= duration) {
        // With duration 1, elapsed 0.9 and dt 0.3, one pass ends and 0.2 is left for the next; a
        // yoyo then shows the curve at 0.8.
        ++played;
        if (loops >= 0 && played >= loops) {
            // The direction is still that of the pass just ended, because it flips only further
            // down. A yoyo of two passes therefore ends on its start value.
            apply(ease(curve, backwards ? 0.0f : 1.0f));
            finish(true);
            return;
        }
        // A zero duration uses up no time, so without this break an endless tween would loop here
        // forever. It counts one pass per frame instead.
        if (duration <= 0.0f) {
            elapsed = 0.0f;
            break;
        }
        elapsed -= duration;
        if (loopType == LoopType::Yoyo) backwards = !backwards;
    }
    float p = duration > 0.0f ? elapsed / duration : 1.0f;
    apply(ease(curve, backwards ? 1.0f - p : p));
}

// ---- handle ---------------------------------------------------------------------------------

std::shared_ptr<TweenState> Tween::live() const {
    // The lock keeps the state alive for the caller, even if the system drops it meanwhile. A
    // finished state counts as gone although the system may still list it.
    auto s = state_.lock();
    return s && !s->finished ? s : nullptr;
}

bool Tween::active() const {
    return live() != nullptr;
}

void Tween::kill() {
    if (auto s = live()) s->finish(false);
}

// Applies the value and runs the callback within this call, not in the next frame. A tween still
// in its delay is started first; one whose target is gone ends without the callback.
void Tween::complete() {
    auto s = live();
    if (!s) return;
    if (!s->target) {
        s->finish(false);
        return;
    }
    if (!s->started) s->start();
    s->apply(ease(s->curve, s->backwards ? 0.0f : 1.0f));
    s->finish(true);
}

Tween& Tween::setEase(Ease curve) {
    if (auto s = live()) s->curve = curve;
    return *this;
}

// Negative and NaN delays become 0. Once the tween has started, a new delay has no effect.
Tween& Tween::setDelay(float seconds) {
    if (auto s = live()) s->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::setRealTime(bool realTime) {
    if (auto s = live()) s->realTime = realTime;
    return *this;
}

// Zero is taken as one pass; a negative count runs forever, because advance() checks the limit
// only for loops >= 0.
Tween& Tween::setLoops(int count, LoopType type) {
    if (auto s = live()) {
        s->loops = count == 0 ? 1 : count;
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (auto s = live()) s->onComplete = std::move(callback);
    return *this;
}

// Uses the plain lock, not live(), so a finished tween can still be read until its state is
// released. The time is that of the current pass, without the delay.
float Tween::elapsed() const {
    auto s = state_.lock();
    return s ? s->elapsed : 0.0f;
}

float Tween::duration() const {
    auto s = state_.lock();
    return s ? s->duration : 0.0f;
}

}  // namespace engine

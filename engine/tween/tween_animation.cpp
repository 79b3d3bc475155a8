/*
 * Plays a stored recipe by creating a tween from its fields. A restart kills the running tween,
 * puts the object at its start and launches a new one, while play() launches from the present
 * pose. Deactivation and destruction both stop the tween, which matters because its completion
 * callback points back to this component.
 */
#include "engine/tween/tween_animation.h"

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/tween/tween_system.h"

namespace engine {

void TweenAnimation::componentActivated() {
    if (playOnActivate) restart();
}

void TweenAnimation::componentDeactivated() {
    stop();
}

void TweenAnimation::componentDestroyed() {
    stop();
}

void TweenAnimation::stop() {
    tween_.kill();
}

// The starting pose is captured only once, so later restarts return to the same place. An object
// first found at x = 3 and moved to 10 goes back to 3, not 10.
void TweenAnimation::placeAtStart() {
    Transform& t = transform();
    if (fromCurrent && !captured_) {
        captured_ = true;
        switch (kind) {
            case Kind::Move:
                capturedStart_ = t.position();
                break;
            case Kind::LocalMove:
                capturedStart_ = t.localPosition();
                break;
            case Kind::LocalRotate:
                capturedStart_ = t.localEulerAngles();
                break;
            case Kind::Scale:
                capturedStart_ = t.localScale();
                break;
            case Kind::Fade:
                break;
        }
    }
    switch (kind) {
        case Kind::Move:
            t.setPosition(start());
            break;
        case Kind::LocalMove:
            t.setLocalPosition(start());
            break;
        case Kind::LocalRotate:
            t.setLocalRotation(math::quatFromEuler(start()));
            break;
        case Kind::Scale:
            t.setLocalScale(start());
            break;
        case Kind::Fade:
            if (colorSetter) colorSetter(fromColor);
            break;
    }
}

// Transform tweens get no start value here: they read it from the transform when the delay has
// passed. A fade starts from fromColor, even through play().
void TweenAnimation::launch() {
    TweenSystem& system = TweenSystem::of(engine());
    Transform& t = transform();
    switch (kind) {
        case Kind::Move:
            tween_ = system.move(t, to, duration);
            break;
        case Kind::LocalMove:
            tween_ = system.localMove(t, to, duration);
            break;
        case Kind::LocalRotate:
            tween_ = system.localRotate(t, math::quatFromEuler(to), duration);
            break;
        case Kind::Scale:
            tween_ = system.scale(t, to, duration);
            break;
        case Kind::Fade:
            if (!colorSetter) {
                log::warn("TweenAnimation: colorSetter missing on '{}'", object().name());
                // Leaves tween_ on the earlier, ended tween, so isPlaying() stays false and
                // onComplete is not raised.
                return;
            }
            tween_ = system.color(object(), fromColor, toColor, duration, colorSetter);
            break;
    }
    tween_.setEase(ease).setDelay(delay).setRealTime(realTime).setLoops(loops, loopType).onComplete([this] {
        onComplete.raise();
    });
}

// Placing comes before launching because the new tween reads its start from the transform. With a
// delay, the object waits at the start pose.
void TweenAnimation::restart() {
    tween_.kill();
    placeAtStart();
    launch();
}

void TweenAnimation::play() {
    if (tween_.active()) return;
    launch();
}

}  // namespace engine

#pragma once
// A handle to one running tween. Configure it right after creating it (ease, delay, loops,
// real time, on-complete); it reads as inactive once the tween has ended, and every call on an
// ended tween does nothing.
#include <functional>
#include <memory>

#include "engine/tween/easing.h"

namespace engine {

struct TweenState;

enum class LoopType { Restart, Yoyo };

class Tween {
  public:
    Tween() = default;

    bool active() const;
    // Ends now, where it is, without calling on-complete.
    void kill();
    // Jumps to the end value and calls on-complete.
    void complete();

    Tween& setEase(Ease curve);
    // Seconds before it starts; the start value is read when the delay has passed.
    Tween& setDelay(float seconds);
    // Runs on real time, so it moves while the game is paused at time scale 0.
    Tween& setRealTime(bool realTime = true);
    // Plays count times in all (-1: forever); a yoyo plays every second pass backwards.
    Tween& setLoops(int count, LoopType type = LoopType::Restart);
    Tween& onComplete(std::function<void()> callback);

    float elapsed() const;
    float duration() const;

  private:
    friend class TweenSystem;
    explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}
    std::shared_ptr<TweenState> live() const;
    std::weak_ptr<TweenState> state_;
};

}  // namespace engine

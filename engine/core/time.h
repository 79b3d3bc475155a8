#pragma once
// Game time (scaled), real time, frame and fixed-step deltas. Written only by the engine's frame.
#include <chrono>

namespace engine {

struct Time {
    double time = 0.0;          // game time: advances by deltaTime, stands still at time scale 0
    double unscaledTime = 0.0;  // real time since start
    double fixedTime = 0.0;     // game time of the last fixed step
    float deltaTime = 0.0f;     // scaled frame delta (the fixed step inside onFixedStep)
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 0.1f;  // frame deltas are capped so a stall does not explode physics
    int maxFixedStepsPerFrame = 5;
    long frameCount = 0;
    long fixedStepCount = 0;
    bool inFixedStep = false;
    float interpolation = 0.0f;  // fraction of a fixed step the render pose lies past the last step
};

// Where frame deltas come from: a fixed step for tests and headless runs, the wall clock in a window.
class FrameClock {
  public:
    virtual ~FrameClock() = default;
    virtual double nextDelta() = 0;
};

class SteppedClock final : public FrameClock {
  public:
    explicit SteppedClock(double dt) : dt_(dt) {}
    double nextDelta() override { return dt_; }

  private:
    double dt_;
};

class WallClock final : public FrameClock {
  public:
    double nextDelta() override {
        auto now = std::chrono::steady_clock::now();
        double dt = started_ ? std::chrono::duration<double>(now - last_).count() : 0.0;
        started_ = true;
        last_ = now;
        return dt;
    }

  private:
    bool started_ = false;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace engine

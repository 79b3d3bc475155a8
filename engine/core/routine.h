#pragma once
// Timed routines: C++20 coroutines owned by a behaviour and resumed by the engine's frame.
//
//   Routine Blink() { while (true) { light.toggle(); co_await waitGameTime(0.5); } }
//   auto handle = launch(Blink());
//
// A launched routine runs at once up to its first wait. Waits never finish in the frame they
// began. Awaiting another Routine runs it to its end first (nesting).
#include <coroutine>
#include <functional>
#include <memory>

namespace engine {

class Behaviour;
class Engine;
struct RoutineState;

enum class WaitKind { None, NextFrame, GameTime, RealTime, Predicate, FixedStep };

struct WaitCondition {
    WaitKind kind = WaitKind::None;
    double until = 0.0;
    std::function<bool()> predicate;
    long sinceFrame = 0;
    long sinceFixedStep = 0;
};

class Routine {
  public:
    struct promise_type {
        std::shared_ptr<RoutineState> state;
        std::coroutine_handle<> continuation;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }
    bool valid() const { return bool(handle_); }

    // Awaiting a routine runs it within the caller's chain.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

// One launched chain: the root coroutine, the innermost one now waiting, and what it waits for.
struct RoutineState {
    Routine::Handle root;
    Routine::Handle leaf;
    WaitCondition wait;
    Behaviour* owner = nullptr;
    bool done = false;
    bool stopped = false;
    bool running = false;
    void destroyFrames();
};

class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    // Ends the routine where it stands; safe to call more than once or from inside it.
    void stop();
    bool running() const;

  private:
    std::weak_ptr<RoutineState> state_;
};

struct WaitAwaiter {
    WaitCondition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaiter nextFrame();
WaitAwaiter waitGameTime(double seconds);
WaitAwaiter waitRealTime(double seconds);
WaitAwaiter waitFor(std::function<bool()> predicate);
WaitAwaiter nextFixedStep();

}  // namespace engine

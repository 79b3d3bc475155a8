/*
 * Links nested coroutines into one chain and records what its innermost member waits for. Awaiting
 * a child passes it the parent's shared RoutineState and moves leaf down; a finished child moves
 * leaf back up and resumes its parent. The wait functions build a WaitCondition, which WaitAwaiter
 * stores in that state while the coroutine stays suspended. The state must be in the root's
 * promise before a wait suspends, or the wait is not recorded.
 */
#include "engine/core/routine.h"

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        // from_address restores the typed handle, which works because Routine::await_suspend sets
        // continuation from a Handle.
        if (p.state) p.state->leaf = Routine::Handle::from_address(p.continuation.address());
        return p.continuation;
    }
    if (p.state) {
        p.state->done = true;
        p.state->wait = {};
    }
    // Hands control back to whoever resumed the chain; the root's frame stays suspended here until
    // it is destroyed.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    log::error("Routine: unhandled exception; routines must not throw");
    std::abort();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) {
    auto& child = handle_.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state) child.state->leaf = handle_;
    return handle_;
}

void RoutineState::destroyFrames() {
    // Destroying the root frame destroys the Routine objects of awaited children with it.
    if (root) {
        root.destroy();
        root = nullptr;
        leaf = nullptr;
    }
}

void RoutineHandle::stop() {
    if (auto s = state_.lock()) {
        s->stopped = true;
        // Destroying a coroutine that is still executing is undefined, so a stop made from inside
        // leaves the frames alone.
        if (!s->running) s->destroyFrames();
    }
}

bool RoutineHandle::running() const {
    auto s = state_.lock();
    return s && !s->done && !s->stopped;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& state = h.promise().state;
    if (!state) return;
    condition.sinceFrame = Engine::current() ? Engine::current()->time().frameCount : 0;
    condition.sinceFixedStep = Engine::current() ? Engine::current()->time().fixedStepCount : 0;
    state->leaf = h;
    state->wait = std::move(condition);
}

WaitAwaiter nextFrame() {
    WaitCondition c;
    c.kind = WaitKind::NextFrame;
    return {std::move(c)};
}

WaitAwaiter waitGameTime(double seconds) {
    WaitCondition c;
    c.kind = WaitKind::GameTime;
    // Fixed when the awaiter is built: 0.5 seconds asked for at game time 12.0 gives 12.5.
    c.until = (Engine::current() ? Engine::current()->time().time : 0.0) + seconds;
    return {std::move(c)};
}

WaitAwaiter waitRealTime(double seconds) {
    WaitCondition c;
    c.kind = WaitKind::RealTime;
    c.until = (Engine::current() ? Engine::current()->time().unscaledTime : 0.0) + seconds;
    return {std::move(c)};
}

WaitAwaiter waitFor(std::function<bool()> predicate) {
    WaitCondition c;
    c.kind = WaitKind::Predicate;
    c.predicate = std::move(predicate);
    return {std::move(c)};
}

WaitAwaiter nextFixedStep() {
    WaitCondition c;
    c.kind = WaitKind::FixedStep;
    return {std::move(c)};
}

}  // namespace engine

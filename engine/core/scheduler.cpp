/*
 * Runs routines, named calls and delayed destroys off the engine's clock, each from its own list.
 * launch runs a routine to its first wait and keeps its state; resumeRoutines tests that wait on
 * later passes and resumes the routine once it is over. Code run from here may launch, stop, add
 * or cancel in turn, so those loops go by index up to the count at their start and erase finished
 * entries only afterwards. takeDueDestroys hands back due objects and leaves destroying them to
 * the caller.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace engine {

Scheduler::~Scheduler() {
    destroyRoutines();
}

// ---- routines -------------------------------------------------------------------------------

RoutineHandle Scheduler::launch(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner.object().activeInHierarchy()) {
        log::warn("{}: routine not launched because '{}' is inactive", owner.className(),
                  owner.object().name());
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->owner = &owner;
    state->root = routine.release();
    state->root.promise().state = state;
    state->leaf = state->root;
    // Listed before the first resume, so that a stopRoutines called from inside the routine finds
    // it.
    routines_.push_back(state);
    state->running = true;
    {
        EngineScope scope(engine_);
        state->root.resume();
    }
    state->running = false;
    // Break the cycle promise -> state once the frames go; a stopped routine frees its frames now.
    if (state->done || state->stopped) state->destroyFrames();
    return RoutineHandle(state);
}

void Scheduler::stopRoutines(const Behaviour& owner) {
    for (auto& s : routines_) {
        if (s->owner != &owner) continue;
        s->stopped = true;
        // A routine that is executing cannot have its frames freed under it; it is only marked,
        // and launch or resumeRoutines frees them once control comes back.
        if (!s->running) s->destroyFrames();
    }
}

void Scheduler::resumeRoutines(bool fixedPhase) {
    const Time& time = engine_.time();
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        // The copy keeps the state, and w below, valid when resumed code launches another routine
        // and the vector reallocates.
        std::shared_ptr<RoutineState> s = routines_[i];
        if (s->done || s->stopped || !s->leaf) continue;
        auto& w = s->wait;
        bool ready = false;
        if (fixedPhase) {
            ready = w.kind == WaitKind::FixedStep && time.fixedStepCount > w.sinceFixedStep;
        } else {
            bool laterFrame = time.frameCount > w.sinceFrame;
            switch (w.kind) {
                case WaitKind::NextFrame:
                    ready = laterFrame;
                    break;
                case WaitKind::GameTime:
                    // The 1e-9 takes up rounding in the summed time: a wait until 2.0 is over at
                    // 1.9999999995.
                    ready = laterFrame && time.time + 1e-9 >= w.until;
                    break;
                case WaitKind::RealTime:
                    ready = laterFrame && time.unscaledTime + 1e-9 >= w.until;
                    break;
                case WaitKind::Predicate:
                    ready = laterFrame && (!w.predicate || w.predicate());
                    break;
                default:
                    break;
            }
        }
        // The predicate may itself have stopped this routine, whose frames are then already freed.
        if (!ready || s->stopped) continue;
        // Cleared before the resume, so that a wait the routine sets while it runs is not wiped.
        s->wait = {};
        s->running = true;
        s->leaf.resume();
        s->running = false;
        if (s->done || s->stopped) s->destroyFrames();
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(),
                       [](const std::shared_ptr<RoutineState>& s) { return s->done || s->stopped; }),
        routines_.end());
}

void Scheduler::destroyRoutines() {
    for (auto& r : routines_) r->destroyFrames();
    routines_.clear();
}

// ---- named calls ----------------------------------------------------------------------------

void Scheduler::addCall(Behaviour& owner, std::string_view name, double delay, double interval) {
    if (!owner.operations().find(name)) {
        log::warn("{}: no operation named '{}'", owner.className(), name);
        return;
    }
    // The Ref tells when the owner is gone; ownerKey is only compared, never followed. A negative
    // delay counts as 0.
    calls_.push_back({Ref<Behaviour>(&owner), &owner, std::string(name),
                      engine_.time().time + std::max(0.0, delay), interval});
}

// Marks without erasing, because an invoked operation may cancel calls while runCalls walks the
// list. With all set, name is ignored.
void Scheduler::cancelCalls(const Behaviour& owner, std::string_view name, bool all) {
    for (auto& c : calls_)
        if (c.ownerKey == &owner && (all || c.name == name)) c.cancelled = true;
}

bool Scheduler::hasPendingCall(const Behaviour& owner, std::string_view name, bool any) const {
    for (auto& c : calls_)
        if (!c.cancelled && c.ownerKey == &owner && c.owner && (any || c.name == name)) return true;
    return false;
}

void Scheduler::runCalls() {
    const Time& time = engine_.time();
    const size_t n = calls_.size();
    for (size_t i = 0; i < n && i < calls_.size(); ++i) {
        if (calls_[i].cancelled) continue;
        Behaviour* b = calls_[i].owner.get();
        if (!b) {
            calls_[i].cancelled = true;
            continue;
        }
        if (time.time + 1e-9 < calls_[i].due) continue;
        // A copy, since the operation may add calls and so move the list's storage.
        std::string name = calls_[i].name;
        // due moves on from its old value, not from now, so a late call keeps the rhythm: due 1.0
        // with interval 0.5, run at 1.2, is next due at 1.5. This comes before the invoke, so a
        // cancel made by the operation stands.
        if (calls_[i].interval >= 0.0)
            calls_[i].due += std::max(calls_[i].interval, 1e-6);
        else
            calls_[i].cancelled = true;
        b->invoke(name);
    }
    calls_.erase(
        std::remove_if(calls_.begin(), calls_.end(), [](const PendingCall& c) { return c.cancelled; }),
        calls_.end());
}

void Scheduler::forget(const Behaviour& owner) {
    stopRoutines(owner);
    cancelCalls(owner, {}, true);
}

// ---- delayed destroys -----------------------------------------------------------------------

void Scheduler::destroyLater(SceneObject& object, double delay) {
    delayedDestroys_.push_back({Ref<SceneObject>(&object), engine_.time().time + delay});
}

std::vector<Ref<SceneObject>> Scheduler::takeDueDestroys() {
    std::vector<Ref<SceneObject>> due;
    const double now = engine_.time().time;
    // Erasing slides the next entry into place i, so i advances only past an entry that stays.
    for (size_t i = 0; i < delayedDestroys_.size();) {
        auto& d = delayedDestroys_[i];
        if (!d.object) {
            delayedDestroys_.erase(delayedDestroys_.begin() + long(i));
        } else if (now + 1e-9 >= d.due) {
            due.push_back(d.object);
            delayedDestroys_.erase(delayedDestroys_.begin() + long(i));
        } else {
            ++i;
        }
    }
    return due;
}

}  // namespace engine

#pragma once
// What runs on the clock rather than on a hook: the routines and named calls of one engine's
// behaviours, and objects destroyed after a delay. The engine owns one and runs it in its frame;
// behaviours reach it through the engine. Each list runs in the order it was filled.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Behaviour;
class Engine;
class SceneObject;

class Scheduler {
  public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // ---- routines ----
    // Runs the routine at once up to its first wait; an inactive owner launches nothing.
    RoutineHandle launch(Behaviour& owner, Routine routine);
    void stopRoutines(const Behaviour& owner);
    // Fixed phase: routines waiting for a fixed step. Otherwise every other wait that is over;
    // no wait ends in the frame it began.
    void resumeRoutines(bool fixedPhase);
    size_t routineCount() const { return routines_.size(); }
    // Frees every routine's frames now (the engine's teardown).
    void destroyRoutines();

    // ---- named calls ----
    // A negative interval calls once. A name the owner's operation table lacks is logged, not kept.
    void addCall(Behaviour& owner, std::string_view name, double delay, double interval);
    void cancelCalls(const Behaviour& owner, std::string_view name, bool all);
    bool hasPendingCall(const Behaviour& owner, std::string_view name, bool any) const;
    // Invokes every call that is due on game time; calls added meanwhile wait for the next frame.
    void runCalls();

    // The behaviour is going: its routines stop and its calls are cancelled.
    void forget(const Behaviour& owner);

    // ---- delayed destroys ----
    void destroyLater(SceneObject& object, double delay);
    // The objects whose delay is over, in the order they were asked for; gone ones are dropped.
    std::vector<Ref<SceneObject>> takeDueDestroys();

  private:
    struct PendingCall {
        Ref<Behaviour> owner;
        const Behaviour* ownerKey;
        std::string name;
        double due;
        double interval;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        Ref<SceneObject> object;
        double due;
    };

    Engine& engine_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<PendingCall> calls_;
    std::vector<DelayedDestroy> delayedDestroys_;
};

}  // namespace engine

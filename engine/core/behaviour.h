#pragma once
// Game code's unit: a component with lifecycle hooks, timed routines and named operations.
// The order in which the engine calls the hooks is written down once, in engine.cpp (Engine::frame).
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/instance_of.h"
#include "engine/core/operations.h"
#include "engine/core/routine.h"

namespace engine {

struct Contact;
class Collider;

class Behaviour : public Component {
  public:
    Behaviour() { markBehaviour(); }
    ~Behaviour() override;

    // Lifecycle, each empty by default. onCreate runs once, when the object is first active;
    // onStart once, before the behaviour's first frame; onActivate/onDeactivate on every change
    // of isActiveAndEnabled. The three hooks of every frame, when not overridden, tell the engine
    // so on their first call, and it calls them no more (an override does not call them).
    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual void onFixedStep() { hookNotOverridden(kFixedStepHook); }
    virtual void onFrame() { hookNotOverridden(kFrameHook); }
    virtual void onPostFrame() { hookNotOverridden(kPostFrameHook); }
    virtual void onDestroy() {}
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactPersist(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}
    virtual void onTriggerBegin(Collider&) {}
    virtual void onTriggerPersist(Collider&) {}
    virtual void onTriggerEnd(Collider&) {}
    virtual void onIkPass(int /*layer*/) {}

    // The operations this class offers by name. Override with a static table.
    virtual const OperationTable& operations() const;

    // Runs an operation by name. An unknown name is logged as a warning and does nothing.
    bool invoke(std::string_view name, const OperationArg& arg = {});

    // Routines run on this behaviour and stop when its object is deactivated or destroyed.
    RoutineHandle launch(Routine routine);

    // Named calls run on game time; they survive deactivation and end with the behaviour.
    void callLater(std::string_view name, double delay);
    void callRepeating(std::string_view name, double delay, double interval);
    void cancelCalls(std::string_view name);
    void cancelCalls();
    bool hasPendingCall(std::string_view name) const;
    bool hasPendingCall() const;

    bool started() const { return started_; }
    bool created() const { return created_; }

  private:
    friend class Engine;
    friend class SceneObject;
    // The per-frame hooks, as bits of notOverridden_ and indices of the engine's hook lists.
    enum Hook : unsigned { kFixedStepHook = 0, kFrameHook = 1, kPostFrameHook = 2, kHookCount = 3 };
    void hookNotOverridden(Hook h);
    bool created_ = false;
    bool started_ = false;
    bool registered_ = false;
    unsigned char notOverridden_ = 0;
};

}  // namespace engine

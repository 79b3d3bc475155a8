#pragma once
// Behaviours that switch other objects when their own object is switched.
#include <vector>

#include "engine/core/behaviour.h"

class GlowController;

// Enables the button of the active object named "OpenMobile" while this object is active, and
// disables it when this object is switched off. The name says the opposite: it is the name the
// game's design gives this behaviour, kept as it is.
class DisableButton : public engine::Behaviour {
  public:
    void onActivate() override { setOpenMobile(true); }
    void onDeactivate() override { setOpenMobile(false); }

  private:
    void setOpenMobile(bool enabled);
};

// Switches Obj_ off whenever this object is switched on.
class DisbaleWhenThisEnable : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> Obj_;
    void onActivate() override;
};

// Mirrors this object's active state onto ObjectMatch_.
class EnableAndDisableSame : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> ObjectMatch_;
    void onActivate() override;
    void onDeactivate() override;
};

// Lights the bag's glow and switches on the given triggers when activated.
class SomeExtraSettingSecond : public engine::Behaviour {
  public:
    engine::Ref<GlowController> GlowController_;
    std::vector<engine::Ref<engine::SceneObject>> TriggerSecond_;
    void onActivate() override;
};

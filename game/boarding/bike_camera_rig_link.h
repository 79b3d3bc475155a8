#pragma once
// Keeps a bike's camera rig live only while its bike is: the rig detaches from the bike when it
// wakes (it must not lean with it), so without this the rigs of parked bikes would stay live and
// compete for the view.
#include "engine/core/behaviour.h"

class BikeCameraRigLink : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> rig;

    void onActivate() override;
    void onDeactivate() override;
};

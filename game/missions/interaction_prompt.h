#pragma once
// Offers an interaction while the on-foot player stands within reach of this object: its control
// (a HUD object with a button) is shown then and hidden otherwise. The parcel giver, the bike's
// bag and the customer's door each carry one; what a press does is scene configuration.
#include "engine/core/behaviour.h"

class InteractionPrompt : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> control;
    float reach = 2.5f;  // metres from the player's origin to this object's

    void onFrame() override;
    void onDeactivate() override;

    bool playerInReach() const;
};

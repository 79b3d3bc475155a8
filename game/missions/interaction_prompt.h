#pragma once
// Offers an interaction while the on-foot player stands within reach of this object: its control
// (a HUD object with a button) is shown then and hidden otherwise. The parcel giver, the bike's
// bag and the customer's door each carry one; what a press does is scene configuration.
#include <functional>
#include <string>

#include "engine/core/behaviour.h"

namespace engine {
class Text;
}

class InteractionPrompt : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> control;
    float reach = 2.5f;  // metres from the player's origin to this object's
    // When above 0: a player on foot farther away than this switches the prompt's own object off.
    // The parcel giver's prompt blocks the get-on control while it is on (the boarding system's
    // rule), so getting off far from the giver must not leave a touch player without it.
    float releaseBeyond = 0.0f;
    // When set: the control is offered only while this holds (its step of the mission has begun),
    // since a press before then would not count.
    std::function<bool()> stepBegun;
    // Shown instead of the control while the player is in reach but the step has not begun, with
    // waitingLine()'s words in waitingText (nothing when it gives none): what to do first.
    engine::Ref<engine::SceneObject> waitingHint;
    engine::Ref<engine::Text> waitingText;
    std::function<std::string()> waitingLine;

    void onFrame() override;
    void onDeactivate() override;

    bool playerInReach() const;

  private:
    void showHint(bool inReach);
};

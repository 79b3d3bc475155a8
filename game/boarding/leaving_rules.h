#pragma once
// The delivery mission's say in getting off: the get-off control is withheld at a second
// destination and on the drive to the delivery, and getting off during a mission opens the right
// parcel interaction. Without the mission controller only the second-destination rule holds.
#include "engine/core/object.h"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

class LeavingRules {
  public:
    // host: the behaviour whose engine the scene lookups use.
    LeavingRules(const engine::Component& host, const engine::Ref<engine::SceneObject>& exitButtonUI)
        : host_(host), exitButtonUI_(exitButtonUI) {}

    bool ShouldBlockExitButton() const;
    // Shows the get-off control unless it is withheld.
    void ShowExitButton();
    void HideExitButton();
    void HandleParcelInteractOnExit();
    void HandleSecondDestinationOnExit();

    // The first active object under the second destination's names, or null.
    engine::SceneObject* findSecondDestination() const;

  private:
    const engine::Component& host_;
    const engine::Ref<engine::SceneObject>& exitButtonUI_;
};

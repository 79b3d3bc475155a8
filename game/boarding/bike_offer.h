#pragma once
// The get-on offer of the boarding system: which parked bike is within reach, its control and
// label, its glow markers, and the rules that withhold them. The boarding system owns one and
// hands it the fields it works on; the fields stay on the system, where missions and tests read
// them.
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/input/key.h"
#include "game/boarding/bike_data.h"

namespace engine {
class Component;
class SceneObject;
class Text;
class Transform;
}  // namespace engine

class BikeOffer {
  public:
    // Built with designated initializers (`.bikes = ...`): several fields share a type, so an
    // order slip would still compile.
    struct Fields {
        const std::vector<BikeData>& bikes;
        const engine::Ref<engine::SceneObject>& player;  // the on-foot character, or none
        const bool& riding;
        const engine::Ref<engine::SceneObject>& enterButtonUI;
        const engine::Ref<engine::Text>& enterButtonText;
        const engine::Key& enterKey;
        const bool& blockEnter;
        const bool& blockGlow;
        int& nearestBikeIndex;
        int& lastNearestBikeIndex;
    };
    // host: the behaviour whose engine the scene lookups use.
    BikeOffer(const engine::Component& host, Fields fields) : host_(host), f_(fields) {}

    // Offers the nearest dummy within reach, or withdraws the offer.
    void CheckNearbyBikes();
    // An active parcel interaction, or a bag whose glow marker is lit, withholds the control.
    bool ShouldBlockEnterButton() const;
    void ShowEnterButton();
    void HideEnterButton();
    void EnableGlowBike(int i);
    void DisableGlowBike(int i);

    // Every descendant of parent named `name`, inactive ones included, depth first, pre-order.
    static std::vector<engine::Transform*> FindAllInChildren(engine::Transform* parent,
                                                             std::string_view name);

  private:
    void setGlow(int i, bool on);

    const engine::Component& host_;
    Fields f_;
};

#pragma once
// The parcel box on one bike, parked or ridden. The mission steps find the bag by tag ("BagPlay"
// for the animated bag, "Bag" for the holder of its glow marker, "BagOff" for what goes once it
// has opened), and the city has many bikes: the tags go to the bag of the bike switched on last,
// which is the one the player rides or has just got off, together with the state of its glow.
#include "engine/core/behaviour.h"

class BikeBag : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> animatedBag;  // tagged "BagPlay" while this bag is the one
    engine::Ref<engine::SceneObject> glowHolder;   // tagged "Bag"; its first child is the glow
    engine::Ref<engine::SceneObject> closedLid;    // tagged "BagOff"
    // On a parked bike: where the parcel is put in (switched on by the scene when there is one).
    engine::Ref<engine::SceneObject> stowPrompt;

    void onActivate() override;

    bool current() const;
};

#pragma once
// One bike as the boarding system sees it: the parked look-alike and the ridable bike.
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

struct BikeData {
    // Active while nobody rides; its descendants named "Glow-Bike" are its glow markers.
    engine::Ref<engine::SceneObject> dummyBike;
    // Active only while ridden.
    engine::Ref<engine::SceneObject> realBike;
    // Boarding reach in metres, from the character's origin to the dummy's.
    float interactionDistance = 1.5f;
};

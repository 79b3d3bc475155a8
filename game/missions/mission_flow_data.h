#pragma once
// How one delivery runs in the scene: the order panel's texts, the cutscenes, where the bike
// starts, where the parcel is collected, the second destination and the customer's door, and the
// interaction objects the boarding system switches on when the player gets off.
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/render/texture.h"

struct MissionFlowData {
    // Empty: the panel shows "Mission {n}".
    std::string missionTitle = "Mission";
    // Empty: the description label keeps what it shows.
    std::string missionDescription;
    // Unset: the picture is hidden.
    engine::TexturePtr missionImage;
    // Each cutscene plays while its root object is active; either may be unset.
    engine::Ref<engine::SceneObject> startCutscene;
    engine::Ref<engine::SceneObject> finishCutscene;
    // The longest time each cutscene plays, in seconds of game time.
    float startCutsceneAutoTime = 5.0f;
    float finishCutsceneAutoTime = 5.0f;
    engine::Event<> OnStartCutsceneBegin;
    engine::Event<> OnStartCutsceneEnd;
    engine::Event<> OnFinishCutsceneBegin;
    engine::Event<> OnFinishCutsceneEnd;
    // The bike is put here, with this rotation, when the mission starts.
    engine::Ref<engine::SceneObject> spawnPoint;
    engine::Ref<engine::SceneObject> pickupPoint;
    // Switched on once the parcel is in the box; off when the player gets off there.
    engine::Ref<engine::SceneObject> secondDestinationPoint;
    // The hand-over spot; switched on when the parcel is taken out of the bag.
    engine::Ref<engine::SceneObject> finalDestinationPoint;
    // Switched on by the boarding system when the player gets off during the mission, the second
    // one while the second destination is active.
    engine::Ref<engine::SceneObject> parcelInteract;
    engine::Ref<engine::SceneObject> secondParcelInteract;
};

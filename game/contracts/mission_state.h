#pragma once
// The delivery mission's progress, as the mission controller advances it. Other subsystems (the
// boarding system, autoplay, tests) read it through this one definition.

enum class MissionState : int {
    None = 0,
    WaitingForAcceptance = 1,
    MissionAccepted = 2,
    CutscenePlaying = 3,
    DrivingToPickup = 4,
    PickedUpParcel = 5,
    DrivingToDelivery = 6,
    DeliveredParcel = 7,
    MissionComplete = 8,
};

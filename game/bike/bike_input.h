#pragma once
// The bike's one command struct. Keys, hold buttons, the gamepad, replays and the autoplay driver
// all write it; only the bike reads it. Each control counts as pressed when above 0.
struct BikeInput {
    float Accelerate = 0.0f;
    float Reverse = 0.0f;
    float HandBrake = 0.0f;
    float SteeringLeft = 0.0f;
    float SteeringRight = 0.0f;
    float Wheelie = 0.0f;

    bool operator==(const BikeInput&) const = default;
};

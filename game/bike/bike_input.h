#pragma once
// The bike's one command struct: what a frame asks of the bike. Keys, the gamepad and replays
// write the engine's input (a replay plays back the keys, axes, buttons and pointers it recorded);
// BikeInputProvider turns that input and the on-screen hold buttons into one of these each frame.
// The autoplay driver works out one and hands it on through the gamepad's axes, as a player's pad
// would; tests and benchmarks give one to the bike directly. Only the bike reads it. Each control
// counts as pressed when above 0.
struct BikeInput {
    float Accelerate = 0.0f;
    float Reverse = 0.0f;
    float HandBrake = 0.0f;
    float SteeringLeft = 0.0f;
    float SteeringRight = 0.0f;
    float Wheelie = 0.0f;
    // Held nitro. The drive never reads it: the nitro allowance reads its own hold button.
    float Nitro = 0.0f;

    bool operator==(const BikeInput&) const = default;
};

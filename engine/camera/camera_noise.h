#pragma once
// Smooth deterministic noise for camera shake: one-dimensional gradient noise, the same for the
// same seed and channel on every run.
#include <cstdint>

namespace engine {

// In [-1, 1], 0 at whole numbers of x, smooth in between. Channels give independent curves.
float gradientNoise(float x, std::uint32_t seed, std::uint32_t channel);

}  // namespace engine

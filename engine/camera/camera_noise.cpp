#include "engine/camera/camera_noise.h"

#include <cmath>

namespace engine {
namespace {

std::uint32_t hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Slope at a lattice point, in [-1, 1].
float gradient(std::int64_t i, std::uint32_t seed, std::uint32_t channel) {
    std::uint32_t h = hash(std::uint32_t(i) ^ hash(seed * 0x9e3779b9U + channel * 0x85ebca6bU));
    return float(h & 0xffffffU) / float(0xffffff) * 2.0f - 1.0f;
}

}  // namespace

float gradientNoise(float x, std::uint32_t seed, std::uint32_t channel) {
    const float cell = std::floor(x);
    const float f = x - cell;
    const auto i = std::int64_t(cell);
    const float a = gradient(i, seed, channel) * f;
    const float b = gradient(i + 1, seed, channel) * (f - 1.0f);
    const float fade = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    // The raw curve peaks at 0.5; doubling brings it to the unit range.
    return (a + (b - a) * fade) * 2.0f;
}

}  // namespace engine

#pragma once
// The city's own random source. The standard distributions differ between library versions, so
// the city draws from a fixed generator (splitmix64) with its own float and range mapping: the
// same seed gives the same city on every build.
#include <cstdint>

namespace courier::content {

class CityRandom {
  public:
    explicit CityRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    float unit() { return float(next() >> 40) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    // Uniform integer in [lo, hi], both inclusive.
    int range(int lo, int hi) { return lo + int(next() % std::uint64_t(hi - lo + 1)); }
    bool chance(float p) { return unit() < p; }

  private:
    std::uint64_t state_;
};

}  // namespace courier::content

#include "game/level/level_random.h"

#include <random>

namespace LevelRandom {
namespace {
std::mt19937& generator() {
    static std::mt19937 g(1u);
    return g;
}
}  // namespace

void seed(std::uint32_t value) {
    generator().seed(value);
}

int range(int low, int highExclusive) {
    if (highExclusive <= low) return low;
    std::uniform_int_distribution<int> d(low, highExclusive - 1);
    return d(generator());
}
}  // namespace LevelRandom

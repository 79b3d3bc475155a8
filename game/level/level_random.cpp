#include "game/level/level_random.h"

#include <random>

#include "engine/core/engine.h"

namespace LevelRandom {
namespace {
// Each engine draws its own sequence.
struct Stream {
    std::mt19937 generator{1u};
};
}  // namespace

void seed(std::uint32_t value) {
    if (engine::Engine* e = engine::Engine::current()) e->shared<Stream>().generator.seed(value);
}

int range(int low, int highExclusive) {
    if (highExclusive <= low) return low;
    std::uniform_int_distribution<int> d(low, highExclusive - 1);
    engine::Engine* e = engine::Engine::current();
    if (!e) {
        std::mt19937 fresh(1u);  // no engine: the start of an unseeded sequence
        return d(fresh);
    }
    return d(e->shared<Stream>().generator);
}
}  // namespace LevelRandom

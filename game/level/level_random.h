#pragma once
// The game's random draws (the Next control's mission draw). Seeded once per run from --seed, so
// runs with the same seed draw the same missions; the sequence continues across scene loads.
// The sequence belongs to the current engine.
#include <cstdint>

namespace LevelRandom {
void seed(std::uint32_t value);
// A uniformly drawn integer in [low, highExclusive); `low` when the range is empty.
int range(int low, int highExclusive);
}  // namespace LevelRandom

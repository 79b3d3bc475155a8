#pragma once
// A texture's next smaller mipmap level, made on the CPU the way a filtered blit makes it.
#include <cstdint>
#include <vector>

namespace engine {

// The level below a w x h image of `channels` bytes per texel: max(1, w / 2) x max(1, h / 2)
// texels, each a bilinear sample of `src` at its own centre (a 2x2 average where the sizes
// halve evenly), rounded to the nearest byte. `out` is resized to fit.
void nextMipLevel(const std::uint8_t* src, int w, int h, int channels, std::vector<std::uint8_t>& out);

}  // namespace engine

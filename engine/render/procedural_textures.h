#pragma once
// Textures made from code, so scenes need no image files. All RGBA8, tiling seamlessly.
#include <glm/glm.hpp>

#include <cstdint>

#include "engine/render/texture.h"

namespace engine::proceduralTextures {

// One colour (8-bit per channel).
TexturePtr solid(const glm::vec4& color);
// cells × cells squares alternating a and b, size pixels square.
TexturePtr checker(int size, int cells, const glm::vec4& a, const glm::vec4& b);
// Asphalt along v (the road runs up the texture): lanes with dashed white lines between them,
// solid edge lines, and a little grain. Tile it along the road's length.
TexturePtr road(int width = 256, int height = 512, int lanes = 2, uint32_t seed = 7);
// A facade: columns × rows of windows on a wall, some lit. One texture repeat is one block of
// columns × rows windows.
TexturePtr buildingWindows(int columns = 4, int rows = 4, const glm::vec4& wall = {0.62f, 0.58f, 0.53f, 1.0f},
                           uint32_t seed = 11, int cellPixels = 32);
// Two-colour fractal noise (grass, dirt, concrete).
TexturePtr noise(int size, const glm::vec4& dark, const glm::vec4& light, float scale = 8.0f,
                 uint32_t seed = 3);
TexturePtr grass(int size = 256, uint32_t seed = 5);
// White with a round soft alpha falloff, for particles and glows.
TexturePtr softParticle(int size = 64);

// Tileable value noise in [0, 1] at (x, y) with the lattice repeating every `period` cells.
float tileableNoise(float x, float y, int period, uint32_t seed);
// Sum of octaves of tileableNoise, normalised to [0, 1].
float fractalNoise(float x, float y, int period, int octaves, uint32_t seed);

}  // namespace engine::proceduralTextures

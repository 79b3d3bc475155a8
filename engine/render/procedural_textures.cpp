/*
 * Computes textures pixel by pixel from coordinates, colours and a seed. Randomness comes from
 * hashing positions rather than from a running generator, so the same arguments give the same
 * image and pixels can be computed in any order. hash01 supplies lattice values, tileableNoise
 * blends them, fractalNoise layers several scales, and the texture functions colour the result and
 * store it through put.
 */
#include "engine/render/procedural_textures.h"

#include <algorithm>
#include <cmath>

namespace engine::proceduralTextures {
namespace {

uint8_t toByte(float v) {
    // Adding 0.5 rounds to nearest, so 0.5 becomes 128. The clamp comes first because converting
    // an out-of-range float to a byte is undefined.
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void put(Texture& t, int x, int y, const glm::vec4& c) {
    // Rows are packed at four bytes a pixel. x and y are not checked, so callers must stay inside
    // the texture.
    size_t i = (size_t(y) * size_t(t.width()) + size_t(x)) * 4;
    auto& px = t.pixels();
    px[i] = toByte(c.r);
    px[i + 1] = toByte(c.g);
    px[i + 2] = toByte(c.b);
    px[i + 3] = toByte(c.a);
}

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float hash01(uint32_t x, uint32_t y, uint32_t seed) {
    // The top 24 bits fit a float exactly, giving values in [0, 1).
    return float(hash(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

float smooth(float t) {
    // The slope is zero at 0 and 1, so neighbouring noise cells meet without a visible crease.
    return t * t * (3.0f - 2.0f * t);
}

TexturePtr make(int w, int h) {
    auto t = std::make_shared<Texture>(std::max(w, 1), std::max(h, 1), TextureFormat::RGBA8);
    return t;
}

}  // namespace

float tileableNoise(float x, float y, int period, uint32_t seed) {
    period = std::max(period, 1);
    // floor rather than a plain cast, so negative coordinates fall in the cell below them and the
    // fractions stay positive.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = smooth(x - fx), ty = smooth(y - fy);
    auto at = [&](int cx, int cy) {
        // In C++ the remainder of a negative number is negative, so period is added and the
        // remainder taken again: -1 with period 4 becomes 3.
        uint32_t wx = uint32_t(((cx % period) + period) % period);
        uint32_t wy = uint32_t(((cy % period) + period) % period);
        return hash01(wx, wy, seed);
    };
    float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fractalNoise(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // A different seed per octave keeps the layers from repeating one pattern at several
        // sizes.
        sum += tileableNoise(x, y, period, seed + uint32_t(o) * 101u) * amp;
        norm += amp;
        amp *= 0.5f;
        x *= 2;
        y *= 2;
        // The period doubles along with the coordinates, so each octave still repeats over the
        // same distance and the sum tiles.
        period *= 2;
    }
    // Dividing by the total weight, 1.75 for three octaves, keeps the result within 0 to 1. No
    // octaves gives 0.
    return norm > 0 ? sum / norm : 0.0f;
}

TexturePtr solid(const glm::vec4& color) {
    auto t = make(1, 1);
    put(*t, 0, 0, color);
    t->filter = false;
    return t;
}

TexturePtr checker(int size, int cells, const glm::vec4& a, const glm::vec4& b) {
    size = std::max(size, 2);
    // More cells than pixels would skip some, so each cell is at least one pixel wide.
    cells = std::clamp(cells, 1, size);
    auto t = make(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Multiplying before dividing spreads the cells evenly: with size 8 and 2 cells, x
            // from 0 to 3 is cell 0 and 4 to 7 is cell 1.
            int cx = x * cells / size, cy = y * cells / size;
            put(*t, x, y, ((cx + cy) & 1) ? b : a);
        }
    return t;
}

TexturePtr road(int width, int height, int lanes, uint32_t seed) {
    width = std::max(width, 16);
    height = std::max(height, 16);
    lanes = std::max(lanes, 1);
    auto t = make(width, height);
    const glm::vec4 asphalt(0.21f, 0.22f, 0.23f, 1.0f), paint(0.92f, 0.92f, 0.88f, 1.0f);
    const float edge = float(width) * 0.045f;  // solid line width and inset
    const float dashWidth = float(width) * 0.022f;
    const int period = std::max(4, width / 16);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float u = float(x) / float(width), v = float(y) / float(height);
            // The height / width factor keeps the grain as tall as it is wide. It also joins top
            // to bottom when height is a whole multiple of width.
            float grain = fractalNoise(u * float(period), v * float(period) * float(height) / float(width),
                                       period, 4, seed);
            float speck = hash01(uint32_t(x), uint32_t(y), seed + 9) > 0.985f ? 0.06f : 0.0f;
            glm::vec4 c = asphalt * (0.82f + 0.32f * grain) + glm::vec4(speck, speck, speck, 0);
            c.a = 1.0f;
            float fx = float(x) + 0.5f;
            bool line = (fx > edge && fx < edge * 2.0f) ||
                        (fx > float(width) - edge * 2.0f && fx < float(width) - edge);
            for (int l = 1; l < lanes; ++l) {
                // Lanes share the space between the inner edges of the two solid lines. At width
                // 256 with two lanes, edge is 11.52 and the divider falls at 128; a single lane
                // has none.
                float cx = edge * 2.0f + (float(width) - edge * 4.0f) * float(l) / float(lanes);
                // Dashes: half of each repeat painted.
                if (std::fabs(fx - cx) < dashWidth && v > 0.25f && v < 0.75f) line = true;
            }
            // The grain lets some asphalt show through, so paint covers 85 to 100 percent.
            if (line) c = glm::mix(c, paint, 0.85f + 0.15f * grain);
            put(*t, x, y, c);
        }
    }
    return t;
}

TexturePtr buildingWindows(int columns, int rows, const glm::vec4& wall, uint32_t seed, int cellPixels) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    cellPixels = std::max(cellPixels, 8);
    const int w = columns * cellPixels, h = rows * cellPixels;
    auto t = make(w, h);
    const glm::vec4 dark(0.16f, 0.20f, 0.26f, 1.0f), lit(0.98f, 0.86f, 0.55f, 1.0f),
        frame(0.85f, 0.84f, 0.80f, 1.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int cx = x / cellPixels, cy = y / cellPixels;
            float lx = float(x % cellPixels) / float(cellPixels),
                  ly = float(y % cellPixels) / float(cellPixels);
            // The period equals the noise cells across the image when w is a multiple of 8, so the
            // grain then joins left to right.
            float grain = fractalNoise(float(x) / 8.0f, float(y) / 8.0f, std::max(1, w / 8), 3, seed);
            glm::vec4 c = wall * (0.9f + 0.2f * grain);
            bool inFrame = lx > 0.18f && lx < 0.82f && ly > 0.22f && ly < 0.86f;
            bool inGlass = lx > 0.22f && lx < 0.78f && ly > 0.26f && ly < 0.82f;
            if (inFrame) c = frame;
            // The glass area lies inside the frame area and is painted after it, leaving the frame
            // as a thin border.
            if (inGlass) {
                // Hashing the cell rather than the pixel gives a whole window one state; about 28
                // percent are lit.
                bool on = hash01(uint32_t(cx), uint32_t(cy), seed) > 0.72f;
                // Glass is a little lighter at the top, like a reflected sky.
                glm::vec4 g = on ? lit : glm::mix(dark, glm::vec4(0.42f, 0.52f, 0.62f, 1.0f), 1.0f - ly);
                c = g;
            }
            c.a = 1.0f;
            put(*t, x, y, c);
        }
    }
    return t;
}

TexturePtr noise(int size, const glm::vec4& dark, const glm::vec4& light, float scale, uint32_t seed) {
    size = std::max(size, 2);
    auto t = make(size, size);
    // The noise wraps only at whole periods, so a scale of 4.7 is cut to 4 to keep the texture
    // tileable.
    int period = std::max(1, int(scale));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float n = fractalNoise(float(x) / float(size) * float(period),
                                   float(y) / float(size) * float(period), period, 5, seed);
            put(*t, x, y, glm::mix(dark, light, n));
        }
    return t;
}

TexturePtr grass(int size, uint32_t seed) {
    size = std::max(size, 2);
    auto t = make(size, size);
    const glm::vec4 dark(0.22f, 0.36f, 0.14f, 1.0f), light(0.42f, 0.58f, 0.24f, 1.0f),
        dry(0.55f, 0.56f, 0.30f, 1.0f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = float(x) / float(size), v = float(y) / float(size);
            float n = fractalNoise(u * 6.0f, v * 6.0f, 6, 5, seed);
            // Another seed and a coarser scale make the dry patches independent of the blade
            // pattern.
            float patches = fractalNoise(u * 2.0f, v * 2.0f, 2, 2, seed + 77);
            float blade = hash01(uint32_t(x), uint32_t(y), seed) * 0.18f;
            glm::vec4 c = glm::mix(dark, light, std::clamp(n + blade - 0.05f, 0.0f, 1.0f));
            // Patches start above 0.6 and reach at most half dry: 0.7 mixes in 0.2, and 0.85 or
            // more gives 0.5.
            c = glm::mix(c, dry, std::clamp((patches - 0.6f) * 2.0f, 0.0f, 0.5f));
            c.a = 1.0f;
            put(*t, x, y, c);
        }
    return t;
}

TexturePtr softParticle(int size) {
    size = std::max(size, 4);
    auto t = make(size, size);
    // Without wrapping, filtering at one edge does not pick up texels from the opposite side.
    t->repeat = false;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps the dot symmetric about the middle of the texture.
            float dx = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f;
            float dy = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
            float d = std::sqrt(dx * dx + dy * dy);
            // Corners lie more than 1 from the centre, so the clamp makes them fully transparent.
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            // Colour stays white even where alpha is 0, so filtering does not darken the soft rim.
            put(*t, x, y, glm::vec4(1.0f, 1.0f, 1.0f, a * a * (3.0f - 2.0f * a)));
        }
    return t;
}

}  // namespace engine::proceduralTextures

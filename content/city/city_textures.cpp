#include "content/city/city_textures.h"

#include "content/city/city_random.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

namespace courier::content {

namespace {

using engine::Texture;
using engine::TexturePtr;

void put(Texture& t, int x, int y, glm::vec3 c) {
    auto& px = t.pixels();
    const size_t i = (size_t(y) * size_t(t.width()) + size_t(x)) * 4;
    px[i + 0] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255.0f);
    px[i + 1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255.0f);
    px[i + 2] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255.0f);
    px[i + 3] = 255;
}

TexturePtr noiseTexture(int size, glm::vec3 base, float amount, std::uint64_t seed) {
    auto t = std::make_shared<Texture>(size, size);
    CityRandom rng(seed);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) put(*t, x, y, base * (1.0f + amount * (rng.unit() * 2.0f - 1.0f)));
    return t;
}

TexturePtr pavingTexture() {
    const int n = 128;
    auto t = std::make_shared<Texture>(n, n);
    CityRandom rng(11);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Four slabs a side with darker joints.
            const bool joint = (x % 32) < 2 || (y % 32) < 2;
            const float slab = 0.92f + 0.05f * float(((x / 32) * 7 + (y / 32) * 3) % 4) / 3.0f;
            put(*t, x, y, glm::vec3(joint ? 0.62f : slab * (0.97f + 0.03f * rng.unit())));
        }
    return t;
}

// One facade cell: wall around a window. The wall is white (tinted by the building's colour);
// the glass is dark and blue, with a lighter band where it reflects the sky.
TexturePtr windowTexture(int style) {
    const int w = 48, h = 56;
    auto t = std::make_shared<Texture>(w, h);
    // Window rectangles per style: x0, x1, y0, y1 in texels (y from the bottom of the cell).
    const int rects[3][4] = {{10, 38, 14, 46}, {4, 44, 12, 48}, {16, 32, 10, 50}};
    const int* r = rects[style % 3];
    for (int y = 0; y < h; ++y) {
        const int fromBottom = h - 1 - y;
        for (int x = 0; x < w; ++x) {
            glm::vec3 c(0.95f);
            const bool inWindow = x >= r[0] && x < r[1] && fromBottom >= r[2] && fromBottom < r[3];
            const bool frame =
                x >= r[0] - 2 && x < r[1] + 2 && fromBottom >= r[2] - 2 && fromBottom < r[3] + 2;
            if (inWindow) {
                const float v = float(fromBottom - r[2]) / float(r[3] - r[2]);
                c = glm::mix(glm::vec3(0.16f, 0.22f, 0.30f), glm::vec3(0.45f, 0.58f, 0.70f), v * v);
                if (style == 1 && (x - r[0]) % 10 == 0) c = glm::vec3(0.3f);  // mullions
            } else if (frame) {
                c = glm::vec3(0.72f);
            } else if (fromBottom < 3) {
                c = glm::vec3(0.8f);  // floor band
            }
            put(*t, x, y, c);
        }
    }
    return t;
}

}  // namespace

const CityTextures& CityTextures::get() {
    static const CityTextures textures = [] {
        CityTextures t;
        t.asphalt = noiseTexture(128, glm::vec3(0.30f, 0.30f, 0.32f), 0.18f, 3);
        t.paving = pavingTexture();
        t.grass = noiseTexture(64, glm::vec3(0.36f, 0.55f, 0.24f), 0.22f, 5);
        for (int s = 0; s < 3; ++s) t.windows[s] = windowTexture(s);
        return t;
    }();
    return textures;
}

}  // namespace courier::content

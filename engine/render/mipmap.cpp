/*
 * Halves an image with bilinear sampling. The sample positions are worked out once per column and
 * once per row, then combined for each destination texel and channel.
 */
#include "engine/render/mipmap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {

// Two neighbouring source texels and their blend; both are the same texel at the far edge.
struct Tap {
    int i0, i1;
    float f;  // weight of i1
};

// Where each of n destination texels samples a row of w source texels.
std::vector<Tap> taps(int w, int n) {
    std::vector<Tap> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Maps texel centres, hence the halves. From 4 texels to 2, s is 0.5 and 2.5, an even mix
        // of texels 0, 1 and 2, 3; from 5 to 2 it is 0.75 and 3.25.
        const float s = (float(i) + 0.5f) * float(w) / float(n) - 0.5f;
        const int i0 = std::clamp(int(std::floor(s)), 0, w - 1);
        out[size_t(i)] = {i0, std::min(i0 + 1, w - 1), std::clamp(s - float(i0), 0.0f, 1.0f)};
    }
    return out;
}

}  // namespace

void nextMipLevel(const std::uint8_t* src, int w, int h, int channels, std::vector<std::uint8_t>& out) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    const size_t ch = size_t(std::max(channels, 1));
    const std::vector<Tap> tx = taps(w, nw), ty = taps(h, nh);
    out.resize(size_t(nw) * size_t(nh) * ch);
    std::uint8_t* dst = out.data();
    for (const Tap& y : ty) {
        const std::uint8_t* r0 = src + size_t(y.i0) * size_t(w) * ch;
        const std::uint8_t* r1 = src + size_t(y.i1) * size_t(w) * ch;
        for (const Tap& x : tx)
            for (size_t c = 0; c < ch; ++c) {
                const size_t a = size_t(x.i0) * ch + c, b = size_t(x.i1) * ch + c;
                // Blends along x in both rows, then between the rows; the added 0.5 makes the cast
                // round to nearest.
                const float top = float(r0[a]) + (float(r0[b]) - float(r0[a])) * x.f;
                const float bottom = float(r1[a]) + (float(r1[b]) - float(r1[a])) * x.f;
                *dst++ = std::uint8_t(top + (bottom - top) * y.f + 0.5f);
            }
    }
}

}  // namespace engine

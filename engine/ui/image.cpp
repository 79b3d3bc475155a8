#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/ui_draw_builder.h"

namespace engine {

namespace {

// Texture coordinates of a local point of the rect; v = 0 is the top. A sliced sprite maps
// piecewise: each axis has four stops (rect edge, border, border, rect edge) in local units,
// each with its texture coordinate, and is linear between them.
struct UvMap {
    float x[4], u[4], y[4], v[4];  // y from the bottom up; v of the bottom is uv.w

    UvMap(glm::vec2 min, glm::vec2 size, glm::vec4 uv, const Texture* sprite, float grow) {
        glm::vec4 inset{0.0f};  // local units: left, top, right, bottom
        glm::vec4 texInset{0.0f};
        if (sprite && sprite->sliced() && sprite->width() > 0 && sprite->height() > 0) {
            const glm::vec4 b = glm::max(sprite->border, glm::vec4(0.0f));
            inset = b * grow;
            // Borders that do not fit shrink in proportion, so opposite ones meet.
            const float kx = std::min(1.0f, size.x / std::max(inset.x + inset.z, 1e-6f));
            const float ky = std::min(1.0f, size.y / std::max(inset.y + inset.w, 1e-6f));
            inset *= glm::vec4(kx, ky, kx, ky);
            const float w = float(sprite->width()), h = float(sprite->height());
            texInset = b / glm::vec4(w, h, w, h);
        }
        const float du = uv.z - uv.x, dv = uv.w - uv.y;
        x[0] = min.x, x[1] = min.x + inset.x, x[2] = min.x + size.x - inset.z, x[3] = min.x + size.x;
        u[0] = uv.x, u[1] = uv.x + du * texInset.x, u[2] = uv.z - du * texInset.z, u[3] = uv.z;
        y[0] = min.y, y[1] = min.y + inset.w, y[2] = min.y + size.y - inset.y, y[3] = min.y + size.y;
        v[0] = uv.w, v[1] = uv.w - dv * texInset.w, v[2] = uv.y + dv * texInset.y, v[3] = uv.y;
    }
    // Within stretch i of an axis (0 and 2 the borders, 1 between them).
    static float within(const float (&p)[4], const float (&t)[4], int i, float q) {
        const float span = p[i + 1] - p[i];
        return span > 1e-6f ? t[i] + (t[i + 1] - t[i]) * (q - p[i]) / span : t[i];
    }
    static int stretchOf(const float (&p)[4], float q) { return q < p[1] ? 0 : q < p[2] ? 1 : 2; }
    glm::vec2 in(int i, int j, glm::vec2 q) const { return {within(x, u, i, q.x), within(y, v, j, q.y)}; }
    glm::vec2 at(glm::vec2 q) const { return in(stretchOf(x, q.x), stretchOf(y, q.y), q); }
};

// A point on the boundary of the square [-1,1]^2 in the direction of `degrees`; filling by
// angle in this square space reaches a corner at every eighth, whatever the rect's aspect.
glm::vec2 squarePoint(float degrees) {
    float r = glm::radians(degrees);
    glm::vec2 d{std::cos(r), std::sin(r)};
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

}  // namespace

void Image::populate(UiDrawBuilder& out, const UiNodeLayout& layout, float alpha) {
    glm::vec4 c = drawColor(alpha);
    if (c.a <= 0.0f) return;
    glm::vec2 min = layout.min, size = layout.size;
    if (size.x <= 0 || size.y <= 0) return;
    if (preserveAspect && sprite && sprite->height() > 0) {
        float spriteAspect = (sprite->width() * std::abs(uvRect.z - uvRect.x)) /
                             std::max(1e-6f, sprite->height() * std::abs(uvRect.w - uvRect.y));
        glm::vec2 fitted = size;
        if (size.x / size.y > spriteAspect)
            fitted.x = size.y * spriteAspect;
        else
            fitted.y = size.x / spriteAspect;
        min += (size - fitted) * 0.5f;
        size = fitted;
    }
    const UvMap uv(min, size, uvRect, sprite.get(), layout.grow);
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    // The part [lo, hi] of the rect, as the parts of the nine cells (one, unsliced) inside it,
    // so a partial fill shows the pixels the whole image has there.
    auto emitRect = [&](glm::vec2 lo, glm::vec2 hi) {
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const glm::vec2 a = glm::max(lo, glm::vec2(uv.x[i], uv.y[j]));
                const glm::vec2 b = glm::min(hi, glm::vec2(uv.x[i + 1], uv.y[j + 1]));
                if (!(b.x > a.x && b.y > a.y)) continue;
                // Local y is up: the top edge is b.y.
                const glm::vec2 local[4] = {{a.x, b.y}, {b.x, b.y}, {b.x, a.y}, {a.x, a.y}};
                glm::vec2 p[4], t[4];
                for (int k = 0; k < 4; ++k) {
                    p[k] = layout.toWindow(local[k]);
                    t[k] = uv.in(i, j, local[k]);
                }
                out.quad(sprite, p, t, c);
            }
    };

    switch (fillMethod) {
        case FillMethod::None:
            emitRect(min, min + size);
            return;
        case FillMethod::Horizontal: {
            if (amount <= 0) return;
            float w = size.x * amount;
            if (fillOrigin == kOriginRight)
                emitRect({min.x + size.x - w, min.y}, min + size);
            else
                emitRect(min, {min.x + w, min.y + size.y});
            return;
        }
        case FillMethod::Vertical: {
            if (amount <= 0) return;
            float h = size.y * amount;
            if (fillOrigin == kOriginTop)
                emitRect({min.x, min.y + size.y - h}, min + size);
            else
                emitRect(min, {min.x + size.x, min.y + h});
            return;
        }
        case FillMethod::Radial360: {
            if (amount <= 0) return;
            // Angles counter-clockwise from +x with y up; a clockwise fill sweeps towards smaller angles.
            static constexpr float kOriginAngle[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
            float start = kOriginAngle[std::clamp(fillOrigin, 0, 3)];
            float sweep = amount * 360.0f * (fillClockwise ? -1.0f : 1.0f);
            std::vector<float> angles{start};
            // Corners of the square lie at 45 + 90k degrees; each becomes a vertex of the fan.
            float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
            std::vector<float> corners;
            for (float a = std::floor((lo - 45.0f) / 90.0f) * 90.0f + 45.0f; a < hi; a += 90.0f)
                if (a > lo) corners.push_back(a);
            if (fillClockwise) std::reverse(corners.begin(), corners.end());
            angles.insert(angles.end(), corners.begin(), corners.end());
            angles.push_back(start + sweep);
            glm::vec2 centre = min + size * 0.5f, half = size * 0.5f;
            UiVertex mid{layout.toWindow(centre), uv.at(centre), c};
            for (size_t i = 0; i + 1 < angles.size(); ++i) {
                glm::vec2 a = centre + half * squarePoint(angles[i]);
                glm::vec2 b = centre + half * squarePoint(angles[i + 1]);
                out.triangle(sprite, mid, UiVertex{layout.toWindow(a), uv.at(a), c},
                             UiVertex{layout.toWindow(b), uv.at(b), c});
            }
            return;
        }
    }
}

}  // namespace engine

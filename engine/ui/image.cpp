#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/ui_draw_builder.h"

namespace engine {

namespace {

// Texture coordinates of a local point of the rect; v = 0 is the top.
struct UvMap {
    glm::vec2 min, size;
    glm::vec4 uv;
    glm::vec2 at(glm::vec2 p) const {
        glm::vec2 t = (p - min) / glm::max(size, glm::vec2(1e-6f));
        return {uv.x + (uv.z - uv.x) * t.x, uv.w - (uv.w - uv.y) * t.y};
    }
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
    const UvMap uv{min, size, uvRect};
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    auto emitRect = [&](glm::vec2 lo, glm::vec2 hi) {
        // Local y is up: the top edge is hi.y.
        const glm::vec2 local[4] = {{lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}, {lo.x, lo.y}};
        glm::vec2 p[4], t[4];
        for (int i = 0; i < 4; ++i) {
            p[i] = layout.toWindow(local[i]);
            t[i] = uv.at(local[i]);
        }
        out.quad(sprite, p, t, c);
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

#pragma once
// A rectangle of colour, optionally textured by a sprite, optionally filled only in part
// (progress bars, radial timers). Texture coordinates have v = 0 at the texture's first pixel
// row, which is the top of the image.
#include <glm/glm.hpp>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
  public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };
    // Fill origins, by method. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    static constexpr int kOriginLeft = 0, kOriginRight = 1;
    static constexpr int kOriginBottom = 0, kOriginTop = 1;
    static constexpr int kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3;

    TexturePtr sprite;                         // null: plain colour
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // (u0, v0, u1, v1) of the sprite to show
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;  // 0..1, clamped when drawn
    int fillOrigin = 0;
    bool fillClockwise = true;    // Radial360 only
    bool preserveAspect = false;  // fit the sprite inside the rect, centred

    void populate(UiDrawBuilder& out, const UiNodeLayout& layout, float alpha) override;
};

}  // namespace engine

#pragma once
// Collects the UI's triangles into a UiDrawList, merging consecutive ones with the same texture
// and clip into one batch.
#include <glm/glm.hpp>

#include <vector>

#include "engine/render/ui_draw_list.h"
#include "engine/ui/glyph_atlas.h"

namespace engine {

class UiDrawBuilder {
  public:
    UiDrawBuilder(UiDrawList& list, GlyphAtlas& atlas) : list_(list), atlas_(atlas) {}

    GlyphAtlas& atlas() { return atlas_; }
    // Corners in window pixels, in order top-left, top-right, bottom-right, bottom-left.
    void quad(const TexturePtr& texture, const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4],
              const glm::vec4& color);
    void rect(const TexturePtr& texture, glm::vec2 min, glm::vec2 max, glm::vec4 uv, const glm::vec4& color);
    void triangle(const TexturePtr& texture, const UiVertex& a, const UiVertex& b, const UiVertex& c);

    // Scissor for what follows, window pixels (x, y, width, height); zero width: none.
    void setClip(glm::ivec4 clip) { clip_ = clip; }
    glm::ivec4 clip() const { return clip_; }

  private:
    UiBatch& batchFor(const TexturePtr& texture);
    UiDrawList& list_;
    GlyphAtlas& atlas_;
    glm::ivec4 clip_{0, 0, 0, 0};
};

}  // namespace engine

#pragma once
// Glyph bitmaps of every face and pixel size in one Alpha8 texture, packed in shelves. When the
// texture is full it is cleared and refilled from what the next frame asks for.
#include <glm/glm.hpp>

#include <cstdint>
#include <unordered_map>

#include "engine/render/texture.h"
#include "engine/ui/font_face.h"

namespace engine {

class GlyphAtlas {
  public:
    struct Entry {
        glm::vec4 uv{0.0f};      // (u0, v0, u1, v1)
        glm::vec2 offset{0.0f};  // top-left of the bitmap from the pen, pixels, y down
        glm::vec2 size{0.0f};    // pixels; zero for blank glyphs (space)
    };

    explicit GlyphAtlas(int size = 1024);
    // Rasterises on first use. Null only when the atlas cannot hold the glyph even when empty.
    const Entry* glyph(const FontFace& face, int index, int pixelSize);
    const TexturePtr& texture() const { return texture_; }
    // Bumped when the atlas was cleared: entries fetched before are stale.
    uint64_t generation() const { return generation_; }
    size_t glyphCount() const { return entries_.size(); }

  private:
    struct Key {
        const FontFace* face;
        int glyph;
        int pixelSize;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    void clear();

    TexturePtr texture_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    uint64_t generation_ = 0;
};

}  // namespace engine

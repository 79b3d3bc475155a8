/*
 * Caches rasterised glyphs in one square texture, keyed by face, glyph index and pixel size.
 * glyph() returns the cached entry or draws a new one at the shelf cursor, which moves right along
 * a row and then down to the next. When no row is left, clear() empties everything and raises the
 * generation, so entries fetched earlier must be fetched again.
 */
#include "engine/ui/glyph_atlas.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {
constexpr int kPadding = 1;
}

size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.face);
    h ^= std::hash<int>()(k.glyph) + 0x9e3779b9 + (h << 6) + (h >> 2);
    h ^= std::hash<int>()(k.pixelSize) + 0x9e3779b9 + (h << 6) + (h >> 2);
    return h;
}

GlyphAtlas::GlyphAtlas(int size) : texture_(std::make_shared<Texture>(size, size, TextureFormat::Alpha8)) {
    texture_->repeat = false;
    texture_->filter = true;
    clear();
}

void GlyphAtlas::clear() {
    entries_.clear();
    std::fill(texture_->pixels().begin(), texture_->pixels().end(), uint8_t(0));
    texture_->markChanged();
    shelfX_ = shelfY_ = kPadding;
    shelfHeight_ = 0;
    ++generation_;
}

const GlyphAtlas::Entry* GlyphAtlas::glyph(const FontFace& face, int index, int pixelSize) {
    Key key{&face, index, pixelSize};
    if (auto it = entries_.find(key); it != entries_.end()) return &it->second;

    const float scale = face.scaleForPixelSize(float(pixelSize));
    int x0, y0, x1, y1;
    face.glyphBox(index, scale, &x0, &y0, &x1, &y1);
    const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    const int size = texture_->width();
    // Checked before packing, so that a glyph passing here always fits an empty atlas: at size
    // 1024 the limit is 1022 pixels each way.
    if (w + 2 * kPadding > size || h + 2 * kPadding > size) return nullptr;

    Entry e;
    e.offset = {float(x0), float(y0)};
    e.size = {float(w), float(h)};
    // Blank glyphs are cached too, but take no texture space.
    if (w > 0 && h > 0) {
        if (shelfX_ + w + kPadding > size) {
            shelfX_ = kPadding;
            // The next row starts below the tallest glyph of the finished one.
            shelfY_ += shelfHeight_ + kPadding;
            shelfHeight_ = 0;
        }
        if (shelfY_ + h + kPadding > size) {
            clear();
            // Retries from the empty atlas; the size check above means this recurses at most once.
            return glyph(face, index, pixelSize);
        }
        auto& px = texture_->pixels();
        face.rasterise(index, scale, px.data() + size_t(shelfY_) * size_t(size) + size_t(shelfX_), w, h,
                       size);
        texture_->markChanged();
        const float inv = 1.0f / float(size);
        e.uv = {shelfX_ * inv, shelfY_ * inv, (shelfX_ + w) * inv, (shelfY_ + h) * inv};
        shelfX_ += w + kPadding;
        shelfHeight_ = std::max(shelfHeight_, h);
    }
    // Map nodes do not move on rehash, so the returned pointer holds until the next clear().
    return &entries_.emplace(key, e).first->second;
}

}  // namespace engine

/*
 * Wraps stb_truetype to supply metrics, kerning and glyph bitmaps. load() builds a face from a
 * file, and get() keeps one regular and one bold face for the whole process. A null info_ marks a
 * face without outlines, and the glyph queries then answer with fixed values instead of calling
 * the library.
 */
#include "engine/ui/font_face.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "engine/log/log.h"

namespace engine {

namespace {
constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

stbtt_fontinfo* fi(void* p) {
    return static_cast<stbtt_fontinfo*>(p);
}
}  // namespace

FontFace::~FontFace() {
    // info_ is a void pointer, so it must be cast back to its real type before deletion; null is
    // harmless.
    delete fi(info_);
}

std::unique_ptr<FontFace> FontFace::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::warn("FontFace: cannot open {}", path);
        return nullptr;
    }
    std::unique_ptr<FontFace> face(new FontFace());
    face->path_ = path;
    // The stbtt_fontinfo keeps a pointer into this buffer instead of a copy, so data_ must stay
    // unchanged for as long as info_ is used.
    face->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto* info = new stbtt_fontinfo{};
    int offset = stbtt_GetFontOffsetForIndex(face->data_.data(), 0);
    if (face->data_.empty() || offset < 0 || !stbtt_InitFont(info, face->data_.data(), offset)) {
        delete info;
        log::warn("FontFace: {} is not a TrueType font", path);
        return nullptr;
    }
    face->info_ = info;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
    face->ascent_ = float(ascent);
    face->descent_ = float(descent);
    face->lineGap_ = float(gap);
    // Pixels per em at size 1 give the units per em back.
    face->unitsPerEm_ = 1.0f / stbtt_ScaleForMappingEmToPixels(info, 1.0f);
    face->asciiGlyphs_.resize(128);
    // Looked up once here, so glyphIndex() answers codepoints below 128 from the table without
    // searching the font's character map.
    for (int c = 0; c < 128; ++c) face->asciiGlyphs_[size_t(c)] = stbtt_FindGlyphIndex(info, c);
    return face;
}

const FontFace& FontFace::get(FontStyle style) {
    auto make = [](const char* path) {
        std::unique_ptr<FontFace> f = load(path);
        if (!f) {
            // Metrics only: layout and tests still work, nothing is drawn.
            f.reset(new FontFace());
            f->path_ = path;
            f->unitsPerEm_ = 1000.0f;
            f->ascent_ = 800.0f;
            f->descent_ = -200.0f;
        }
        return f;
    };
    // The first call loads both faces, whichever style it asks for. Later calls return the same
    // objects, so a failed load is not retried and references to a face can be kept.
    static const std::unique_ptr<FontFace> regular = make(kRegularPath);
    static const std::unique_ptr<FontFace> bold = make(kBoldPath);
    return style == FontStyle::Bold ? *bold : *regular;
}

float FontFace::scaleForPixelSize(float px) const {
    return px / unitsPerEm_;
}

int FontFace::glyphIndex(uint32_t codepoint) const {
    // With no font the codepoint itself serves as the glyph index, which is how advance() can
    // recognise a tab.
    if (!info_) return int(codepoint);
    if (codepoint < asciiGlyphs_.size()) return asciiGlyphs_[codepoint];
    return stbtt_FindGlyphIndex(fi(info_), int(codepoint));
}

float FontFace::advance(int glyph) const {
    // Measured against the 1000 units per em that get() sets: at 20 pixels the scale is 0.02, so a
    // glyph advances 11 pixels and a tab 44.
    if (!info_) return glyph == '\t' ? 2200.0f : 550.0f;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(fi(info_), glyph, &adv, &lsb);
    return float(adv);
}

float FontFace::kerning(int glyph, int nextGlyph) const {
    if (!info_) return 0.0f;
    return float(stbtt_GetGlyphKernAdvance(fi(info_), glyph, nextGlyph));
}

void FontFace::glyphBox(int glyph, float scale, int* x0, int* y0, int* x1, int* y1) const {
    if (!info_) {
        *x0 = *y0 = *x1 = *y1 = 0;
        return;
    }
    stbtt_GetGlyphBitmapBox(fi(info_), glyph, scale, scale, x0, y0, x1, y1);
}

void FontFace::rasterise(int glyph, float scale, uint8_t* out, int width, int height, int stride) const {
    if (!info_ || width <= 0 || height <= 0) return;
    stbtt_MakeGlyphBitmap(fi(info_), out, width, height, stride, scale, scale, glyph);
}

}  // namespace engine

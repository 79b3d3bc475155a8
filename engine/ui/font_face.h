#pragma once
// A TrueType face loaded once per process and never changed afterwards: metrics, kerning and
// glyph outlines for layout and rasterising. Glyph bitmaps live in a GlyphAtlas, not here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class FontStyle { Normal, Bold };

class FontFace {
  public:
    // DejaVu Sans (or its bold) from the system's font folder. When the file is missing a
    // metrics-only stand-in is returned (fixed advances, no bitmaps) and a warning is logged once,
    // so layout still works.
    static const FontFace& get(FontStyle style);
    // Loads a face from a file; null (and a warning) when the file is missing or unreadable.
    static std::unique_ptr<FontFace> load(const std::string& path);
    ~FontFace();

    bool hasOutlines() const { return info_ != nullptr; }
    const std::string& path() const { return path_; }
    // Scale from font units to pixels for a size of `px` pixels per em.
    float scaleForPixelSize(float px) const;
    // In font units (multiply by a scale): ascent > 0, descent < 0.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }
    int glyphIndex(uint32_t codepoint) const;
    float advance(int glyph) const;                 // font units
    float kerning(int glyph, int nextGlyph) const;  // font units
    // Pixel box of a glyph at a scale, relative to the pen on the baseline (y down).
    void glyphBox(int glyph, float scale, int* x0, int* y0, int* x1, int* y1) const;
    // Renders a glyph's coverage into an 8-bit buffer of the box's size.
    void rasterise(int glyph, float scale, uint8_t* out, int width, int height, int stride) const;

  private:
    FontFace() = default;
    std::string path_;
    std::vector<unsigned char> data_;
    void* info_ = nullptr;  // stbtt_fontinfo, kept out of this header
    float ascent_ = 1638.0f, descent_ = -410.0f, lineGap_ = 0.0f, unitsPerEm_ = 2048.0f;
    mutable std::vector<int> asciiGlyphs_;
};

}  // namespace engine

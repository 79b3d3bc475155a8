#pragma once
// Line breaking and placement of a UTF-8 string in a box, independent of drawing.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/font_face.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextGlyph {
    int glyph = 0;  // glyph index in the face
    uint32_t codepoint = 0;
    glm::vec2 pen{0.0f};  // pen position on the baseline, pixels from the box's top-left
};

struct TextLine {
    size_t firstGlyph = 0;
    size_t glyphCount = 0;
    float x = 0.0f;         // left edge after alignment
    float width = 0.0f;     // without trailing spaces
    float penEnd = 0.0f;    // pen after the last character, trailing spaces included, from x
    float baseline = 0.0f;  // y of the baseline from the box's top
};

struct TextLayoutSettings {
    float pixelSize = 36.0f;  // pixels per em
    glm::vec2 box{0.0f};      // pixels
    bool wrap = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
};

struct TextLayout {
    float pixelSize = 0.0f;
    float lineHeight = 0.0f;
    std::vector<TextGlyph> glyphs;  // spaces and line breaks are not kept
    std::vector<TextLine> lines;
    glm::vec2 size{0.0f};    // widest line, total height
    bool fits = true;        // within the box (height, and width when not wrapping)
    bool brokeWord = false;  // a word wider than the box was split between characters
    // Inside the box with every word whole: what a label needs to read right.
    bool fitsWhole() const { return fits && !brokeWord; }
};

// Everything a Text's layout depends on, to know when a cached one is stale.
struct TextLayoutKey {
    std::string text;
    const FontFace* face = nullptr;
    TextLayoutSettings settings;
    bool bestFit = false;
    float bestFitMin = 0.0f, bestFitMax = 0.0f;
    bool operator==(const TextLayoutKey& o) const;
};

// Breaks at spaces (a word longer than the box is broken between characters, and brokeWord set)
// and at '\n'.
TextLayout layoutText(const FontFace& face, std::string_view utf8, const TextLayoutSettings& settings);

// Decodes one code point at `i` and advances it; invalid bytes give U+FFFD.
uint32_t decodeUtf8(std::string_view s, size_t& i);
void appendUtf8(std::string& out, uint32_t codepoint);
// Length in UTF-16 code units, as a platform's text fields count characters.
size_t utf16Length(std::string_view utf8);

}  // namespace engine

/*
 * Turns UTF-8 text into positioned glyphs and lines inside a box, and holds the UTF-8 helpers and
 * the comparison of cache keys. layoutText decodes the text to items, fills lines word by word
 * with a running pen, then aligns the finished lines, since centring and right alignment need a
 * line's final width. Lengths are in pixels at the requested size, with y growing downwards from
 * the top of the box.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
constexpr uint32_t kNoBreakSpace = 0xA0;
}  // namespace

// A field added to the settings must be compared here too, or a cached layout would be reused
// after that field changed. The text comes last, so the strings are compared only when the rest
// matches.
bool TextLayoutKey::operator==(const TextLayoutKey& o) const {
    const auto& a = settings;
    const auto& b = o.settings;
    return face == o.face && bestFit == o.bestFit && bestFitMin == o.bestFitMin &&
           bestFitMax == o.bestFitMax && a.pixelSize == b.pixelSize && a.box == b.box && a.wrap == b.wrap &&
           a.alignment == b.alignment && a.lineSpacing == b.lineSpacing && text == o.text;
}

// Needs i < s.size() and moves i on by at least one byte, so a loop over malformed input still
// ends. For E2 82 AC, cp goes 0x2, 0x82, 0x20AC.
uint32_t decodeUtf8(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    size_t extra;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07u;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (size_t k = 1; k <= extra; ++k) {
        const auto n = static_cast<unsigned char>(s[i + k]);
        if ((n & 0xC0) != 0x80) {
            // Stops on the offending byte so it is decoded afresh: C3 41 gives U+FFFD, then 'A'.
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (n & 0x3Fu);
    }
    i += extra + 1;
    return cp;
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        // 0xE9 becomes C3 A9: the upper bits go in the lead byte, the low six in the continuation
        // byte.
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

size_t utf16Length(std::string_view utf8) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) n += decodeUtf8(utf8, i) >= 0x10000 ? 2 : 1;
    return n;
}

TextLayout layoutText(const FontFace& face, std::string_view utf8, const TextLayoutSettings& s) {
    TextLayout out;
    out.pixelSize = s.pixelSize;
    const float scale = face.scaleForPixelSize(s.pixelSize);
    out.lineHeight = (face.ascent() - face.descent() + face.lineGap()) * scale * s.lineSpacing;
    const float ascent = face.ascent() * scale;
    // With an infinite limit no word is too wide, so only a newline starts a new line.
    const float maxWidth = s.wrap ? std::max(0.0f, s.box.x) : std::numeric_limits<float>::infinity();

    struct Item {
        uint32_t cp;
        int glyph;
    };
    std::vector<Item> items;
    items.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = decodeUtf8(utf8, i);
        if (cp == '\r') continue;
        // A no-break space keeps two words on one line ("GET ON"): it is drawn as a space but
        // wrapping treats it as part of the word.
        const uint32_t drawn = cp == kNoBreakSpace ? uint32_t(' ') : cp;
        items.push_back({cp, cp == '\n' ? 0 : face.glyphIndex(drawn)});
    }

    // Lines hold glyph x positions (pen, relative to the line start); spaces advance the pen only.
    struct Placed {
        int glyph;
        uint32_t cp;
        float x;
    };
    std::vector<std::vector<Placed>> lines(1);
    std::vector<float> widths(1, 0.0f);
    std::vector<float> ends(1, 0.0f);
    float pen = 0.0f;
    int prevGlyph = -1;
    auto newLine = [&] {
        lines.emplace_back();
        widths.push_back(0.0f);
        ends.push_back(0.0f);
        pen = 0.0f;
        // Kerning must not reach back to the last glyph of the line above.
        prevGlyph = -1;
    };
    auto advanceOf = [&](int glyph) { return face.advance(glyph) * scale; };
    auto kern = [&](int glyph) { return prevGlyph >= 0 ? face.kerning(prevGlyph, glyph) * scale : 0.0f; };
    auto place = [&](const Item& it) {
        pen += kern(it.glyph);
        if (it.cp != ' ' && it.cp != kNoBreakSpace) lines.back().push_back({it.glyph, it.cp, pen});
        pen += advanceOf(it.glyph);
        // Trailing spaces stay out of the width, so they do not shift centred or right-aligned
        // text; ends includes them, which lets a caret stand after them. A no-break space counts
        // in both.
        if (it.cp != ' ') widths.back() = pen;
        ends.back() = pen;
        prevGlyph = it.glyph;
    };

    size_t i = 0;
    while (i < items.size()) {
        const Item& it = items[i];
        if (it.cp == '\n') {
            newLine();
            ++i;
            continue;
        }
        if (it.cp == ' ') {
            place(it);
            ++i;
            continue;
        }
        // A word: measure it, then place it on this line or the next.
        size_t end = i;
        float wordWidth = 0.0f;
        int prev = -1;
        while (end < items.size() && items[end].cp != ' ' && items[end].cp != '\n') {
            if (prev >= 0) wordWidth += face.kerning(prev, items[end].glyph) * scale;
            wordWidth += advanceOf(items[end].glyph);
            prev = items[end].glyph;
            ++end;
        }
        bool lineHasText = !lines.back().empty();
        // The 0.01 absorbs float rounding. With a limit of 100, two words of 60 and a space of 10,
        // the second word would end at 130 and moves down; the first line keeps width 60 and end
        // 70.
        if (lineHasText && pen + kern(it.glyph) + wordWidth > maxWidth + 0.01f) newLine();
        if (pen == 0.0f && wordWidth > maxWidth + 0.01f) {
            // Longer than the box on its own: break between characters.
            out.brokeWord = true;
            for (size_t k = i; k < end; ++k) {
                // The first character goes on the line even when it is wider than the box;
                // otherwise a very narrow box would add empty lines before it.
                if (!lines.back().empty() &&
                    pen + kern(items[k].glyph) + advanceOf(items[k].glyph) > maxWidth + 0.01f)
                    newLine();
                place(items[k]);
            }
        } else {
            for (size_t k = i; k < end; ++k) place(items[k]);
        }
        i = end;
    }
    // The line list starts with one entry, which empty text must drop to report no lines. A lone
    // newline still yields two.
    if (items.empty()) {
        lines.clear();
        widths.clear();
        ends.clear();
    }

    const float height = float(lines.size()) * out.lineHeight;
    const int col = int(s.alignment) % 3, row = int(s.alignment) / 3;
    // Text taller than the box may start above it: a height of 60 centred in a box of 40 gives a
    // top of -10.
    const float top = row == 0 ? 0.0f : row == 1 ? (s.box.y - height) * 0.5f : s.box.y - height;
    float widest = 0.0f;
    for (size_t l = 0; l < lines.size(); ++l) {
        TextLine line;
        line.firstGlyph = out.glyphs.size();
        line.glyphCount = lines[l].size();
        line.width = widths[l];
        line.penEnd = ends[l];
        line.x = col == 0 ? 0.0f : col == 1 ? (s.box.x - line.width) * 0.5f : s.box.x - line.width;
        line.baseline = top + ascent + float(l) * out.lineHeight;
        for (const Placed& p : lines[l]) out.glyphs.push_back({p.glyph, p.cp, {line.x + p.x, line.baseline}});
        widest = std::max(widest, line.width);
        out.lines.push_back(line);
    }
    out.size = {widest, height};
    // Half a pixel of overrun is tolerated. Split words do not count here; brokeWord records them.
    out.fits = height <= s.box.y + 0.5f && widest <= s.box.x + 0.5f;
    return out;
}

}  // namespace engine

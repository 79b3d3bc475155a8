#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_draw_builder.h"

namespace engine {

namespace {
float rasterSize(float canvasUnits, float canvasScale) {
    return std::max(1.0f, std::round(canvasUnits * canvasScale));
}
}  // namespace

const TextLayout& Text::layout() const {
    return layoutFor(layoutOf(object()));
}

const TextLayout& Text::layoutFor(const UiNodeLayout& node) const {
    TextLayoutKey key;
    key.text = text;
    key.face = &FontFace::get(fontStyle);
    // The player's text size scales the sizes here. Inside an object that grows with the text
    // the box has grown as much, so every size grows with it. Elsewhere a best-fit label may grow
    // to its scaled largest size but keeps the smallest it was made with.
    const bool inGrownBox = node.grow > 1.0f;
    const float k = inGrownBox ? node.grow : node.textScale;
    key.settings.pixelSize = rasterSize(fontSize * k, node.canvasScale);
    key.settings.box = node.size * node.canvasScale;
    key.settings.wrap = wrap;
    key.settings.alignment = alignment;
    key.settings.lineSpacing = lineSpacing;
    key.bestFit = bestFit;
    key.bestFitMin = bestFit ? rasterSize(bestFitMinSize * (inGrownBox ? k : 1.0f), node.canvasScale) : 0.0f;
    key.bestFitMax =
        bestFit ? rasterSize(std::max(bestFitMinSize, bestFitMaxSize) * k, node.canvasScale) : 0.0f;
    // A label grown by the player's text size in a box that did not grow keeps its base size at
    // least: where the grown text would not fit its box it takes the largest size between the two
    // that does.
    const bool grown = !bestFit && !inGrownBox && k > 1.0f;
    if (grown) {
        key.bestFit = true;
        key.bestFitMin = rasterSize(fontSize, node.canvasScale);
        key.bestFitMax = key.settings.pixelSize;
    }
    if (cacheValid_ && key == cacheKey_) return cache_;
    if (!key.bestFit) {
        cache_ = layoutText(*key.face, text, key.settings);
    } else {
        // The largest whole pixel size that fits with every word whole; the smallest one when none does.
        int lo = int(key.bestFitMin), hi = int(key.bestFitMax);
        TextLayoutSettings s = key.settings;
        s.pixelSize = float(lo);
        TextLayout best = layoutText(*key.face, text, s);
        // Grown, a text keeps the lines it has at its own size: more would break its words.
        const size_t lines = best.lines.size();
        while (lo < hi) {
            int mid = (lo + hi + 1) / 2;
            s.pixelSize = float(mid);
            TextLayout candidate = layoutText(*key.face, text, s);
            if (candidate.fitsWhole() && (!grown || candidate.lines.size() <= lines)) {
                lo = mid;
                best = std::move(candidate);
            } else {
                hi = mid - 1;
            }
        }
        cache_ = std::move(best);
    }
    cacheKey_ = std::move(key);
    cacheValid_ = true;
    return cache_;
}

glm::vec2 Text::preferredSize(float width) const {
    TextLayoutSettings s;
    s.pixelSize = fontSize;
    s.box = {width > 0 ? width : 0.0f, 0.0f};
    s.wrap = width > 0;
    s.lineSpacing = lineSpacing;
    return layoutText(FontFace::get(fontStyle), text, s).size;
}

float Text::usedFontSize() const {
    UiNodeLayout node = layoutOf(object());
    return layoutFor(node).pixelSize / node.canvasScale;
}

UiRect Text::inkRect() const {
    UiNodeLayout node = layoutOf(object());
    const TextLayout& l = layoutFor(node);
    const UiRect r = node.windowRect();
    const glm::vec2 k = glm::abs(node.scale);
    if (l.lines.empty()) return {r.x, r.y, 0.0f, 0.0f};
    float left = l.lines.front().x, right = left + l.lines.front().width;
    for (const TextLine& line : l.lines) {
        left = std::min(left, line.x);
        right = std::max(right, line.x + line.width);
    }
    const float top = l.lines.front().baseline - l.pixelSize * 0.8f;
    const float bottom = l.lines.back().baseline + l.pixelSize * 0.2f;
    return {r.x + left * k.x, r.y + top * k.y, (right - left) * k.x, (bottom - top) * k.y};
}

void Text::populate(UiDrawBuilder& out, const UiNodeLayout& node, float alpha) {
    glm::vec4 c = drawColor(alpha);
    if (c.a <= 0.0f) return;
    const TextLayout& l = layoutFor(node);
    const FontFace& face = FontFace::get(fontStyle);
    const UiRect r = node.windowRect();
    // Raster pixels to window pixels: the node's scale on top of the canvas scale.
    const glm::vec2 k = glm::abs(node.scale);
    const glm::vec2 origin = r.min();
    const int px = int(l.pixelSize);
    for (const TextGlyph& g : l.glyphs) {
        const GlyphAtlas::Entry* e = out.atlas().glyph(face, g.glyph, px);
        if (!e || e->size.x <= 0) continue;
        // Whole pixels keep the glyphs sharp at their raster size.
        glm::vec2 p0 = glm::round(origin + g.pen * k) + e->offset * k;
        glm::vec2 p1 = p0 + e->size * k;
        out.rect(out.atlas().texture(), p0, p1, e->uv, c);
    }
    if (caret && !l.lines.empty()) {
        const TextLine& last = l.lines.back();
        glm::vec2 top{last.x + last.penEnd,
                      last.baseline - face.ascent() * face.scaleForPixelSize(l.pixelSize)};
        drawCaret(out, origin + top * k, l.lineHeight * k.y, std::max(1.0f, l.pixelSize / 16.0f) * k.x, c);
    } else if (caret) {
        const int col = int(alignment) % 3, row = int(alignment) / 3;
        float h = (face.ascent() - face.descent()) * face.scaleForPixelSize(l.pixelSize);
        glm::vec2 box = node.size * node.canvasScale;
        glm::vec2 at{col == 0   ? 0.0f
                     : col == 1 ? box.x * 0.5f
                                : box.x,
                     row == 0   ? 0.0f
                     : row == 1 ? (box.y - h) * 0.5f
                                : box.y - h};
        drawCaret(out, origin + at * k, h * k.y, std::max(1.0f, l.pixelSize / 16.0f) * k.x, c);
    }
}

void Text::drawCaret(UiDrawBuilder& out, glm::vec2 top, float height, float width, const glm::vec4& c) const {
    // Blinks on real time, so it keeps blinking on a paused screen.
    if (std::fmod(engine().time().unscaledTime, 1.0) >= 0.5) return;
    out.rect(nullptr, top, top + glm::vec2(width, height), {0, 0, 1, 1}, c);
}

}  // namespace engine

#pragma once
// A text label: UTF-8, one size, aligned in its rect, wrapped at the rect's width. Rasterised
// from DejaVu Sans (regular or bold) into the UI system's glyph atlas; layout needs only the font
// file, so it works headless. Font size is in canvas units (pixels at the reference resolution,
// one em). Labels take no pointers by default, so a caption never shields the control under it.
#include <glm/glm.hpp>

#include <string>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 36.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;          // false: lines run past the rect's width
    float lineSpacing = 1.0f;  // multiple of the font's line height
    // Largest size in [bestFitMinSize, bestFitMaxSize] whose layout fits the rect.
    bool bestFit = false;
    float bestFitMinSize = 10.0f;
    float bestFitMaxSize = 72.0f;

    // Draws a text cursor after the last character (text fields set it while editing).
    bool caret = false;

    void setText(std::string_view s) { text = std::string(s); }

    // Layout for the current rect and window size, in raster pixels relative to the rect's
    // top-left corner (cached until an input changes).
    const TextLayout& layout() const;
    // Size the text needs in canvas units at fontSize: unwrapped, or wrapped to `width` when > 0.
    glm::vec2 preferredSize(float width = 0.0f) const;
    // The font size actually used (bestFit may lower it), in canvas units.
    float usedFontSize() const;
    // The text reads whole in its rect: nothing runs past it and no word is split.
    bool fitsWhole() const { return layout().fitsWhole(); }
    // Window pixels covered by the laid-out lines (empty at the rect's corner when there is no text).
    UiRect inkRect() const;

    void populate(UiDrawBuilder& out, const UiNodeLayout& layout, float alpha) override;

  private:
    const TextLayout& layoutFor(const UiNodeLayout& node) const;
    void drawCaret(UiDrawBuilder& out, glm::vec2 top, float height, float width, const glm::vec4& c) const;

    mutable TextLayout cache_;
    mutable TextLayoutKey cacheKey_;
    mutable bool cacheValid_ = false;
};

}  // namespace engine

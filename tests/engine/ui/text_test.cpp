// Text layout: wrapping at the rect's width, alignment, best fit, scale, and the glyph quads.
#include <gtest/gtest.h>

#include "ui_fixture.h"

#include "engine/ui/text.h"

namespace courier::test {
namespace {

using engine::TextAnchor;
using engine::UiPlace;

class TextTest : public UiTest {
  protected:
    engine::Text& label(const std::string& s, glm::vec2 size, TextAnchor a = TextAnchor::UpperLeft) {
        return engine::createText(scene(), root(), "Label", UiPlace::at({0.5f, 0.5f}, size), s, 36, a);
    }
    static std::string glyphsOf(const engine::TextLayout& l, const engine::TextLine& line) {
        std::string s;
        for (size_t i = 0; i < line.glyphCount; ++i) s += char(l.glyphs[line.firstGlyph + i].codepoint);
        return s;
    }
};

TEST_F(TextTest, WrapsAtSpacesWithinTheRectWidth) {
    auto& t = label("The quick brown fox jumps over the lazy dog", {300, 400});
    const engine::TextLayout& l = t.layout();
    ASSERT_GE(l.lines.size(), 3u);
    std::string joined;
    for (const auto& line : l.lines) {
        EXPECT_LE(line.width, 300.0f + 0.01f);
        EXPECT_GT(line.width, 0.0f);
        std::string g = glyphsOf(l, line);
        joined += g;
    }
    EXPECT_EQ(joined, "Thequickbrownfoxjumpsoverthelazydog");  // nothing lost, words kept whole
    EXPECT_EQ(glyphsOf(l, l.lines[0]).substr(0, 3), "The");
    // Each line holds as many words as fit: the next line's first word would not.
    EXPECT_TRUE(l.fits);
    EXPECT_NEAR(l.size.y, l.lineHeight * float(l.lines.size()), 1e-3f);

    t.wrap = false;
    EXPECT_EQ(t.layout().lines.size(), 1u);
    EXPECT_GT(t.layout().size.x, 300.0f);
    EXPECT_FALSE(t.layout().fits);
}

TEST_F(TextTest, BreaksLongWordsAndHonoursNewlines) {
    auto& t = label("Supercalifragilistic\nok", {150, 400});
    const auto& l = t.layout();
    ASSERT_GE(l.lines.size(), 3u);
    for (const auto& line : l.lines) EXPECT_LE(line.width, 150.0f + 0.01f);
    EXPECT_EQ(glyphsOf(l, l.lines.back()), "ok");
}

TEST_F(TextTest, ANoBreakSpaceKeepsItsWordsOnOneLineAndDrawsNothing) {
    // "tap GET ON" in a box that holds "tap GET" but not "tap GET ON": with a plain space ON
    // goes down alone, with a no-break space GET goes down with it.
    const glm::vec2 box{label("tap GET", {1000, 100}).layout().size.x + 4.0f, 400};
    const auto& plain = label("tap GET ON", box).layout();
    ASSERT_EQ(plain.lines.size(), 2u);
    EXPECT_EQ(glyphsOf(plain, plain.lines[1]), "ON");
    const auto& kept = label("tap GET\u00A0ON", box).layout();
    ASSERT_EQ(kept.lines.size(), 2u);
    EXPECT_EQ(glyphsOf(kept, kept.lines[0]), "tap");
    EXPECT_EQ(glyphsOf(kept, kept.lines[1]), "GETON");  // no glyph for the space itself
    // The no-break space advances as a space does.
    EXPECT_NEAR(kept.lines[1].width, label("GET ON", {1000, 100}).layout().size.x, 0.5f);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheBox) {
    struct Case {
        TextAnchor anchor;
        int column;  // 0 left, 1 centre, 2 right
        int row;     // 0 top, 1 middle, 2 bottom
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0},  {TextAnchor::UpperCenter, 1, 0},  {TextAnchor::UpperRight, 2, 0},
        {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::LowerRight, 2, 2},
    };
    const glm::vec2 box{800, 300};
    for (const Case& c : cases) {
        auto& t = label("Deliver", box, c.anchor);
        const auto& l = t.layout();
        ASSERT_EQ(l.lines.size(), 1u);
        const auto& line = l.lines[0];
        float wantX = c.column == 0 ? 0 : c.column == 1 ? (box.x - line.width) / 2 : box.x - line.width;
        float top = c.row == 0 ? 0 : c.row == 1 ? (box.y - l.lineHeight) / 2 : box.y - l.lineHeight;
        EXPECT_NEAR(line.x, wantX, 0.01f) << int(c.anchor);
        const auto& face = engine::FontFace::get(engine::FontStyle::Normal);
        float ascentPx = face.ascent() * face.scaleForPixelSize(36);
        EXPECT_NEAR(line.baseline - ascentPx, top, 0.01f) << int(c.anchor);
        EXPECT_GT(ascentPx, 0.6f * 36);  // a real font's ascent, not the stand-in's zero
        t.object().setActive(false);
    }
}

TEST_F(TextTest, BestFitShrinksToTheLargestSizeThatFits) {
    auto& t = label("Mission accomplished! Collect your reward", {400, 100});
    t.bestFit = true;
    t.bestFitMinSize = 10;
    t.bestFitMaxSize = 60;
    EXPECT_TRUE(t.layout().fits);
    float used = t.usedFontSize();
    EXPECT_LT(used, 60.0f);
    EXPECT_GE(used, 10.0f);
    // One pixel larger no longer fits.
    t.bestFit = false;
    t.fontSize = used + 1;
    EXPECT_FALSE(t.layout().fits);

    t.bestFit = true;
    t.text = "Go";
    EXPECT_FLOAT_EQ(t.usedFontSize(), 60.0f);
}

// The player's text size grows every text where its box has room, and never below the size it
// was made with where it has not.
TEST_F(TextTest, TheTextSizeGrowsTextsButNeverBelowTheirMadeSize) {
    engine.input().windowSize = {1920, 1080};
    auto& roomy = label("Cash", {600, 200});
    auto& tight = label("Deliveries across the city", {470, 50});
    tight.wrap = false;
    auto& fitted = label("Bookshop Boxes", {230, 44});
    fitted.bestFit = true;
    fitted.bestFitMinSize = 20;
    fitted.bestFitMaxSize = 30;
    ASSERT_TRUE(tight.layout().fits);
    const float fittedBase = fitted.usedFontSize();
    ASSERT_TRUE(fitted.layout().fits);
    struct Case {
        float scale;
        float roomySize;
    };
    for (const Case c : {Case{1.0f, 36.0f}, Case{1.25f, 45.0f}, Case{1.5f, 54.0f}}) {
        SCOPED_TRACE(c.scale);
        ui->setTextScale(c.scale);
        EXPECT_FLOAT_EQ(roomy.usedFontSize(), c.roomySize);
        EXPECT_GE(tight.usedFontSize(), 36.0f);
        EXPECT_TRUE(tight.layout().fits);
        EXPECT_GE(fitted.usedFontSize(), fittedBase);
        EXPECT_TRUE(fitted.layout().fits);
    }
    ui->setTextScale(9.0f);  // out of range: back to 1
    EXPECT_FLOAT_EQ(roomy.usedFontSize(), 36.0f);
}

TEST_F(TextTest, RasterSizeFollowsTheCanvasScale) {
    auto& t = label("Cash 1200", {600, 100});
    engine.input().windowSize = {1280, 720};
    EXPECT_FLOAT_EQ(t.layout().pixelSize, 24.0f);  // 36 x 2/3
    engine.input().windowSize = {1920, 1080};
    EXPECT_FLOAT_EQ(t.layout().pixelSize, 36.0f);
    // Wider at a larger size, in proportion (kerning aside).
    float w36 = t.layout().size.x;
    engine.input().windowSize = {1280, 720};
    EXPECT_NEAR(t.layout().size.x, w36 * 24 / 36, 2.0f);
}

TEST_F(TextTest, DrawsOneQuadPerVisibleGlyphFromTheAtlas) {
    auto& t = label("A b", {600, 100});
    t.color = {1, 0, 0, 1};
    stepFrames(1);
    const auto& list = ui->drawList();
    ASSERT_EQ(list.batches.size(), 1u);
    const auto& batch = list.batches[0];
    ASSERT_TRUE(batch.texture);
    EXPECT_EQ(batch.texture->format(), engine::TextureFormat::Alpha8);
    EXPECT_EQ(batch.vertices.size(), 2u * 6u);  // the space draws nothing
    const engine::UiRect r = t.rect();
    int inked = 0;
    for (const auto& v : batch.vertices) {
        EXPECT_EQ(v.color, glm::vec4(1, 0, 0, 1));
        EXPECT_GE(v.position.x, r.x - 1);
        EXPECT_LE(v.position.x, r.x + r.width);
        EXPECT_GE(v.position.y, r.y - 1);
    }
    for (uint8_t p : batch.texture->pixels()) inked += p > 128;
    EXPECT_GT(inked, 50);  // the glyphs were rasterised
}

}  // namespace
}  // namespace courier::test

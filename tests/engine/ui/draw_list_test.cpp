// What the UI hands the renderer: draw order, batches, fills, fades, clips.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui_fixture.h"

#include "engine/render/render_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"

namespace courier::test {
namespace {

using engine::Image;
using engine::UiPlace;

// Builds small UI trees under the fixture's root, runs a frame and inspects the batches of
// triangles that come out. The fixture adds coloured images, filling their parent unless placed
// otherwise, and its draw call steps the frame before handing back the list. Pixel results are
// then judged by position, colour, texture coordinates or total triangle area. The renderer
// defined first keeps a copy of the list it was last given and counts deliveries, so the closing
// test can check the hand-over itself.
class RecordingRenderer : public engine::RenderSystem {
  public:
    void submitUi(const engine::UiDrawList& list) override {
        last = list;
        ++submissions;
    }
    glm::ivec2 framebufferSize() const override { return {1920, 1080}; }
    void setQualityLevel(int) override {}
    int qualityLevel() const override { return 2; }
    engine::UiDrawList last;
    int submissions = 0;
};

// Adds up half the cross product of two edges for every three vertices; the absolute value makes
// winding irrelevant. Overlaps count again each time, so the sum equals the covered area only
// where triangles do not overlap. An empty list gives 0.
float area(const std::vector<engine::UiVertex>& v) {
    float a = 0.0f;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        glm::vec2 e1 = v[i + 1].position - v[i].position, e2 = v[i + 2].position - v[i].position;
        a += std::abs(e1.x * e2.y - e1.y * e2.x) * 0.5f;
    }
    return a;
}

class DrawListTest : public UiTest {
  protected:
    // The step comes first so that changes made since the last frame are in the list. The result
    // is a reference into the UI, so finish reading it, or copy it, before drawing again.
    const engine::UiDrawList& draw() {
        stepFrames(1);
        return ui->drawList();
    }
    // A null parent means the canvas root.
    Image& image(const std::string& name, glm::vec4 color, engine::SceneObject* parent = nullptr,
                 UiPlace place = UiPlace::fill()) {
        return engine::createImage(scene(), parent ? *parent : root(), name, place, color);
    }
    const glm::vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
};

TEST_F(DrawListTest, ChildrenDrawOverParentsAndLaterSiblingsOverEarlierOnes) {
    image("Back", red);
    auto& panel = image("Panel", green);
    image("Child", blue, &panel.object());
    image("Front", white);
    // Two separate ways to be switched off: the whole object here, just the component on the next
    // line. Neither may leave vertices behind, so six images give four quads.
    image("Hidden", white).object().setActive(false);
    image("Off", white).setEnabled(false);
    const auto& list = draw();
    ASSERT_EQ(list.batches.size(), 1u);  // plain colours share one batch
    const auto& v = list.batches[0].vertices;
    ASSERT_EQ(v.size(), 4u * 6u);
    std::vector<glm::vec4> order;
    // Takes the first vertex of each quad, which relies on the count of six per quad asserted
    // above. Batch order is paint order, so this reads the colours from back to front.
    for (size_t i = 0; i < v.size(); i += 6) order.push_back(v[i].color);
    EXPECT_EQ(order, (std::vector<glm::vec4>{red, green, blue, white}));
    EXPECT_FLOAT_EQ(area(v), 4 * 1920.0f * 1080.0f);
}

TEST_F(DrawListTest, TextBetweenImagesSplitsTheBatches) {
    // Glyphs need the atlas texture while plain colours use none. The two images must not be
    // merged into one batch although they match, or "Above" would be painted before the text or
    // "Below" after it.
    image("Below", red);
    engine::createText(scene(), root(), "Caption", UiPlace::fill(), "Go", 40);
    image("Above", blue);
    const auto& list = draw();
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_EQ(list.batches[0].texture, nullptr);
    // Checked before the comparison with the atlas, which would also hold if both pointers were
    // null.
    ASSERT_NE(list.batches[1].texture, nullptr);
    EXPECT_EQ(list.batches[1].texture, ui->glyphAtlas().texture());
    EXPECT_EQ(list.batches[2].texture, nullptr);
}

TEST_F(DrawListTest, FillsCoverTheirShareOfTheRect) {
    auto& img = image("Bar", white, nullptr, UiPlace::at({0.5f, 0.5f}, {400, 200}));
    const engine::UiRect r = img.rect();
    // Returns a copy, so a result stays valid after the next draw. A list without batches becomes
    // an empty vector, which the zero fill at the end depends on.
    auto vertices = [&]() -> std::vector<engine::UiVertex> {
        const auto& l = draw();
        return l.batches.empty() ? std::vector<engine::UiVertex>{} : l.batches[0].vertices;
    };
    // Leftmost and rightmost x. The vector must not be empty, since both iterators are
    // dereferenced.
    auto xs = [](const std::vector<engine::UiVertex>& v) {
        auto [lo, hi] = std::minmax_element(v.begin(), v.end(),
                                            [](auto& a, auto& b) { return a.position.x < b.position.x; });
        return glm::vec2(lo->position.x, hi->position.x);
    };

    img.fillMethod = Image::FillMethod::Horizontal;
    img.fillAmount = 0.5f;
    auto v = vertices();
    EXPECT_EQ(xs(v), glm::vec2(r.x, r.x + 200));
    // The same half now grows from the other side: 200 of the 400 pixels, ending at the right
    // edge.
    img.fillOrigin = Image::kOriginRight;
    v = vertices();
    EXPECT_EQ(xs(v), glm::vec2(r.x + 200, r.x + 400));

    img.fillMethod = Image::FillMethod::Vertical;
    img.fillOrigin = Image::kOriginBottom;
    img.fillAmount = 0.25f;
    v = vertices();
    for (auto& p : v) EXPECT_GE(p.position.y, r.y + 150 - 0.01f);  // the bottom quarter, y down
    // A quarter of the height is 50 pixels over the full width of 400. Together with the position
    // check this rules out a strip that is in the right place but too thin.
    EXPECT_NEAR(area(v), 400 * 50, 0.5f);

    img.fillMethod = Image::FillMethod::Radial360;
    img.fillOrigin = Image::kRadialTop;
    img.fillClockwise = true;
    // The hand sweeps at an even angle, so each eighth ends on a corner or an edge's middle and
    // covers exactly its share; the area grows steadily in between.
    float previous = 0.0f;
    for (int eighth = 1; eighth <= 8; ++eighth) {
        // Samples the middle of the step before its end. For the first eighth that is 1/16 and
        // then 1/8, where the area is 10000 of 80000: a triangle from the centre with a base of
        // 200 and a height of 100. The strict comparisons below fail if the fill jumps from corner
        // to corner.
        img.fillAmount = eighth / 8.0f - 1.0f / 16.0f;
        float between = area(vertices());
        img.fillAmount = eighth / 8.0f;
        float at = area(vertices());
        EXPECT_NEAR(at, eighth / 8.0f * 400 * 200, 1.0f) << eighth;
        EXPECT_GT(between, previous);
        EXPECT_LT(between, at);
        previous = at;
    }
    img.fillAmount = 0.25f;
    v = vertices();
    // A quarter clockwise from the top is the top-right quarter.
    for (auto& p : v) {
        EXPECT_GE(p.position.x, r.center().x - 0.01f);
        EXPECT_LE(p.position.y, r.center().y + 0.01f);
    }
    // Nothing to show must mean no vertices, not triangles of zero area.
    img.fillAmount = 0.0f;
    EXPECT_TRUE(vertices().empty());
}

// A sliced sprite's borders keep their size whatever the rect's (shrinking only where they do
// not fit), the cells cover the rect exactly, and each triangle lies in one cell, so texels
// are not smeared across a border. A partial fill shows the same texels the whole would.
TEST_F(DrawListTest, SlicedSpritesKeepTheirBordersAndCoverTheRect) {
    auto sprite = std::make_shared<engine::Texture>(10, 10);
    sprite->border = {3, 2, 4, 1};  // left, top, right, bottom: all different, to catch a swap
    struct Case {
        glm::vec2 window, size;
        float fill;
    };
    // 1920 wide is one pixel per unit; 960 draws at half size. 5x2 is smaller than its borders.
    for (const Case& k : {Case{{1920, 1080}, {400, 200}, 1.0f}, Case{{960, 540}, {400, 200}, 1.0f},
                          Case{{1920, 1080}, {7, 3}, 1.0f}, Case{{1920, 1080}, {5, 2}, 1.0f},
                          Case{{1920, 1080}, {400, 200}, 0.005f}, Case{{1920, 1080}, {400, 200}, 0.6f}}) {
        SCOPED_TRACE(testing::Message() << k.window.x << " " << k.size.x << "x" << k.size.y << " " << k.fill);
        engine.input().windowSize = k.window;
        auto& img =
            image("Sliced" + std::to_string(k.size.x), white, nullptr, UiPlace::at({0.5f, 0.5f}, k.size));
        img.sprite = sprite;
        img.fillMethod = Image::FillMethod::Horizontal;
        img.fillAmount = k.fill;
        const auto& list = draw();
        const engine::UiRect r = img.rect();
        // Pixels per canvas unit. Width alone is enough here because both windows have the
        // reference's shape.
        const float px = k.window.x / 1920.0f;
        ASSERT_NEAR(r.width, k.size.x * px, 1e-3f);
        // Window stops (y down, so the top border comes first) and their texture coordinates.
        const float kx = std::min(1.0f, k.size.x / 7.0f), ky = std::min(1.0f, k.size.y / 3.0f);
        const float x[4] = {r.x, r.x + 3 * kx * px, r.x + r.width - 4 * kx * px, r.x + r.width};
        const float y[4] = {r.y, r.y + 2 * ky * px, r.y + r.height - 1 * ky * px, r.y + r.height};
        // Borders divided by the texture's 10 texels, measured from the near side: 3/10 and (10 -
        // 4)/10 across, 2/10 and (10 - 1)/10 down. They do not change when the borders shrink on
        // screen.
        const float u[4] = {0.0f, 0.3f, 0.6f, 1.0f}, v[4] = {0.0f, 0.2f, 0.9f, 1.0f};
        ASSERT_EQ(list.batches.size(), 1u);
        const auto& vs = list.batches[0].vertices;
        ASSERT_FALSE(vs.empty());
        EXPECT_NEAR(area(vs), r.width * k.fill * r.height, 0.05f);
        // Finds the cell that holds the whole span from a to b, or -1 if the span crosses a stop.
        // Cells without width are passed over, because the texture check below divides by the
        // cell's width.
        auto cellOf = [](const float(&stops)[4], float a, float b) {
            for (int i = 0; i < 3; ++i)
                if (a >= stops[i] - 1e-3f && b <= stops[i + 1] + 1e-3f && stops[i + 1] > stops[i]) return i;
            return -1;
        };
        for (size_t t = 0; t + 2 < vs.size(); t += 3) {
            const auto [x0, x1] = std::minmax({vs[t].position.x, vs[t + 1].position.x, vs[t + 2].position.x});
            const auto [y0, y1] = std::minmax({vs[t].position.y, vs[t + 1].position.y, vs[t + 2].position.y});
            const int i = cellOf(x, x0, x1), j = cellOf(y, y0, y1);
            ASSERT_TRUE(i >= 0 && j >= 0) << "triangle " << t / 3 << " crosses a border";
            EXPECT_LE(x1, r.x + r.width * k.fill + 1e-3f);
            for (size_t n = t; n < t + 3; ++n) {
                const glm::vec2 p = vs[n].position;
                // Interpolates within the cell using its full width, not the filled part. With a
                // fill of 0.005 the edge at 2 pixels must show u = 0.3 * 2 / 3 = 0.2; squeezing
                // the border into the fill would give 0.3 there.
                EXPECT_NEAR(vs[n].uv.x, u[i] + (u[i + 1] - u[i]) * (p.x - x[i]) / (x[i + 1] - x[i]), 1e-4f);
                EXPECT_NEAR(vs[n].uv.y, v[j] + (v[j + 1] - v[j]) * (p.y - y[j]) / (y[j + 1] - y[j]), 1e-4f);
            }
        }
        // The object stays in the scene, so it is switched off to keep the next case's list down
        // to its own image.
        img.object().setActive(false);
    }
}

TEST_F(DrawListTest, GroupAlphaFadesAndMasksClip) {
    auto& panel = engine::createPanel(scene(), root(), "Panel", UiPlace::at({0.5f, 0.5f}, {400, 300}));
    panel.addComponent<engine::CanvasGroup>().alpha = 0.5f;
    panel.addComponent<engine::RectMask>();
    image("Inside", glm::vec4(1, 1, 1, 0.8f), &panel, UiPlace::at({0.5f, 0.5f}, {1000, 1000}));
    const auto& list = draw();
    ASSERT_EQ(list.batches.size(), 1u);
    // The image's own alpha times the group's: 0.8 * 0.5.
    EXPECT_FLOAT_EQ(list.batches[0].vertices[0].color.a, 0.4f);
    const engine::UiRect r = panel.getComponent<engine::RectTransform>()->rect();
    // The clip is x, y, width and height in window pixels. It is the panel's rect, although the
    // image inside is 1000 units square.
    EXPECT_EQ(list.batches[0].clip, glm::ivec4(int(r.x), int(r.y), 400, 300));

    // Pointers outside the mask miss what it clips.
    auto& inside = *panel.transform().child(0)->object().getComponent<Image>();
    EXPECT_EQ(ui->raycast(engine, r.center()), &inside);
    // This point is 50 pixels left of the mask but still within the image, which reaches 300
    // pixels past the panel on that side. A miss therefore comes from the mask and not from the
    // image's own rect.
    EXPECT_EQ(ui->raycast(engine, {r.x - 50, r.center().y}), nullptr);
}

TEST_F(DrawListTest, ListGoesToTheRenderSystem) {
    auto& renderer = engine.addSystem<RecordingRenderer>();
    image("Back", red);
    stepFrames(2);
    // One delivery per frame, no more.
    EXPECT_EQ(renderer.submissions, 2);
    ASSERT_EQ(renderer.last.batches.size(), 1u);
    EXPECT_EQ(renderer.last.batches[0].vertices.size(), 6u);
    // A canvas switched off draws nothing.
    root().setActive(false);
    // The recorder keeps its last list until a new one arrives, so an empty result also shows that
    // an empty list is still delivered; otherwise the old quad would remain on screen.
    stepFrames(1);
    EXPECT_TRUE(renderer.last.batches.empty());
}

}  // namespace
}  // namespace courier::test

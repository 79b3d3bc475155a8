// Rect layout: anchors, pivots, offsets, nesting and scale at three window sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ui_fixture.h"

namespace courier::test {
namespace {

using engine::RectTransform;
using engine::UiRect;

// Checks where rects land in window pixels by comparing them with positions worked out by hand. A
// table pairs each way of anchoring a rect with a formula for the expected result, and one test
// runs every entry through three windows. Canvas units have y up and window pixels y down, so the
// formulas flip the vertical side and multiply unit lengths by the window's scale. The tests
// change the window or the transform and read the rect straight away without stepping a frame, so
// a rect has to reflect the current values when asked.
struct Window {
    float w, h, s;  // pixels and the expected canvas scale
};

// The first two windows have the reference's shape, so width and height agree on the scale: 1280 /
// 1920 and 720 / 1080 are both 2/3. In the third they disagree, 1.25 against 1, and the halfway
// match is their geometric mean.
constexpr Window kWindows[] = {
    {1280.0f, 720.0f, 2.0f / 3.0f},
    {1920.0f, 1080.0f, 1.0f},
    {2400.0f, 1080.0f, 1.118034f},  // sqrt(2400 / 1920): wider than the reference
};

struct LayoutCase {
    const char* name;
    // Changes a freshly created panel's rect; the window is set afterwards.
    std::function<void(RectTransform&)> setup;
    std::function<UiRect(const Window&)> expected;  // window pixels, origin top-left
};

const LayoutCase kCases[] = {
    {"centred",
     [](RectTransform& r) {
         r.place({0.5f, 0.5f}, {200, 100});
     },
     [](const Window& v) {
         return UiRect{v.w / 2 - 100 * v.s, v.h / 2 - 50 * v.s, 200 * v.s, 100 * v.s};
     }},
    {"bottom-left corner, offset",
     [](RectTransform& r) {
         r.place({0, 0}, {300, 120}, {20, 30}, {0, 0});
     },
     [](const Window& v) {
         // The box starts 30 units above the bottom and is 120 high, so its top edge is 150 units
         // up.
         return UiRect{20 * v.s, v.h - 150 * v.s, 300 * v.s, 120 * v.s};
     }},
    {"top-right corner, inset",
     [](RectTransform& r) {
         r.place({1, 1}, {100, 50}, {-10, -10}, {1, 1});
     },
     [](const Window& v) {
         // Negative offsets move left and down from the corner. With the pivot in that same
         // corner, the left edge is 10 + 100 units from the right side.
         return UiRect{v.w - 110 * v.s, 10 * v.s, 100 * v.s, 50 * v.s};
     }},
    {"stretched with margins", [](RectTransform& r) { r.stretch(10, 20, 30, 40); },
     [](const Window& v) {
         // The margins are left, bottom, right and top. Width loses 10 + 30 and height 20 + 40,
         // and y starts at the top margin, 40. At 1920x1080 that leaves 1880x1020.
         return UiRect{10 * v.s, 40 * v.s, v.w - 40 * v.s, v.h - 60 * v.s};
     }},
    {"top bar stretched across",
     [](RectTransform& r) {
         r.setAnchors({0, 1}, {1, 1});
         r.pivot = {0.5f, 1.0f};
         // Across, the anchors are apart, so 0 means exactly their span; down, they coincide, so
         // 80 is the height itself. The pivot at the top makes the bar hang from the edge.
         r.sizeDelta = {0, 80};
         r.anchoredPosition = {0, 0};
     },
     [](const Window& v) {
         return UiRect{0, 0, v.w, 80 * v.s};
     }},
    {"right half, pivot at its left",
     [](RectTransform& r) {
         r.setAnchors({0.5f, 0}, {1, 1});
         r.pivot = {0, 0.5f};
         // Takes 50 units off the anchors' span. The pivot holds the left edge still, so the whole
         // loss shows on the right: 960 becomes 910 at the reference size.
         r.sizeDelta = {-50, 0};
         r.anchoredPosition = {0, 0};
     },
     [](const Window& v) {
         return UiRect{v.w / 2, 0, v.w / 2 - 50 * v.s, v.h};
     }},
};

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, CanvasScaleMatchesWidthAndHeightHalfway) {
    for (const Window& v : kWindows)
        EXPECT_NEAR(engine::Canvas::scaleFor({v.w, v.h}, {1920, 1080}, 0.5f), v.s, 1e-4f)
            << v.w << "x" << v.h;
    // Matching width only or height only follows that side alone.
    EXPECT_NEAR(engine::Canvas::scaleFor({2400, 1080}, {1920, 1080}, 0.0f), 1.25f, 1e-5f);
    EXPECT_NEAR(engine::Canvas::scaleFor({2400, 1080}, {1920, 1080}, 1.0f), 1.0f, 1e-5f);
}

TEST_F(LayoutTest, AnchorTableAtThreeWindowSizes) {
    for (const LayoutCase& c : kCases) {
        auto& obj = engine::createPanel(scene(), root(), c.name, {});
        c.setup(*obj.getComponent<RectTransform>());
        for (const Window& v : kWindows) {
            // Panels from earlier cases stay under the root; siblings do not influence each
            // other's rects.
            engine.input().windowSize = {v.w, v.h};
            UiRect got = obj.getComponent<RectTransform>()->rect();
            UiRect want = c.expected(v);
            SCOPED_TRACE(testing::Message() << c.name << " at " << v.w << "x" << v.h);
            EXPECT_NEAR(got.x, want.x, 0.01f);
            EXPECT_NEAR(got.y, want.y, 0.01f);
            EXPECT_NEAR(got.width, want.width, 0.01f);
            EXPECT_NEAR(got.height, want.height, 0.01f);
        }
    }
}

TEST_F(LayoutTest, ChildrenLayOutInsideTheirParentAndFollowItsScale) {
    auto& parent =
        engine::createPanel(scene(), root(), "Parent", engine::UiPlace::at({0.5f, 0.5f}, {400, 400}));
    // Scaling happens around the pivot, so the doubled expectations below hold only with it in the
    // centre.
    parent.getComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    auto& child = engine::createPanel(scene(), parent, "Child", engine::UiPlace::at({1, 0}, {100, 100}));
    for (const Window& v : kWindows) {
        engine.input().windowSize = {v.w, v.h};
        // Undoes the doubling left by the previous window.
        parent.transform().setLocalScale({1, 1, 1});
        UiRect c = child.getComponent<RectTransform>()->rect();
        // Sits in the parent's bottom-right corner.
        EXPECT_NEAR(c.x, v.w / 2 + 100 * v.s, 0.01f);
        // The parent reaches 200 units from the centre and the child is 100 wide, so its near
        // edges are 100 out. Doubled, that is 400 - 200 = 200.
        EXPECT_NEAR(c.y, v.h / 2 + 100 * v.s, 0.01f);
        EXPECT_NEAR(c.width, 100 * v.s, 0.01f);

        // Doubling the parent around its centre doubles the child and moves it outwards.
        parent.transform().setLocalScale({2, 2, 1});
        c = child.getComponent<RectTransform>()->rect();
        EXPECT_NEAR(c.x, v.w / 2 + 200 * v.s, 0.01f);
        EXPECT_NEAR(c.y, v.h / 2 + 200 * v.s, 0.01f);
        EXPECT_NEAR(c.width, 200 * v.s, 0.01f);
    }
}

TEST_F(LayoutTest, LocalPositionAddsToAnchoredPosition) {
    auto& obj = engine::createPanel(scene(), root(), "Moved", engine::UiPlace::at({0.5f, 0.5f}, {100, 100}));
    obj.getComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    obj.transform().setLocalPosition({50, 25, 0});
    UiRect r = obj.getComponent<RectTransform>()->rect();
    EXPECT_NEAR(r.center().x, 960 + 50, 0.01f);
    EXPECT_NEAR(r.center().y, 540 - 25, 0.01f);  // y up in canvas units, down in pixels
}

TEST_F(LayoutTest, RectOffsetsRoundTrip) {
    auto& obj = engine::createPanel(scene(), root(), "R", {});
    auto& rt = *obj.getComponent<RectTransform>();
    rt.setAnchors({0.2f, 0.1f}, {0.6f, 0.9f});
    // Off-centre on both axes, so a conversion between offsets and position that ignored the pivot
    // or mixed up its axes would show.
    rt.pivot = {0.3f, 0.7f};
    rt.setOffsets({5, -7}, {-11, 13});
    EXPECT_NEAR(rt.offsetMin().x, 5, 1e-4f);
    EXPECT_NEAR(rt.offsetMin().y, -7, 1e-4f);
    EXPECT_NEAR(rt.offsetMax().x, -11, 1e-4f);
    EXPECT_NEAR(rt.offsetMax().y, 13, 1e-4f);
    // 0.4 of 1920 plus the offsets, whatever the pivot.
    EXPECT_NEAR(rt.rect().width, 0.4f * 1920 - 16, 0.01f);
}

}  // namespace
}  // namespace courier::test

// Growing with the text size: a growing group scales its own size and everything under it while
// its place and the margins of what stretches over it stay; texts inside keep their grown size;
// and a scroll view shows a page larger than its frame by dragging, clamped to the page.
#include <gtest/gtest.h>

#include "ui_fixture.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

namespace courier::test {
namespace {

using engine::TextAnchor;
using engine::UiPlace;

class GrowScrollTest : public UiTest {};

TEST_F(GrowScrollTest, AGrowingGroupScalesWhatItHoldsButNotItsPlaceOrItsParentsMargins) {
    auto& group = engine::createPanel(scene(), root(), "Group", UiPlace::at({0, 1}, {400, 200}, {50, -100}));
    group.getComponent<engine::RectTransform>()->growsWithText = true;
    auto& button = engine::createImage(scene(), group, "Button", UiPlace::at({0, 1}, {360, 80}, {20, -30}));
    auto& label = engine::createText(scene(), button.object(), "Label", UiPlace::fill(), "Deliveries across",
                                     30, TextAnchor::MiddleCenter);
    label.object().getComponent<engine::RectTransform>()->stretch(10, 5, 10, 5);
    label.wrap = false;
    // A row over the canvas's width, growing: its margins are the canvas's, not grown.
    auto& row = engine::createPanel(scene(), root(), "Row", UiPlace::fill());
    auto* rowRt = row.getComponent<engine::RectTransform>();
    rowRt->setAnchors({0, 1}, {1, 1});
    rowRt->pivot = {0.5f, 1.0f};
    rowRt->sizeDelta = {-64, 88};
    rowRt->growsWithText = true;
    const float normalText = label.usedFontSize();
    for (float k : {1.0f, 1.25f, 1.5f}) {
        SCOPED_TRACE(k);
        ui->setTextScale(k);
        const engine::UiRect g = group.getComponent<engine::RectTransform>()->rect();
        const engine::UiRect b = button.rectTransform()->rect();
        const engine::UiRect t = label.rectTransform()->rect();
        EXPECT_NEAR(g.x, 50.0f, 0.01f);  // its place is its parent's
        EXPECT_NEAR(g.y, 100.0f, 0.01f);
        EXPECT_NEAR(g.width, 400.0f * k, 0.01f);
        EXPECT_NEAR(b.x - g.x, 20.0f * k, 0.01f);  // positions inside grow
        EXPECT_NEAR(b.y - g.y, 30.0f * k, 0.01f);
        EXPECT_NEAR(b.width, 360.0f * k, 0.01f);
        EXPECT_NEAR(t.x - b.x, 10.0f * k, 0.01f);  // so do margins inside
        // The text is laid out at its grown size, not fitted back into a box that did not grow.
        EXPECT_NEAR(label.usedFontSize(), normalText * k, 1.0f);
        EXPECT_TRUE(label.fitsWhole());
        const engine::UiRect r = rowRt->rect();
        EXPECT_NEAR(r.width, 1920.0f - 64.0f, 0.01f);
        EXPECT_NEAR(r.height, 88.0f * k, 0.01f);
    }
    // Outside a growing box a text grown past its box takes the largest size that fits.
    auto& fixed = engine::createText(scene(), root(), "Fixed", UiPlace::at({0.5f, 0.5f}, {330, 50}),
                                     "Deliveries across", 30, TextAnchor::MiddleCenter);
    fixed.wrap = false;
    ui->setTextScale(1.5f);
    EXPECT_LT(fixed.usedFontSize(), 45.0f);
    EXPECT_TRUE(fixed.fitsWhole());
}

TEST_F(GrowScrollTest, AScrollViewDragsAPageTallerThanItsFrameAndStopsAtItsEnds) {
    auto& frame =
        engine::createImage(scene(), root(), "Frame", UiPlace::at({0.5f, 0.5f}, {600, 400}), glm::vec4(0.0f));
    frame.object().addComponent<engine::RectMask>();
    auto& view = frame.object().addComponent<engine::ScrollView>();
    auto& page = engine::createPanel(scene(), frame.object(), "Page", UiPlace::at({0.5f, 0.5f}, {600, 1000}));
    auto& last = engine::createImage(scene(), page, "Last", UiPlace::at({0.5f, 0.0f}, {200, 100}, {0, 20}));
    view.content = page.getComponent<engine::RectTransform>();
    engine.frame(1.0 / 60.0);
    const engine::UiRect f = frame.rectTransform()->rect();
    auto pageRect = [&] { return page.getComponent<engine::RectTransform>()->rect(); };
    EXPECT_NEAR(pageRect().y, f.y, 0.01f) << "a page taller than its frame starts with its top";
    EXPECT_FLOAT_EQ(view.maxOffset().y, 600.0f);
    EXPECT_NE(ui->raycast(engine, last.rectTransform()->rect().center()), &last) << "clipped away";

    // A drag upwards shows what is below; past the end it stops there.
    queuePointer(engine, engine::PointerEventType::Down, 1, f.center());
    engine.frame(1.0 / 60.0);
    queuePointer(engine, engine::PointerEventType::Move, 1, f.center() - glm::vec2(0, 250));
    engine.frame(1.0 / 60.0);
    EXPECT_NEAR(view.offset().y, 250.0f, 0.01f);
    EXPECT_NEAR(pageRect().y, f.y - 250.0f, 0.01f);
    queuePointer(engine, engine::PointerEventType::Move, 1, f.center() - glm::vec2(0, 2000));
    engine.frame(1.0 / 60.0);
    queuePointer(engine, engine::PointerEventType::Up, 1, f.center() - glm::vec2(0, 2000));
    engine.frame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(view.offset().y, 600.0f);
    EXPECT_EQ(ui->raycast(engine, last.rectTransform()->rect().center()), &last);

    // Brought into view from the top again; a page that fits is centred.
    view.scrollTo({0, 0});
    view.scrollIntoView(last.object());
    EXPECT_NEAR(last.rectTransform()->rect().y + 100.0f, f.y + f.height, 0.5f);
    page.getComponent<engine::RectTransform>()->sizeDelta = {600, 300};
    engine.frame(1.0 / 60.0);
    EXPECT_NEAR(pageRect().y, f.y + 50.0f, 0.01f);
    EXPECT_FLOAT_EQ(view.maxOffset().y, 0.0f);
}

}  // namespace
}  // namespace courier::test

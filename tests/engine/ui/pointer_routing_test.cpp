// Pointers reach the topmost control only, keep what they pressed, and several act at once.
#include <gtest/gtest.h>

#include "ui_fixture.h"

#include "engine/core/behaviour.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_lookup.h"

namespace courier::test {
namespace {

using engine::PointerEventType;
using engine::UiPlace;

// Drives buttons and other pointer handlers with simulated pointers and counts what each one
// receives. Events are queued with a pointer id and a window position and take effect when a frame
// is stepped; the tap, hold and release helpers wrap such sequences. A press picks the topmost
// target and ties that pointer to it, and the release goes to the same target wherever the pointer
// has moved. The tests vary what lies on top and what is switched off, then compare presses,
// releases and clicks.
class PointerRoutingTest : public UiTest {
  protected:
    const UiPlace centre = UiPlace::at({0.5f, 0.5f}, {300, 150});
    const UiPlace left = UiPlace::at({0.25f, 0.5f}, {300, 150});
    const UiPlace right = UiPlace::at({0.75f, 0.5f}, {300, 150});
};

TEST_F(PointerRoutingTest, ClickReachesOnlyTheTopmostButton) {
    Counts under, over, child;
    auto& a = button("Under", centre, &under);
    button("Over", centre, &over);  // later sibling: drawn over "Under"
    EXPECT_TRUE(pressButton(engine, "Over"));
    EXPECT_EQ(over.clicks, 1);
    EXPECT_EQ(under.clicks, 0);
    // Clicks alone would not show a press that leaked through to the button below.
    EXPECT_EQ(under.presses, 0);

    // A child is drawn over its parent, and takes the pointer from it.
    auto& inner = button("Inner", UiPlace::at({0.5f, 0.5f}, {100, 50}), &child, &a.object());
    // Moves "Under" together with its child above "Over", so the next tap tests child against
    // parent and not the order of the two siblings.
    a.object().transform().setSiblingIndex(1);  // now over "Over"
    tap(engine, inner.rectCenter());
    EXPECT_EQ(child.clicks, 1);
    EXPECT_EQ(under.clicks, 0);
    EXPECT_EQ(over.clicks, 1);
    // Outside the child but inside its parent: the parent takes it.
    tap(engine, a.rect().min() + glm::vec2(5, 5));
    // The child fills only the middle 100x50 of the 300x150 parent, so 5 pixels in from the corner
    // is well outside it.
    EXPECT_EQ(under.clicks, 1);
}

TEST_F(PointerRoutingTest, DisabledButtonSwallowsTheClickAndDoesNothing) {
    Counts under, over;
    button("Under", centre, &under);
    auto& b = button("Over", centre, &over);
    b.setInteractable(false);
    tap(engine, b.rectCenter());
    // Presses and releases count too: a disabled button must not react halfway.
    EXPECT_EQ(over.clicks + over.presses + over.releases, 0);
    EXPECT_EQ(under.clicks, 0);  // the disabled one is still on top
    EXPECT_FALSE(b.isPressed());
    // Clicking by name involves no position, so it needs its own check of the interactable state.
    // It reports the refusal through its result and the log.
    EXPECT_FALSE(engine::clickButton(engine, "Over"));
    EXPECT_EQ(over.clicks, 0);
    EXPECT_TRUE(logs.contains("not interactable"));

    b.setInteractable(true);
    EXPECT_TRUE(engine::clickButton(engine, "Over"));
    EXPECT_EQ(over.clicks, 1);
}

TEST_F(PointerRoutingTest, PressOnOneReleaseOnAnotherClicksNothing) {
    Counts a, b;
    auto& ba = button("A", left, &a);
    auto& bb = button("B", right, &b);
    queuePointer(engine, PointerEventType::Down, 0, ba.rectCenter());
    stepFrames(1);
    EXPECT_TRUE(ba.isPressed());
    queuePointer(engine, PointerEventType::Move, 0, bb.rectCenter());
    stepFrames(1);
    EXPECT_TRUE(ba.isPressed());  // the pointer keeps what it pressed
    EXPECT_FALSE(bb.isPressed());
    queuePointer(engine, PointerEventType::Up, 0, bb.rectCenter());
    stepFrames(1);
    EXPECT_EQ(a.clicks, 0);
    EXPECT_EQ(b.clicks, 0);
    EXPECT_EQ(a.presses, 1);
    // The release goes to A although the pointer was lifted over B. Without it A would stay
    // pressed; a click additionally needs the pointer to be over A at the end.
    EXPECT_EQ(a.releases, 1);
    EXPECT_EQ(b.presses + b.releases, 0);

    // Leaving and coming back before the release still clicks.
    queuePointer(engine, PointerEventType::Down, 0, ba.rectCenter());
    // All four events are handled in order within one frame. Only the place of the release decides
    // the click, so the detour over B does not cancel it.
    queuePointer(engine, PointerEventType::Move, 0, bb.rectCenter());
    queuePointer(engine, PointerEventType::Move, 0, ba.rectCenter());
    queuePointer(engine, PointerEventType::Up, 0, ba.rectCenter());
    stepFrames(1);
    EXPECT_EQ(a.clicks, 1);
}

TEST_F(PointerRoutingTest, TwoPointersHoldTwoButtonsAtOnce) {
    Counts throttle, steer;
    auto& t = button("Throttle", right, &throttle);
    auto& s = button("SteerLeft", left, &steer);
    ASSERT_TRUE(holdButton(engine, "Throttle", 1));
    ASSERT_TRUE(holdButton(engine, "SteerLeft", 2));
    // No events arrive during these frames; a hold must last without being repeated.
    stepFrames(10);
    EXPECT_TRUE(t.isPressed());
    EXPECT_TRUE(s.isPressed());
    // Each pointer id remembers its own pressed object, which is what lets the two holds run side
    // by side.
    EXPECT_EQ(ui->pressObject(1), &t.object());
    EXPECT_EQ(ui->pressObject(2), &s.object());

    // A finger sliding off a hold button keeps holding it.
    queuePointer(engine, PointerEventType::Move, 2, {10, 10});
    stepFrames(1);
    EXPECT_TRUE(s.isPressed());

    releasePointer(engine, 1);
    EXPECT_FALSE(t.isPressed());
    EXPECT_TRUE(s.isPressed());
    // Pointer 1 never left its button, so letting go counts as a click, unlike pointer 2, which
    // has slid into the window's corner.
    EXPECT_EQ(throttle.clicks, 1);
    releasePointer(engine, 2);
    EXPECT_FALSE(s.isPressed());
    EXPECT_EQ(steer.clicks, 0);  // released far from the button
    EXPECT_EQ(steer.releases, 1);
}

TEST_F(PointerRoutingTest, OneButtonHeldByTwoFingersStaysPressedUntilBothLetGo) {
    Counts c;
    auto& b = button("Nitro", centre, &c);
    holdButton(engine, "Nitro", 1);
    holdButton(engine, "Nitro", 2);
    releasePointer(engine, 1);
    // The button still has one finger on it. A plain flag cleared by the first release would fail
    // here, so the holds have to be told apart.
    EXPECT_TRUE(b.isPressed());
    releasePointer(engine, 2);
    EXPECT_FALSE(b.isPressed());
    // Each finger reports its own press and release, even while the button is already down.
    EXPECT_EQ(c.presses, 2);
    EXPECT_EQ(c.releases, 2);
}

TEST_F(PointerRoutingTest, InactivePanelTakesNoClicks) {
    Counts behind, onPanel;
    button("Behind", centre, &behind);
    auto& panel = engine::createPanel(scene(), root(), "Panel", UiPlace::fill());
    auto& b = button("OnPanel", centre, &onPanel, &panel);
    // Taken while the panel is active, so that the taps below need nothing from a hidden button.
    glm::vec2 at = b.rectCenter();
    panel.setActive(false);
    // Lookup by name skips buttons under an inactive parent, so the press by name fails as well.
    EXPECT_EQ(engine::findButton(engine, "OnPanel"), nullptr);
    EXPECT_FALSE(pressButton(engine, "OnPanel"));
    tap(engine, at);
    EXPECT_EQ(onPanel.clicks, 0);
    EXPECT_EQ(behind.clicks, 1);  // what was under the panel gets it

    panel.setActive(true);
    tap(engine, at);
    EXPECT_EQ(onPanel.clicks, 1);
    // Still 1 from the earlier tap: the button on the panel is on top again and takes this one.
    EXPECT_EQ(behind.clicks, 1);
}

TEST_F(PointerRoutingTest, HeldButtonThatGoesAwayIsReleased) {
    Counts c;
    auto& b = button("Brake", centre, &c);
    holdButton(engine, "Brake", 3);
    ASSERT_TRUE(b.isPressed());
    b.object().setActive(false);
    // No frame is stepped in between: switching the object off lets go at once, so nothing can
    // read a stale press.
    EXPECT_FALSE(b.isPressed());
    EXPECT_EQ(c.releases, 1);
    releasePointer(engine, 3);
    // The finger is lifted after the button has already let go. That must bring neither a second
    // release nor a click.
    EXPECT_EQ(c.releases, 1);
    EXPECT_EQ(c.clicks, 0);

    b.object().setActive(true);
    holdButton(engine, "Brake", 3);
    b.setInteractable(false);  // switched off while held: let go too
    EXPECT_FALSE(b.isPressed());
    EXPECT_EQ(c.releases, 2);
    releasePointer(engine, 3);
}

TEST_F(PointerRoutingTest, CanvasGroupsDisableOrLetPointersThrough) {
    Counts behind, front;
    button("Behind", centre, &behind);
    auto& panel = engine::createPanel(scene(), root(), "Panel", UiPlace::fill());
    auto& group = panel.addComponent<engine::CanvasGroup>();
    auto& b = button("Front", centre, &front, &panel);

    group.interactable = false;
    tap(engine, b.rectCenter());
    EXPECT_EQ(front.clicks, 0);
    // The group stops its buttons from reacting but still catches the pointer, so nothing behind
    // is reached.
    EXPECT_EQ(behind.clicks, 0);
    // The button's own setting was never touched; the answer includes the groups above it.
    EXPECT_FALSE(b.isInteractable());

    group.interactable = true;
    // The opposite case: the button could react, but the pointer passes through the whole group to
    // what lies behind.
    group.blocksRaycasts = false;
    tap(engine, b.rectCenter());
    EXPECT_EQ(front.clicks, 0);
    EXPECT_EQ(behind.clicks, 1);
}

TEST_F(PointerRoutingTest, HigherSortOrderCanvasIsOnTop) {
    Counts low, high;
    // The overlay's sort order outranks the moment of creation. By creation order alone, "Low"
    // would be in front.
    auto& top = engine::createCanvas(scene(), "Overlay", 5);
    auto& h = button("High", centre, &high, &top.object());
    button("Low", centre, &low);  // created later, but on a lower canvas
    tap(engine, h.rectCenter());
    EXPECT_EQ(high.clicks, 1);
    EXPECT_EQ(low.clicks, 0);
}

// A game-side hold control: any component can take pointers through PointerHandler.
class HoldPad : public engine::Behaviour, public engine::PointerHandler {
  public:
    bool isPressed = false;
    // Keeps the order of the calls and not just their number, with the pointer id for presses and
    // releases.
    std::vector<std::string> calls;
    void onPointerDown(const engine::PointerEventData& e) override {
        isPressed = true;
        calls.push_back("down " + std::to_string(e.pointerId));
    }
    void onPointerUp(const engine::PointerEventData& e) override {
        isPressed = false;
        calls.push_back("up " + std::to_string(e.pointerId));
    }
    void onPointerClick(const engine::PointerEventData&) override { calls.push_back("click"); }
};

TEST_F(PointerRoutingTest, BehavioursTakePointersThroughTheirGraphicChildren) {
    auto& pad = engine::createPanel(scene(), root(), "Pad", centre);
    auto& handler = pad.addComponent<HoldPad>();
    // The picture is a child; the press goes up to the nearest handler.
    auto& picture = engine::createImage(scene(), pad, "Picture", UiPlace::fill());
    queuePointer(engine, PointerEventType::Down, 4, picture.rect().center());
    stepFrames(1);
    EXPECT_TRUE(handler.isPressed);
    queuePointer(engine, PointerEventType::Up, 4, picture.rect().center());
    stepFrames(1);
    EXPECT_FALSE(handler.isPressed);
    // The release comes before the click, so a click handler already finds the control let go.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"down 4", "up 4", "click"}));

    // A disabled handler is skipped: nothing above it handles, so nothing is called.
    handler.setEnabled(false);
    tap(engine, picture.rect().center());
    // The count stays at the three calls from before.
    EXPECT_EQ(handler.calls.size(), 3u);
}

TEST_F(PointerRoutingTest, PressedTintShowsOnTheTargetGraphic) {
    auto& b = button("Tinted", centre, nullptr);
    auto* image = b.object().getComponent<engine::Image>();
    EXPECT_EQ(image->tint(), b.colors.normal);
    holdButton(engine, "Tinted", 1);
    // The tint has to be up to date as soon as the hold helper returns.
    EXPECT_EQ(image->tint(), b.colors.pressed);
    releasePointer(engine, 1);
    EXPECT_EQ(image->tint(), b.colors.normal);
    b.setInteractable(false);
    // Switching the button off changes the tint immediately, without a frame step or a pointer
    // event.
    EXPECT_EQ(image->tint(), b.colors.disabled);
}

}  // namespace
}  // namespace courier::test

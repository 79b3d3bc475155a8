// The HUD stick through the real UI routing: press, drag, let go.
#include "engine/character/touch_joystick.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "test_world.h"
#include "ui_helpers.h"

namespace courier::test {
namespace {

// Builds a joystick from a base image with a knob on it, sends pointer events at it through the
// UI, and reads back its value and the knob's place. Events are queued and take effect in the next
// frame, so a step follows each one. Finger offsets are measured from the centre of the laid-out
// base.
class TouchJoystickTest : public TestWorld {
  protected:
    void SetUp() override {
        ensureUi(engine);
        // A fixed window size keeps the layout, and so the pixel offsets used below, the same on
        // every machine.
        engine.input().windowSize = {1920, 1080};
        engine.build([&](engine::Scene& s) {
            engine::SceneObject& canvas = s.create("HUD");
            canvas.addComponent<engine::Canvas>();
            canvas.addComponent<engine::RectTransform>().stretch();
            engine::SceneObject& base = s.create("Joystick", &canvas);
            base.addComponent<engine::RectTransform>().place({0, 0}, {300, 300}, {300, 300});
            base.addComponent<engine::Image>();
            stick = &base.addComponent<engine::TouchJoystick>();
            engine::SceneObject& knob = s.create("Knob", &base);
            auto& k = knob.addComponent<engine::RectTransform>();
            k.place({0.5f, 0.5f}, {100, 100});
            // The knob covers the middle of the base, so it is taken out of hit testing; a press
            // there then reaches the base, which carries the joystick.
            knob.addComponent<engine::Image>().raycastTarget = false;
            stick->knob = &k;
        });
        stepFrames(1);
        // Read after a frame has run, once the base has been laid out.
        centre = stick->getComponent<engine::RectTransform>()->rect().center();
    }
    engine::TouchJoystick* stick = nullptr;
    glm::vec2 centre{0.0f};
};

TEST_F(TouchJoystickTest, DeflectsWithTheFingerAndCentresOnRelease) {
    queuePointer(engine, engine::PointerEventType::Down, 1, centre + glm::vec2(75, 0));
    stepFrames(1);
    EXPECT_TRUE(stick->held());
    // The base is 300 wide, so full deflection is 150 from the centre and 75 is half of it.
    EXPECT_NEAR(stick->value().x, 0.5f, 0.01f);
    EXPECT_NEAR(stick->value().y, 0.0f, 0.01f);
    // Up the screen is forward; past the rim it stays at full deflection.
    queuePointer(engine, engine::PointerEventType::Move, 1, centre + glm::vec2(0, -400));
    stepFrames(1);
    EXPECT_NEAR(stick->value().x, 0.0f, 0.01f);
    // Pointer Y grows downwards while the stick's Y grows upwards, so -400 reads as positive. It
    // is also far beyond 150 and is held at 1.
    EXPECT_NEAR(stick->value().y, 1.0f, 0.01f);
    EXPECT_GT(stick->knob->anchoredPosition.y, 100.0f);
    queuePointer(engine, engine::PointerEventType::Up, 1, centre + glm::vec2(0, -400));
    stepFrames(1);
    EXPECT_FALSE(stick->held());
    // Letting go resets both value and knob exactly, with no easing back, although the finger was
    // still past the rim.
    EXPECT_EQ(stick->value(), glm::vec2(0.0f));
    EXPECT_EQ(stick->knob->anchoredPosition, glm::vec2(0.0f));
}

TEST_F(TouchJoystickTest, ASmallDeflectionReadsAsCentred) {
    queuePointer(engine, engine::PointerEventType::Down, 1, centre + glm::vec2(10, 5));
    stepFrames(1);
    // The offset is about 11 long, some 0.07 of full deflection, which falls in the dead zone and
    // gives exactly zero even though the finger is down.
    EXPECT_EQ(stick->value(), glm::vec2(0.0f));
}

}  // namespace
}  // namespace courier::test

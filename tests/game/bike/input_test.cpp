// Bike input: keys, hold buttons pressed by real pointers, the gamepad, a disabled provider,
// and a replayed input file giving the same ride twice, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "bike_world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/bike/bike_input_provider.h"
#include "game/bike/ui_button_vlm_kit.h"
#include "ui_helpers.h"

namespace {

using courier::test::holdButton;
using courier::test::releasePointer;

// Key events queued on the engine reach the bike through its input provider, which these tests
// switch on. They then read the result from c().bikeInput. The frame stepped at the end of SetUp
// lets the new world run once before a test sends anything.
class BikeInputTest : public BikeWorld {
  protected:
    void SetUp() override {
        courier::content::CourierBikeOptions o = plainBike();
        o.inputProvider = true;
        buildWorld(nullptr, {}, 0.0f, o);
        stepFrames(1);
    }
    BikeInputProvider& provider() { return *bike.input; }
    // Queues the key change and steps one frame, so the bike's controls already show it on return.
    // Each call therefore also moves the ride on by a frame.
    void key(engine::Key k, bool down) {
        courier::test::queueKey(engine, k, down);
        stepFrames(1);
    }
};

TEST_F(BikeInputTest, DefaultKeysDriveEachControl) {
    struct Case {
        engine::Key key;
        BikeInput expected;
    };
    const Case cases[] = {
        {engine::Key::W, {1, 0, 0, 0, 0, 0}},
        {engine::Key::S, {0, 1, 0, 0, 0, 0}},
        {engine::Key::Space, {0, 0, 1, 0, 0, 0}},
        {engine::Key::A, {0, 0, 0, 1, 0, 0}},
        {engine::Key::D, {0, 0, 0, 0, 1, 0}},
        {engine::Key::LeftShift, {0, 0, 0, 0, 0, 1}},
        // Nitro is part of the command, though only the nitro allowance acts on it.
        {engine::Key::LeftCtrl, {0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(engine::keyName(k.key)));
        // Each key is pressed and released on its own, and the whole BikeInput is compared both
        // times. A key that also moved a second control, or one that stuck after its release,
        // would fail here.
        key(k.key, true);
        EXPECT_EQ(c().bikeInput, k.expected);
        key(k.key, false);
        EXPECT_EQ(c().bikeInput, BikeInput{});
    }
}

TEST_F(BikeInputTest, BothSteeringKeysCancelOut) {
    key(engine::Key::A, true);
    key(engine::Key::D, true);
    // The command keeps both sides at 1. They cancel only when the bike takes right minus left, 1
    // - 1 = 0.
    EXPECT_EQ(c().bikeInput.SteeringLeft, 1.0f);
    EXPECT_EQ(c().bikeInput.SteeringRight, 1.0f);
    stepFrames(1);  // the bike reads its controls in its own frame step
    EXPECT_EQ(c().CurrentSteerInput(), 0);
}

// This SetUp replaces the base one instead of calling it, because the canvas and its buttons are
// created in the same scene build as the bike. The base helpers provider() and key() still work,
// since bike is filled in here too.
class BikeButtonsTest : public BikeInputTest {
  protected:
    void SetUp() override {
        courier::test::ensureUi(engine);
        courier::content::CourierBikeOptions o = plainBike();
        o.inputProvider = true;
        engine.build([&](engine::Scene& s) {
            courier::content::addGround(s, {0.0f, 0.0f}, {200.0f, 200.0f});
            bike = courier::content::buildCourierBike(s, {}, 0.0f, o);
            canvas = &s.create("Controls");
            canvas->addComponent<engine::Canvas>();
            canvas->addComponent<engine::RectTransform>();
            throttle = &button(s, "Throttle", {300, 300});
            steer = &button(s, "Right", {900, 300});
        });
        // The provider is reached through bike.input, so the buttons can be assigned only after
        // the build has returned.
        provider().AccelerateButton = throttle;
        provider().SteeringRightButton = steer;
        stepFrames(1);
    }
    // Parents the new button to canvas, which must already be created when this is called.
    UiButton_VLM_Kit& button(engine::Scene& s, const char* name, glm::vec2 at) {
        engine::SceneObject& o = s.create(name, canvas);
        o.addComponent<engine::RectTransform>().place({0, 0}, {200, 200}, at);
        o.addComponent<engine::Image>();
        o.addComponent<engine::Button>();
        return o.addComponent<UiButton_VLM_Kit>();
    }
    engine::SceneObject* canvas = nullptr;
    UiButton_VLM_Kit* throttle = nullptr;
    UiButton_VLM_Kit* steer = nullptr;
};

TEST_F(BikeButtonsTest, TwoFingersHoldTwoControlsAndAKeyAddsNothing) {
    int downs = 0, ups = 0;
    throttle->onButtonDown.subscribe([&] { ++downs; });
    throttle->onButtonUp.subscribe([&] { ++ups; });
    ASSERT_TRUE(holdButton(engine, "Throttle", 1));
    ASSERT_TRUE(holdButton(engine, "Right", 2));
    stepFrames(1);
    EXPECT_EQ(c().bikeInput, (BikeInput{1, 0, 0, 0, 1, 0}));
    // The two sources do not add up to 2. W is let go again before the pointer, so the later check
    // sees the effect of the button alone.
    key(engine::Key::W, true);  // key and button together still give 1
    EXPECT_EQ(c().bikeInput.Accelerate, 1.0f);
    key(engine::Key::W, false);
    releasePointer(engine, 1);
    stepFrames(1);
    // Lifting pointer 1 must leave pointer 2 holding the steering. The counts of one down and one
    // up also show that pressing W raised no button events.
    EXPECT_EQ(c().bikeInput, (BikeInput{0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    releasePointer(engine, 2);
    stepFrames(1);
    EXPECT_EQ(c().bikeInput, BikeInput{});
}

TEST_F(BikeButtonsTest, AHeldButtonLetsGoWhenSwitchedOff) {
    ASSERT_TRUE(holdButton(engine, "Throttle", 1));
    EXPECT_TRUE(throttle->isPressed);
    // No pointer release is sent, so switching the object off must itself clear the press, or the
    // throttle would stay at 1.
    throttle->object().setActive(false);
    stepFrames(1);
    EXPECT_FALSE(throttle->isPressed);
    EXPECT_EQ(c().bikeInput.Accelerate, 0.0f);
}

TEST_F(BikeInputTest, GamepadSteersWithTheStickAndThrottlesWithTheTriggers) {
    engine::Input& in = engine.input();
    // Axes are written after the frame's input reset, as a device would; keep them there.
    struct Pad : engine::InputSource {
        float x = 0, rt = 0, lt = 0;
        void poll(engine::Input& i, double) override {
            i.setAxis("LeftX", x);
            i.setAxis("TriggerRight", rt);
            i.setAxis("TriggerLeft", lt);
        }
    };
    auto pad = std::make_unique<Pad>();
    // The engine takes ownership of the pad below, so this reference is taken before the move.
    // Through it the test changes the axes between frames.
    Pad& p = *pad;
    engine.setInputSource(std::move(pad));
    (void)in;
    p.x = -0.8f;
    p.rt = 0.5f;
    stepFrames(1);
    // The stick at -0.8 counts as full left, 1, while the trigger keeps its analogue value of 0.5.
    EXPECT_EQ(c().bikeInput, (BikeInput{0.5f, 0, 0, 1, 0, 0}));
    p.x = 0.1f;  // inside the dead zone
    // A trigger at 0.05 also reads as released.
    p.rt = 0.05f;
    p.lt = 1.0f;
    stepFrames(1);
    EXPECT_EQ(c().bikeInput, (BikeInput{0, 1, 0, 0, 0, 0}));
    // Neither value may reach the bike: the infinite trigger counts as 0 and is not clamped to 1.
    p.x = std::numeric_limits<float>::quiet_NaN();
    p.lt = std::numeric_limits<float>::infinity();
    stepFrames(1);
    EXPECT_EQ(c().bikeInput, BikeInput{});
}

TEST_F(BikeInputTest, ADisabledProviderLeavesTheLastControls) {
    key(engine::Key::W, true);
    provider().setEnabled(false);
    // W comes up while the provider is off, so nothing passes the release on to the bike.
    key(engine::Key::W, false);
    stepFrames(5);
    EXPECT_EQ(c().bikeInput.Accelerate, 1.0f);  // still pressed for the bike
    // Once back on, the provider picks up the key's present state, so one frame is enough to drop
    // the throttle although the release itself was missed.
    provider().setEnabled(true);
    stepFrames(1);
    EXPECT_EQ(c().bikeInput.Accelerate, 0.0f);
}

// Two separate engines replay the same input file; the final poses match bit for bit.
TEST(BikeReplay, TheSameInputGivesTheSamePose) {
    // The last events come at 7.0 and the ride lasts 9 * 60 frames of 1/60 s, or 9 s, so S stays
    // held for the final 2 s.
    const char* script =
        "0.2 key down W\n"
        "1.5 key down D\n"
        "2.4 key up D\n"
        "3.0 key down LeftShift\n"
        "4.0 key up LeftShift\n"
        "4.5 key down A\n"
        "5.5 key down Space\n"
        "6.0 key up A\n"
        "6.5 key up Space\n"
        "7.0 key up W\n"
        "7.0 key down S\n";
    // Results go out through references because ASSERT_TRUE needs a function that returns void.
    // The engine, the parsed script and the bike are local, so the second ride inherits nothing
    // from the first.
    auto ride = [&](glm::vec3& position, glm::quat& heading) {
        engine::log::Capture quiet;
        engine::Engine e;
        std::string error;
        auto input = engine::ScriptedInput::parse(script, &error);
        ASSERT_TRUE(input) << error;
        e.setInputSource(std::make_unique<engine::ScriptedInput>(std::move(*input)));
        courier::content::CourierBike b;
        e.build([&](engine::Scene& s) {
            courier::content::addGround(s, {0.0f, 0.0f}, {300.0f, 300.0f});
            courier::content::addBump(s, "Bump", {0.0f, 0.0f, 12.0f}, 0.1f, 0.9f, 6.0f);
            b = courier::content::buildCourierBike(s, {}, 0.0f);
        });
        e.stepFrames(9 * 60, 1.0 / 60.0);
        position = b.body->position();
        heading = b.controller->bikeReferences.Rotator->rotation();
    };
    glm::vec3 p1, p2;
    glm::quat q1, q2;
    ride(p1, q1);
    ride(p2, q2);
    // Two bikes that never moved would also match, so this keeps the comparison from passing for
    // nothing.
    EXPECT_GT(glm::length(p1), 10.0f);  // it went somewhere
    // Comparing bytes allows no tolerance and even tells 0.0 from -0.0, so the smallest drift
    // between the rides fails.
    EXPECT_EQ(std::memcmp(&p1, &p2, sizeof p1), 0);
    EXPECT_EQ(std::memcmp(&q1, &q2, sizeof q1), 0);
}

}  // namespace

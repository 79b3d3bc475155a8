/*
 * Feeds an Input the calls a platform layer would make and checks what readers get back. State
 * such as held keys, pointers and axes lasts until it is changed, while presses, releases, pointer
 * events and text belong to one frame and are cleared by beginFrame. The tests therefore call
 * beginFrame, write, and then read. They also cover input that must be ignored or corrected, and
 * the release of everything at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/input/input.h"
#include "engine/log/log.h"

namespace engine {
namespace {

TEST(InputKeys, HeldPressedAndReleasedAcrossFrames) {
    Input in;
    // One row is one frame: the writes made in it and the answers expected after them. All rows
    // share one Input, so each starts from what the row before left held, and their order matters.
    struct Frame {
        std::vector<std::pair<Key, bool>> writes;
        bool held, pressed, released;
    };
    const std::vector<Frame> frames = {
        {{{Key::W, true}}, true, true, false},
        {{}, true, false, false},
        {{{Key::W, true}}, true, false, false},  // already down: no second press
        {{{Key::W, false}}, false, false, true},
        {{}, false, false, false},
        {{{Key::W, true}, {Key::W, false}}, false, true, true},  // tapped within one frame
        {{{Key::W, true}}, true, true, false},
        {{{Key::W, false}, {Key::W, true}}, true, true, true},  // let go and pressed again
    };
    for (std::size_t f = 0; f < frames.size(); ++f) {
        in.beginFrame();
        for (auto [key, down] : frames[f].writes) in.setKey(key, down);
        EXPECT_EQ(in.key(Key::W), frames[f].held) << "frame " << f;
        EXPECT_EQ(in.keyPressed(Key::W), frames[f].pressed) << "frame " << f;
        EXPECT_EQ(in.keyReleased(Key::W), frames[f].released) << "frame " << f;
        EXPECT_FALSE(in.key(Key::S)) << "frame " << f;
    }
    // None stands for no key, so writing to it must leave nothing held.
    in.setKey(Key::None, true);
    EXPECT_FALSE(in.key(Key::None));
}

TEST(InputKeys, NamesRoundTripAndIgnoreCase) {
    for (std::size_t i = 1; i < kKeyCount; ++i) {
        auto key = static_cast<Key>(i);
        // The name of each key must lead back to that same key, so two keys can't share a name.
        EXPECT_EQ(keyFromName(keyName(key)), key) << keyName(key);
    }
    EXPECT_EQ(keyFromName("w"), Key::W);
    EXPECT_EQ(keyFromName("leftshift"), Key::LeftShift);
    EXPECT_EQ(keyFromName("7"), Key::Digit7);
    EXPECT_EQ(keyFromName("F12"), Key::F12);
    EXPECT_EQ(keyFromName("Space"), Key::Space);
    // Both a partial name and an unknown one give None. Callers have to check for it, since asking
    // for "None" gives the same answer.
    EXPECT_EQ(keyFromName("Shift"), Key::None);
    EXPECT_EQ(keyFromName(""), Key::None);
    EXPECT_EQ(keyFromName("None"), Key::None);
    EXPECT_EQ(keyName(Key::Up), "Up");
}

TEST(InputPointers, TwoFingersAtOnce) {
    Input in;
    in.beginFrame();
    in.pointerDown(2, {100, 200});
    in.pointerDown(1, {900, 500});
    ASSERT_EQ(in.pointers().size(), 2u);
    // pointers() is ordered by id, while pointerEvents() keeps the order of arrival, so finger 2
    // comes first there.
    EXPECT_EQ(in.pointers()[0], (Pointer{1, {900, 500}}));  // sorted by id
    EXPECT_EQ(in.pointers()[1], (Pointer{2, {100, 200}}));
    EXPECT_EQ(in.pointerEvents(), (std::vector<PointerEvent>{{PointerEventType::Down, 2, {100, 200}},
                                                             {PointerEventType::Down, 1, {900, 500}}}));

    in.beginFrame();
    EXPECT_TRUE(in.pointerEvents().empty());
    EXPECT_EQ(in.pointers().size(), 2u);  // still down
    in.pointerMove(1, {910, 505});
    // Lifting a finger removes it from pointers() at once, so its last position, (101, 201), is
    // only found in the Up event.
    in.pointerUp(2, {101, 201});
    EXPECT_EQ(in.pointerEvents(), (std::vector<PointerEvent>{{PointerEventType::Move, 1, {910, 505}},
                                                             {PointerEventType::Up, 2, {101, 201}}}));
    ASSERT_EQ(in.pointers().size(), 1u);
    EXPECT_EQ(in.pointers()[0], (Pointer{1, {910, 505}}));
    EXPECT_TRUE(in.pointerHeld(1));
    EXPECT_FALSE(in.pointerHeld(2));
}

TEST(InputPointers, MouseHoverStrayEventsAndBadIds) {
    Input in;
    log::Capture logs;
    in.beginFrame();
    in.pointerMove(Input::kMousePointer, {10, 20});  // hover: reported, but not down
    in.pointerMove(5, {1, 1});                       // a finger that is not down: ignored
    in.pointerUp(6, {1, 1});
    in.pointerDown(-1, {1, 1});
    // Only the hover is left: the stray move, the stray up and the negative id add no event and
    // put no pointer down.
    EXPECT_EQ(in.pointerEvents(), (std::vector<PointerEvent>{{PointerEventType::Move, 0, {10, 20}}}));
    EXPECT_TRUE(in.pointers().empty());
    EXPECT_EQ(in.mousePosition(), glm::vec2(10, 20));
    EXPECT_EQ(logs.count(log::Level::Warning, "Input: pointer id -1"), 1);

    in.beginFrame();
    in.pointerDown(0, {30, 40});
    // The position still updates, so a lost up doesn't leave the pointer behind or count it twice.
    in.pointerDown(0, {35, 45});  // no up in between: a move, not a second press
    EXPECT_EQ(in.pointerEvents(), (std::vector<PointerEvent>{{PointerEventType::Down, 0, {30, 40}},
                                                             {PointerEventType::Move, 0, {35, 45}}}));
    EXPECT_EQ(in.pointers().size(), 1u);
    EXPECT_EQ(in.mousePosition(), glm::vec2(35, 45));
}

TEST(InputGamepad, AxesButtonsAndBadValues) {
    Input in;
    in.setAxis("LeftX", -0.5f);
    EXPECT_EQ(in.axis("LeftX"), -0.5f);
    EXPECT_EQ(in.axis("Missing"), 0.0f);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        // Sets a good value first, so that reading 0 afterwards shows the bad one replaced it. Had
        // the write merely been ignored, the axis would still read 0.7.
        in.setAxis("LeftX", 0.7f);
        in.setAxis("LeftX", bad);
        EXPECT_EQ(in.axis("LeftX"), 0.0f) << bad;
    }

    in.beginFrame();
    in.setButton("A", true);
    EXPECT_TRUE(in.button("A"));
    EXPECT_TRUE(in.buttonPressed("A"));
    in.beginFrame();
    EXPECT_TRUE(in.button("A"));
    EXPECT_FALSE(in.buttonPressed("A"));
    in.setButton("A", false);
    EXPECT_TRUE(in.buttonReleased("A"));
    // A button that was never written reads as up, just as the missing axis above reads 0.
    EXPECT_FALSE(in.button("B"));
}

TEST(InputText, CollectsWithinAFrameOnly) {
    Input in;
    in.beginFrame();
    in.addText("he");
    in.addText("llo");
    // Pieces added in one frame are joined in order, so a reader gets the whole text at once.
    EXPECT_EQ(in.text(), "hello");
    in.beginFrame();
    EXPECT_EQ(in.text(), "");
}

TEST(InputFocus, ReleaseAllLetsGoOfEverything) {
    Input in;
    in.beginFrame();
    in.setKey(Key::A, true);
    in.setKey(Key::LeftShift, true);
    in.setButton("Start", true);
    in.setAxis("LeftY", 1.0f);
    in.pointerDown(0, {5, 5});
    in.pointerDown(3, {7, 7});
    // Starts a new frame so the presses and downs above are cleared, and the events checked below
    // come from releaseAll alone.
    in.beginFrame();
    in.releaseAll();
    EXPECT_FALSE(in.key(Key::A));
    EXPECT_TRUE(in.keyReleased(Key::A));
    EXPECT_TRUE(in.keyReleased(Key::LeftShift));
    // Only what was held gets a release; B was never down.
    EXPECT_FALSE(in.keyReleased(Key::B));
    EXPECT_TRUE(in.buttonReleased("Start"));
    EXPECT_FALSE(in.button("Start"));
    EXPECT_EQ(in.axis("LeftY"), 0.0f);
    EXPECT_TRUE(in.pointers().empty());
    // Each pointer gets an up so that held on-screen buttons let go too.
    EXPECT_EQ(in.pointerEvents(), (std::vector<PointerEvent>{{PointerEventType::Up, 0, {5, 5}},
                                                             {PointerEventType::Up, 3, {7, 7}}}));
}

}  // namespace
}  // namespace engine

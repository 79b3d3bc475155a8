// SDL events become input: keys, mouse, fingers, pads, text, window size, focus and quit. Events
// are pushed into SDL's queue by hand with the dummy video driver, so no window or device is needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/input.h"
#include "engine/input/sdl_input_source.h"

namespace engine {
namespace {

// Every test gets a freshly started SDL, its own Input and its own source. The helpers only queue
// events; nothing reaches input until frame() starts an input frame and polls, so all pushes
// before one frame() call count as the same frame.
class SdlInputSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The hint has to come before SDL_Init, which is where the video driver is chosen.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) GTEST_SKIP() << SDL_GetError();
        // Starting SDL can queue events of its own; dropping them lets each test begin with an
        // empty queue.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // SDL gives finger positions as fractions of the window, so with this size (0.5, 0.5)
        // becomes (500, 250).
        input.windowSize = {1000.0f, 500.0f};
    }
    void TearDown() override { SDL_Quit(); }

    // SDL copies the event into its queue, so a local may be passed. A failed ASSERT here leaves
    // only this helper; the calling test carries on with the failure recorded.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void key(SDL_Scancode sc, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        e.key.repeat = repeat;
        push(e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    // SDL_Event is a union, so the position must go into the member that matches the type: motion
    // for moves, button for presses and lifts.
    void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        push(e);
    }
    void window(Uint8 event, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = a;
        e.window.data2 = b;
        push(e);
    }
    void frame() {
        input.beginFrame();
        source.poll(input, 0.0);
    }

    Input input;
    SdlInputSource source;
};

TEST_F(SdlInputSourceTest, KeysMapByScancodeAndIgnoreRepeats) {
    const std::pair<SDL_Scancode, Key> table[] = {
        {SDL_SCANCODE_W, Key::W},
        {SDL_SCANCODE_0, Key::Digit0},
        {SDL_SCANCODE_7, Key::Digit7},
        {SDL_SCANCODE_SPACE, Key::Space},
        {SDL_SCANCODE_LSHIFT, Key::LeftShift},
        {SDL_SCANCODE_KP_ENTER, Key::Enter},
        {SDL_SCANCODE_F5, Key::F5},
        {SDL_SCANCODE_LEFT, Key::Left},
        {SDL_SCANCODE_BACKSPACE, Key::Backspace},
        {SDL_SCANCODE_CAPSLOCK, Key::None},
    };
    // Keypad Enter maps to the ordinary Enter, and a key without an engine counterpart, such as
    // Caps Lock, maps to None.
    for (auto [sc, k] : table) EXPECT_EQ(SdlInputSource::keyFromScancode(sc), k) << SDL_GetScancodeName(sc);

    key(SDL_SCANCODE_W, true);
    frame();
    EXPECT_TRUE(input.keyPressed(Key::W));
    key(SDL_SCANCODE_W, true, true);  // held: the system repeats
    frame();
    EXPECT_TRUE(input.key(Key::W));
    EXPECT_FALSE(input.keyPressed(Key::W));
    key(SDL_SCANCODE_W, false);
    frame();
    EXPECT_TRUE(input.keyReleased(Key::W));
}

TEST_F(SdlInputSourceTest, MouseIsPointerZeroAndTouchMadeMouseIsIgnored) {
    mouse(SDL_MOUSEMOTION, 10, 20);
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    // Neither this right press nor the touch-made one below may count. If either did, the pointer
    // would be at (300, 300) or (400, 400) instead of (100, 200), or there would be more than one.
    mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_BUTTON_RIGHT);
    mouse(SDL_MOUSEBUTTONDOWN, 400, 400, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    frame();
    ASSERT_EQ(input.pointers().size(), 1u);
    EXPECT_EQ(input.pointers()[0], (Pointer{0, {100, 200}}));
    EXPECT_EQ(input.mousePosition(), glm::vec2(100, 200));
    mouse(SDL_MOUSEBUTTONUP, 110, 210);
    frame();
    EXPECT_TRUE(input.pointers().empty());
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_EQ(input.pointerEvents()[0].type, PointerEventType::Up);
}

TEST_F(SdlInputSourceTest, FingersBecomePointersFromOneInWindowPixels) {
    // Pointer ids follow the order of touching, not SDL's finger ids: 77 comes first and gets 1,
    // 12 gets 2. For the second, 0.1 * 1000 = 100 and 0.9 * 500 = 450.
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 12, 0.1f, 0.9f);
    frame();
    ASSERT_EQ(input.pointers().size(), 2u);
    EXPECT_EQ(input.pointers()[0], (Pointer{1, {500, 250}}));
    EXPECT_EQ(input.pointers()[1], (Pointer{2, {100, 450}}));

    // The first finger lifts; a new finger takes the lowest free id.
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    // Id 1 is free again within the same frame, so finger 5 takes it at (200, 100), while finger
    // 12 keeps id 2 and moves to (300, 450).
    finger(SDL_FINGERDOWN, 5, 0.2f, 0.2f);
    finger(SDL_FINGERMOTION, 12, 0.3f, 0.9f);
    frame();
    ASSERT_EQ(input.pointers().size(), 2u);
    EXPECT_EQ(input.pointers()[0], (Pointer{1, {200, 100}}));
    EXPECT_EQ(input.pointers()[1], (Pointer{2, {300, 450}}));
}

TEST_F(SdlInputSourceTest, WindowSizeTextQuitAndFocusLoss) {
    window(SDL_WINDOWEVENT_SIZE_CHANGED, 2400, 1080);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    SDL_strlcpy(t.text.text, "Zo\xc3\xab", sizeof(t.text.text));
    push(t);
    // The key and the finger stay down into the next step, where losing focus must release both
    // although no key-up or finger-up is queued.
    key(SDL_SCANCODE_D, true);
    finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    frame();
    EXPECT_EQ(input.windowSize, glm::vec2(2400, 1080));
    EXPECT_EQ(input.text(), "Zo\xc3\xab");
    EXPECT_TRUE(input.key(Key::D));
    EXPECT_EQ(input.pointers().size(), 1u);

    std::vector<bool> focus;
    // The callback writes to a local by reference, so it must not run after this test body ends;
    // the last poll happens inside it.
    source.setFocusCallback([&](bool f) { focus.push_back(f); });
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    EXPECT_FALSE(input.key(Key::D));
    EXPECT_TRUE(input.pointers().empty());
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    // The finger that was down before is forgotten: its lift changes nothing.
    finger(SDL_FINGERUP, 3, 0.5f, 0.5f);
    frame();
    EXPECT_TRUE(input.pointerEvents().empty());

    EXPECT_FALSE(source.quitRequested());
    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);
    frame();
    EXPECT_TRUE(source.quitRequested());
}

TEST_F(SdlInputSourceTest, ControllerAxesAndButtons) {
    auto axis = [&](Uint8 a, Sint16 v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = a;
        e.caxis.value = v;
        push(e);
    };
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL's vertical stick axis grows downwards, so the source flips it: -32767 reads as +1.
    axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // stick pushed up
    axis(SDL_CONTROLLER_AXIS_RIGHTX, 1000);   // inside the dead zone
    // 16384 / 32767 is about 0.50002, so a half-pulled trigger reads as roughly half.
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384);
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    push(b);
    frame();
    EXPECT_FLOAT_EQ(input.axis("LeftX"), 1.0f);
    EXPECT_FLOAT_EQ(input.axis("LeftY"), 1.0f);
    EXPECT_FLOAT_EQ(input.axis("RightX"), 0.0f);
    EXPECT_NEAR(input.axis("TriggerRight"), 0.5f, 1e-3f);
    EXPECT_TRUE(input.buttonPressed("A"));
}

TEST(SdlInputSourceWithoutSdlTest, PollingBeforeSdlStartsDoesNothing) {
    // This test does without the fixture, so SDL is not running here; earlier tests must have shut
    // it down. Polling then leaves the window size at its default.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0u);
    Input input;
    SdlInputSource source;
    source.poll(input, 0.0);
    EXPECT_FALSE(source.quitRequested());
    EXPECT_EQ(input.windowSize, glm::vec2(1920, 1080));
}

}  // namespace
}  // namespace engine

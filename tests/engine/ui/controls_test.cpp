// Slider, text field and toggle driven through real pointer, key and text events.
#include <gtest/gtest.h>

#include "ui_fixture.h"

#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"

namespace courier::test {
namespace {

using engine::Key;
using engine::PointerEventType;
using engine::UiPlace;

// Adds nothing to the UI fixture; it names the suite and is the base of the text field fixture
// below.
class ControlsTest : public UiTest {};

TEST_F(ControlsTest, SliderFollowsADragAlongItsRect) {
    auto& s =
        engine::createSlider(scene(), root(), "Volume", UiPlace::at({0.5f, 0.5f}, {1000, 40}), 0, 10, 0);
    std::vector<float> seen;
    s.onValueChanged.subscribe([&](float v) { seen.push_back(v); });
    const engine::UiRect r = s.rect();
    // Turns a fraction of the slider's width into a point at mid height. Fractions above 1 lie
    // beyond the right end.
    auto at = [&](float t) { return glm::vec2(r.x + r.width * t, r.center().y); };

    queuePointer(engine, PointerEventType::Down, 0, at(0.25f));
    stepFrames(1);
    EXPECT_NEAR(s.value(), 2.5f, 1e-3f);
    // Once pressed, the slider keeps following the pointer outside its rect and uses only the
    // horizontal position.
    queuePointer(engine, PointerEventType::Move, 0, {at(0.75f).x, r.y - 300});  // off the rect vertically
    stepFrames(1);
    EXPECT_NEAR(s.value(), 7.5f, 1e-3f);
    queuePointer(engine, PointerEventType::Move, 0, at(1.6f));
    stepFrames(1);
    EXPECT_FLOAT_EQ(s.value(), 10.0f);  // clamped
    queuePointer(engine, PointerEventType::Up, 0, at(1.6f));
    stepFrames(1);
    // One event for each change: 2.5, 7.5 and 10. The release at the same spot adds none.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen.back(), 10.0f);
    // The fill shows the value.
    EXPECT_FLOAT_EQ(s.fillRect->anchorMax.x, 1.0f);

    // A move without a press changes nothing.
    queuePointer(engine, PointerEventType::Move, 0, at(0.1f));
    // If hovering counted as dragging, the value would now be 1.
    stepFrames(1);
    EXPECT_FLOAT_EQ(s.value(), 10.0f);
}

TEST_F(ControlsTest, SliderWholeNumbersAndCodeChanges) {
    auto& s = engine::createSlider(scene(), root(), "Level", UiPlace::at({0.5f, 0.5f}, {1000, 40}), 0, 10, 0);
    s.wholeNumbers = true;
    int events = 0;
    s.onValueChanged.subscribe([&](float) { ++events; });
    const engine::UiRect r = s.rect();
    tap(engine, {r.x + r.width * 0.26f, r.center().y});
    EXPECT_FLOAT_EQ(s.value(), 3.0f);  // 2.6 rounds to 3
    EXPECT_EQ(events, 1);

    // The silent setter still applies the rounding and moves the fill, 7 of 10 giving 0.7; only
    // the event is left out.
    s.setValueWithoutNotify(7.4f);
    EXPECT_FLOAT_EQ(s.value(), 7.0f);
    EXPECT_EQ(events, 1);
    EXPECT_NEAR(s.fillRect->anchorMax.x, 0.7f, 1e-5f);
    // 42 is clamped to the maximum, which differs from 7 and so raises one event.
    s.setValue(42.0f);
    EXPECT_FLOAT_EQ(s.value(), 10.0f);
    EXPECT_EQ(events, 2);
    s.setValue(10.0f);  // unchanged: no event
    EXPECT_EQ(events, 2);
}

class TextFieldTest : public ControlsTest {
  protected:
    // Subscribes in the body, when both vectors have been constructed, since the callbacks write
    // to them through this. The last argument limits the text to 8 characters.
    TextFieldTest()
        : field(engine::createTextField(scene(), root(), "Name", UiPlace::at({0.5f, 0.5f}, {600, 80}),
                                        "Enter name", 8)) {
        field.onValueChanged.subscribe([this](std::string t) { changes.push_back(t); });
        field.onEndEdit.subscribe([this](std::string t) { ended.push_back(t); });
    }
    engine::TextField& field;
    std::vector<std::string> changes, ended;
};

// Text typed without focus is dropped rather than kept for later. With focus, "Hello" and " World"
// would make 11 characters, so only the first 8 stay, and each batch of typed text raises a single
// change event.
TEST_F(TextFieldTest, TypingNeedsFocusAndStopsAtTheLimit) {
    typeText(engine, "ignored");
    EXPECT_EQ(field.text(), "");
    EXPECT_TRUE(field.placeholder->enabled());

    tap(engine, field.rectCenter());
    ASSERT_TRUE(field.isFocused());
    EXPECT_EQ(ui->selected(), &field);
    typeText(engine, "Hello");
    typeText(engine, " World");
    EXPECT_EQ(field.text(), "Hello Wo");  // 8 characters
    EXPECT_EQ(field.textComponent->text, "Hello Wo");
    EXPECT_FALSE(field.placeholder->enabled());
    EXPECT_EQ(changes, (std::vector<std::string>{"Hello", "Hello Wo"}));
    typeText(engine, "!");
    EXPECT_EQ(changes.size(), 2u);  // full: nothing changed
}

// The limit counts characters too: "Zoë ride" is 8 characters but 9 bytes, so a limit in bytes
// would have lost the "e" as well.
TEST_F(TextFieldTest, BackspaceDeletesWholeCharactersAndRepeatsWhileHeld) {
    tap(engine, field.rectCenter());
    typeText(engine, "Zo\xc3\xab rides");  // "Zoë rides": ë is two bytes, one character
    EXPECT_EQ(field.text(), "Zo\xc3\xab ride");
    typeKey(engine, Key::Backspace);
    EXPECT_EQ(field.text(), "Zo\xc3\xab rid");

    queueKey(engine, Key::Backspace, true);
    // The press itself deletes one character at once; the repeat starts only after a longer wait.
    stepFrames(1);
    EXPECT_EQ(field.text(), "Zo\xc3\xab ri");
    stepSeconds(0.45);  // before the repeat delay
    EXPECT_EQ(field.text(), "Zo\xc3\xab ri");
    // Six characters are left and need about 0.3 s at this rate. The repeats that follow on the
    // empty text must do no harm.
    stepSeconds(0.6);  // then repeating every 0.05 s: all gone
    EXPECT_EQ(field.text(), "");
    queueKey(engine, Key::Backspace, false);
    stepFrames(1);
    // Deleting down to nothing does not end the edit.
    EXPECT_TRUE(ended.empty());
}

TEST_F(TextFieldTest, EnterOrAPressElsewhereEndsTheEdit) {
    tap(engine, field.rectCenter());
    typeText(engine, "Ana");
    typeKey(engine, Key::Enter);
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Ana"}));
    typeText(engine, "x");
    EXPECT_EQ(field.text(), "Ana");

    // Focusing again keeps the text and typing goes on at its end, so "bel" turns "Ana" into
    // "Anabel".
    tap(engine, field.rectCenter());
    typeText(engine, "bel");
    tap(engine, {20, 20});  // empty canvas
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Ana", "Anabel"}));

    // Code changes are cut to the limit too.
    field.setText("Maximilian");
    EXPECT_EQ(field.text(), "Maximili");
}

// Low starts on. Turning High on must switch Low off through the group, with exactly one event
// from Low, and each graphic has to follow its toggle's state.
TEST_F(ControlsTest, ToggleFlipsAndAGroupKeepsOneOn) {
    auto& groupObj = engine::createPanel(scene(), root(), "Quality", UiPlace::fill());
    auto& group = groupObj.addComponent<engine::ToggleGroup>();
    auto& low =
        engine::createToggle(scene(), groupObj, "Low", UiPlace::at({0.2f, 0.5f}, {200, 60}), "Low", true);
    auto& high =
        engine::createToggle(scene(), groupObj, "High", UiPlace::at({0.8f, 0.5f}, {200, 60}), "High");
    low.setGroup(&group);
    high.setGroup(&group);
    std::vector<bool> lowSeen;
    low.onValueChanged.subscribe([&](bool on) { lowSeen.push_back(on); });

    tap(engine, high.rectCenter());
    EXPECT_TRUE(high.isOn());
    EXPECT_FALSE(low.isOn());
    EXPECT_EQ(lowSeen, (std::vector<bool>{false}));
    EXPECT_FALSE(low.graphic->enabled());
    EXPECT_TRUE(high.graphic->enabled());

    tap(engine, high.rectCenter());  // the one that is on stays on
    EXPECT_TRUE(high.isOn());
    // Only with this set may a tap turn off the last toggle that is on, which leaves the group
    // with no active toggle.
    group.allowSwitchOff = true;
    tap(engine, high.rectCenter());
    EXPECT_FALSE(high.isOn());
    EXPECT_EQ(group.activeToggle(), nullptr);
}

}  // namespace
}  // namespace courier::test

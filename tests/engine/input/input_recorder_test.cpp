/*
 * Runs a scripted session through a live Input while a recorder captures each frame, then checks
 * that the recording can stand in for the session. The recorded text is parsed back into a script,
 * whose events must equal the recorder's and whose replay must give a second Input the same state
 * in every frame. Each recorded frame keeps one order: beginFrame, the writes, then capture,
 * because the next beginFrame clears the presses, releases and pointer events that capture needs.
 * Recording may also begin while keys are already held.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_recorder.h"
#include "engine/input/scripted_input.h"

namespace engine {
namespace {

// What a frame looked like to a reader of Input; replay must reproduce it exactly.
struct Snapshot {
    std::vector<int> held, pressed, released;
    std::vector<PointerEvent> pointerEvents;
    std::vector<Pointer> pointers;
    float leftX = 0.0f;
    bool startHeld = false, startPressed = false, startReleased = false;
    std::string text;
    // Compares every member, floats exactly. A new field joins the comparison by itself, but
    // proves nothing until snapshot() fills it.
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Input& in) {
    Snapshot s;
    for (std::size_t i = 1; i < kKeyCount; ++i) {
        auto k = static_cast<Key>(i);
        if (in.key(k)) s.held.push_back(static_cast<int>(i));
        if (in.keyPressed(k)) s.pressed.push_back(static_cast<int>(i));
        if (in.keyReleased(k)) s.released.push_back(static_cast<int>(i));
    }
    s.pointerEvents = in.pointerEvents();
    s.pointers = in.pointers();
    // Only the axis and button that kSession uses are read; a session that uses others needs them
    // added here and in Snapshot.
    s.leftX = in.axis("LeftX");
    s.startHeld = in.button("Start");
    s.startPressed = in.buttonPressed("Start");
    s.startReleased = in.buttonReleased("Start");
    s.text = in.text();
    return s;
}

// A short session with the awkward cases: taps within a frame, re-presses, two fingers,
// hover, escapes in text, an axis returning to zero, focus loss.
const std::vector<std::function<void(Input&)>> kSession = {
    [](Input& in) { in.setKey(Key::W, true); },
    [](Input& in) {
        // Space ends the frame up, yet counts as pressed and released, so a recorder that only
        // compared held keys between frames would miss the tap.
        in.setKey(Key::Space, true);
        in.setKey(Key::Space, false);
        in.setAxis("LeftX", 0.25f);
    },
    [](Input& in) {
        // W has been down since the first frame. It is held before and after, and only the events
        // show the release and new press.
        in.setKey(Key::W, false);
        in.setKey(Key::W, true);
        in.pointerDown(1, {100.5f, 200.25f});
        in.pointerDown(2, {1800, 900});
    },
    [](Input& in) {
        in.pointerMove(1, {110, 210});
        // Pointer 0 was never put down, so this gives an event but no entry in pointers().
        in.pointerMove(0, {5, 6});
        in.setButton("Start", true);
        // A real backslash followed by b stands next to a real newline and tab, so escaping has to
        // keep them apart, and the # must survive as text although the recording also uses it to
        // open its header line.
        in.addText("a \\b\n\tc#d");
    },
    [](Input&) {},
    [](Input& in) {
        in.pointerUp(1, {111, 211});
        in.setAxis("LeftX", 0.0f);
        in.setButton("Start", false);
        in.setButton("Start", true);
    },
    [](Input& in) { in.releaseAll(); },
    [](Input& in) { in.setKey(Key::F5, true); },
};

TEST(InputRecorder, RecordThenParseGivesTheSameEvents) {
    Input live;
    InputRecorder recorder;
    double time = 0.0;
    for (const auto& frame : kSession) {
        live.beginFrame();
        frame(live);
        recorder.capture(live, time);
        time += 1.0 / 60.0;
    }
    recorder.recordQuit(time);

    std::string error;
    auto script = ScriptedInput::parse(recorder.text(), &error);
    ASSERT_TRUE(script) << error << "\n" << recorder.text();
    // The events carry their times, so multiples of 1/60 must come back from the text exactly, not
    // rounded.
    EXPECT_EQ(script->events(), recorder.events()) << recorder.text();
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // text begins with "# ".
    EXPECT_EQ(recorder.text().rfind("# ", 0), 0u);

    const auto path = std::filesystem::path(::testing::TempDir()) / "courier_recorder_test.input";
    ASSERT_TRUE(recorder.saveFile(path, &error)) << error;
    auto loaded = ScriptedInput::loadFile(path, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->events(), recorder.events());
    std::filesystem::remove(path);
    // The directory doesn't exist, and saving must report that by returning false.
    EXPECT_FALSE(
        recorder.saveFile(std::filesystem::path(::testing::TempDir()) / "no/such/dir/x.input", &error));
}

TEST(InputRecorder, ReplayReproducesEveryFrame) {
    Input live;
    InputRecorder recorder;
    std::vector<Snapshot> seen;
    std::vector<double> times;
    double time = 0.0;
    for (const auto& frame : kSession) {
        live.beginFrame();
        frame(live);
        recorder.capture(live, time);
        seen.push_back(snapshot(live));
        times.push_back(time);
        time += 0.02;
    }
    recorder.recordQuit(time);

    std::string error;
    auto script = ScriptedInput::parse(recorder.text(), &error);
    ASSERT_TRUE(script) << error;
    Input replayed;
    for (std::size_t f = 0; f < seen.size(); ++f) {
        replayed.beginFrame();
        // Polls with the very time the frame was captured at, so each event arrives in its own
        // frame, neither early nor late.
        script->poll(replayed, times[f]);
        EXPECT_EQ(snapshot(replayed), seen[f]) << "frame " << f << "\n" << recorder.text();
        EXPECT_FALSE(script->quitRequested());
    }
    // The quit was recorded one step after the last frame, so it is due only now, and nothing is
    // left in the script after it.
    script->poll(replayed, time);
    EXPECT_TRUE(script->quitRequested());
    EXPECT_TRUE(script->finished());
}

TEST(InputRecorder, StartingMidSessionCatchesUpHeldState) {
    Input live;
    live.setKey(Key::A, true);
    live.setAxis("LeftX", 0.5f);
    live.beginFrame();  // the press was before recording began
    InputRecorder recorder;
    recorder.capture(live, 3.0);
    // The press itself is gone, so the first capture turns what is held into events stamped with
    // its own time, 3.0. Without them a replay would start with A up and the axis at zero.
    EXPECT_EQ(recorder.events(), (std::vector<ScriptEvent>{ScriptEvent::keyEvent(3.0, Key::A, true),
                                                           ScriptEvent::axisEvent(3.0, "LeftX", 0.5f)}));
    recorder.capture(live, 3.1);  // nothing changed
    EXPECT_EQ(recorder.events().size(), 2u);
    recorder.clear();
    EXPECT_TRUE(recorder.events().empty());
}

}  // namespace
}  // namespace engine

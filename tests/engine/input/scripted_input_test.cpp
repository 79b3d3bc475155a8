/*
 * Checks text scripts of timed input events, first as parsed text and then as replay into an
 * Input. The parse tests compare events and error messages; the replay tests step a frame clock,
 * call beginFrame and then poll with the current time, and read the outcome back from Input. A
 * failed parse or load returns an empty result and fills the error string, which names the line of
 * a bad event and, for files, the path. The file tests work in their own folders under the test
 * temp directory and remove them at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"

namespace engine {
namespace {

using Type = ScriptEvent::Type;

TEST(ScriptParse, EachKindOfGoodLine) {
    struct C {
        std::string line;
        ScriptEvent expected;
    };
    // A key name matches in either case, as w gives Key::W, and outer blanks, tabs, a trailing
    // comment and a final carriage return are dropped. Text differs: one space after the word ends
    // the command and the rest is content, so two spaces leave one in front and # is kept. The
    // escape row reaches the parser as a\\b\nc\td and becomes one backslash, a newline and a tab.
    const std::vector<C> cases = {
        {"0.50 key down W", ScriptEvent::keyEvent(0.5, Key::W, true)},
        {"1.20 key up w", ScriptEvent::keyEvent(1.2, Key::W, false)},
        {"  1.3\tkey down LeftShift   # wheelie", ScriptEvent::keyEvent(1.3, Key::LeftShift, true)},
        {"2.00 pointer down 0 960 540",
         ScriptEvent::pointerEvent(2.0, PointerEventType::Down, 0, {960, 540})},
        {"2.05 pointer move 3 -1.5 2e2",
         ScriptEvent::pointerEvent(2.05, PointerEventType::Move, 3, {-1.5f, 200})},
        {"2.10 pointer up 0 960 540", ScriptEvent::pointerEvent(2.1, PointerEventType::Up, 0, {960, 540})},
        {"3.0 axis LeftX -0.5", ScriptEvent::axisEvent(3.0, "LeftX", -0.5f)},
        {"3.5 button down A", ScriptEvent::buttonEvent(3.5, "A", true)},
        {"4.0 text hello", ScriptEvent::textEvent(4.0, "hello")},
        {"4.0 text  two  words # kept", ScriptEvent::textEvent(4.0, " two  words # kept")},
        {"4.0 text a\\\\b\\nc\\td", ScriptEvent::textEvent(4.0, "a\\b\nc\td")},
        {"5.0 quit", ScriptEvent::quitEvent(5.0)},
        {"7 quit\r", ScriptEvent::quitEvent(7.0)},
    };
    for (const C& c : cases) {
        std::string error;
        auto script = ScriptedInput::parse(c.line, &error);
        // This must be an ASSERT, because the lines below dereference the result and an empty one
        // has no events to read.
        ASSERT_TRUE(script) << c.line << ": " << error;
        ASSERT_EQ(script->events().size(), 1u) << c.line;
        EXPECT_EQ(script->events()[0], c.expected)
            << c.line << " read as " << formatScriptEvent(script->events()[0]);
    }
}

TEST(ScriptParse, CommentsAndBlankLinesAreSkipped) {
    std::string error;
    auto script =
        ScriptedInput::parse("# a session\n\n   \n  # indented comment\n0 key down A\n\n1 quit\n", &error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->events(),
              (std::vector<ScriptEvent>{ScriptEvent::keyEvent(0, Key::A, true), ScriptEvent::quitEvent(1)}));
    // An empty script is valid and merely has no events, so the truth of the result means
    // "parsed", not "has something to play".
    EXPECT_TRUE(ScriptedInput::parse("", &error));
}

TEST(ScriptParse, BadLinesReportTheirLineAndReason) {
    struct C {
        std::string badLine, reason;
    };
    const std::vector<C> cases = {
        {"soon key down W", "bad time 'soon'"},
        {"-1 key down W", "not a finite number"},
        {"nan key down W", "not a finite number"},
        {"0.5", "missing event"},
        {"0.5 # nothing", "missing event"},
        {"0.5 jump", "unknown event 'jump'"},
        {"0.5 key down", "expected key down|up <name>"},
        {"0.5 key press W", "expected down or up, got 'press'"},
        {"0.5 key down Wx", "unknown key 'Wx'"},
        {"0.5 key down W S", "unexpected 'S'"},
        {"0.5 pointer down 0 960", "expected pointer"},
        {"0.5 pointer tap 0 1 2", "expected down, move or up"},
        {"0.5 pointer down -1 1 2", "bad pointer id '-1'"},
        {"0.5 pointer down one 1 2", "bad pointer id 'one'"},
        {"0.5 pointer down 0 x 2", "bad number 'x'"},
        {"0.5 pointer down 0 1 inf", "bad number 'inf'"},
        {"0.5 axis LeftX", "expected axis"},
        {"0.5 axis LeftX fast", "bad number 'fast'"},
        {"0.5 axis LeftX nan", "bad number 'nan'"},
        {"0.5 button hold A", "expected down or up"},
        {"0.5 text", "text needs something"},
        {"0.5 text ", "text needs something"},
        {"0.5 text bad\\q", "unknown escape"},
        {"0.5 text bad\\", "lone backslash"},
        {"0.5 quit now", "unexpected 'now'"},
        {"0.1 key up W", "before the previous event"},  // the line before it is at 0.2
        // Outside bytes are escaped and long words cut, so an error line stays one short line.
        {"0.5 key down \x1b[2J\x01", "unknown key '\\x1b[2J\\x01'"},
        {"0.5 key down " + std::string(500, 'k'), "unknown key '" + std::string(40, 'k') + "'..."},
        {"0.5 key down it's", "unknown key 'it\\'s'"},
    };
    for (const C& c : cases) {
        // Comment and blank lines count towards the line number, which puts the bad line at 5. The
        // good quit after it shows that one bad line fails the whole script instead of being
        // skipped.
        const std::string text = "# header\n0 key down W\n\n0.2 key down A\n" + c.badLine + "\n9 quit\n";
        std::string error;
        EXPECT_FALSE(ScriptedInput::parse(text, &error)) << c.badLine;
        // With a start position of 0, rfind can only match at the very front, so this is a prefix
        // test.
        EXPECT_EQ(error.rfind("line 5: ", 0), 0u) << c.badLine << " gave: " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.badLine << " gave: " << error;
    }
}

TEST(ScriptReplay, EventsLandOnTheFrameOfTheirTime) {
    std::string error;
    auto script = ScriptedInput::parse(
        "0.50 key down W\n"
        "1.20 key up W\n"
        "2.00 pointer down 0 960 540\n"
        "2.00 pointer down 1 100 900\n"
        "2.10 pointer up 0 960 540\n"
        "3.0 axis LeftX -0.5\n"
        "4.0 text hello\n"
        "5.0 quit\n",
        &error);
    ASSERT_TRUE(script) << error;

    Input in;
    const double dt = 0.02;
    double time = 0.0;  // summed like a stepped clock, so it drifts off the exact multiples
    int pressedFrame = -1, releasedFrame = -1, textFrame = -1, quitFrame = -1;
    // An event belongs to the frame time / 0.02, so 0.50 lands on 25 and 1.20 on 60, even if the
    // summed clock is a rounding error short of that time. The first three variables keep the
    // latest frame, so a repeated press would show as a wrong number; quitFrame keeps the first,
    // so a request that stays on does not move it.
    for (int frame = 0; frame <= 300; ++frame, time += dt) {
        in.beginFrame();
        script->poll(in, time);
        if (in.keyPressed(Key::W)) pressedFrame = frame;
        if (in.keyReleased(Key::W)) releasedFrame = frame;
        if (!in.text().empty()) textFrame = frame;
        if (script->quitRequested() && quitFrame < 0) quitFrame = frame;
        // 2.00 / 0.02 = 100: both pointer downs share one time and must arrive in the same poll.
        if (frame == 100) {
            EXPECT_EQ(in.pointers().size(), 2u);
            EXPECT_EQ(in.pointerEvents().size(), 2u);
        }
        // 2.10 / 0.02 = 105: the event list holds this frame's lift alone, while the pointer list
        // still has id 1, which has not lifted.
        if (frame == 105) {
            ASSERT_EQ(in.pointerEvents().size(), 1u);
            EXPECT_EQ(in.pointerEvents()[0], (PointerEvent{PointerEventType::Up, 0, {960, 540}}));
            EXPECT_EQ(in.pointers(), (std::vector<Pointer>{{1, {100, 900}}}));
        }
        // The axis event at 3.0 falls on frame 150; one frame earlier the axis has not been set
        // and reads 0.
        if (frame == 149 || frame == 150) {
            EXPECT_EQ(in.axis("LeftX"), frame == 150 ? -0.5f : 0.0f) << "frame " << frame;
        }
        EXPECT_EQ(script->finished(), frame >= 250) << "frame " << frame;
    }
    EXPECT_EQ(pressedFrame, 25);
    EXPECT_EQ(releasedFrame, 60);
    EXPECT_EQ(textFrame, 200);
    EXPECT_EQ(quitFrame, 250);

    // Rewinding resets the applied count and the quit request, so the same script can be played
    // into another Input.
    script->rewind();
    EXPECT_FALSE(script->quitRequested());
    EXPECT_EQ(script->appliedCount(), 0u);
    Input again;
    script->poll(again, 10.0);  // a late first poll applies everything due, in order
    EXPECT_TRUE(script->finished());
    EXPECT_EQ(again.pointers(), (std::vector<Pointer>{{1, {100, 900}}}));
    // W goes down and up within one poll. The held state ends as up, yet both edges are reported,
    // so a tap shorter than a frame is not lost.
    EXPECT_FALSE(again.key(Key::W));
    EXPECT_TRUE(again.keyPressed(Key::W));
    EXPECT_TRUE(again.keyReleased(Key::W));
}

TEST(ScriptReplay, LoadFileReportsPathAndLine) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "courier_scripted_input";
    std::filesystem::create_directories(dir);
    const auto good = dir / "good.input";
    const auto bad = dir / "bad.input";
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // loadFile opens the file.
    std::ofstream(good) << "0 key down A\r\n1 quit\r\n";  // written on another system
    std::ofstream(bad) << "0 key down A\n1 key down Nope\n";

    std::string error;
    auto script = ScriptedInput::loadFile(good, &error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->events().size(), 2u);

    EXPECT_FALSE(ScriptedInput::loadFile(bad, &error));
    EXPECT_NE(error.find("bad.input: line 2: unknown key 'Nope'"), std::string::npos) << error;
    EXPECT_FALSE(ScriptedInput::loadFile(dir / "missing.input", &error));
    EXPECT_NE(error.find("missing.input: cannot be read"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(ScriptReplay, LoadFileReadsOnlyRegularFilesUpToTheLimit) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "courier_scripted_limits";
    std::filesystem::create_directories(dir / "folder");
    const auto huge = dir / "huge.input";
    const auto atLimit = dir / "limit.input";
    {
        std::ofstream(huge) << "0 quit\n";
        std::ofstream(atLimit) << "0 quit\n";
    }
    // Sparse: the size is there without the bytes being written.
    std::filesystem::resize_file(huge, ScriptedInput::kMaxFileBytes + 1);
    // Exactly the limit is accepted and one byte more is refused; growing the file fills the added
    // part with zero bytes.
    std::filesystem::resize_file(atLimit, ScriptedInput::kMaxFileBytes);

    struct C {
        std::filesystem::path file;
        const char* reason;
    };
    const C cases[] = {
        {"/dev/zero", "is not a regular file"},  // endless: once read until memory ran out
        {dir / "folder", "is not a regular file"},
        {huge, "scripts of at most 16777216 bytes"},
    };
    for (const C& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptedInput::loadFile(c.file, &error)) << c.file;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // A file at the limit is read (its zero bytes make a bad line, not a refusal).
    std::string error;
    EXPECT_FALSE(ScriptedInput::loadFile(atLimit, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine

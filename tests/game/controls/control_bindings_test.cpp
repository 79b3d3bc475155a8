// Rebinding the controls: a key is refused when another action of the same mode holds it, the
// store keeps the player's choice across a restart, and Reset brings back the defaults.
#include <gtest/gtest.h>

#include <cmath>

#include "content/scenes/catalogue.h"
#include "content/setup/game_systems.h"
#include "engine/character/character_input.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/storage/memory_settings_store.h"
#include "engine/storage/settings_store.h"
#include "game/bike/bike_input_provider.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/controls/control_bindings.h"
#include "game/controls/display_settings.h"
#include "test_world.h"

namespace {

using engine::Key;

TEST(ControlBindings, ConflictsAreRefusedOnlyWithinAMode) {
    struct Case {
        const char* action;
        Key key;
        bool accepted;
        const char* says;  // part of the refusal
    };
    const Case cases[] = {
        {"throttle", Key::Up, true, ""},
        {"throttle", Key::S, false, "Brake and reverse"},  // riding holds S already
        {"throttle", Key::E, true, ""},                    // E gets on: an on-foot action
        {"walkForward", Key::E, false, "Get on"},
        {"getOn", Key::F, true, ""},           // F gets off, while riding
        {"wheelie", Key::C, false, "Camera"},  // the camera belongs to both modes
        {"camera", Key::W, false, "Walk forward"},
        {"nitro", Key::None, false, "cannot be bound"},
        {"noSuchAction", Key::Q, false, "noSuchAction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::string(engine::keyName(c.key)));
        ControlBindings b;
        const Key before = b.key(c.action);
        const auto refused = b.bindKey(c.action, c.key);
        EXPECT_EQ(!refused, c.accepted);
        if (refused) {
            EXPECT_NE(refused->find(c.says), std::string::npos) << *refused;
            EXPECT_EQ(b.key(c.action), before);
        } else {
            EXPECT_EQ(b.key(c.action), c.key);
        }
    }
    ControlBindings b;
    EXPECT_FALSE(b.bindPad("nitro", "DPadUp"));
    EXPECT_TRUE(b.bindPad("nitro", "A"));  // the hand brake's
    EXPECT_TRUE(b.bindPad("nitro", "Turbo"));
    EXPECT_EQ(b.pad("nitro"), "DPadUp");
}

TEST(ControlBindings, TheStoreKeepsTheChoiceAndResetRestoresTheDefaults) {
    engine::MemorySettingsStore store;
    ControlBindings b;
    ASSERT_FALSE(b.bindKey("throttle", Key::Up));
    ASSERT_FALSE(b.bindPad("wheelie", "RightStick"));
    b.save(store);
    const ControlBindings again = ControlBindings::load(store);
    EXPECT_EQ(again.key("throttle"), Key::Up);
    EXPECT_EQ(again.pad("wheelie"), "RightStick");
    EXPECT_EQ(again.key("brake"), Key::S);

    // Unknown stored names keep the defaults.
    store.setString("controls.key.brake", "NoSuchKey");
    store.setString("controls.pad.brake", "Turbo");
    EXPECT_EQ(ControlBindings::load(store).key("brake"), Key::S);
    EXPECT_EQ(ControlBindings::load(store).pad("brake"), "LeftShoulder");

    b.reset();
    for (const ControlAction& a : controlActions()) {
        EXPECT_EQ(b.key(a.id), a.key) << a.id;
        EXPECT_EQ(b.pad(a.id), a.pad) << a.id;
    }
}

TEST(ControlBindings, TheDefaultsHaveNoConflicts) {
    ControlBindings b;
    for (const ControlAction& a : controlActions()) {
        SCOPED_TRACE(a.id);
        EXPECT_FALSE(b.bindKey(a.id, a.key));
        if (*a.pad) {
            EXPECT_FALSE(b.bindPad(a.id, a.pad));
        }
    }
}

}  // namespace

namespace courier::test {
namespace {

using engine::Key;

// What a player stored on the Controls page is what the play scene's riders and bikes read.
class StoredBindings : public TestWorld {};

TEST_F(StoredBindings, ThePlaySceneRidesAndWalksWithThem) {
    engine.settings().setString("controls.key.throttle", "Up");
    engine.settings().setString("controls.pad.wheelie", "RightStick");
    engine.settings().setString("controls.key.getOn", "G");
    engine.settings().setString("controls.key.run", "RightShift");
    content::registerScenes(engine, 1);
    content::installGameSystems(engine, false);
    ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
    const auto bikes = engine.findObjectsOfType<BikeInputProvider>(true);
    ASSERT_FALSE(bikes.empty());
    for (const BikeInputProvider* b : bikes) {
        EXPECT_EQ(b->AccelerateKey, Key::Up);
        EXPECT_EQ(b->ReverseKey, Key::S);
        EXPECT_EQ(b->WheeliePad, "RightStick");
    }
    auto* boarding = engine.findObjectOfType<BikeEnterExitSystem>(true);
    ASSERT_NE(boarding, nullptr);
    EXPECT_EQ(boarding->enterKey, Key::G);
    EXPECT_EQ(boarding->exitKey, Key::F);
    const auto riders = engine.findObjectsOfType<engine::CharacterInput>(true);
    ASSERT_FALSE(riders.empty());
    for (const engine::CharacterInput* r : riders) EXPECT_EQ(r->runKey, Key::RightShift);

    // The stored pause key and pad button pause the ride and resume it, as the pause and resume
    // buttons do; the default key no longer does.
    struct Keys : engine::InputSource {
        Key held = Key::None;
        std::string pad;
        void poll(engine::Input& in, double) override {
            for (Key k : {Key::Escape, Key::P}) in.setKey(k, k == held);
            for (const char* b : {"Start", "Back"}) in.setButton(b, pad == b);
        }
    };
    auto source = std::make_unique<Keys>();
    Keys& keyboard = *source;
    engine.setInputSource(std::move(source));
    engine.settings().setString("controls.key.pause", "P");
    engine.settings().setString("controls.pad.pause", "Back");
    ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
    stepFrames(2);
    ASSERT_GT(engine.timeScale(), 0.0f);
    keyboard.held = Key::Escape;
    keyboard.pad = "Start";
    stepFrames(2);
    EXPECT_GT(engine.timeScale(), 0.0f);
    keyboard.held = Key::P;
    stepFrames(2);
    EXPECT_EQ(engine.timeScale(), 0.0f);
    keyboard.held = Key::None;
    stepFrames(2);
    keyboard.pad = "Back";
    stepFrames(2);
    EXPECT_GT(engine.timeScale(), 0.0f) << "the pad button resumes";
    keyboard.pad = "";
    stepFrames(2);
    keyboard.pad = "Back";
    stepFrames(2);
    EXPECT_EQ(engine.timeScale(), 0.0f) << "and pauses again";
    engine.setTimeScale(1.0f);
}

}  // namespace
}  // namespace courier::test

namespace {

// Every pair a player must tell apart differs in lightness, not only in hue, in both palettes;
// the safe palette keeps the markers off the red-green axis.
TEST(GamePalettes, PairsDifferInLightnessByTheMargin) {
    for (int i = 0; i < kPaletteCount; ++i) {
        const GamePalette& p = gamePalette(i);
        SCOPED_TRACE(std::string(p.name));
        const std::pair<const char*, std::pair<glm::vec4, glm::vec4>> pairs[] = {
            {"pickup / delivery", {p.pickup, p.delivery}},
            {"pickup / door", {p.pickup, p.door}},
            {"delivery / door", {p.delivery, p.door}},
            {"route / road", {p.route, p.road}},
            {"clock / warning", {p.countdown, p.countdownWarning}},
            {"unlocked / locked", {p.unlocked, p.locked}},
        };
        for (const auto& [what, pair] : pairs)
            EXPECT_GE(std::abs(lightness(pair.first) - lightness(pair.second)), kLightnessMargin) << what;
    }
    // Lightness is the CIE one: black 0, white 100, mid grey about 53.
    EXPECT_NEAR(lightness({0, 0, 0, 1}), 0.0f, 0.01f);
    EXPECT_NEAR(lightness({1, 1, 1, 1}), 100.0f, 0.05f);
    EXPECT_NEAR(lightness({0.5f, 0.5f, 0.5f, 1}), 53.4f, 0.2f);
    // The safe palette's warning is no red: its red and green channels are both well above blue.
    const GamePalette& safe = gamePalette(1);
    EXPECT_GT(safe.countdownWarning.g, 0.3f);
    EXPECT_EQ(&gamePalette(7), &gamePalette(0));
}

TEST(GamePalettes, TheStoredChoicesAreCheckedWhenRead) {
    engine::MemorySettingsStore store;
    EXPECT_EQ(storedPalette(store), 0);
    EXPECT_EQ(storedTextSize(store), 100);
    store.setInt("display.palette", 1);
    store.setInt("display.textSize", 150);
    EXPECT_EQ(storedPalette(store), 1);
    EXPECT_EQ(storedTextSize(store), 150);
    store.setInt("display.palette", 5);
    store.setInt("display.textSize", 300);
    EXPECT_EQ(storedPalette(store), 0);
    EXPECT_EQ(storedTextSize(store), 100);
}

}  // namespace

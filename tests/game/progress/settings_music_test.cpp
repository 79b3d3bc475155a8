// The settings panel, the graphics tier switcher and the music manager.
#include "engine/services/quality_settings.h"
#include "engine/storage/memory_settings_store.h"
#include "game/progress/jn_graphic_custom.h"
#include "game/progress/jn_hidden_data.h"
#include "game/progress/zv_main_menu_setting_2.h"
#include "game/progress/zv_mange_music.h"
#include "test_world.h"

namespace courier::test {
namespace {

// Counts durable saves, so "flushed at once" can be checked.
struct CountingStore : engine::MemorySettingsStore {
    int saves = 0;
    // Only counts: the base class's save is not called.
    void save() override { ++saves; }
};

class SettingsTest : public TestWorld {
  protected:
    // The engine takes ownership of the store, so a raw pointer is kept to read its values and
    // save count. It goes in before a test builds any object, so components that read settings
    // find this store.
    void SetUp() override {
        auto s = std::make_unique<CountingStore>();
        store = s.get();
        engine.setSettings(std::move(s));
    }
    // Each call builds another "Music" tree and points `music` at the newest manager; the
    // single-instance test relies on this to get a second one. No frame is stepped here.
    void addMusic() {
        engine.build([&](engine::Scene& s) {
            auto& root = s.create("Music");
            music = &root.addComponent<ZV_MangeMusic>();
            auto& click = s.create("Click", &root);
            music->musicSource = &click.addComponent<engine::AudioSource>();
            music->btnMusic =
                std::make_shared<engine::AudioClip>("click", 1, 44100, std::vector<float>(4410, 0.1f));
            auto& play = s.create("Play", &root);
            play.addComponent<engine::AudioSource>();
            auto& menu = s.create("Menu", &root);
            menu.addComponent<engine::AudioSource>();
            music->GamePlayMusic = &play;
            music->GameMenuMusic = &menu;
        });
    }
    void addPanel() {
        engine.build([&](engine::Scene& s) {
            auto& panel = s.create("Setting");
            settings = &panel.addComponent<ZV_MainMenu_Setting_2>();
            settings->Setting = &panel;
            settings->MainMenuSlider = &s.create("MainMenuSlider", &panel).addComponent<engine::Slider>();
            settings->GamePlaySlider = &s.create("GamePlaySlider", &panel).addComponent<engine::Slider>();
            markers[0] = &s.create("Low_Selected", &panel);
            markers[1] = &s.create("Medium_Selected", &panel);
            markers[2] = &s.create("High_Selected", &panel);
            settings->Low_Selected = markers[0];
            settings->Medium_Selected = markers[1];
            settings->High_Selected = markers[2];
        });
        // Tests read the sliders and markers straight after this call, so the panel gets one frame
        // to load the stored values into them.
        stepFrames(1);
    }
    // No frame is stepped: callers check the quality right after this returns, so the switcher has
    // to apply its tier within the build call. The tier objects are not children of the switcher's
    // object, and each call replaces the pointers with six new ones.
    void addSwitcher(bool active = true) {
        engine.build([&](engine::Scene& s) {
            auto& o = s.create("Tiers");
            o.setActive(active);
            switcher = &o.addComponent<JN_GraphicCustom>();
            for (int t = 0; t < 3; ++t)
                for (int e = 0; e < 2; ++e) tiers[t][e] = &s.create("tier", nullptr);
            switcher->lowGraphic = {tiers[0][0], tiers[0][1]};
            switcher->mediumGraphic = {tiers[1][0], tiers[1][1]};
            switcher->highGraphic = {tiers[2][0], tiers[2][1]};
        });
    }
    // The panel and the switcher set this same level on different scales, and the one that acts
    // last wins: High is 2 from the panel but 4 from the switcher.
    int quality() { return engine::QualitySettings::of(engine).level(); }

    CountingStore* store = nullptr;
    ZV_MangeMusic* music = nullptr;
    ZV_MainMenu_Setting_2* settings = nullptr;
    JN_GraphicCustom* switcher = nullptr;
    // Indexed 0 low, 1 medium, 2 high, the same order as the first index of `tiers`.
    engine::SceneObject* markers[3] = {};
    engine::SceneObject* tiers[3][2] = {};
};

TEST_F(SettingsTest, EmptyStoreShowsFullVolumesHighQualityAndTheSwitcherStoresHigh) {
    addMusic();
    addPanel();
    EXPECT_FLOAT_EQ(settings->MainMenuSlider->value(), 1.0f);
    EXPECT_FLOAT_EQ(settings->GamePlaySlider->value(), 1.0f);
    EXPECT_EQ(quality(), 2);
    EXPECT_FALSE(markers[0]->activeSelf());
    EXPECT_FALSE(markers[1]->activeSelf());
    EXPECT_TRUE(markers[2]->activeSelf());
    EXPECT_EQ(store->saves, 0);  // loading writes nothing back

    // The panel's choice is no input to the switcher. With no "QualityLevel" stored, it falls back
    // to High, writes that back and moves the level from 2 to 4.
    addSwitcher();
    EXPECT_EQ(store->getString("QualityLevel"), "High");
    EXPECT_EQ(quality(), 4);
    // One click in total since the manager was built, panel and switcher together.
    EXPECT_EQ(music->musicSource->oneShotCount(), 1u);
}

TEST_F(SettingsTest, SlidersSetTheirMusicAndFlushOnEveryChange) {
    addMusic();
    addPanel();
    // The pairing held here: MainMenuSlider goes with the play source and "ButtonSoundVolume",
    // GamePlaySlider with the menu source and "GameMusicVolume".
    settings->MainMenuSlider->setValue(0.25f);
    EXPECT_FLOAT_EQ(music->playMusicSource()->volume(), 0.25f);
    EXPECT_FLOAT_EQ(store->getFloat("ButtonSoundVolume"), 0.25f);
    settings->GamePlaySlider->setValue(0.5f);
    settings->GamePlaySlider->setValue(0.75f);
    EXPECT_FLOAT_EQ(music->menuMusicSource()->volume(), 0.75f);
    EXPECT_FLOAT_EQ(store->getFloat("GameMusicVolume"), 0.75f);
    // One save for each setValue (0.25, 0.5, 0.75), not one for each slider; a save during loading
    // would make it four.
    EXPECT_EQ(store->saves, 3);
}

// No manager is built, so the panel has to store the volume without a music source to set.
TEST_F(SettingsTest, SlidersStoreWithoutAMusicManager) {
    addPanel();
    settings->MainMenuSlider->setValue(0.3f);
    EXPECT_FLOAT_EQ(store->getFloat("ButtonSoundVolume"), 0.3f);
}

TEST_F(SettingsTest, QualityButtonsStoreFlushAndMarkTheChoice) {
    addPanel();
    settings->SetLowGraphics();
    EXPECT_EQ(quality(), 0);
    // The default of -1 tells a missing key from a stored 0, which is what Low writes.
    EXPECT_EQ(store->getInt("GraphicsQuality", -1), 0);
    EXPECT_EQ(store->saves, 1);
    EXPECT_TRUE(markers[0]->activeSelf());
    EXPECT_FALSE(markers[2]->activeSelf());
}

TEST_F(SettingsTest, SwitcherTierDisplayAndUnknownStoredTier) {
    struct Case {
        const char* stored;
        int expectedQuality;
        int shownTier;  // -1: display untouched
    };
    for (Case c : {Case{"Low", 1, 0}, Case{"Medium", 3, 1}, Case{"High", 4, 2}, Case{"Ultra", 2, -1}}) {
        store->setString("QualityLevel", c.stored);
        // Level 2 is none of the switcher's own levels (1, 3, 4), so each known tier must change
        // it, and "Ultra" ending at 2 shows an unknown tier leaves it alone.
        engine::QualitySettings::of(engine).setLevel(engine, 2);
        addSwitcher();
        EXPECT_EQ(quality(), c.expectedQuality) << c.stored;
        for (int t = 0; t < 3; ++t) {
            if (c.shownTier < 0) {
                EXPECT_TRUE(tiers[t][0]->activeSelf() && tiers[t][1]->activeSelf()) << c.stored;
            } else {
                // The two objects of a tier are opposites: the first shows when the tier is
                // chosen, the second when it is not. For "Medium", tiers[1][0] is on and
                // tiers[1][1] off, while tiers[0][0] is off and tiers[0][1] on.
                EXPECT_EQ(tiers[t][0]->activeSelf(), t == c.shownTier) << c.stored;
                EXPECT_EQ(tiers[t][1]->activeSelf(), t != c.shownTier) << c.stored;
            }
        }
        // Removes this case's switcher and lets a frame pass before the next case adds its own.
        engine.destroy(switcher->object());
        stepFrames(1);
    }
}

TEST_F(SettingsTest, MusicManagerFirstInstanceWinsAndSwitchesMusic) {
    addMusic();
    // Kept because the next addMusic points `music` at the second manager.
    ZV_MangeMusic* first = music;
    stepFrames(1);
    EXPECT_TRUE(first->GameMenuMusic->activeSelf());
    EXPECT_FALSE(first->GamePlayMusic->activeSelf());
    addMusic();
    // A Ref rather than a raw pointer, since the second manager is expected to be destroyed and
    // the Ref then tests false.
    engine::Ref<ZV_MangeMusic> second = music;
    stepFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(ZV_MangeMusic::instance.get(), first);
    first->playGamePlayMusic();
    EXPECT_TRUE(first->GamePlayMusic->activeSelf());
    EXPECT_FALSE(first->GameMenuMusic->activeSelf());
    // Called without a manager, so the count on the first one's source shows that the click goes
    // through the surviving instance.
    playClickSound();
    EXPECT_EQ(first->musicSource->oneShotCount(), 1u);
}

}  // namespace
}  // namespace courier::test

/*
 * Connects the settings panel to the stored settings and to the engine. LoadSettings reads the
 * stored values once at start and pushes them to the sliders, the music sources, the quality level
 * and the selection marks; after that, slider events and button operations apply a change and
 * store it at once. Volumes go through the shared ZV_MangeMusic instance and are merely stored
 * when there is none. One instance owns all this, and a duplicate destroys its own object.
 */
#include "game/progress/zv_main_menu_setting_2.h"

#include "engine/core/engine.h"
#include "engine/services/quality_settings.h"
#include "game/progress/jn_hidden_data.h"
#include "game/progress/zv_mange_music.h"

void ZV_MainMenu_Setting_2::onCreate() {
    // The first instance wins. A duplicate leaves before isInstance_ is set, so its onStart
    // neither loads settings nor subscribes to sliders.
    if (instance && instance.get() != this) {
        engine().destroy(object());
        return;
    }
    instance = this;
    isInstance_ = true;
}

void ZV_MainMenu_Setting_2::onStart() {
    if (!isInstance_) return;
    LoadSettings();
    // Attached only after loading, so showing the stored values does not write them back.
    if (MainMenuSlider)
        mainToken_ = MainMenuSlider->onValueChanged.subscribe(this, &ZV_MainMenu_Setting_2::OnMainMenuSlider);
    if (GamePlaySlider)
        playToken_ = GamePlaySlider->onValueChanged.subscribe(this, &ZV_MainMenu_Setting_2::OnGamePlaySlider);
}

void ZV_MainMenu_Setting_2::onDestroy() {
    // A token of 0 means nothing was subscribed, as on a duplicate or when the slider was unset at
    // start.
    if (MainMenuSlider && mainToken_) MainMenuSlider->onValueChanged.unsubscribe(mainToken_);
    if (GamePlaySlider && playToken_) GamePlaySlider->onValueChanged.unsubscribe(playToken_);
}

void ZV_MainMenu_Setting_2::LoadSettings() {
    auto& data = JN_HiddenData::instance;
    // The defaults given here are used when a key is absent, in place of the key table's own
    // values: full volume, and level 2 for the graphics below.
    float a = data.getFloat(BUTTON_SOUND_KEY, 1.0f);
    float b = data.getFloat(GAME_MUSIC_KEY, 1.0f);
    if (MainMenuSlider) MainMenuSlider->setValueWithoutNotify(a);
    if (GamePlaySlider) GamePlaySlider->setValueWithoutNotify(b);
    // The pairing of slider, key and music source must match the one in OnMainMenuSlider and
    // OnGamePlaySlider; otherwise a volume set by dragging would come back on the other source
    // after the next load.
    if (auto& music = ZV_MangeMusic::instance) {
        if (auto* s = music->playMusicSource()) s->setVolume(a);
        if (auto* s = music->menuMusicSource()) s->setVolume(b);
    }
    int q = data.getInt(GRAPHICS_KEY, 2);
    engine::QualitySettings::of(engine()).setLevel(engine(), q);
    UpdateGraphicsUI(q);
    UpdateRouteUI(RouteDisplay());
}

void ZV_MainMenu_Setting_2::OnMainMenuSlider(float value) {
    if (auto& music = ZV_MangeMusic::instance)
        if (auto* s = music->playMusicSource()) s->setVolume(value);
    // Runs on each change the slider reports, so one drag can cause many saves.
    JN_HiddenData::instance.setFloat(BUTTON_SOUND_KEY, value, JN_HiddenData::Flush::FlushNow);
}

void ZV_MainMenu_Setting_2::OnGamePlaySlider(float value) {
    if (auto& music = ZV_MangeMusic::instance)
        if (auto* s = music->menuMusicSource()) s->setVolume(value);
    JN_HiddenData::instance.setFloat(GAME_MUSIC_KEY, value, JN_HiddenData::Flush::FlushNow);
}

void ZV_MainMenu_Setting_2::SetGraphics(int level) {
    engine::QualitySettings::of(engine()).setLevel(engine(), level);
    JN_HiddenData::instance.setInt(GRAPHICS_KEY, level, JN_HiddenData::Flush::FlushNow);
    UpdateGraphicsUI(level);
}

// Marks the level that equals 0, 1 or 2. Another number, such as 3, leaves all three marks off,
// though SetGraphics still applies and stores it.
void ZV_MainMenu_Setting_2::UpdateGraphicsUI(int level) {
    if (Low_Selected) Low_Selected->setActive(level == 0);
    if (Medium_Selected) Medium_Selected->setActive(level == 1);
    if (High_Selected) High_Selected->setActive(level == 2);
}

void ZV_MainMenu_Setting_2::SetRouteDisplay(int display) {
    // Narrowed before storing, so this method writes just 0 or 1: a display of 7 is stored and
    // shown as the ribbon.
    display = display == kLineRoute ? kLineRoute : kRibbonRoute;
    JN_HiddenData::instance.setInt(ROUTE_DISPLAY_KEY, display, JN_HiddenData::Flush::FlushNow);
    UpdateRouteUI(display);
}

int ZV_MainMenu_Setting_2::RouteDisplay() {
    return JN_HiddenData::instance.getInt(ROUTE_DISPLAY_KEY, kRibbonRoute) == kLineRoute ? kLineRoute
                                                                                         : kRibbonRoute;
}

void ZV_MainMenu_Setting_2::SetMapNorthUp(bool northUp) {
    // Stored as 1 or 0, and MapNorthUp takes exactly 1 as true, so an absent key or another number
    // means the map turns with the heading.
    JN_HiddenData::instance.setInt(MAP_NORTH_UP_KEY, northUp ? 1 : 0, JN_HiddenData::Flush::FlushNow);
}

bool ZV_MainMenu_Setting_2::MapNorthUp() {
    return JN_HiddenData::instance.getInt(MAP_NORTH_UP_KEY, 0) == 1;
}

void ZV_MainMenu_Setting_2::UpdateRouteUI(int display) {
    if (Ribbon_Selected) Ribbon_Selected->setActive(display != kLineRoute);
    if (Line_Selected) Line_Selected->setActive(display == kLineRoute);
}

// Hides the panel and saves nothing, since the setters have already flushed their values.
void ZV_MainMenu_Setting_2::SettingExit() {
    if (Setting) Setting->setActive(false);
}

const engine::OperationTable& ZV_MainMenu_Setting_2::operations() const {
    static const engine::OperationTable t =
        engine::OperationTable::of<ZV_MainMenu_Setting_2>()
            .add("SettingExit", &ZV_MainMenu_Setting_2::SettingExit)
            .add("SetLowGraphics", &ZV_MainMenu_Setting_2::SetLowGraphics)
            .add("SetMediumGraphics", &ZV_MainMenu_Setting_2::SetMediumGraphics)
            .add("SetHighGraphics", &ZV_MainMenu_Setting_2::SetHighGraphics)
            .add("SetGraphics", &ZV_MainMenu_Setting_2::SetGraphics)
            .add("SetRibbonRoute", &ZV_MainMenu_Setting_2::SetRibbonRoute)
            .add("SetLineRoute", &ZV_MainMenu_Setting_2::SetLineRoute)
            .add("SetRouteDisplay", &ZV_MainMenu_Setting_2::SetRouteDisplay)
            .add("LoadSettings", &ZV_MainMenu_Setting_2::LoadSettings)
            .add("OnMainMenuSlider", &ZV_MainMenu_Setting_2::OnMainMenuSlider)
            .add("OnGamePlaySlider", &ZV_MainMenu_Setting_2::OnGamePlaySlider);
    return t;
}

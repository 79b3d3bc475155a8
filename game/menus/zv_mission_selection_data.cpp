/*
 * Drives mission selection, from the choice of mode to the hand-over to the next scene. At start
 * the level buttons are collected and sorted into LevelsBtn_1, then locked or opened by
 * LevelsInit; a button's position in that list is its mission index throughout. A press ends in
 * PlayLevel, which records CurrentMission and launches the hand-over. PlayLevel and BackBtn share
 * leaving_, so the first of them to go through blocks the other.
 */
#include "game/menus/zv_mission_selection_data.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "game/ads/ads_manager.h"
#include "game/level/scene_loading.h"
#include "game/progress/jn_hidden_data.h"
#include "game/progress/stored_keys.h"
#include "game/progress/zv_mange_music.h"

namespace {

// The whole number an object name spells in decimal digits, or nothing.
std::optional<long> wholeNumber(std::string_view name) {
    // Nine digits at most: 999999999 still fits a 32-bit long, so the parse cannot overflow.
    if (name.empty() || name.size() > 9) return std::nullopt;
    long value = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    // The whole name must be used up, so "12a" is refused. from_chars accepts a minus sign, so
    // "-3" would parse and needs its own test. Leading zeros are fine: "007" gives 7.
    if (ec != std::errc() || end != name.data() + name.size() || name.front() == '-') return std::nullopt;
    return value;
}

// Walks depth first, a parent's buttons before those of its children. An inactive object ends the
// walk for its whole subtree.
void collectButtons(engine::SceneObject& o, std::vector<engine::Button*>& out) {
    if (!o.activeInHierarchy()) return;
    for (engine::Button* b : o.getComponents<engine::Button>()) out.push_back(b);
    for (engine::Transform* c : o.transform().children()) collectButtons(c->object(), out);
}

}  // namespace

void ZV_MissionSelectionData::onCreate() {
    instance = this;
}

void ZV_MissionSelectionData::onStart() {
    engine().setTimeScale(1.0f);
    // Straight to the system: with no audio at all there is nothing to un-pause.
    if (auto* audio = engine().system<engine::AudioSystem>()) audio->setPaused(false);
    if (LoadingScreen) LoadingScreen->setActive(false);
    // The buttons must be cached first: LevelsInit goes through the list built here, and it also
    // deactivates LevelSelection. If the level panel lies under that object, its buttons would no
    // longer count as active and none would be collected.
    CacheButtons();
    LevelsInit();
    ShowBigB();
}

const engine::OperationTable& ZV_MissionSelectionData::operations() const {
    using M = ZV_MissionSelectionData;
    static const engine::OperationTable t = engine::OperationTable::of<M>()
                                                .add("playMode", &M::playMode)
                                                .add("PlayLevel", &M::PlayLevel)
                                                .add("BackBtn", &M::BackBtn)
                                                .add("LoadingPanel_Show", &M::LoadingPanel_Show)
                                                .add("PlayAudio", &M::PlayAudio)
                                                .add("PlayButtonSound", &M::PlayButtonSound)
                                                .add("ShowBigB", &M::ShowBigB)
                                                .add("HideBigB", &M::HideBigB)
                                                .add("Showinterstital", &M::Showinterstital);
    return t;
}

// Buttons are collected while active, ordered by the number their names spell, and wired with
// their position: the position, not the name, is the mission index.
void ZV_MissionSelectionData::CacheButtons() {
    // Without the panel the list stays empty, so LevelsInit has no buttons to set, but the mode
    // choice still works.
    if (!LevelsPanel_1) {
        engine::log::warn("ZV_MissionSelectionData: LevelsPanel_1 is not set on '{}'", object().name());
        return;
    }
    std::vector<engine::Button*> found;
    collectButtons(*LevelsPanel_1, found);
    std::vector<std::pair<long, engine::Button*>> numbered;
    for (engine::Button* b : found) {
        if (auto n = wholeNumber(b->object().name()))
            numbered.emplace_back(*n, b);
        else
            engine::log::warn(
                "ZV_MissionSelectionData: level button '{}' is not named by a whole number; left unwired",
                b->object().name());
    }
    // Sorts by value, not text: buttons "3", "10" and "1" become positions 0 for "1", 1 for "3"
    // and 2 for "10". Equal numbers, such as "1" and "01", keep the order in which they were
    // found.
    std::stable_sort(numbered.begin(), numbered.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // The callbacks hold this reference and test it, so a click that comes after the controller
    // has gone does nothing.
    engine::Ref<ZV_MissionSelectionData> self(this);
    for (size_t p = 0; p < numbered.size(); ++p) {
        engine::Button* b = numbered[p].second;
        // Only numbered buttons are added, in the same loop that captures p, so p is also the
        // button's index in LevelsBtn_1.
        LevelsBtn_1.emplace_back(b);
        b->onClick.subscribe([self, p] {
            if (self) self->PlayLevel(int(p));
        });
    }
    // One click for the wiring: a click per button at the same instant only adds up to a louder one.
    if (!numbered.empty()) PlayAudio();
}

// With 10 playable levels and Mission() at 3, positions 0 to 2 can be pressed and 3 to 9 cannot.
// With Locked off, all ten can.
bool ZV_MissionSelectionData::pressable(int p) const {
    return p < PlayableLevels_1 && (!Locked || p < JN_HiddenData::instance.Mission());
}

void ZV_MissionSelectionData::LevelsInit() {
    if (ModeSelection) ModeSelection->setActive(true);
    if (LevelSelection) LevelSelection->setActive(false);
    for (size_t p = 0; p < LevelsBtn_1.size(); ++p) {
        engine::Button* b = LevelsBtn_1[p].get();
        // A reference that no longer leads to a button is skipped, and the positions of the others
        // do not shift.
        if (!b) continue;
        const bool open = pressable(int(p));
        b->setInteractable(open);
        // The first child is taken to be the lock icon, so the order of a button's children
        // matters. It is shown exactly when the button cannot be pressed.
        const auto& children = b->object().transform().children();
        if (children.empty())
            engine::log::warn("ZV_MissionSelectionData: level button '{}' has no lock icon",
                              b->object().name());
        else
            children.front()->object().setActive(!open);
    }
}

void ZV_MissionSelectionData::playMode(int modeID) {
    auto& d = JN_HiddenData::instance;
    d.ModeID(modeID);
    if (modeID == 2) {
        // Index 11 needs at least 12 missions, so the default of 10 is refused. The return comes
        // before the panels, the stored Mode and the click.
        if (!directStartOpen()) {
            engine::log::info("ZV_MissionSelectionData: the direct start needs {} missions; this game has {}",
                              kDirectStartMission + 1, PlayableLevels_1);
            return;
        }
        if (ModeSelection) ModeSelection->setActive(false);
        if (LoadingScreen) LoadingScreen->setActive(true);
        PlayLevel(kDirectStartMission);
        d.setInt(StoredKeys::Mode, 2);
    } else if (modeID == 1) {
        if (ModeSelection) ModeSelection->setActive(false);
        if (LevelSelection) LevelSelection->setActive(true);
        d.setInt(StoredKeys::Mode, 1);
    }
    PlayAudio();
}

void ZV_MissionSelectionData::PlayLevel(int Mission) {
    if (leaving_) return;
    // The range is tested before leaving_ is set; a refused index leaves the screen usable.
    if (Mission < 0 || Mission >= PlayableLevels_1) {
        engine::log::warn("ZV_MissionSelectionData: no mission {}", Mission);
        return;
    }
    leaving_ = true;
    PlayAudio();
    // Recorded before the hand-over is launched, so that the choice is already in place when the
    // next scene loads.
    JN_HiddenData::instance.CurrentMission = Mission;
    engine::Ref<ZV_MissionSelectionData> self(this);
    // The callback takes down the banner that onStart put up through ShowBigB, provided the
    // controller still exists.
    launch(SceneLoading::handOver(LoadingScreen, LoadToNextScene, NextScene, SceneLoadMode::AtOnce, [self] {
        if (self) self->HideBigB();
    }));
}

void ZV_MissionSelectionData::BackBtn() {
    // Once a mission has been started, Back is ignored, and the other way round.
    if (leaving_) return;
    leaving_ = true;
    PlayAudio();
    engine::Ref<ZV_MissionSelectionData> self(this);
    launch(
        SceneLoading::handOver(LoadingScreen, LoadToNextScene, PreviousScene, SceneLoadMode::AtOnce, [self] {
            if (self) self->HideBigB();
        }));
}

void ZV_MissionSelectionData::LoadingPanel_Show() {
    // Shows the panel for a set time only; it neither sets leaving_ nor loads a scene.
    launch(SceneLoading::showPanelFor(LoadingScreen, HandOverTimes::loadingPanelShow));
}

void ZV_MissionSelectionData::PlayAudio() {
    playClickSound();
}
void ZV_MissionSelectionData::PlayButtonSound() {
    playClickSound();
}

void ZV_MissionSelectionData::ShowBigB() {
    if (AdsManager::instance) AdsManager::instance->ShowRectBanner();
}
void ZV_MissionSelectionData::HideBigB() {
    if (AdsManager::instance) AdsManager::instance->HideRectBanner();
}
void ZV_MissionSelectionData::Showinterstital() {
    if (AdsManager::instance) AdsManager::instance->ShowInterstitialAd();
}

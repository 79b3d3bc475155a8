#include "content/scenes/play_helpers.h"
#include "content/hud/city_map.h"
#include "content/hud/hide_while_paused.h"
#include "content/hud/hud_layout.h"
#include "content/hud/hud_style.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/ui/screen_common.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/behaviours/button_hide.h"
#include "game/behaviours/timed_behaviours.h"
#include "game/behaviours/universal_click_hello.h"
#include "game/boarding/bike_enter_exit_events.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/boarding/block_bike_enter_when_active.h"
#include "game/boarding/game_utlites.h"
#include "game/boarding/proximity_activator.h"
#include "game/contracts/scene_names.h"
#include "game/level/zv_game_manger.h"
#include "game/progress/jn_hidden_data.h"

namespace courier::content {

namespace {

using engine::Scene;
using engine::SceneObject;
using engine::UiPlace;

SceneObject* child(SceneObject& parent, const char* name) {
    engine::Transform* t = parent.transform().findDeep(name);
    return t ? &t->object() : nullptr;
}

void collect(engine::Transform& t, const char* name, std::vector<engine::Ref<SceneObject>>& out) {
    for (engine::Transform* c : t.children()) {
        if (c->object().name() == name) out.emplace_back(&c->object());
        collect(*c, name, out);
    }
}

// Raises one of the boarding events each time `panel` comes on: the riding controls show when
// the player got on, the on-foot controls when they got off.
void relayOnShow(Scene& s, SceneObject& panel, const char* name, Bike_EnterExitSystem& events, bool enter) {
    SceneObject& o = s.create(name, &panel);
    auto& relay = o.addComponent<OnEnableEvent_>();
    engine::Ref<Bike_EnterExitSystem> to = &events;
    relay.OnEnableEvent.subscribe([to, enter] {
        if (!to) return;
        if (enter)
            to->OnBikeEnterCC();
        else
            to->OnBikeExitCC();
    });
}

// A card at the left edge, clear of the banners at the top and the joystick at the bottom left:
// how to walk to the bike and how to ride, read on foot before the first ride, with a button that
// puts it away for good. Getting on closes it for this run, so it never covers the road or an
// order offer; it also goes by itself after a while, and comes back next run until dismissed.
void buildHowToPlay(Scene& s, SceneObject& hud, SceneObject* riding) {
    auto& card =
        engine::createImage(s, hud, "HowToPlayHint", UiPlace::at({0.0f, 0.5f}, {620, 330}, {40, 110}),
                            {0.05f, 0.07f, 0.12f, 0.85f});
    SceneObject& o = card.object();
    engine::createText(s, o, "HowToPlayTitle", UiPlace::at({0.5f, 1.0f}, {560, 60}, {0, -16}), "How to play",
                       40.0f, engine::TextAnchor::MiddleLeft, palette::primary);
    engine::createText(s, o, "HowToPlayText", UiPlace::at({0.5f, 1.0f}, {560, 170}, {0, -80}),
                       "Walk to your bike (stick or W A S D) and press GET ON (or E). Ride with GO, BRAKE "
                       "and the arrows (or W S A D): orders come while you ride.",
                       28.0f, engine::TextAnchor::UpperLeft);
    auto& ok =
        engine::createButton(s, o, "HowToPlayOkButton", UiPlace::at({1.0f, 0.0f}, {200, 70}, {-20, 16}),
                             "Got it", palette::primary);
    auto& hide = o.addComponent<ButtonHide>();
    hide.myButton = &o;
    hide.uniqueKey = kHowToPlayKey;
    bindClick(ok, hide, "OnButtonClick");
    o.addComponent<HideTime>().time = 40.0f;
    auto& away = s.create("HowToPlayWhilePaused", &hud).addComponent<HideWhilePaused>();
    away.target = &o;
    for (const char* panel : {"MissionPanel", "NoOrderPanel", "CrashPanel", "LowFuelPanel"}) {
        if (SceneObject* p = s.findAnywhere(panel, true))
            away.whileShown.emplace_back(p);
        else
            engine::log::warn("buildHowToPlay: no {} to keep the card clear of", panel);
    }

    // The first ride closes it: nothing brings it back in this run.
    auto& events = s.create("BikeEnterExitEvents").addComponent<Bike_EnterExitSystem>();
    events.OnBikeEnter.subscribe(
        [cardRef = engine::Ref<SceneObject>(&o), awayRef = engine::Ref<HideWhilePaused>(&away)] {
            if (awayRef) awayRef->target = nullptr;
            if (cardRef) cardRef->setActive(false);
        });
    if (riding) relayOnShow(s, *riding, "OnBikeEnterRelay", events, true);
}

// Ground rings and the turning parcel of each mission show only while someone is near them.
void nearMarkers(Scene& s, const std::vector<engine::Ref<SceneObject>>& characters) {
    SceneObject* missions = s.find("Missions", true);
    if (!missions) return;
    for (engine::Transform* m : missions->transform().children()) {
        SceneObject& root = m->object();
        auto& near = s.create("NearMarkers", &root).addComponent<ProximityActivator>();
        near.activationDistance = kMarkerShowDistance;
        near.characters = characters;
        collect(root.transform(), "Ring", near.objectsToControl);
        if (SceneObject* beacon = child(root, "ParcelBeacon")) near.objectsToControl.emplace_back(beacon);
        for (const char* cutscene : {"StartCutscene", "FinishCutscene"})
            if (SceneObject* c = child(root, cutscene)) c->addComponent<BlockBikeEnterWhenActive>();
    }
}

}  // namespace

void buildPlayHelpers(Scene& s) {
    auto* boarding = s.findObjectOfType<BikeEnterExitSystem>(true);
    SceneObject* hud = s.findAnywhere("HUD", true);
    if (!boarding || !hud) {
        engine::log::warn("buildPlayHelpers: the play scene has no {}", boarding ? "HUD" : "boarding system");
        return;
    }
    buildHowToPlay(s, *hud, s.findAnywhere("RidingControls", true));
    buildCityMaps(s);
    styleHud(*hud);
    if (SceneObject* controls = s.findAnywhere("BoardingHUD", true)) styleHud(*controls);
    buildHudLayout(s);

    // Who counts as near a marker: the chosen rider, and every bike they may ride (the bikes of
    // the selection that were not chosen stay switched off for the whole scene).
    std::vector<engine::Ref<SceneObject>> characters;
    const auto pick = [](int stored, size_t count) {
        return stored >= 0 && size_t(stored) < count ? size_t(stored) : 0;
    };
    if (!boarding->onFootPlayers.empty())
        characters.push_back(boarding->onFootPlayers[pick(JN_HiddenData::instance.finalPlayer(),
                                                          boarding->onFootPlayers.size())]);
    std::vector<SceneObject*> notChosen;
    if (auto* manager = s.findObjectOfType<ZV_GameManger>(true)) {
        const size_t chosen = pick(JN_HiddenData::instance.finalBikes(), manager->bikes.size());
        for (size_t i = 0; i < manager->bikes.size(); ++i)
            if (i != chosen) notChosen.push_back(manager->bikes[i].get());
    }
    for (const BikeData& pair : boarding->bikes) {
        SceneObject* real = pair.realBike.get();
        engine::Transform* holder = real ? real->transform().parent() : nullptr;
        if (real && std::find(notChosen.begin(), notChosen.end(), holder ? &holder->object() : nullptr) ==
                        notChosen.end())
            characters.emplace_back(real);
        // The parked bike's bag trigger, shown and hidden by name from the parcel flow.
        if (SceneObject* dummy = pair.dummyBike.get()) {
            auto& utilities = dummy->addComponent<GameUtlites>();
            if (engine::Transform* bag = dummy->transform().findDeep(names::kTriggerEnterBag))
                utilities.BikeBag = &bag->object();
        }
    }
    nearMarkers(s, characters);

    if (s.engine().settings().getInt(kTapLoggerSetting, 0) == 1)
        if (SceneObject* city = s.find("City", true)) city->addComponent<UniversalClickHello>();
}

}  // namespace courier::content

/*
 * Drives the front end one frame at a time: frame() first finishes a tap in progress, then notes a
 * scene change, then deals with an advertisement, and only then lets act() choose a step for the
 * current screen. Named buttons go through tap(), which ends in tapObject(); that presses the
 * pointer and leaves the release to the next frame() call. The steps share timers and flags such
 * as quietUntil_, lastTap_ and tapDown_, so frame() has to keep running after a press. The first
 * failure or reaching ZV_PlayGame ends the menu steps, while advertisements are still handled.
 */
#include "app/menu_autoplay.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/services/ads_service.h"
#include "engine/services/house_ads_overlay.h"
#include "engine/services/house_ads_sdk.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_lookup.h"
#include "engine/ui/ui_system.h"
#include "engine/widgets/spin_wheel.h"
#include "game/menus/demo_wheels.h"
#include "game/menus/zv_mission_selection_data.h"
#include "game/menus/zv_select_players.h"
#include "game/progress/jn_hidden_data.h"

namespace courier::app {

namespace {

// Gives null when there is no ads service, when its SDK is not the house one, or when nothing is
// showing. A non-null result means *sdk was set to a non-null SDK too, which handleAdvertisement()
// relies on when it calls canClose().
const engine::ads::HouseAdsSdk::Showing* houseAdShowing(engine::Engine& engine,
                                                        const engine::ads::HouseAdsSdk** sdk) {
    auto* service = engine.system<engine::AdsService>();
    auto* house = service ? dynamic_cast<const engine::ads::HouseAdsSdk*>(&service->sdk()) : nullptr;
    if (sdk) *sdk = house;
    return house ? house->showing() : nullptr;
}

// The article is part of each phrase, so callers can join it straight after "closed " or "could
// not close ".
const char* formatWord(engine::ads::Format f) {
    switch (f) {
        case engine::ads::Format::Interstitial:
            return "an interstitial";
        case engine::ads::Format::Rewarded:
            return "a rewarded video";
        case engine::ads::Format::AppOpen:
            return "an app-open advertisement";
        default:
            return "an advertisement";
    }
}

}  // namespace

MenuAutoplay::MenuAutoplay(Options options) : options_(options) {}

// Keeps the first reason only, so a later consequence cannot replace the cause, and logs it once.
// The prefix makes failure_ non-empty whatever the reason says, and failed() tests just that.
void MenuAutoplay::fail(std::string why) {
    if (!failure_.empty()) return;
    failure_ = "MenuAutoplay: " + why;
    engine::log::error("{}", failure_);
}

void MenuAutoplay::frame(engine::Engine& engine) {
    const double now = engine.time().unscaledTime;
    // A tap is a pointer down on one frame and up on the next, where it went down.
    if (tapDown_) {
        // The release uses the stored point, not a fresh button position, because the button may
        // have moved since the press. Returning here leaves a scene change to be noticed on the
        // next frame, and the pause before another tap counts from the release.
        engine.input().pointerUp(options_.pointerId, tapAt_);
        tapDown_ = false;
        quietUntil_ = now + options_.lookTime;
        busy_ = true;
        return;
    }
    const std::string scene = engine.activeScene().name();
    if (scene != scene_) {
        scene_ = scene;
        sceneSince_ = now;
        // Several screens have a button named PlayButton. Without this reset, tapOnce() would take
        // the new screen's button for the one already tapped and wait until the timeout.
        lastTap_.clear();
        quietUntil_ = now + options_.lookTime;
        if (scene == "ZV_PlayGame" && !reached_) {
            reached_ = true;
            steps_.push_back("reached ZV_PlayGame");
        }
    }
    // Comes before the reached_ test so that advertisements are still closed in the play scene,
    // and before the screen timeout so that an open one is judged by its own clock.
    busy_ = handleAdvertisement(engine, now);
    if (busy_ || reached_ || failed()) return;
    // The clock starts at the scene change and dialogues or taps do not restart it: with the
    // default 90 seconds, a screen entered at 100 fails once the time passes 190.
    if (now - sceneSince_ > options_.screenTimeout) {
        fail("stuck on " + scene +
             (lastTap_.empty() ? " without a button to tap" : " after tapping " + lastTap_));
        return;
    }
    if (now < quietUntil_) return;
    act(engine, scene, now);
}

bool MenuAutoplay::handleAdvertisement(engine::Engine& engine, double now) {
    const engine::ads::HouseAdsSdk* sdk = nullptr;
    const auto* showing = houseAdShowing(engine, &sdk);
    if (!showing) {
        adSeenAt_ = -1.0;
        return false;
    }
    // A negative adSeenAt_ means no advertisement is being timed, so this stores the time only on
    // the first frame that sees one.
    if (adSeenAt_ < 0) adSeenAt_ = now;
    if (now - adSeenAt_ > options_.screenTimeout) {
        fail(std::string("could not close ") + formatWord(showing->format));
        return true;
    }
    // A person waits for the close button, and for a rewarded video's reward.
    if (!sdk->canClose()) return true;
    if (showing->format == engine::ads::Format::Rewarded && !showing->rewardEarned) return true;
    if (now - adSeenAt_ < options_.lookTime) return true;
    if (tap(engine, engine::HouseAdsOverlay::kCloseButton)) {
        steps_.push_back(std::string("closed ") + formatWord(showing->format));
        ++adsClosed_;
        // Clearing the time gives an advertisement that follows without a gap its own look time
        // and timeout.
        adSeenAt_ = -1.0;
    }
    return true;
}

void MenuAutoplay::act(engine::Engine& engine, const std::string& scene, double) {
    // Remembers the name only when the tap went through, so a covered or disabled button is tried
    // again on the next frame, while a tapped one is left alone until the scene changes.
    auto tapOnce = [&](const std::string& name) {
        if (lastTap_ == name) return;  // wait for the hand-over it started
        if (tap(engine, name)) {
            lastTap_ = name;
            steps_.push_back(scene + ": tapped " + name);
        }
    };
    if (scene == "ZV_Splash") return;  // it moves on by itself
    if (scene == "ZV_GameMenu") {
        if (menuDialogues(engine, scene)) return;
        tapOnce("PlayButton");
    } else if (scene == "ZV_SelectPlayers" || scene == "ZV_SelectBike") {
        ZV_SelectPlayers* screen = ZV_SelectPlayers::instance.get();
        if (!screen || screen->leaving()) return;
        // Index 0 is always open; step back towards it past locked items.
        if (screen->shownLocked()) {
            // Uses tap() rather than tapOnce() because the same button may be needed repeatedly:
            // with items 3 and 2 locked and 1 open, it takes two taps, each followed by the look
            // time.
            if (tap(engine, "PreviousItemButton")) steps_.push_back(scene + ": tapped PreviousItemButton");
            return;
        }
        tapOnce("PlayButton");
    } else if (scene == "ZV_MissionSelectionData") {
        ZV_MissionSelectionData* screen = ZV_MissionSelectionData::instance.get();
        if (!screen || screen->leaving()) return;
        if (engine::findButton(engine, "Mode1Button")) {
            if (tap(engine, "Mode1Button")) steps_.push_back(scene + ": tapped Mode1Button");
            return;
        }
        const int buttons = int(screen->levelButtons().size());
        // With no buttons the upper bound below would be -1, and std::clamp needs a lower bound no
        // greater than the upper one.
        if (buttons == 0) return;
        // Mission() is turned into a zero-based index: a result of 8 gives 7. With five buttons
        // that is clamped to 4, and if 4 and 3 are not pressable the loop settles on 2. Index 0 is
        // accepted without asking pressable().
        int mission = options_.mission >= 0 ? options_.mission : JN_HiddenData::instance.Mission() - 1;
        mission = std::clamp(mission, 0, buttons - 1);
        while (mission > 0 && !screen->pressable(mission)) --mission;
        engine::Button* b = screen->levelButtons()[size_t(mission)].get();
        if (b) tapOnce(b->object().name());
    } else {
        fail("does not know the screen " + scene);
    }
}

// Returns true whenever a dialogue claims the frame, even if its tap did not get through, so act()
// does not tap PlayButton behind it.
bool MenuAutoplay::menuDialogues(engine::Engine& engine, const std::string& scene) {
    auto shown = [&](const char* name) {
        engine::SceneObject* o = engine.findAnywhere(name, true);
        return o && o->activeInHierarchy();
    };
    auto tapStep = [&](const std::string& name) {
        if (!tap(engine, name)) return false;
        steps_.push_back(scene + ": tapped " + name);
        return true;
    };
    // The name dialog of a first run: type a name into the field, then save it.
    if (shown("EnterYourNamePannel")) {
        engine::SceneObject* o = engine.findAnywhere("EnterName", true);
        auto* field = o ? o->getComponent<engine::TextField>() : nullptr;
        if (!field) {
            tapStep("NameLaterButton");
            return true;
        }
        // Takes separate frames: tap the field until it has focus, type, then save. nameTyped_
        // stops the name from being typed twice, and a field that already holds text goes straight
        // to saving.
        if (field->text().empty() && !nameTyped_) {
            if (!field->isFocused()) {
                tapAt(engine, o->getComponent<engine::Graphic>(), field->rect().center());
                return true;
            }
            engine.input().addText(options_.playerName);
            nameTyped_ = true;
            steps_.push_back(scene + ": typed the name " + options_.playerName);
            // Typing has no pointer release to start the pause, so it is set here.
            quietUntil_ = engine.time().unscaledTime + options_.lookTime;
            return true;
        }
        tapStep("NameSaveButton");
        return true;
    }
    if (shown("DailyRewardsWindow")) {
        if (shown("DailyRewardPanel")) {
            tapStep("DailyRewardOkButton");
        } else if (options_.takeRewards && shown("DailyClaimButton")) {
            tapStep("DailyClaimButton");
        } else {
            tapStep("DailyCloseWindowButton");
        }
        return true;
    }
    // Without rewards, or once the wheel is done, nothing holds back PlayButton. The name and
    // calendar dialogues above are handled in either case.
    if (!options_.takeRewards || spun_) return false;
    if (!shown("SpinWheelPanel")) {
        tapStep("WheelButton");
        return true;
    }
    engine::SceneObject* panel = engine.findAnywhere("SpinWheelPanel", true);
    DemoWHEELS* found = panel ? panel->getComponentInChildren<DemoWHEELS>(true) : nullptr;
    if (!found || !found->prizeWheel) {
        spun_ = true;
        return false;
    }
    DemoWHEELS& w = *found;
    if (!w.oneTime) {
        tapStep("SpinButton");
        return true;
    }
    // The amount is read only after the wheel has stopped; spun_ then keeps later frames from
    // opening the wheel again.
    if (w.prizeWheel->isSpinning()) return true;
    steps_.push_back(scene + ": the wheel paid " + std::to_string(w.ammount()));
    spun_ = true;
    tapStep("WheelCloseButton");
    return true;
}

bool MenuAutoplay::tapAt(engine::Engine& engine, engine::Graphic* target, glm::vec2 centre) {
    return target && tapObject(engine, target->object(), centre);
}

// Only what a finger would reach: the object itself must be on top at the point.
bool MenuAutoplay::tapObject(engine::Engine& engine, engine::SceneObject& target, glm::vec2 centre) {
    auto* ui = engine.system<engine::UiSystem>();
    if (!ui) {
        fail("the engine has no UI system to tap " + target.name());
        return false;
    }
    // The topmost graphic is often a label or icon inside the button, so the walk goes up through
    // its parents. A hit whose parents do not include the target means something else covers the
    // point, and no press is sent.
    engine::Graphic* hit = ui->raycast(engine, centre);
    bool reached = false;
    for (engine::SceneObject* o = hit ? &hit->object() : nullptr; o && !reached; o = o->parent())
        reached = o == &target;
    if (!reached) return false;
    engine.input().pointerDown(options_.pointerId, centre);
    tapDown_ = true;
    tapAt_ = centre;
    busy_ = true;
    return true;
}

bool MenuAutoplay::tap(engine::Engine& engine, const std::string& name) {
    engine::Button* b = engine::findButton(engine, name);
    if (!b || !b->isInteractable()) return false;
    return tapObject(engine, b->object(), b->rectCenter());
}

}  // namespace courier::app

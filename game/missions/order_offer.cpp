/*
 * Turns elapsed time, button presses and mounting or dismounting into one order offer at a time.
 * The per-frame step runs down the cooldown and the no-order block, and at intervals starts a
 * delayed routine that tests the conditions again before it shows the order button or opens the
 * panel directly. Two real-time countdown routines, one for the button and one for the panel, end
 * an ignored offer in the cooldown. The shown flags steer all of this: clearing one also ends the
 * matching countdown, so flags and controls have to change together.
 */
#include "game/missions/order_offer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/level/zv_game_manger.h"
#include "game/missions/mission_system.h"

namespace elog = engine::log;

namespace {

// The order button's countdown and the no-order block are fixed lengths.
constexpr float kButtonCountdown = 15.0f;
constexpr float kNoOrderBlock = 15.0f;

}  // namespace

// Touches only the scene objects, not the shown flags. That fits the scene start, where the flags
// are still false; later the Hide methods have to be used, or a flag would stay set and hold back
// new offers.
void OrderOffer::hideInterface() {
    showObject(host_.missionPanel, false);
    showControl(host_.missionButton.get(), false);
    showControl(host_.noOrderButton.get(), false);
    showObject(host_.noOrderPanel, false);
}

void OrderOffer::tick(float dt) {
    if (rejectTimer > 0.0f) {
        rejectTimer -= dt;
        if (rejectTimer <= 0.0f) allowOffersWhenClear();
    }
    // Both timers run down before the checks below, so an offer released in this frame can be
    // picked up by a check in the same frame.
    if (noOrderBlockTimer > 0.0f) {
        noOrderBlockTimer -= dt;
        if (noOrderBlockTimer <= 0.0f) {
            isNoOrderModeActive = false;
            allowOffersWhenClear();
        }
    }
    checkTimer += dt;
    if (checkTimer >= host_.checkInterval) {
        checkTimer = 0.0f;
        runOfferCheck();
        runNoOrderButtonCheck();
    }
}

bool OrderOffer::playerRiding() const {
    BikeEnterExitSystem* bikes = host_.bikeSystem.get();
    return bikes && bikes->IsPlayerOnBike();
}

bool OrderOffer::noOrderPanelOpen() const {
    engine::SceneObject* panel = host_.noOrderPanel.get();
    return panel && panel->activeSelf();
}

void OrderOffer::allowOffersWhenClear() {
    // The cooldown and the no-order block each end on their own; offers return only when neither
    // is left running.
    if (rejectTimer <= 0.0f && noOrderBlockTimer <= 0.0f) canShowPanel = true;
}

// Sets the full length rather than adding to what is left, so a second call restarts the cooldown.
// rejectCooldown must be above zero: tick allows offers again only when it sees a positive timer
// run out.
void OrderOffer::startCooldown() {
    canShowPanel = false;
    progress_.currentState = MissionState::None;
    rejectTimer = host_.rejectCooldown;
}

void OrderOffer::runOfferCheck() {
    const bool panelOpen = noOrderPanelOpen();
    // An open no-order panel lets the routine start even while offers are blocked. With a
    // 15-second block and a 2-second delay, a check 13.5 seconds in starts a routine that wakes at
    // 15.5, when the block is over, so the order follows the block closely. Routines that wake
    // earlier find canShowPanel false and do nothing.
    if (!(canShowPanel || panelOpen)) return;
    if (!playerRiding() || progress_.isMissionActive) return;
    if (isMissionPanelShown || isMissionButtonShown) return;
    if (isNoOrderModeActive && !panelOpen) return;
    host_.launch(delayedButtonRoutine());
}

void OrderOffer::runNoOrderButtonCheck() {
    if (playerRiding() && !progress_.isMissionActive && !isNoOrderButtonShown && !isMissionButtonShown &&
        host_.noOrderButton) {
        ShowNoOrderButton();
    } else if (isNoOrderButtonShown &&
               (!playerRiding() || progress_.isMissionActive || isMissionButtonShown)) {
        HideNoOrderButton();
    }
}

engine::Routine OrderOffer::delayedButtonRoutine() {
    co_await engine::waitGameTime(host_.missionPanelDelay);
    // Several of these may wait at once; each tests again, so one order at most is shown, and
    // never over an order panel that is already open.
    if (playerRiding() && !progress_.isMissionActive && canShowPanel && !isMissionButtonShown &&
        !isMissionPanelShown)
        ShowMissionButton();
}

void OrderOffer::ShowMissionButton() {
    if (!host_.missionButton) return;
    if (noOrderPanelOpen()) {
        showObject(host_.noOrderPanel, false);
        // Set although the button stays hidden: buttonCountdown runs only while this flag is true,
        // and the flag also keeps other waiting routines from making a second offer.
        isMissionButtonShown = true;
        wasMissionButtonHiddenForDirectOpen = true;
        showControl(host_.missionButton.get(), false);
        buttonTimerRemaining = kButtonCountdown;
        buttonTimerRoutine.stop();
        buttonTimerRoutine = host_.launch(buttonCountdown());
        noOrderBlockTimer = 0.0f;
        isNoOrderModeActive = false;
        ShowMissionPanel(kButtonCountdown);
        elog::info(
            "Mission timer appeared while 'no order' panel was open - automatically opened mission panel");
        return;
    }
    isMissionButtonShown = true;
    wasMissionButtonHiddenForDirectOpen = false;
    showControl(host_.missionButton.get(), true);
    buttonTimerRoutine.stop();
    buttonTimerRoutine = host_.launch(buttonCountdown());
}

void OrderOffer::HideMissionButton() {
    showControl(host_.missionButton.get(), false);
    isMissionButtonShown = false;
    buttonTimerRoutine.stop();
}

// Uses unscaled time, so the offer keeps running out while game time is slowed or stopped. The
// time left is copied to buttonTimerRemaining in each pass, so that a click can hand it on to the
// panel.
engine::Routine OrderOffer::buttonCountdown() {
    float timer = kButtonCountdown;
    buttonTimerRemaining = kButtonCountdown;
    while (timer > 0.0f && isMissionButtonShown) {
        timer -= host_.engine().time().unscaledDeltaTime;
        buttonTimerRemaining = std::max(timer, 0.0f);
        if (engine::Text* label = host_.missionButtonTimerText.get())
            label->setText(std::to_string(int(std::ceil(timer))));
        co_await engine::nextFrame();
    }
    buttonTimerRemaining = 0.0f;
    // The flag tells expiry from closing: if the button was hidden by other means, no cooldown
    // starts here.
    if (isMissionButtonShown) {
        HideMissionButton();
        wasMissionButtonHiddenForDirectOpen = false;
        startCooldown();
    }
}

void OrderOffer::OnMissionButtonClicked() {
    // The panel gets only the time the button had left: a click after 6 seconds opens it with
    // about 9.
    const float left = std::max(buttonTimerRemaining, 0.0f);
    wasMissionButtonHiddenForDirectOpen = false;
    HideMissionButton();
    ShowMissionPanel(left);
}

void OrderOffer::ShowMissionPanel(float seconds) {
    if (!host_.missionPanel) return;
    isMissionPanelShown = true;
    host_.missionPanel->setActive(true);
    popupCountdownRoutine.stop();
    // Without a positive time the panel takes what the button has left, and failing that
    // missionPopupDuration.
    if (seconds <= 0.0f)
        seconds = buttonTimerRemaining > 0.0f ? buttonTimerRemaining : host_.missionPopupDuration;
    popupCountdownRoutine = host_.launch(panelCountdown(seconds));
    elog::info("MissionSystem: ShowMissionPanel() - useTestMission: {0}, testMissionIndex: {1}",
               host_.useTestMission ? "True" : "False", host_.testMissionIndex);
    // Without a current record the panel still opens and counts down, with its texts and picture
    // left as they were.
    if (MissionFlowData* d = host_.GetCurrentMissionData()) {
        const int index = host_.missionIndex();
        elog::info("MissionSystem: Showing mission panel for Mission {0} (Index: {1})", index + 1, index);
        if (engine::Text* title = host_.missionTitleText.get())
            title->setText(d->missionTitle.empty() ? "Mission " + std::to_string(index + 1)
                                                   : d->missionTitle);
        if (engine::Text* description = host_.missionDescriptionText.get()) {
            if (!d->missionDescription.empty())
                description->setText(d->missionDescription);
            else if (host_.gameManager)
                elog::info("MissionSystem: Using fallback description for mission index: {0}", index);
        }
        if (engine::Text* pay = host_.missionPayText.get()) pay->setText(payLine(*d, index));
        if (engine::Image* picture = host_.missionImageUI.get()) {
            if (d->missionImage) {
                picture->sprite = d->missionImage;
                picture->object().setActive(true);
            } else {
                picture->object().setActive(false);
            }
        }
    }
    progress_.currentState = MissionState::WaitingForAcceptance;
}

// Each half is optional: the pay needs a manager entry at this index, the distance needs both
// points. With neither, the line is empty.
std::string OrderOffer::payLine(const MissionFlowData& d, int index) const {
    std::string line;
    const ZV_GameManger* manager = host_.gameManager.get();
    if (manager && index >= 0 && size_t(index) < manager->Missions.size()) {
        const Mission_Data& m = manager->Missions[size_t(index)];
        line = "Pay $" + std::to_string(m.coinReward);
        if (m.TimerReward > 0) line += " + $" + std::to_string(m.TimerReward) + " time bonus";
    }
    const engine::SceneObject* from = d.spawnPoint.get();
    const engine::SceneObject* to = d.pickupPoint.get();
    if (from && to) {
        glm::vec3 gap = to->transform().position() - from->transform().position();
        // Height is left out, so the distance is a straight line across the ground, not the length
        // of the route.
        gap.y = 0.0f;
        // Rounds to the nearest 10 metres before the unit is chosen: 847 becomes "850 m", while
        // 996 becomes 1000 and reads "1.0 km".
        const int metres = int(std::lround(glm::length(gap) / 10.0f) * 10);
        if (!line.empty()) line += "   ";
        line += metres >= 1000 ? fmt::format("{:.1f} km to the pickup", metres / 1000.0f)
                               : fmt::format("{} m to the pickup", metres);
    }
    return line;
}

void OrderOffer::HideMissionPanel() {
    showObject(host_.missionPanel, false);
    isMissionPanelShown = false;
}

engine::Routine OrderOffer::panelCountdown(float seconds) {
    popupTimer = seconds > 0.0f ? seconds : host_.missionPopupDuration;
    while (popupTimer > 0.0f && isMissionPanelShown) {
        popupTimer -= host_.engine().time().unscaledDeltaTime;
        if (engine::Text* label = host_.missionCountdownText.get())
            label->setText(std::to_string(int(std::ceil(popupTimer))));
        co_await engine::nextFrame();
    }
    // A panel closed by a reject, an accept or dismounting has its flag cleared, so only a real
    // expiry starts the cooldown here.
    if (popupTimer <= 0.0f && isMissionPanelShown) {
        HideMissionPanel();
        startCooldown();
    }
}

void OrderOffer::OnRejectMission() {
    HideMissionPanel();
    popupCountdownRoutine.stop();
    // After a direct opening the hidden button's countdown is still running, so the button appears
    // with the time it has left and can open the panel again.
    if (wasMissionButtonHiddenForDirectOpen && isMissionButtonShown) {
        wasMissionButtonHiddenForDirectOpen = false;
        showControl(host_.missionButton.get(), true);
        elog::info("Mission panel rejected - showing mission timer button again");
    }
    startCooldown();
}

void OrderOffer::ShowNoOrderButton() {
    isNoOrderButtonShown = true;
    showControl(host_.noOrderButton.get(), true);
}

void OrderOffer::HideNoOrderButton() {
    showControl(host_.noOrderButton.get(), false);
    isNoOrderButtonShown = false;
}

void OrderOffer::OnNoOrderButtonClicked() {
    HideNoOrderButton();
    showObject(host_.noOrderPanel, true);
    if (engine::Text* t = host_.noOrderText.get()) t->setText("No current order is in progress");
    noOrderBlockTimer = kNoOrderBlock;
    isNoOrderModeActive = true;
    canShowPanel = false;
    elog::info("No order button clicked - blocking missions for 15 seconds");
}

void OrderOffer::closeForAccept() {
    HideMissionPanel();
    HideMissionButton();
    HideNoOrderButton();
    showObject(host_.noOrderPanel, false);
    popupCountdownRoutine.stop();
    // A cooldown still running is not cleared. If it ends during the mission it sets canShowPanel
    // again, but the offer checks still refuse while isMissionActive is true.
    canShowPanel = false;
    noOrderBlockTimer = 0.0f;
    // HideMissionButton stops the countdown without clearing its remaining time, so
    // orderButtonTimeLeft would otherwise keep reporting the old value.
    buttonTimerRemaining = 0.0f;
    isNoOrderModeActive = false;
    wasMissionButtonHiddenForDirectOpen = false;
}

// Starts the delay at once instead of waiting for the next check. A check may start another
// routine meanwhile; the test after the delay lets only one of them show an order.
void OrderOffer::OnPlayerEnteredBike() {
    if (!progress_.isMissionActive && canShowPanel && !isMissionPanelShown && !isMissionButtonShown)
        host_.launch(delayedButtonRoutine());
}

// Getting off is not a reject: no cooldown starts, and a running cooldown or no-order block
// carries on.
void OrderOffer::OnPlayerExitedBike() {
    if (isMissionPanelShown) HideMissionPanel();
    if (isMissionButtonShown) HideMissionButton();
    if (isNoOrderButtonShown) HideNoOrderButton();
    if (noOrderPanelOpen()) showObject(host_.noOrderPanel, false);
}

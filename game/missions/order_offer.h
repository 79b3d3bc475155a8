#pragma once
// The order offer of the mission controller. While the player rides and no mission runs, an
// offer check every checkInterval starts a delayed button routine; the order button then counts
// down 15 seconds of real time and opens the order panel, which continues the countdown. A
// reject or an expired countdown starts the cooldown; the no-order button blocks offers for 15
// seconds of game time, and an offer that comes while its panel is open opens the order panel at
// once in its place. Accepting is the controller's: it closes the offer through closeForAccept.
#include "engine/core/routine.h"
#include "game/missions/mission_parts.h"

#include <string>

class MissionSystem;
struct MissionFlowData;

class OrderOffer {
  public:
    // The controller supplies the interface, the timings and the current record; its routines
    // run on it.
    OrderOffer(MissionSystem& host, MissionProgress& progress) : host_(host), progress_(progress) {}

    // Hides the order panel, both buttons and the no-order panel (scene start).
    void hideInterface();
    // The per-frame step, in game time: the cooldown, the no-order block and the offer checks.
    void tick(float dt);

    void OnMissionButtonClicked();
    void OnRejectMission();
    void OnNoOrderButtonClicked();
    // Closes everything the offer shows and stops both countdowns for an accepted order.
    void closeForAccept();
    void OnPlayerEnteredBike();
    void OnPlayerExitedBike();
    // The mission is over: offers are allowed again.
    void allowOffers() { canShowPanel = true; }

    bool missionPanelShown() const { return isMissionPanelShown; }
    bool missionButtonShown() const { return isMissionButtonShown; }
    bool noOrderButtonShown() const { return isNoOrderButtonShown; }
    bool offersAllowed() const { return canShowPanel; }
    float cooldownLeft() const { return rejectTimer; }
    float noOrderBlockLeft() const { return noOrderBlockTimer; }
    float orderButtonTimeLeft() const { return buttonTimerRemaining; }
    float orderPanelTimeLeft() const { return popupTimer; }

  private:
    // "Pay $250 + $50 time bonus   850 m to the pickup", from what is known of the mission.
    std::string payLine(const MissionFlowData& d, int index) const;
    bool playerRiding() const;
    bool noOrderPanelOpen() const;
    // Offers wait for both the cooldown and the no-order block to end.
    void allowOffersWhenClear();
    void runOfferCheck();
    void runNoOrderButtonCheck();
    engine::Routine delayedButtonRoutine();
    void ShowMissionButton();
    void HideMissionButton();
    engine::Routine buttonCountdown();
    void ShowMissionPanel(float seconds);
    void HideMissionPanel();
    engine::Routine panelCountdown(float seconds);
    void ShowNoOrderButton();
    void HideNoOrderButton();
    // Closed by a reject or an expired countdown: no offer for rejectCooldown seconds.
    void startCooldown();

    MissionSystem& host_;
    MissionProgress& progress_;

    bool isMissionPanelShown = false;
    // Also true while the button's countdown runs with the button hidden (direct opening).
    bool isMissionButtonShown = false;
    bool isNoOrderButtonShown = false;
    bool isNoOrderModeActive = false;
    bool wasMissionButtonHiddenForDirectOpen = false;
    bool canShowPanel = true;
    float rejectTimer = 0.0f;
    float checkTimer = 0.0f;
    float popupTimer = 0.0f;
    float noOrderBlockTimer = 0.0f;
    float buttonTimerRemaining = 0.0f;
    engine::RoutineHandle popupCountdownRoutine;
    engine::RoutineHandle buttonTimerRoutine;
};

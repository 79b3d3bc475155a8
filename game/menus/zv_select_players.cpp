/*
 * Runs the rider and bike selection screens with one set of widgets; riderMode() and IsBike decide
 * which roster is used. Browsing changes Current_ or CurrentBike and then refreshes, and a refresh
 * works out each Locked flag again from the stored purchase keys before it sets the display.
 * Unlocking by cash or video writes such a key and refreshes in turn. Meanwhile onFrame moves the
 * three stat bars towards the shown item's values. PlayLevel and BackBtn leave through a
 * hand-over, guarded by leaving_.
 */
#include "game/menus/zv_select_players.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/services/analytics.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/level/scene_loading.h"
#include "game/progress/jn_hidden_data.h"
#include "game/progress/stored_keys.h"
#include "game/progress/zv_mange_music.h"

namespace {

JN_HiddenData& data() {
    return JN_HiddenData::instance;
}

// Only an exact match with the Purchased value counts; any other stored text means not bought.
bool purchased(const std::string& key) {
    return data().getString(key) == StoredKeys::Purchased;
}

// Each frame a bar closes three times its remaining distance per second, never overshooting.
void moveBar(const engine::Ref<engine::Image>& bar, int stat, float dt) {
    if (!bar) return;
    // Stats are on a scale of 100 and the fill is a fraction: a stat of 75 aims at 0.75.
    const float target = float(stat) / 100.0f;
    // From 0 towards 0.8 with frames of 0.1 s, the factor is 0.3, so the fill goes to 0.24 and
    // then to 0.408. A frame longer than a third of a second would give a factor above 1; the
    // clamp makes it land on the target instead.
    bar->fillAmount += (target - bar->fillAmount) * std::min(1.0f, std::max(0.0f, 3.0f * dt));
}

// Needs no controller, so as a hand-over callback it has no reference to test.
void hideHandOver() {
    if (AdsManager::instance) AdsManager::instance->HideRectBanner();
}

}  // namespace

// ---- lifecycle --------------------------------------------------------------------------------

void ZV_SelectPlayers::onCreate() {
    instance = this;
}

void ZV_SelectPlayers::onStart() {
    engine().setTimeScale(1.0f);
    // Straight to the system: with no audio at all there is nothing to un-pause.
    if (auto* audio = engine().system<engine::AudioSystem>()) audio->setPaused(false);
    // A start index of 7 with five riders becomes 4. An empty roster is handled apart because
    // std::clamp is undefined when the upper bound, here -1, is below the lower one.
    Current_ = Players.empty() ? 0 : std::clamp(Current_, 0, int(Players.size()) - 1);
    CurrentBike = Bikes.empty() ? 0 : std::clamp(CurrentBike, 0, int(Bikes.size()) - 1);
    // The names and the references below are matched by position, so both arrays must keep the
    // same order.
    const char* bars[] = {"Speed_Bar", "Handling_Bar", "Acceleration_Bar"};
    const engine::Ref<engine::Image>* refs[] = {&Selection_UI.Speed_Bar, &Selection_UI.Handling_Bar,
                                                &Selection_UI.Acceleration_Bar};
    for (int i = 0; i < 3; ++i)
        if (!*refs[i])
            engine::log::warn("ZV_SelectPlayers: Selection_UI.{} is not set on '{}'", bars[i],
                              object().name());
    // With neither flag set, refresh does nothing and shownLocked returns true, so Play is refused
    // while Back still works.
    if (!IsPlayer && !IsBike)
        engine::log::warn("ZV_SelectPlayers: neither IsPlayer nor IsBike is set on '{}'", object().name());
    refresh();
}

void ZV_SelectPlayers::onFrame() {
    const float dt = float(engine().time().deltaTime);
    if (riderMode()) {
        if (Players.empty()) return;
        // The index is in range because onStart clamps it and SetPlayer refuses bad ones; code
        // that shortens the roster later must adjust it too.
        const PlayerAttributes& p = Players[size_t(Current_)];
        moveBar(Selection_UI.Speed_Bar, p.Speed, dt);
        // Riders have no handling value, so this bar shows their Health.
        moveBar(Selection_UI.Handling_Bar, p.Health, dt);
        moveBar(Selection_UI.Acceleration_Bar, p.Acceleration, dt);
    } else if (IsBike) {
        if (Bikes.empty()) return;
        const BikeAttributes& b = Bikes[size_t(CurrentBike)];
        moveBar(Selection_UI.Speed_Bar, b.Speed, dt);
        moveBar(Selection_UI.Handling_Bar, b.Handling, dt);
        moveBar(Selection_UI.Acceleration_Bar, b.Acceleration, dt);
    }
}

const engine::OperationTable& ZV_SelectPlayers::operations() const {
    using M = ZV_SelectPlayers;
    // The strings are the names by which the operations are reached, so they have to stay as they
    // are when a method is renamed. The table is built once and shared by all instances.
    static const engine::OperationTable t =
        engine::OperationTable::of<M>()
            .add("SetPlayer", &M::SetPlayer)
            .add("NextBike", &M::NextBike)
            .add("buyPlayer", &M::buyPlayer)
            .add("BuyBike", &M::BuyBike)
            .add("PurchaseThoughVideoAd", &M::PurchaseThoughVideoAd)
            .add("PurchaseBikeThroughVideoAd", &M::PurchaseBikeThroughVideoAd)
            .add("Unlock__Bike", &M::Unlock__Bike)
            .add("PlayLevel", &M::PlayLevel)
            .add("BackBtn", &M::BackBtn)
            .add("LoadingPanel_Show", &M::LoadingPanel_Show)
            .add("HideBanner", &M::HideBanner)
            .add("ShowAgainBanner", &M::ShowAgainBanner)
            .add("ShowBigBanner", &M::ShowBigBanner)
            .add("HideBigB", &M::HideBigB)
            .add("ShowInterstitial", &M::ShowInterstitial)
            .add("StartMusic", &M::StartMusic)
            .add("NextItem", &M::NextItem)
            .add("PreviousItem", &M::PreviousItem);
    return t;
}

// ---- display ----------------------------------------------------------------------------------

void ZV_SelectPlayers::setActive(const engine::Ref<engine::SceneObject>& o, bool active, const char* field) {
    if (o)
        o->setActive(active);
    else
        engine::log::warn("ZV_SelectPlayers: Selection_UI.{} is not set on '{}'", field, object().name());
}

// An unset button gives null, which setActive then reports like any other missing object.
engine::SceneObject* ZV_SelectPlayers::objectOf(const engine::Ref<engine::Button>& b) const {
    return b ? &b->object() : nullptr;
}

void ZV_SelectPlayers::refresh() {
    if (riderMode())
        refreshPlayers();
    else if (IsBike)
        refreshBikes();
}

// The first rider is free by its position. The others are looked up by playerID, so reordering the
// roster keeps purchases with their riders but can change which one is free.
void ZV_SelectPlayers::lockRefreshPlayers() {
    for (size_t i = 0; i < Players.size(); ++i)
        Players[i].Locked = i != 0 && !purchased(StoredKeys::unlockedPlayer(Players[i].playerID));
}

void ZV_SelectPlayers::lockRefreshBikes() {
    const bool dailyGranted = purchased(std::string(StoredKeys::UnlockedBike6));
    for (size_t i = 0; i < Bikes.size(); ++i) {
        const BikeAttributes& b = Bikes[i];
        // The daily-reward bike is granted under "UnlockedBike6" whatever its own id.
        Bikes[i].Locked =
            i != 0 && !purchased(StoredKeys::unlockedBike(b.bikeID)) && !(b.DailyRR && dailyGranted);
    }
    // Hidden on every refresh; refreshBikes shows it again if the current bike is the daily-reward
    // one. Hiding it after that point would undo this.
    setActive(Selection_UI.DailyRewardLockImage, false, "DailyRewardLockImage");
}

void ZV_SelectPlayers::showCommon(bool locked, int price, const std::string& name, int index, int count) {
    // Play and the price exclude each other: an unlocked item shows the button, a locked one the
    // price.
    setActive(objectOf(Selection_UI.PlayBtn), !locked, "PlayBtn");
    setActive(Selection_UI.priceObject, locked, "priceObject");
    if (locked) {
        if (Selection_UI.playerPrice)
            Selection_UI.playerPrice->setText(std::to_string(price));
        else
            engine::log::warn("ZV_SelectPlayers: Selection_UI.playerPrice is not set on '{}'",
                              object().name());
    }
    if (Selection_UI.ItemName) Selection_UI.ItemName->setText(name);
    // The index counts from 0 and the display from 1: the first of five items reads "1 / 5".
    if (Selection_UI.ItemCounter)
        Selection_UI.ItemCounter->setText(std::to_string(index + 1) + " / " + std::to_string(count));
    // A refusal message belongs to the earlier request, so any refresh with an item to show clears
    // it.
    if (Selection_UI.VideoNotice) Selection_UI.VideoNotice->object().setActive(false);
}

void ZV_SelectPlayers::refreshPlayers() {
    // Comes first because the buttons below depend on the Locked flags it sets.
    lockRefreshPlayers();
    // Leaves only the current rider's model active. It runs over the whole roster, so it does not
    // need to know which one was shown before.
    for (size_t i = 0; i < Players.size(); ++i)
        if (Players[i].PlayerObject) Players[i].PlayerObject->setActive(int(i) == Current_);
    if (Players.empty()) {
        engine::log::warn("ZV_SelectPlayers: no riders on '{}'", object().name());
        return;
    }
    const PlayerAttributes& p = Players[size_t(Current_)];
    showCommon(p.Locked, p.CoinsPrice, p.Name, Current_, int(Players.size()));
    // Every locked rider offers both routes, whatever its flags (a route it lacks does nothing).
    setActive(Selection_UI.BuyButton, p.Locked, "BuyButton");
    setActive(objectOf(Selection_UI.PurchaseThoughVideoAd), p.Locked, "PurchaseThoughVideoAd");
}

void ZV_SelectPlayers::refreshBikes() {
    lockRefreshBikes();
    for (size_t i = 0; i < Bikes.size(); ++i)
        if (Bikes[i].BikeObject) Bikes[i].BikeObject->setActive(int(i) == CurrentBike);
    if (Bikes.empty()) {
        engine::log::warn("ZV_SelectPlayers: no bikes on '{}'", object().name());
        return;
    }
    const BikeAttributes& b = Bikes[size_t(CurrentBike)];
    showCommon(b.Locked, b.CoinsPrice, b.Name, CurrentBike, int(Bikes.size()));
    // Unlike riders, a bike offers only the routes its flags allow. A locked bike with neither
    // flag shows its price but no way to unlock it.
    setActive(Selection_UI.BuyButton, b.Locked && b.UnlockThroughCoins, "BuyButton");
    setActive(objectOf(Selection_UI.PurchaseThoughVideoAd), b.Locked && b.UnlockThroughWatchVideo,
              "PurchaseThoughVideoAd");
    // The lock refresh has just hidden this image, so it is put back for a daily-reward bike; the
    // test that follows takes it away again once the reward is granted.
    if (b.DailyRR) setActive(Selection_UI.DailyRewardLockImage, true, "DailyRewardLockImage");
    // The granted daily-reward bike loses its lock image; this applies only while it is shown.
    if (b.DailyRR && purchased(std::string(StoredKeys::UnlockedBike6)) && !b.Locked) {
        setActive(objectOf(Selection_UI.PlayBtn), true, "PlayBtn");
        setActive(Selection_UI.DailyRewardLockImage, false, "DailyRewardLockImage");
    }
}

// An empty roster counts as locked, which keeps PlayLevel from storing an index that refers to
// nothing.
bool ZV_SelectPlayers::shownLocked() const {
    if (riderMode()) return Players.empty() || Players[size_t(Current_)].Locked;
    if (IsBike) return Bikes.empty() || Bikes[size_t(CurrentBike)].Locked;
    return true;
}

// ---- browsing ---------------------------------------------------------------------------------

void ZV_SelectPlayers::SetPlayer(int index) {
    // A bad index changes nothing, neither the shown rider nor the sound. Wrapping round is left
    // to NextItem and PreviousItem.
    if (index < 0 || index >= int(Players.size())) {
        engine::log::warn("ZV_SelectPlayers: SetPlayer: no rider at index {}", index);
        return;
    }
    Current_ = index;
    refreshPlayers();
    StartMusic();
}

// Takes the index of the bike to show, not a step; NextItem works out the following one and passes
// it in.
void ZV_SelectPlayers::NextBike(int index) {
    if (Bikes.empty()) return;
    if (index < 0 || index >= int(Bikes.size())) {
        engine::log::warn("NextBike: Invalid index {}", index);
        return;
    }
    CurrentBike = index;
    refreshBikes();
    StartMusic();
}

void ZV_SelectPlayers::NextItem() {
    if (riderMode()) {
        // With five riders, index 4 gives (4 + 1) % 5 = 0, back to the first.
        if (!Players.empty()) SetPlayer((Current_ + 1) % int(Players.size()));
    } else if (!Bikes.empty()) {
        NextBike((CurrentBike + 1) % int(Bikes.size()));
    }
}

void ZV_SelectPlayers::PreviousItem() {
    if (riderMode()) {
        const int n = int(Players.size());
        // Adding n keeps the left side from going negative: at index 0 of five, (0 + 5 - 1) % 5 =
        // 4. In C++ -1 % 5 is -1, which SetPlayer would refuse.
        if (n) SetPlayer((Current_ + n - 1) % n);
    } else if (!Bikes.empty()) {
        const int n = int(Bikes.size());
        NextBike((CurrentBike + n - 1) % n);
    }
}

// ---- unlocking --------------------------------------------------------------------------------

void ZV_SelectPlayers::buyWithCoins(bool throughCoins, int price, const std::string& key) {
    if (!throughCoins) return;
    // Having exactly the price is enough: 500 coins buy an item at 500 and leave 0. With less, the
    // InfuCash object is shown and nothing is spent.
    if (data().Coins() < price) {
        setActive(Selection_UI.InfuCash, true, "InfuCash");
        return;
    }
    data().Coins(data().Coins() - price);
    data().setString(key, StoredKeys::Purchased);
    // Locked is not set here; the refresh reads the key just written and unlocks the item from
    // that, so the key has to be stored first.
    refresh();
    StartMusic();
}

void ZV_SelectPlayers::buyPlayer() {
    if (Players.empty()) return;
    PlayerAttributes& p = Players[size_t(Current_)];
    // Paying for an unlocked rider would only take the player's cash.
    if (!p.Locked) return;
    buyWithCoins(p.UnlockThroughCoins, p.CoinsPrice, StoredKeys::unlockedPlayer(p.playerID));
}

void ZV_SelectPlayers::BuyBike() {
    if (Bikes.empty()) return;
    BikeAttributes& b = Bikes[size_t(CurrentBike)];
    // As with riders, an unlocked bike must not be charged for again.
    if (!b.Locked) return;
    buyWithCoins(b.UnlockThroughCoins, b.CoinsPrice, StoredKeys::unlockedBike(b.bikeID));
}

void ZV_SelectPlayers::PurchaseThoughVideoAd() {
    unlockThroughVideo(false);
}

void ZV_SelectPlayers::PurchaseBikeThroughVideoAd() {
    unlockThroughVideo(true);
}

// The unlock waits for the video: it is granted inside the rewarded callback, for the item that
// was shown when the player asked, and only once the reward has been earned.
void ZV_SelectPlayers::unlockThroughVideo(bool bike) {
    // One request at a time, and none once the screen is being left.
    if (videoPending_ || leaving_) return;
    // Must precede the subscripts below, since the index is 0 even for an empty roster.
    if (bike ? Bikes.empty() : Players.empty()) return;
    // Copied now because the player can browse on while the video runs; the reward must go to this
    // item, not to the one shown later.
    const int index = bike ? CurrentBike : Current_;
    const bool locked = bike ? Bikes[size_t(index)].Locked : Players[size_t(index)].Locked;
    if (!locked) return;
    if (bike && !Bikes[size_t(index)].UnlockThroughWatchVideo) {
        engine::log::warn("ZV_SelectPlayers: bike {} is not offered for a video",
                          Bikes[size_t(index)].bikeID);
        return;
    }
    // Set before the request: if the callback ran at once, setting the flag afterwards would leave
    // it true and block further videos.
    videoPending_ = true;
    if (Selection_UI.VideoNotice) Selection_UI.VideoNotice->object().setActive(false);
    engine::Ref<ZV_SelectPlayers> self(this);
    // The controller may be gone when the answer comes, hence the test of self. The flag is
    // cleared for every outcome, so a refused video can be tried again.
    requestRewardedVideo(*this, [self, bike, index](RewardedOutcome outcome) {
        if (!self) return;
        self->videoPending_ = false;
        if (outcome == RewardedOutcome::Earned)
            self->grantVideoUnlock(bike, index);
        else
            self->videoRefused(outcome);
    });
}

void ZV_SelectPlayers::grantVideoUnlock(bool bike, int index) {
    auto& ui = Selection_UI;
    // Puts the unlocked item's picture into the reward display; a missing image is only logged,
    // and the unlock itself stands.
    auto showPicture = [&](const engine::TexturePtr& picture) {
        if (ui.ShowPlayerImage)
            ui.ShowPlayerImage->sprite = picture;
        else
            engine::log::warn("ZV_SelectPlayers: Selection_UI.ShowPlayerImage is not set on '{}'",
                              object().name());
    };
    if (!bike) {
        // The index dates from the time of the request, so it is checked again in case the roster
        // has become shorter.
        if (index >= int(Players.size())) return;
        PlayerAttributes& p = Players[size_t(index)];
        // Storing the key is what makes the unlock last: the refresh below sets Locked again from
        // storage and would undo the flag alone.
        data().setString(StoredKeys::unlockedPlayer(p.playerID), StoredKeys::Purchased);
        p.Locked = false;
        setActive(ui.RewardBox, true, "RewardBox");
        showPicture(p.PlayerImage);
        // Redraws the rider now shown, which need not be the one just unlocked.
        refresh();
        StartMusic();
        // The name ends in the rider's own id, not its place in the roster: playerID 3 logs
        // "PurchaseCharcaterVideoAd3".
        engine::Analytics::of(engine()).logEvent("PurchaseCharcaterVideoAd" + std::to_string(p.playerID));
    } else {
        if (index >= int(Bikes.size())) return;
        BikeAttributes& b = Bikes[size_t(index)];
        data().setString(StoredKeys::unlockedBike(b.bikeID), StoredKeys::Purchased);
        b.Locked = false;
        showPicture(b.BikeImage);
        setActive(ui.RewardBox, true, "RewardBox");
        engine::Analytics::of(engine()).logEvent("MostBikePurcasheVideoAd" + std::to_string(b.bikeID));
        refresh();
        StartMusic();
    }
}

// Nothing is stored or refreshed here. A refresh after the notice is shown would hide it again
// through showCommon.
void ZV_SelectPlayers::videoRefused(RewardedOutcome outcome) {
    engine::log::info("ZV_SelectPlayers: nothing unlocked: {}", rewardedOutcomeMessage(outcome));
    if (auto* notice = Selection_UI.VideoNotice.get()) {
        notice->setText(rewardedOutcomeMessage(outcome));
        notice->object().setActive(true);
    }
}

// Grants the daily-reward bike under its fixed key, whichever bike is shown. lockRefreshBikes then
// opens every bike marked DailyRR.
void ZV_SelectPlayers::Unlock__Bike() {
    data().setString(StoredKeys::UnlockedBike6, StoredKeys::Purchased);  // flushed at once, as the table says
    // In rider mode only the key is written, and the bike screen picks it up at its next refresh.
    if (!riderMode() && IsBike) refreshBikes();
}

// ---- leaving ----------------------------------------------------------------------------------

void ZV_SelectPlayers::PlayLevel() {
    if (leaving_) return;
    // Brings the Locked flags in line with storage, so that the check below does not judge by an
    // old state.
    refresh();
    if (shownLocked()) {
        engine::log::warn("ZV_SelectPlayers: the {} shown is locked; Play is refused",
                          riderMode() ? "rider" : "bike");
        return;
    }
    StartMusic();
    // Set only after the lock check; a refused Play leaves browsing, buying and Back available.
    leaving_ = true;
    launch(SceneLoading::handOver(Selection_UI.LoadingScreen, HandOverTimes::selectionPlay, NextScene,
                                  SceneLoadMode::InBackground, hideHandOver));
    if (riderMode()) {
        // The roster index is stored, not playerID, so whoever reads finalPlayer needs the same
        // roster order. The bike branch does the same.
        data().finalPlayer(Current_);
        engine::Analytics::of(engine()).logEvent("MostCharacterSelect" + std::to_string(Current_));
    } else {
        data().finalBikes(CurrentBike);
        engine::Analytics::of(engine()).logEvent("MostBikeSelect" + std::to_string(CurrentBike));
    }
}

// Leaving backwards needs no unlocked item and stores no choice. It waits for the Delay field,
// where Play uses the selectionPlay time.
void ZV_SelectPlayers::BackBtn() {
    if (leaving_) return;
    StartMusic();
    leaving_ = true;
    launch(SceneLoading::handOver(Selection_UI.LoadingScreen, Delay, PreviousScene,
                                  SceneLoadMode::InBackground, hideHandOver));
}

void ZV_SelectPlayers::LoadingPanel_Show() {
    // Does not touch leaving_, so Play and Back still respond while the panel is up.
    launch(SceneLoading::showPanelFor(Selection_UI.LoadingScreen, HandOverTimes::loadingPanelShow));
}

// ---- advertising and sound --------------------------------------------------------------------

void ZV_SelectPlayers::HideBanner() {
    if (AdsManager::instance) AdsManager::instance->HideBannerAdLeft();
}
void ZV_SelectPlayers::ShowAgainBanner() {
    if (AdsManager::instance) AdsManager::instance->ShowBannerAdLeft();
}
void ZV_SelectPlayers::ShowBigBanner() {
    if (AdsManager::instance) AdsManager::instance->ShowRectBanner();
}
void ZV_SelectPlayers::HideBigB() {
    if (AdsManager::instance) AdsManager::instance->HideRectBanner();
}
void ZV_SelectPlayers::ShowInterstitial() {
    if (AdsManager::instance) AdsManager::instance->ShowInterstitialAd();
}
// Plays the button click, not music; browsing, buying and leaving all use it as their sound.
void ZV_SelectPlayers::StartMusic() {
    playClickSound();
}

#pragma once
// Rider selection and bike selection, one controller in two modes. The player browses the roster,
// sees three animated stat bars, and plays with an unlocked item or unlocks it with cash or a
// rewarded video. Play stores the choice (finalPlayer or finalBikes) for the play scene.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/instance_of.h"
#include "engine/core/object.h"
#include "game/level/rewarded_video.h"
#include "game/level/scenes.h"
#include "game/menus/selection_records.h"

class ZV_SelectPlayers : public engine::Behaviour {
  public:
    static inline engine::InstanceOf<ZV_SelectPlayers> instance;
    Scenes PreviousScene = Scenes::ZV_GameMenu;
    Scenes NextScene = Scenes::ZV_SelectBike;
    float Delay = 5.0f;
    std::vector<PlayerAttributes> Players;
    Selection_Elements Selection_UI;
    int Current_ = 0;
    bool IsPlayer = true;
    bool IsBike = false;
    std::vector<BikeAttributes> Bikes;
    int CurrentBike = 0;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    const engine::OperationTable& operations() const override;

    void SetPlayer(int index);
    void NextBike(int index);
    void buyPlayer();
    void BuyBike();
    void PurchaseThoughVideoAd();
    void PurchaseBikeThroughVideoAd();
    void Unlock__Bike();
    void PlayLevel();
    void BackBtn();
    void LoadingPanel_Show();
    void HideBanner();
    void ShowAgainBanner();
    void ShowBigBanner();
    void HideBigB();
    void ShowInterstitial();
    void StartMusic();

    // The arrows: the next or previous item of the mode's roster, wrapping round.
    void NextItem();
    void PreviousItem();

    // Rider mode wins when both flags are set.
    bool riderMode() const { return IsPlayer; }
    // The item shown is locked (after the latest refresh).
    bool shownLocked() const;
    bool leaving() const { return leaving_; }
    bool videoPending() const { return videoPending_; }

  private:
    void refresh();
    void refreshPlayers();
    void refreshBikes();
    void lockRefreshPlayers();
    void lockRefreshBikes();
    void showCommon(bool locked, int price, const std::string& name, int index, int count);
    void buyWithCoins(bool throughCoins, int price, const std::string& key);
    void unlockThroughVideo(bool bike);
    void grantVideoUnlock(bool bike, int index);
    void videoRefused(RewardedOutcome outcome);
    void setActive(const engine::Ref<engine::SceneObject>& o, bool active, const char* field);
    engine::SceneObject* objectOf(const engine::Ref<engine::Button>& b) const;

    bool leaving_ = false;
    bool videoPending_ = false;
};

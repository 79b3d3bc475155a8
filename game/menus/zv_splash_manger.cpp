/*
 * Runs two independent routines side by side: one waits out LoadTime_ and then asks for the next
 * scene, the other steps through the advertisements at seconds 4 and 5. They share no state, so
 * only their waits set the order between them. The progress bar is worked out afresh each frame
 * from the start time and has no influence on the load.
 */
#include "game/menus/zv_splash_manger.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/services/analytics.h"
#include "engine/ui/image.h"
#include "game/ads/ads_manager.h"
#include "game/level/scene_loading.h"

void ZV_SplashManger::onStart() {
    startedAt_ = engine().time().time;
    // Both routines end with this scene, so steps not reached before the menu takes over never run.
    invoke("SwitchScene");
    invoke("showads");
}

void ZV_SplashManger::onFrame() {
    if (!ProgressFill) return;
    const double elapsed = engine().time().time - startedAt_;
    // At 3 of 6 seconds this gives 0.5. The clamp keeps the bar full while the background load
    // goes on, and a LoadTime_ of zero or less shows it full without dividing.
    ProgressFill->fillAmount = LoadTime_ > 0.0f ? float(std::clamp(elapsed / LoadTime_, 0.0, 1.0)) : 1.0f;
}

const engine::OperationTable& ZV_SplashManger::operations() const {
    static const engine::OperationTable t = engine::OperationTable::of<ZV_SplashManger>()
                                                .add("SwitchScene", &ZV_SplashManger::SwitchScene)
                                                .add("showads", &ZV_SplashManger::showads);
    return t;
}

void ZV_SplashManger::SwitchScene() {
    launch(switchSceneRoutine());
}
void ZV_SplashManger::showads() {
    launch(showadsRoutine());
}

engine::Routine ZV_SplashManger::switchSceneRoutine() {
    engine::Analytics::of(engine()).logEvent("Splash is Load");
    co_await engine::waitGameTime(LoadTime_);
    // Takes down the rect banner that showadsRoutine puts up at second 5, which relies on
    // LoadTime_ being longer than that.
    if (AdsManager::instance) AdsManager::instance->HideRectBanner();
    SceneLoading::load(ComingScene, SceneLoadMode::InBackground);
}

engine::Routine ZV_SplashManger::showadsRoutine() {
    co_await engine::waitGameTime(4.0);
    if (AdsManager::instance) AdsManager::instance->ShowAppOpenAd();
    co_await engine::waitGameTime(1.0);
    if (auto* ads = AdsManager::instance.get()) {
        ads->ShowBannerAdRight();
        ads->HideBannerAdLeft();
        ads->ShowRectBanner();
    }
}

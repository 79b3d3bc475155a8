/*
 * Turns the combined active state of the watched objects into show and hide calls on the ads
 * manager, made only when that state changes.
 */
#include "game/ads/medium_rect_listener.h"

#include "engine/core/scene_object.h"
#include "game/ads/ads_manager.h"

void MediumRectListener::UpdateAdsState() {
    bool anyActive = false;
    for (auto& w : watchedObjects)
        if (w && w->activeInHierarchy()) anyActive = true;
    // The per-frame call ends here unless the answer flipped. _lastAnyActive starts false, so a
    // first check with nothing visible sends no hide.
    if (anyActive == _lastAnyActive) return;
    _lastAnyActive = anyActive;
    if (!AdsManager::instance) return;
    if (anyActive)
        AdsManager::instance->ShowRectBanner();
    else
        AdsManager::instance->HideRectBanner();
}

void MediumRectListener::showInterstitial() {
    if (AdsManager::instance) AdsManager::instance->ShowInterstitialAd();
}

const engine::OperationTable& MediumRectListener::operations() const {
    static const engine::OperationTable t =
        engine::OperationTable::of<MediumRectListener>()
            .add("UpdateAdsState", &MediumRectListener::UpdateAdsState)
            .add("showInterstitial", &MediumRectListener::showInterstitial);
    return t;
}

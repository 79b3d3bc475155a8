/*
 * Asks the ads manager for the rectangle banner on activation, and hides the banner view directly
 * on deactivation.
 */
#include "game/ads/on_bike_selection.h"

#include "game/ads/ads_manager.h"

void OnBikeSelection::onActivate() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowRectBanner();
}

void OnBikeSelection::onDeactivate() {
    AdsManager* ads = AdsManager::instance.get();
    if (ads && ads->rectBanner()) ads->rectBanner()->hide();
}

/*
 * Returns the engine's installed service or, on first use, builds a house SDK from the settings
 * and registers it.
 */
#include "engine/services/ads_service.h"

#include "engine/services/house_ads_sdk.h"

namespace engine {

AdsService& AdsService::of(Engine& engine) {
    if (auto* s = engine.system<AdsService>()) return *s;
    auto config = ads::HouseAdsConfig::fromSettings(engine.settings());
    return engine.addSystem<AdsService>(std::make_unique<ads::HouseAdsSdk>(config));
}

}  // namespace engine

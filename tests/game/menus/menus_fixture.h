#pragma once
// Screens built by hand around the menu controllers, with the real ad manager over the house
// advertising backend (quick loads, a short rewarded video) when a test asks for one. Every
// scene of the catalogue is registered as an empty screen, so hand-overs load real entries.
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/device.h"
#include "engine/services/ads_service.h"
#include "engine/services/analytics.h"
#include "engine/services/house_ads_sdk.h"
#include "game/ads/ads_manager.h"
#include "game/level/scenes.h"
#include "game/progress/jn_hidden_data.h"
#include "game/progress/zv_mange_music.h"
#include "test_world.h"

namespace courier::test {

class MenusTest : public TestWorld {
  protected:
    MenusTest() {
        for (Scenes s : kAllScenes)
            engine.catalogue().add(std::string(sceneName(s)),
                                   [](engine::Scene& scene) { scene.create("Empty"); });
        engine::platform::setSystemMemoryOverride(4096);
    }

    // The ad manager and its backend, in the persistent set; loads finish after 0.2 s.
    AdsManager& addAds(std::set<engine::ads::Format> failLoads = {},
                       std::set<engine::ads::Format> failShows = {}) {
        engine::ads::HouseAdsConfig config;
        config.loadDelay = 0.2;
        config.rewardedSeconds = 3.0;
        config.closeAfterSeconds = 1.0;
        config.failLoads = std::move(failLoads);
        config.failShows = std::move(failShows);
        sdk = &static_cast<engine::ads::HouseAdsSdk&>(
            engine.addSystem<engine::AdsService>(std::make_unique<engine::ads::HouseAdsSdk>(config)).sdk());
        analytics();
        engine.build([&](engine::Scene& s) { ads = &s.create("AdsManager").addComponent<AdsManager>(); });
        stepSeconds(0.5);  // started, and the first loads are in
        return *ads;
    }
    engine::Analytics& analytics() { return engine::Analytics::of(engine); }
    // Event names recorded so far, in order (collection is switched on to read them).
    std::vector<std::string> events() {
        analytics().setCollectionEnabled(true);
        std::vector<std::string> names;
        for (const std::string& line : analytics().written())
            names.push_back(nlohmann::json::parse(line).at("name").get<std::string>());
        return names;
    }
    bool hasEvent(const std::string& name) {
        for (auto& e : events())
            if (e == name) return true;
        return false;
    }
    std::string scene() { return engine.activeScene().name(); }
    JN_HiddenData& data() { return JN_HiddenData::instance; }

    engine::ads::HouseAdsSdk* sdk = nullptr;
    AdsManager* ads = nullptr;
};

}  // namespace courier::test

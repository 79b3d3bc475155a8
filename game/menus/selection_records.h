#pragma once
// The records the rider and bike selection screen is configured with: one per rider, one per
// bike, and the screen's interface objects. Name and the last two interface fields are additions
// of this game: the item's name on screen, its place in the roster, and the line that says why a
// video unlocked nothing.
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/render/texture.h"

namespace engine {
class Image;
class Button;
class Text;
}  // namespace engine

struct PlayerAttributes {
    int playerID = 0;
    engine::Ref<engine::SceneObject> PlayerObject;
    engine::TexturePtr PlayerImage;
    int Speed = 0;
    int Health = 0;
    int Acceleration = 0;
    bool Locked = false;  // rebuilt from the store on every display refresh
    bool UnlockThroughWatchVideo = false;
    bool UnlockThroughCoins = false;
    int CoinsPrice = 0;
    std::string Name;
};

struct BikeAttributes {
    int bikeID = 0;
    engine::Ref<engine::SceneObject> BikeObject;
    engine::TexturePtr BikeImage;
    int Speed = 0;
    int Handling = 0;
    int Acceleration = 0;
    bool Locked = false;   // rebuilt from the store on every display refresh
    bool DailyRR = false;  // the daily-reward bike: shows the daily-reward lock image
    bool UnlockThroughWatchVideo = false;
    bool UnlockThroughCoins = false;
    int CoinsPrice = 0;
    std::string Name;
};

struct Selection_Elements {
    engine::Ref<engine::SceneObject> LoadingScreen;
    // For riders the middle bar shows Health.
    engine::Ref<engine::Image> Speed_Bar;
    engine::Ref<engine::Image> Handling_Bar;
    engine::Ref<engine::Image> Acceleration_Bar;
    engine::Ref<engine::Button> PlayBtn;
    engine::Ref<engine::SceneObject> BuyButton;
    engine::Ref<engine::Button> PurchaseThoughVideoAd;
    engine::Ref<engine::Text> playerPrice;
    engine::Ref<engine::SceneObject> priceObject;
    engine::Ref<engine::SceneObject> InfuCash;
    engine::Ref<engine::SceneObject> DailyRewardLockImage;
    engine::Ref<engine::Image> ShowPlayerImage;
    engine::Ref<engine::SceneObject> RewardBox;
    // Optional: the shown item's name, its place as "2 / 5", and the notice for a video that
    // unlocked nothing (activated with the reason, hidden again on the next refresh).
    engine::Ref<engine::Text> ItemName;
    engine::Ref<engine::Text> ItemCounter;
    engine::Ref<engine::Text> VideoNotice;
};

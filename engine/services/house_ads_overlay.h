#pragma once
// Draws the house advertisements of the desktop backend in the game window, over every other
// canvas: banners as small panels in their corners, and full-screen interstitial, rewarded and
// app-open panels with a countdown and a close button ("HouseAdClose"). Its objects live in the
// persistent set, so an advertisement stays up across a scene change until it is closed.
// With another advertising backend, or none, it shows nothing.
#include <array>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

class Button;
class Image;
class Text;

namespace ads {
class HouseAdsSdk;
}

class HouseAdsOverlay final : public EngineSystem {
  public:
    static constexpr const char* kCloseButton = "HouseAdClose";
    static constexpr int kSortOrder = 1000;
    // Banner sizes in canvas units (1920x1080 reference): the standard banner and the medium
    // rectangle, kept small enough to leave the screens' controls clear.
    static constexpr float kBannerWidth = 468.0f, kBannerHeight = 72.0f;
    static constexpr float kRectWidth = 336.0f, kRectHeight = 280.0f;

    // Adds the overlay to the engine unless it has one.
    static HouseAdsOverlay& install(Engine& engine);

    // After behaviours' frames, so what they asked for this frame is drawn this frame.
    SystemOrder order() const override { return SystemOrder::AdsOverlay; }
    void afterFrame(Engine& engine, float dt) override;

    // The root of the overlay's UI, once built (null before the first frame with the house backend).
    SceneObject* root() const { return root_.get(); }
    // A full-screen advertisement is on screen.
    bool fullScreenShown() const;
    // The close button of the full-screen panel, or null.
    Button* closeButton() const { return close_.get(); }

  private:
    struct BannerSlot {
        Ref<SceneObject> panel;
        Ref<Image> background;
        Ref<Text> title;
        Ref<Text> line;
        std::string unit;
    };
    void build(Engine& engine);
    void syncBanners(ads::HouseAdsSdk& sdk);
    void syncFullScreen(ads::HouseAdsSdk& sdk);
    static ads::HouseAdsSdk* houseSdk(Engine& engine);

    Ref<SceneObject> root_;
    std::array<BannerSlot, 3> banners_;  // by BannerPosition
    Ref<SceneObject> full_;
    Ref<Image> fullCard_;
    Ref<Text> fullTag_, fullTitle_, fullBody_, fullCountdown_;
    Ref<Image> rewardBar_;
    Ref<SceneObject> rewardTrack_;
    Ref<SceneObject> fullCta_;
    Ref<Button> close_;
    Ref<Text> closeLabel_;
};

}  // namespace engine

// "ZV_Splash": the game's name on the night-blue backdrop with a parcel badge, and a bar that
// fills while the menu is on its way. The persistent managers are made here first.
#include "content/city/city_builder.h"
#include "content/scenes/persistent_managers.h"
#include "content/scenes/scene_builders.h"
#include "content/ui/menu_style.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/menus/zv_splash_manger.h"

namespace courier::content {

void buildSplash(engine::Scene& s) {
    using engine::TextAnchor;
    using engine::UiPlace;
    using namespace menu;
    addPersistentManagers(s);
    // While the splash shows, so the first ride's scene switch need not build them.
    keepCityColliders(s.engine());
    auto& canvas = engine::createCanvas(s, "Canvas").object();
    backdrop(s, canvas);

    // A parcel: a box with a strap across it, above the name; the three grow as one with the text.
    auto& brand = group(s, canvas, "Brand", centred({1400, 420}, {0, 40}));
    auto& parcel = panel(s, brand, "Parcel", centred({160, 140}, {0, 170}), {0.80f, 0.56f, 0.30f, 1.0f}, 20);
    parcel.raycastTarget = false;
    auto& strap = panel(s, parcel.object(), "Strap", centred({160, 30}), palette::primary, 4);
    strap.raycastTarget = false;
    auto& strapV = panel(s, parcel.object(), "StrapV", centred({30, 140}), palette::primary, 4);
    strapV.raycastTarget = false;

    auto& name = label(s, brand, "Logo", centred({1400, 200}, {0, 10}), "COURIER", 160,
                       TextAnchor::MiddleCenter, palette::text, true);
    name.wrap = false;
    label(s, brand, "Tagline", centred({1400, 70}, {0, -125}), "Deliveries across the city", 50,
          TextAnchor::MiddleCenter, palette::primary);

    auto& track = panel(s, canvas, "ProgressTrack", UiPlace::at({0.5f, 0.0f}, {720, 22}, {0, 150}),
                        palette::barTrack, 11);
    track.raycastTarget = false;
    auto& fill = panel(s, track.object(), "ProgressFill", UiPlace::fill(), palette::primary, 11);
    fill.sprite = roundedSprite({720, 22}, 11);
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    fill.raycastTarget = false;
    label(s, canvas, "LoadingText", UiPlace::at({0.5f, 0.0f}, {900, 60}, {0, 70}), "Loading the city...", 38,
          TextAnchor::MiddleCenter, palette::quietText);

    auto& splash = s.create("SplashManager").addComponent<ZV_SplashManger>();
    splash.LoadTime_ = float(kSplashLoadTime);
    splash.ComingScene = Scenes::ZV_GameMenu;
    splash.ProgressFill = &fill;
}

}  // namespace courier::content

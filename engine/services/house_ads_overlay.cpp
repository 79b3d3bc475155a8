/*
 * Shows the house advertisements with the engine's own UI objects, polling the house SDK after
 * each frame. The first frame that finds that SDK builds the canvas, with its panels hidden, and
 * keeps it across scene loads; later frames switch the panels on and off and update what they
 * show. Banners and the full-screen panel are synced separately from the SDK's state, and the
 * close button is the one path back, asking the SDK to close what it shows. The kept UI pointers
 * stay null until that build.
 */
#include "engine/services/house_ads_overlay.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/services/ads_service.h"
#include "engine/services/house_ads_sdk.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"

namespace engine {
namespace {

using ads::BannerPosition;
using ads::Format;

// What the house advertisements promote: the studio's other games.
struct Campaign {
    const char* title;
    const char* line;
    const char* shortLine;  // for the small top banners, where the full line would shrink past reading
    glm::vec4 color;
};
constexpr Campaign kCampaigns[] = {
    {"Courier: Night Shift",
     "Deliver across a city that never sleeps",
     "A city that never sleeps",
     {0.93f, 0.42f, 0.16f, 1.0f}},
    {"Courier: Harbour Run",
     "Ferries, cranes and tight deadlines",
     "Tight harbour deadlines",
     {0.10f, 0.55f, 0.62f, 1.0f}},
    {"Courier: Sky Post",
     "Mail by balloon over the rooftops",
     "Mail by balloon",
     {0.52f, 0.34f, 0.78f, 1.0f}},
    {"Courier: Market Day",
     "Fresh produce, narrow streets",
     "Fresh produce, fast",
     {0.22f, 0.62f, 0.30f, 1.0f}},
};

// Picks by hash, so within a run the same unit and salt give the same campaign, and the salt
// shifts the choice by whole entries. With four campaigns, a hash whose remainder is 3 gives entry
// 3 for salt 0, entry 0 for salt 1 and entry 1 for salt 2. The table's size is the modulus, so
// adding an entry reshuffles the picks.
const Campaign& campaignFor(const std::string& unit, int salt) {
    const size_t n = std::size(kCampaigns);
    return kCampaigns[(std::hash<std::string>{}(unit) + size_t(salt)) % n];
}

glm::vec4 darker(glm::vec4 c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Offsets count y upwards, so the top corners need a negative y margin to move inwards, and the
// right one a negative x.
UiPlace corner(BannerPosition p, glm::vec2 size) {
    const float margin = 12.0f;
    switch (p) {
        case BannerPosition::TopLeft:
            return UiPlace::at({0, 1}, size, {margin, -margin});
        case BannerPosition::TopRight:
            return UiPlace::at({1, 1}, size, {-margin, -margin});
        case BannerPosition::BottomLeft:
            return UiPlace::at({0, 0}, size, {margin, margin});
    }
    return UiPlace::at({0, 1}, size);
}

// The pivot is the middle, so offset runs from the parent's centre to the centre of the new rect:
// a height of 60 at y -300 covers -330 to -270, inside a card 760 high that ends at -380.
UiPlace centred(glm::vec2 size, glm::vec2 offset = {0, 0}) {
    UiPlace p = UiPlace::at({0.5f, 0.5f}, size, offset);
    p.pivot = {0.5f, 0.5f};
    return p;
}

Text& label(Scene& s, SceneObject& parent, const char* name, const UiPlace& place, const std::string& text,
            float size, TextAnchor anchor, glm::vec4 color = glm::vec4(1.0f)) {
    Text& t = createText(s, parent, name, place, text, size, anchor, color);
    // Text too long for its place may shrink, but to no less than 60% of the asked size: 30 can
    // fall to 18.
    t.bestFit = true;
    t.bestFitMinSize = size * 0.6f;
    t.bestFitMaxSize = size;
    return t;
}

// A small "Ad" badge, as every advertisement carries.
void badge(Scene& s, SceneObject& parent, glm::vec2 anchor, glm::vec2 offset) {
    auto& b =
        createImage(s, parent, "AdBadge", UiPlace::at(anchor, {52, 30}, offset), {1.0f, 0.85f, 0.2f, 1.0f});
    b.raycastTarget = false;
    createText(s, b.object(), "AdBadgeText", UiPlace::fill(), "Ad", 22.0f, TextAnchor::MiddleCenter,
               {0.1f, 0.1f, 0.1f, 1.0f})
        .fontStyle = FontStyle::Bold;
}

}  // namespace

// Repeated calls return the system already added, so calling this twice does not stack two
// overlays.
HouseAdsOverlay& HouseAdsOverlay::install(Engine& engine) {
    if (auto* o = engine.system<HouseAdsOverlay>()) return *o;
    return engine.addSystem<HouseAdsOverlay>();
}

// Null both when the engine has no ads service and when the service holds another backend, so
// callers must check. It never installs a service itself.
ads::HouseAdsSdk* HouseAdsOverlay::houseSdk(Engine& engine) {
    auto* service = engine.system<AdsService>();
    return service ? dynamic_cast<ads::HouseAdsSdk*>(&service->sdk()) : nullptr;
}

// Both flags are tested because hiding the root leaves the panel's own flag as it was. The answer
// is that of the last sync, and false before the build.
bool HouseAdsOverlay::fullScreenShown() const {
    return full_ && full_->activeSelf() && root_ && root_->activeSelf();
}

// Fills the member pointers that the sync methods use on later frames. They must stay valid after
// a scene change, which is why the root is kept across loads at the end.
void HouseAdsOverlay::build(Engine& engine) {
    Scene& s = engine.activeScene();
    Canvas& canvas = createCanvas(s, "HouseAdsOverlay", kSortOrder);
    SceneObject& root = canvas.object();
    root_ = &root;

    // Banners: a coloured strip with a title, a line and an install pill. They only show; a tap
    // on them goes to whatever lies beneath, so no control of the game is ever swallowed.
    const BannerPosition positions[] = {BannerPosition::TopLeft, BannerPosition::TopRight,
                                        BannerPosition::BottomLeft};
    for (BannerPosition p : positions) {
        const bool rect = p == BannerPosition::BottomLeft;
        const glm::vec2 size =
            rect ? glm::vec2(kRectWidth, kRectHeight) : glm::vec2(kBannerWidth, kBannerHeight);
        // The enum value is the slot index; syncBanners relies on the same mapping.
        BannerSlot& slot = banners_[size_t(p)];
        auto& bg = createImage(s, root,
                               rect ? "HouseRectBanner"
                                    : (p == BannerPosition::TopLeft ? "HouseBannerLeft" : "HouseBannerRight"),
                               corner(p, size), {0.2f, 0.2f, 0.2f, 1.0f});
        bg.raycastTarget = false;
        slot.panel = &bg.object();
        slot.background = &bg;
        if (rect) {
            auto& art =
                createImage(s, bg.object(), "Art", UiPlace::at({0.5f, 1.0f}, {size.x - 24, 118}, {0, -12}),
                            {1, 1, 1, 0.18f});
            art.raycastTarget = false;
            slot.title =
                &label(s, art.object(), "Title", UiPlace::fill(), "", 34.0f, TextAnchor::MiddleCenter);
            slot.line =
                &label(s, bg.object(), "Line", UiPlace::at({0.5f, 1.0f}, {size.x - 32, 76}, {0, -138}), "",
                       26.0f, TextAnchor::MiddleCenter, {1, 1, 1, 0.92f});
            auto& pill = createImage(s, bg.object(), "Install", UiPlace::at({0.5f, 0.0f}, {200, 44}, {0, 14}),
                                     {1, 1, 1, 1});
            pill.raycastTarget = false;
            createText(s, pill.object(), "InstallText", UiPlace::fill(), "Play free", 26.0f,
                       TextAnchor::MiddleCenter, {0.1f, 0.1f, 0.1f, 1})
                .fontStyle = FontStyle::Bold;
            badge(s, bg.object(), {0, 1}, {8, -8});
        } else {
            // The text leaves 190 of the width free: 70 on the left, past the badge (10 + 52), and
            // on the right the pill's 104 plus its margin of 12, with 4 to spare.
            slot.title =
                &label(s, bg.object(), "Title", UiPlace::at({0.0f, 1.0f}, {size.x - 190, 38}, {70, -6}), "",
                       30.0f, TextAnchor::MiddleLeft);
            slot.line = &label(s, bg.object(), "Line", UiPlace::at({0.0f, 0.0f}, {size.x - 190, 30}, {70, 6}),
                               "", 22.0f, TextAnchor::MiddleLeft, {1, 1, 1, 0.9f});
            auto& pill = createImage(s, bg.object(), "Install",
                                     UiPlace::at({1.0f, 0.5f}, {104, 44}, {-12, 0}), {1, 1, 1, 1});
            pill.raycastTarget = false;
            createText(s, pill.object(), "InstallText", UiPlace::fill(), "Play", 26.0f,
                       TextAnchor::MiddleCenter, {0.1f, 0.1f, 0.1f, 1})
                .fontStyle = FontStyle::Bold;
            badge(s, bg.object(), {0, 0.5f}, {10, 0});
        }
        if (slot.title) slot.title->fontStyle = FontStyle::Bold;
        bg.object().setActive(false);
    }

    // The full-screen panel dims and blocks everything under it; only its close button acts.
    auto& dim = createImage(s, root, "HouseAdFullScreen", UiPlace::fill(), {0.0f, 0.0f, 0.0f, 0.88f});
    full_ = &dim.object();
    auto& card = createImage(s, dim.object(), "HouseAdCard", centred({1180, 760}), {0.2f, 0.2f, 0.2f, 1});
    card.raycastTarget = false;
    fullCard_ = &card;
    auto& tag = createText(s, card.object(), "HouseAdTag", UiPlace::at({0, 1}, {520, 50}, {30, -24}),
                           "Advertisement", 30.0f, TextAnchor::MiddleLeft, {1, 1, 1, 0.85f});
    fullTag_ = &tag;
    auto& art = createImage(s, card.object(), "HouseAdArt", centred({1060, 300}, {0, 90}), {1, 1, 1, 0.16f});
    art.raycastTarget = false;
    fullTitle_ =
        &label(s, art.object(), "HouseAdTitle", UiPlace::fill(), "", 84.0f, TextAnchor::MiddleCenter);
    fullTitle_->fontStyle = FontStyle::Bold;
    fullBody_ = &label(s, card.object(), "HouseAdBody", centred({1060, 70}, {0, -120}), "", 44.0f,
                       TextAnchor::MiddleCenter);
    auto& track =
        createImage(s, card.object(), "HouseAdRewardTrack", centred({700, 26}, {0, -205}), {0, 0, 0, 0.35f});
    track.raycastTarget = false;
    rewardTrack_ = &track.object();
    auto& bar = createImage(s, track.object(), "HouseAdRewardBar", UiPlace::fill(), {1.0f, 0.85f, 0.2f, 1});
    bar.raycastTarget = false;
    bar.fillMethod = Image::FillMethod::Horizontal;
    rewardBar_ = &bar;
    // The call to action of an interstitial; a rewarded video shows its progress there instead.
    auto& cta =
        createImage(s, card.object(), "HouseAdCallToAction", centred({380, 76}, {0, -205}), {1, 1, 1, 1});
    cta.raycastTarget = false;
    createText(s, cta.object(), "HouseAdCallToActionText", UiPlace::fill(), "Play free", 38.0f,
               TextAnchor::MiddleCenter, {0.1f, 0.1f, 0.1f, 1})
        .fontStyle = FontStyle::Bold;
    fullCta_ = &cta.object();
    fullCountdown_ = &label(s, card.object(), "HouseAdCountdown", centred({1060, 60}, {0, -300}), "", 40.0f,
                            TextAnchor::MiddleCenter, {1, 1, 1, 0.95f});
    auto& close = createButton(s, card.object(), kCloseButton, UiPlace::at({1, 1}, {260, 76}, {-20, -16}),
                               "Close", {1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 1});
    close_ = &close;
    closeLabel_ = close.object().getComponentInChildren<Text>();
    if (closeLabel_) {
        closeLabel_->fontStyle = FontStyle::Bold;
        // The label varies from "Close" to "Skip - no reward"; kept on one line, the longer ones
        // must shrink to fit, down to 22.
        closeLabel_->wrap = false;
        closeLabel_->fontSize = 34.0f;
        closeLabel_->bestFit = true;
        closeLabel_->bestFitMinSize = 22.0f;
        closeLabel_->bestFitMaxSize = 34.0f;
    }
    Engine* e = &engine;
    // Looks the SDK up at each click instead of holding a pointer that could go stale, and asks
    // canClose again because the button's state is only as fresh as the last sync. The captured
    // engine must outlive the button.
    close.onClick.subscribe([e] {
        auto* sdk = houseSdk(*e);
        if (sdk && sdk->canClose()) sdk->closeShowing();
    });
    dim.object().setActive(false);
    // Once whole: every object below the root moves to the persistent set with it.
    engine.keepAcrossLoads(root);
}

void HouseAdsOverlay::afterFrame(Engine& engine, float) {
    ads::HouseAdsSdk* sdk = houseSdk(engine);
    // Without a house SDK everything is hidden but the objects stay, so its return needs no
    // rebuild.
    if (!sdk) {
        if (root_) root_->setActive(false);
        return;
    }
    if (!root_) build(engine);
    if (!root_) return;
    root_->setActive(true);
    syncBanners(*sdk);
    syncFullScreen(*sdk);
}

void HouseAdsOverlay::syncBanners(ads::HouseAdsSdk& sdk) {
    std::array<std::shared_ptr<ads::BannerView>, 3> shown;
    // The latest visible banner in each corner is the one on top.
    for (auto& b : sdk.banners())
        if (b->isVisible()) shown[size_t(b->position())] = b;
    for (size_t i = 0; i < banners_.size(); ++i) {
        BannerSlot& slot = banners_[i];
        if (!slot.panel) continue;
        const bool on = shown[i] != nullptr;
        slot.panel->setActive(on);
        // Colour and texts are set only when the slot's unit changes. The unit is remembered while
        // the slot is hidden, so a banner that comes back with the same id keeps what it had.
        if (!on || shown[i]->unitId() == slot.unit) continue;
        slot.unit = shown[i]->unitId();
        // The slot index as salt gives one unit different campaigns in different corners.
        const Campaign& c = campaignFor(slot.unit, int(i));
        if (slot.background) slot.background->color = c.color;
        if (slot.title) slot.title->setText(c.title);
        const bool small = i != size_t(BannerPosition::BottomLeft);
        if (slot.line) slot.line->setText(small ? c.shortLine : c.line);
    }
}

void HouseAdsOverlay::syncFullScreen(ads::HouseAdsSdk& sdk) {
    const ads::HouseAdsSdk::Showing* s = sdk.showing();
    if (full_) full_->setActive(s != nullptr);
    if (!s) return;
    // Here the format is the salt, so one unit shown as interstitial (2) and as rewarded (3) gets
    // neighbouring campaigns.
    const Campaign& c = campaignFor(s->unitId, int(s->format));
    if (fullCard_) fullCard_->color = darker(c.color, 0.85f);
    if (fullTitle_) fullTitle_->setText(c.title);
    if (fullBody_) fullBody_->setText(c.line);
    const bool rewarded = s->format == Format::Rewarded;
    if (rewardTrack_) rewardTrack_->setActive(rewarded);
    if (fullCta_) fullCta_->setActive(!rewarded);
    // The SDK alone decides when closing is allowed; the countdowns below are for display.
    const bool closable = sdk.canClose();
    std::string countdown, closeText;
    if (rewarded) {
        const double total = std::max(0.0, sdk.config().rewardedSeconds);
        // With 10 seconds in total and 3.2 elapsed, 6.8 are left: the text rounds up to 7 and the
        // bar stands at 0.32.
        const double left = std::max(0.0, total - s->elapsed);
        // A total of zero shows a full bar and avoids the division.
        if (rewardBar_)
            rewardBar_->fillAmount = total > 0 ? float(std::clamp(s->elapsed / total, 0.0, 1.0)) : 1.0f;
        // Follows the SDK's flag, not the clock, so the text promises the reward only once it is
        // earned.
        if (s->rewardEarned) {
            countdown = "Reward earned! Close the video to collect it.";
            closeText = "Close";
        } else {
            countdown = "Reward in " + std::to_string(int(std::ceil(left))) + " s";
            closeText = "Skip - no reward";
        }
        if (fullTag_) fullTag_->setText("Rewarded video");
    } else {
        // Floored at zero, so a late close never shows a negative count. Rounded up for display: 5
        // seconds with 1.4 elapsed leave 3.6, shown as 4.
        const double left = std::max(0.0, sdk.config().closeAfterSeconds - s->elapsed);
        // The app-open card shows on launch, the first one included, so it greets no one "back".
        const bool appOpen = s->format == Format::AppOpen;
        countdown = closable ? (appOpen ? "The game is ready" : "You can close this now")
                             : "You can close this in " + std::to_string(int(std::ceil(left))) + " s";
        closeText = closable ? (appOpen ? "Continue  X" : "Close  X")
                             : "Close in " + std::to_string(int(std::ceil(left)));
        // The panel is shared, so the tag is set back in case a rewarded video changed it.
        if (fullTag_) fullTag_->setText("Advertisement");
    }
    if (fullCountdown_) fullCountdown_->setText(countdown);
    if (closeLabel_) closeLabel_->setText(closeText);
    if (close_) close_->setInteractable(closable);
}

}  // namespace engine

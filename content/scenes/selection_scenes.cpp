// "ZV_SelectPlayers" and "ZV_SelectBike": the roster on a turntable at the left with arrows and
// the item's name under it, a card at the right with the three stat bars and either Play or the
// price with the unlock controls; dialogues for too little cash and for a video unlock.
#include <string>

#include "content/hud/hide_while_paused.h"
#include "content/models/rider.h"
#include "content/models/selection_roster.h"
#include "content/scenes/menu_showpieces.h"
#include "content/scenes/persistent_managers.h"
#include "content/scenes/scene_builders.h"
#include "content/ui/menu_style.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/medium_rect_listener.h"
#include "game/ads/on_bike_selection.h"
#include "game/level/scene_loading.h"
#include "game/menus/zv_select_players.h"

namespace courier::content {

namespace {

using engine::TextAnchor;
using engine::UiPlace;
using namespace menu;

constexpr glm::vec2 kCardSize{640.0f, 740.0f};
constexpr float kCardRight = 70.0f;

UiPlace bottomCentre(glm::vec2 size, float y, float x = 0.0f) {
    UiPlace p = UiPlace::at({0.5f, 0.0f}, size, {x, y});
    p.pivot = {0.5f, 0.0f};
    return p;
}

void closeOnClick(engine::Button& b, engine::SceneObject& dialogue, ZV_SelectPlayers& screen) {
    engine::Ref<engine::SceneObject> d(&dialogue);
    onClick(b, screen, "StartMusic");
    b.onClick.subscribe([d] {
        if (d) d->setActive(false);
    });
}

struct SelectionSetup {
    bool bikes;
    const char* title;
    const char* middleStat;
    const char* tip;
};

void buildSelection(engine::Scene& s, const SelectionSetup& setup) {
    addPersistentManagers(s);
    Stage stage = setup.bikes ? buildStage(s, {0.0f, 0.75f, 0.0f}, 5.6f, 1.3f, 1.35f)
                              : buildStage(s, {0.0f, 1.0f, 0.0f}, 5.5f, 0.6f, 1.3f);

    auto& canvas = engine::createCanvas(s, "Canvas").object();
    auto& screen = s.create("Screen").addComponent<ZV_SelectPlayers>();
    screen.IsPlayer = !setup.bikes;
    screen.IsBike = setup.bikes;
    screen.PreviousScene = setup.bikes ? Scenes::ZV_SelectPlayers : Scenes::ZV_GameMenu;
    screen.NextScene = setup.bikes ? Scenes::ZV_MissionSelectionData : Scenes::ZV_SelectBike;
    screen.Delay = float(HandOverTimes::selectionBack);

    Header h = header(s, canvas, setup.title, "BackButton");
    onClick(*h.back, screen, "BackBtn");

    // Browsing: arrows either side of the showpiece, its name and place under it.
    // Grown, both arrows sit together at the left, the name above them under the header.
    auto& arrows = group(s, canvas, "Arrows", UiPlace::at({0.0f, 0.5f}, {300, 150}, {40, -20}));
    auto& prev = button(s, arrows, "PreviousItemButton", UiPlace::at({0.0f, 0.5f}, {120, 150}), "<",
                        palette::secondary, 80);
    // The card at the right, in a column below the header that scrolls where the card, grown with
    // the text, is taller than the screen; the Next arrow stays just left of it.
    auto& column = scrollFrame(s, canvas, "InfoColumn", UiPlace::fill());
    {
        auto* rt = column.getComponent<engine::RectTransform>();
        rt->setAnchors({1.0f, 0.0f}, {1.0f, 1.0f});
        rt->pivot = {1.0f, 0.5f};
        rt->setOffsets({-(kCardRight + kCardSize.x), 30.0f}, {-kCardRight, -(kBannerZone.y + 12.0f)});
        auto& below = column.addComponent<KeepBelow>();
        below.above = h.row->getComponent<engine::RectTransform>();
        below.top = kBannerZone.y + 12.0f;
        below.when = [](glm::vec2, float k) { return k > 1.0f; };
    }
    // Level with the Previous arrow: the column's middle lies half its bottom and top margins
    // below the canvas's.
    const float columnMiddle = (30.0f - (kBannerZone.y + 12.0f)) * 0.5f;
    auto& next =
        button(s, column, "NextItemButton", UiPlace::at({0.0f, 0.5f}, {120, 150}, {-40, -20 - columnMiddle}),
               ">", palette::secondary, 80);
    next.object().getComponent<engine::RectTransform>()->pivot = {1.0f, 0.5f};
    const float nextX = -(kCardRight + kCardSize.x + 40.0f + 120.0f);
    onClick(prev, screen, "PreviousItem");
    onClick(next, screen, "NextItem");
    auto& plate = engine::createPanel(s, canvas, "NamePlate", UiPlace::fill());
    auto* plateRt = plate.getComponent<engine::RectTransform>();
    plateRt->setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    plateRt->pivot = {0.5f, 0.0f};
    // Right of the rectangle banner's corner, which the dialogues show.
    plateRt->setOffsets({kRectZone.x + 20.0f, 40.0f}, {nextX - 20.0f, 190.0f});
    // Grown, it keeps clear of the Next arrow, which moves left as the card grows.
    auto& clear = plate.addComponent<KeepLeftOf>();
    clear.beside = next.object().getComponent<engine::RectTransform>();
    clear.besideGrown = column.getComponent<engine::RectTransform>();
    auto& arrange = canvas.addComponent<Arrangements>();
    arrange.compact = [](glm::vec2, float k) { return k > 1.0f; };
    arrange.add(next.object(), UiPlace::at({0.0f, 0.5f}, {120, 150}, {160, 0}), &arrows);
    // Grown, the name goes under the showpiece across the width the card leaves, off the model.
    arrange.add(plate, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 12.0f}, {-64.0f, 160.0f});
    auto& name =
        label(s, plate, "ItemName", UiPlace::fill(), "", 72, TextAnchor::MiddleCenter, palette::text, true);
    {
        auto* rt = name.object().getComponent<engine::RectTransform>();
        rt->setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rt->setOffsets({0.0f, -90.0f}, {0.0f, 0.0f});
    }
    name.wrap = false;
    name.bestFit = true;
    name.bestFitMinSize = 40;
    name.bestFitMaxSize = 64;
    auto& counter = label(s, plate, "ItemCounter", UiPlace::at({0.5f, 0.0f}, {400, 50}), "", 38,
                          TextAnchor::MiddleCenter, palette::quietText);
    counter.object().getComponent<engine::RectTransform>()->pivot = {0.5f, 0.0f};

    // The card at the right.
    auto& card = panel(s, scrollViewport(column), "InfoCard", centred(kCardSize), palette::card, 32);
    scrollContent(column, card.object());
    card.raycastTarget = false;
    const float barWidth = kCardSize.x - 100.0f;
    auto& speed = statBar(s, card.object(), "Speed_Bar", "Speed", -36, barWidth);
    auto& middle = statBar(s, card.object(), "Handling_Bar", setup.middleStat, -140, barWidth);
    auto& accel = statBar(s, card.object(), "Acceleration_Bar", "Acceleration", -244, barWidth);
    auto& line = panel(s, card.object(), "Divider", UiPlace::at({0.5f, 1.0f}, {barWidth, 4}, {0, -356}),
                       palette::cardLine, 2);
    line.raycastTarget = false;

    // Locked: the price and the unlock controls. Unlocked: Play.
    auto& price = engine::createPanel(s, card.object(), "priceObject",
                                      UiPlace::at({0.5f, 1.0f}, {barWidth, 90}, {0, -380}));
    price.getComponent<engine::RectTransform>()->pivot = {0.5f, 1.0f};
    auto& lock = engine::createImage(s, price, "LockIcon", UiPlace::at({0.0f, 0.5f}, {70, 70}),
                                     palette::quietText, padlockSprite());
    lock.raycastTarget = false;
    label(s, price, "LockedText", UiPlace::at({0.0f, 0.5f}, {300, 80}, {90, 0}), "Locked", 48,
          TextAnchor::MiddleLeft, palette::quietText, true);
    auto& coin =
        panel(s, price, "Coin", UiPlace::at({1.0f, 0.5f}, {60, 60}, {-230, 0}), palette::primary, 30);
    coin.raycastTarget = false;
    label(s, coin.object(), "CoinSign", UiPlace::fill(), "$", 40, TextAnchor::MiddleCenter, palette::darkText,
          true);
    auto& amount = label(s, price, "playerPrice", UiPlace::at({1.0f, 0.5f}, {210, 80}), "0", 56,
                         TextAnchor::MiddleRight, palette::cash, true);

    auto& buy = button(s, card.object(), "BuyButton", bottomCentre({290, 110}, 40, -155), "Buy",
                       palette::primary, 52);
    auto& videoButton = button(s, card.object(), "VideoButton", bottomCentre({290, 110}, 40, 155),
                               "Watch video", palette::video, 40);
    auto& play =
        button(s, card.object(), "PlayButton", bottomCentre({600, 140}, 40), "PLAY", palette::primary, 76);
    // Where a locked item shows its price, an owned one says so; it lives on Play, which shows
    // exactly when the item can be ridden.
    auto& owned = engine::createPanel(s, play.object(), "OwnedRow",
                                      UiPlace::at({0.5f, 1.0f}, {barWidth, 90}, {0, 135}));
    auto& ownedText =
        label(s, owned, "OwnedText", UiPlace::fill(), setup.bikes ? "Yours to ride" : "Ready to ride", 44,
              TextAnchor::MiddleCenter, palette::cash, true);
    ownedText.raycastTarget = false;
    ownedText.wrap = false;
    onClick(buy, screen, setup.bikes ? "BuyBike" : "buyPlayer");
    onClick(videoButton, screen, setup.bikes ? "PurchaseBikeThroughVideoAd" : "PurchaseThoughVideoAd");
    onClick(play, screen, "PlayLevel");
    // Grown, the card is tighter (closer stat rows, a lower Play) so that Play shows without
    // dragging the column on a 16:9 window.
    {
        constexpr float compactHeight = 513.0f;
        auto* rt = card.object().getComponent<engine::RectTransform>();
        arrange.add(card.object(), rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition,
                    {kCardSize.x, compactHeight});
        const glm::vec2 top{0.5f, 1.0f};
        float y = -16.0f;
        for (const char* row : {"Speed_BarRow", "Handling_BarRow", "Acceleration_BarRow"}) {
            if (engine::Transform* r = card.object().transform().find(row))
                arrange.add(r->object(), top, top, top, {0.0f, y}, {barWidth, 70.0f});
            y -= 70.0f;
        }
        arrange.add(line.object(), top, top, top, {0.0f, -234.0f}, {barWidth, 4.0f});
        arrange.add(price, top, top, top, {0.0f, -242.0f}, {barWidth, 90.0f});
        arrange.add(play.object(), {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 16.0f}, {600.0f, 120.0f});
    }
    auto& notice = label(s, card.object(), "VideoNotice", bottomCentre({barWidth, 90}, 160), "", 32,
                         TextAnchor::MiddleCenter, {1.0f, 0.62f, 0.55f, 1.0f});
    notice.object().setActive(false);

    auto& daily = panel(s, card.object(), "DailyRewardLockImage", bottomCentre({barWidth, 236}, 30),
                        {0.30f, 0.22f, 0.06f, 0.97f}, 24);
    auto& dailyLock =
        engine::createImage(s, daily.object(), "DailyLockIcon", UiPlace::at({0.0f, 0.5f}, {96, 96}, {30, 0}),
                            palette::primary, padlockSprite());
    dailyLock.raycastTarget = false;
    label(s, daily.object(), "DailyTitle", UiPlace::at({0.0f, 1.0f}, {barWidth - 170, 70}, {150, -24}),
          "Daily reward", 50, TextAnchor::MiddleLeft, palette::primary, true);
    auto& dailyText =
        label(s, daily.object(), "DailyText", UiPlace::at({0.0f, 0.0f}, {barWidth - 180, 130}, {150, 16}),
              "Collect the seventh day of the daily rewards to ride it.", 34, TextAnchor::MiddleLeft,
              palette::text);
    dailyText.wrap = true;
    daily.object().setActive(false);

    // Dialogues.
    auto& poor = modal(s, canvas, "InfuCash", "Not enough cash", {900, 460});
    label(s, poor, "InfuCashText", centred({780, 120}, {0, 10}),
          "Deliver more parcels to earn cash, or unlock it with a video.", 38, TextAnchor::MiddleCenter,
          palette::quietText);
    auto& poorOk =
        button(s, poor, "InfuCashOkButton", bottomCentre({300, 100}, 44), "OK", palette::primary, 48);
    closeOnClick(poorOk, dialogueOf(poor), screen);

    auto& reward = modal(s, canvas, "RewardBox", "Unlocked!", {900, 640});
    auto& picture = engine::createImage(s, reward, "ShowPlayerImage", centred({240, 240}, {0, 40}));
    picture.raycastTarget = false;
    label(s, reward, "RewardText", centred({780, 60}, {0, -120}),
          setup.bikes ? "Your new bike is ready." : "Your new rider is ready.", 40, TextAnchor::MiddleCenter,
          palette::quietText);
    auto& rewardOk =
        button(s, reward, "RewardOkButton", bottomCentre({300, 100}, 44), "Great", palette::primary, 48);
    closeOnClick(rewardOk, dialogueOf(reward), screen);
    // The rectangle banner that comes with a dialogue takes the bottom-left corner, where the
    // name sits under a larger text; the dialogue covers the screen then anyway, so the name
    // steps away at every text size.
    {
        auto& away = s.create("NamePlateAway").addComponent<HideWhilePaused>();
        away.target = &plate;
        away.whileShown = {&dialogueOf(poor), &dialogueOf(reward)};
    }

    // While either dialogue is up, the rectangle banner shows beside it. On the bike screen the
    // new bike's card shows it by itself.
    auto& listener = s.create("RectBannerListener").addComponent<MediumRectListener>();
    listener.watchedObjects = {&dialogueOf(poor)};
    if (setup.bikes)
        dialogueOf(reward).addComponent<OnBikeSelection>();
    else
        listener.watchedObjects.emplace_back(&dialogueOf(reward));

    auto& ui = screen.Selection_UI;
    ui.Speed_Bar = &speed;
    ui.Handling_Bar = &middle;
    ui.Acceleration_Bar = &accel;
    ui.PlayBtn = &play;
    ui.BuyButton = &buy.object();
    ui.PurchaseThoughVideoAd = &videoButton;
    ui.playerPrice = &amount;
    ui.priceObject = &price;
    ui.InfuCash = &dialogueOf(poor);
    ui.DailyRewardLockImage = &daily.object();
    ui.ShowPlayerImage = &picture;
    ui.RewardBox = &dialogueOf(reward);
    ui.ItemName = &name;
    ui.ItemCounter = &counter;
    ui.VideoNotice = &notice;

    if (setup.bikes) {
        for (const BikeOffer& o : bikeOffers()) {
            auto& model = buildBikeShowpiece(s, *stage.turntable, ("Bike_" + std::string(o.name)).c_str(),
                                             o.paint, false);
            model.setActive(false);
            BikeAttributes a;
            a.bikeID = o.bikeID;
            a.BikeObject = &model;
            a.BikeImage = bikePortrait(o.paint);
            a.Speed = o.speed;
            a.Handling = o.handling;
            a.Acceleration = o.acceleration;
            a.DailyRR = o.dailyReward;
            a.UnlockThroughWatchVideo = o.byVideo;
            a.UnlockThroughCoins = o.byCoins;
            a.CoinsPrice = o.price;
            a.Name = std::string(o.name);
            screen.Bikes.push_back(a);
        }
    } else {
        const auto& looks = riderLooks();
        for (size_t i = 0; i < riderOffers().size(); ++i) {
            const RiderOffer& o = riderOffers()[i];
            const RiderLook& look = looks[size_t(o.lookIndex) % looks.size()];
            auto& model =
                buildRiderShowpiece(s, *stage.turntable, ("Rider_" + std::string(o.name)).c_str(), look);
            model.setActive(false);
            PlayerAttributes a;
            a.playerID = int(i);
            a.PlayerObject = &model;
            a.PlayerImage = riderPortrait(look.jacket, look.helmet);
            a.Speed = o.speed;
            a.Health = o.health;
            a.Acceleration = o.acceleration;
            a.UnlockThroughWatchVideo = o.byVideo;
            a.UnlockThroughCoins = o.byCoins;
            a.CoinsPrice = o.price;
            a.Name = std::string(o.name);
            screen.Players.push_back(a);
        }
    }

    ui.LoadingScreen = &loadingPanel(s, canvas, setup.tip, float(HandOverTimes::selectionPlay));
}

}  // namespace

void buildSelectPlayers(engine::Scene& scene) {
    buildSelection(scene, {false, "Choose Your Rider", "Health",
                           "Tip: a rider's health decides how hard a fall hurts."});
}

void buildSelectBike(engine::Scene& scene) {
    buildSelection(
        scene, {true, "Choose Your Bike", "Handling", "Tip: timed missions pay a bonus on top of the fare."});
}

}  // namespace courier::content

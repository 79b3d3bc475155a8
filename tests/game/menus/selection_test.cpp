// Rider and bike selection: locks from the store, which unlock controls show, unlocking with
// cash or with a watched video, and what Play stores.
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/level/rewarded_video.h"
#include "game/menus/zv_select_players.h"
#include "game/progress/stored_keys.h"
#include "menus_fixture.h"

namespace courier::test {
namespace {

using engine::ads::Format;
using engine::log::Level;

// One entry of the list handed to build(), used for riders and bikes alike. The defaults let a
// test write just {id, video, coins, price}; a fifth value sets daily.
struct Item {
    int id;
    bool video;
    bool coins;
    int price;
    // Copied to DailyRR for a bike; build() ignores it for a rider.
    bool daily = false;
    // In order: Speed, then Handling for a bike or Health for a rider, then Acceleration.
    int stats[3] = {50, 50, 50};
};

class SelectionTest : public MenusTest {
  protected:
    // Replaces whatever screen the last call made, so a test can switch between riders and bikes.
    // The reference from an earlier call must not be used after the next one. Stored unlocks,
    // coins and choices are left as they are, which is why tests set them themselves.
    ZV_SelectPlayers& build(bool bikes, const std::vector<Item>& items) {
        // The new tree reuses the old names and shown() looks objects up by name, so the old tree
        // is destroyed and a frame is run before anything new is created.
        if (root) engine.destroy(*root);
        stepFrames(1);
        pictures.clear();
        engine.build([&](engine::Scene& s) {
            root = &s.create("SelectionRoot");
            // Creates a named child of root. The name is what shown() searches for, and root is
            // the one handle the next build() needs to remove the lot.
            auto obj = [&](const char* name, bool active = true) {
                auto& o = s.create(name, root.get());
                o.setActive(active);
                return &o;
            };
            screen = &s.create("Screen", root.get()).addComponent<ZV_SelectPlayers>();
            // The two mode flags are opposites: exactly one is set, and the matching list, Players
            // or Bikes, is the one filled below.
            screen->IsPlayer = !bikes;
            screen->IsBike = bikes;
            screen->NextScene = Scenes::ZV_MissionSelectionData;
            screen->PreviousScene = Scenes::ZV_GameMenu;
            auto& ui = screen->Selection_UI;
            // The objects created inactive here are those whose appearance the tests watch for, so
            // seeing one shown later means the screen turned it on.
            ui.LoadingScreen = obj("LoadingScreen", false);
            ui.Speed_Bar = &obj("SpeedBar")->addComponent<engine::Image>();
            // This one bar carries the second stat in both modes, hence the neutral object name.
            ui.Handling_Bar = &obj("MiddleBar")->addComponent<engine::Image>();
            ui.Acceleration_Bar = &obj("AccelerationBar")->addComponent<engine::Image>();
            // Starting from empty gives the stat bar test a known point to measure the filling
            // from.
            for (auto* bar : {&ui.Speed_Bar, &ui.Handling_Bar, &ui.Acceleration_Bar})
                (*bar)->fillAmount = 0.0f;
            ui.PlayBtn = &obj("Play")->addComponent<engine::Button>();
            ui.BuyButton = obj("Buy");
            ui.PurchaseThoughVideoAd = &obj("Video")->addComponent<engine::Button>();
            ui.playerPrice = &obj("Price")->addComponent<engine::Text>();
            ui.priceObject = obj("PriceObject");
            ui.InfuCash = obj("InfuCash", false);
            ui.DailyRewardLockImage = obj("DailyLock", false);
            ui.ShowPlayerImage = &obj("Picture")->addComponent<engine::Image>();
            ui.RewardBox = obj("RewardBox", false);
            ui.VideoNotice = &obj("Notice", false)->addComponent<engine::Text>();
            for (const Item& it : items) {
                // Named after the id, not the place in the list: an item {6, ...} in third place
                // gets Model6. Tests that loop over models by index rely on a list where the two
                // agree.
                auto* model = obj(("Model" + std::to_string(it.id)).c_str());
                // Each item gets a texture of its own, so comparing pointers is enough to tell
                // whose picture is on display.
                auto picture = std::make_shared<engine::Texture>(2, 2);
                pictures.push_back(picture);
                if (bikes) {
                    BikeAttributes a;
                    a.bikeID = it.id;
                    a.BikeObject = model;
                    a.BikeImage = picture;
                    a.Speed = it.stats[0];
                    a.Handling = it.stats[1];
                    a.Acceleration = it.stats[2];
                    a.DailyRR = it.daily;
                    a.UnlockThroughWatchVideo = it.video;
                    a.UnlockThroughCoins = it.coins;
                    a.CoinsPrice = it.price;
                    screen->Bikes.push_back(a);
                } else {
                    PlayerAttributes a;
                    a.playerID = it.id;
                    a.PlayerObject = model;
                    a.PlayerImage = picture;
                    a.Speed = it.stats[0];
                    a.Health = it.stats[1];
                    a.Acceleration = it.stats[2];
                    a.UnlockThroughWatchVideo = it.video;
                    a.UnlockThroughCoins = it.coins;
                    a.CoinsPrice = it.price;
                    screen->Players.push_back(a);
                }
            }
        });
        // Gives the new component one frame before the test calls it. The stat bar test counts
        // this frame in its sum.
        stepFrames(1);
        return *screen;
    }
    // Asks about the whole chain of parents, not just the object's own flag. A name that is not
    // found reads as not shown, so a misspelt name would satisfy an EXPECT_FALSE.
    bool shown(const std::string& name) {
        auto* o = engine.findAnywhere(name, true);
        return o && o->activeInHierarchy();
    }
    std::string stored(const std::string& key) { return data().getString(key); }
    std::string notice() { return screen->Selection_UI.VideoNotice->text; }

    ZV_SelectPlayers* screen = nullptr;
    // Kept between calls so that the next build() can destroy the tree; it is unset before the
    // first.
    engine::Ref<engine::SceneObject> root;
    // Filled in step with the items: pictures[i] belongs to items[i] of the latest build().
    std::vector<engine::TexturePtr> pictures;
};

// Ids equal indices here, which the model check in the first test needs. The flags cover neither
// route, cash alone and both, and rider 3 has a price but no route.
const std::vector<Item> kRiders = {
    {0, false, false, 0}, {1, false, true, 500}, {2, true, true, 900}, {3, false, false, 700}};

TEST_F(SelectionTest, LocksComeFromTheStoreOnEveryRefreshAndTheFirstItemIsAlwaysOpen) {
    data().setString(StoredKeys::unlockedPlayer(0), "no");  // the first rider is open whatever the store says
    data().setString(StoredKeys::unlockedPlayer(1), "Purchased");
    data().setString(StoredKeys::unlockedPlayer(2), "purchased");  // the store is case-sensitive
    auto& s = build(false, kRiders);
    // Rider 0 is open despite its stored value, rider 1 by the exact word, rider 2 stays locked
    // over a lower-case letter, and rider 3 has had nothing stored for it.
    const bool lockedExpected[] = {false, false, true, true};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Showing a rider is also what refreshes its lock, so Locked is read after this call.
        s.SetPlayer(i);
        EXPECT_EQ(s.Players[size_t(i)].Locked, lockedExpected[i]);
        EXPECT_EQ(shown("Play"), !lockedExpected[i]);
        // A locked rider offers both routes, even rider 3 whose flags are both off.
        EXPECT_EQ(shown("Buy"), lockedExpected[i]);
        EXPECT_EQ(shown("Video"), lockedExpected[i]);
        EXPECT_EQ(shown("PriceObject"), lockedExpected[i]);
        // Exactly one model may be visible, so the previous rider's must have been hidden again.
        for (int m = 0; m < 4; ++m) EXPECT_EQ(shown("Model" + std::to_string(m)), m == i);
    }
    // The loop ended on rider 3, so its price is the one left on display.
    EXPECT_EQ(s.Selection_UI.playerPrice->text, "700");
    // A key written elsewhere is seen on the next refresh.
    data().setString(StoredKeys::unlockedPlayer(3), "Purchased");
    s.SetPlayer(3);
    EXPECT_FALSE(s.Players[3].Locked);
    EXPECT_TRUE(shown("Play"));
    // Rider 3 cannot be bought for cash: pressing the control does nothing.
    data().Coins(5000);
    // The 5000 coins more than cover the price of 700, so the refusal below cannot come from a
    // lack of cash. The write locks rider 3 again after the unlock above.
    data().setString(StoredKeys::unlockedPlayer(3), "");
    s.SetPlayer(3);
    s.buyPlayer();
    EXPECT_EQ(data().Coins(), 5000);
    // A refusal because of the flag also differs from one for lack of cash: the not-enough-cash
    // panel stays away.
    EXPECT_FALSE(shown("InfuCash"));
    EXPECT_EQ(stored(StoredKeys::unlockedPlayer(3)), "");
}

// Bikes differ from riders here: a locked rider offers both routes whatever its flags, while a
// bike's flags decide each control separately.
TEST_F(SelectionTest, ALockedBikeShowsOnlyTheUnlockControlsItsFlagsAllow) {
    // The prices follow the index as 100 * index + 200, so bike 3 costs 500; the loop below
    // recomputes them that way.
    auto& s = build(true, {{0, false, false, 0},
                           {1, false, true, 300},
                           {2, true, false, 400},
                           {3, false, false, 500},
                           {4, true, true, 600}});
    struct Case {
        int index;
        bool buy, video;
    };
    for (Case c : std::vector<Case>{{1, true, false}, {2, false, true}, {3, false, false}, {4, true, true}}) {
        SCOPED_TRACE(c.index);
        s.NextBike(c.index);
        EXPECT_FALSE(shown("Play"));
        EXPECT_EQ(shown("Buy"), c.buy);
        EXPECT_EQ(shown("Video"), c.video);
        // The price stays visible even for bike 3, which offers no way to unlock it.
        EXPECT_TRUE(shown("PriceObject"));
        EXPECT_EQ(s.Selection_UI.playerPrice->text, std::to_string(c.index * 100 + 200));
    }
    s.NextBike(0);
    EXPECT_TRUE(shown("Play"));
    EXPECT_FALSE(shown("Buy") || shown("Video") || shown("PriceObject"));
}

// Each case rebuilds the screen with one open item and one priced at 500, then buys the second.
TEST_F(SelectionTest, BuyingWithCashNeedsThePriceAndStoresTheUnlock) {
    struct Case {
        const char* what;
        int coins;
        bool bikes;
        bool unlocked;
    };
    // The riders sit on the boundary: 500 coins buy and leave 0, while 499 buy nothing and stay
    // 499. The bike with 800 ends at 300.
    const Case cases[] = {
        {"exactly the price leaves nothing", 500, false, true},
        {"one short shows the not-enough-cash panel", 499, false, false},
        {"a bike with cash to spare", 800, true, true},
        {"a bike one short", 499, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store outlives build(), so an unlock made by the case before is overwritten in both
        // modes.
        data().setString(StoredKeys::unlockedPlayer(1), "");
        data().setString(StoredKeys::unlockedBike(1), "");
        // With an argument Coins() sets the balance; without one it reads it.
        data().Coins(c.coins);
        auto& s = build(c.bikes, {{0, false, false, 0}, {1, false, true, 500}});
        if (c.bikes) {
            s.NextBike(1);
            s.BuyBike();
        } else {
            s.SetPlayer(1);
            s.buyPlayer();
        }
        const std::string key = c.bikes ? StoredKeys::unlockedBike(1) : StoredKeys::unlockedPlayer(1);
        EXPECT_EQ(stored(key), c.unlocked ? "Purchased" : "");
        EXPECT_EQ(data().Coins(), c.unlocked ? c.coins - 500 : c.coins);
        EXPECT_EQ(shown("InfuCash"), !c.unlocked);
        EXPECT_EQ(shown("Play"), c.unlocked);
        // Buying what is already open takes nothing more.
        if (c.unlocked) {
            // In the 800 case the first purchase leaves 300, and it must still be 300 after this
            // second call.
            c.bikes ? s.BuyBike() : s.buyPlayer();
            EXPECT_EQ(data().Coins(), c.coins - 500);
        }
    }
}

// How a video request ends, and what the screen does about it.
enum class Video { Watched, ClosedEarly, FailsToShow, NoneLoaded, NoAdManager };

// Runs each ending of a video request against a fresh item and a fresh ad manager, then checks the
// stored unlock, the controls, the event and the message together.
TEST_F(SelectionTest, AVideoUnlocksOnlyOnceItHasBeenWatchedToTheEnd) {
    struct Case {
        const char* what;
        Video video;
        bool bike;
        bool unlocked;
        // The outcome whose message the notice must show. It is not read in the cases that unlock.
        RewardedOutcome refusal;
    };
    const Case cases[] = {
        {"rider, watched", Video::Watched, false, true, RewardedOutcome::Earned},
        {"bike, watched", Video::Watched, true, true, RewardedOutcome::Earned},
        {"rider, closed after a second", Video::ClosedEarly, false, false, RewardedOutcome::NotFinished},
        {"bike, the video fails to show", Video::FailsToShow, true, false, RewardedOutcome::NotFinished},
        {"rider, nothing loaded", Video::NoneLoaded, false, false, RewardedOutcome::NotAvailable},
        {"bike, no ad manager", Video::NoAdManager, true, false, RewardedOutcome::NotAvailable},
    };
    // Raised before use, so the six cases get ids 6 to 11. Each has its own stored key and event
    // name, and nothing left by one case can satisfy the next.
    int id = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        if (c.video != Video::NoAdManager) {
            std::set<Format> failLoads, failShows;
            // Here no rewarded video ever loads; with failShows the video loads and then fails
            // when it is to be shown. The two lead to different outcomes, NotAvailable and
            // NotFinished.
            if (c.video == Video::NoneLoaded) failLoads = {Format::Rewarded};
            if (c.video == Video::FailsToShow) failShows = {Format::Rewarded};
            addAds(failLoads, failShows);
        }
        auto& s = build(c.bike, {{0, false, false, 0}, {id, true, true, 900}});
        // The screen is addressed by place in the list, 1, while the key and the event below use
        // the id.
        c.bike ? s.NextBike(1) : s.SetPlayer(1);
        c.bike ? s.PurchaseBikeThroughVideoAd() : s.PurchaseThoughVideoAd();
        const std::string key = c.bike ? StoredKeys::unlockedBike(id) : StoredKeys::unlockedPlayer(id);
        const std::string event =
            (c.bike ? "MostBikePurcasheVideoAd" : "PurchaseCharcaterVideoAd") + std::to_string(id);
        EXPECT_EQ(stored(key), "");  // nothing before the video has played
        if (c.video == Video::ClosedEarly) {
            stepSeconds(1.0);
            ASSERT_NE(sdk->showing(), nullptr);
            sdk->closeShowing();
        }
        // Long enough for a video to count as watched, so the Watched cases close it only after
        // this wait. The guard covers cases with no backend or with nothing on screen.
        stepSeconds(3.5);
        if (sdk && sdk->showing()) sdk->closeShowing();
        stepSeconds(0.5);
        EXPECT_EQ(stored(key), c.unlocked ? "Purchased" : "");
        EXPECT_EQ(shown("Play"), c.unlocked);
        EXPECT_EQ(shown("RewardBox"), c.unlocked);
        // Reward box and notice exclude each other: one appears for an unlock, the other for a
        // refusal.
        EXPECT_EQ(shown("Notice"), !c.unlocked);
        EXPECT_EQ(hasEvent(event), c.unlocked);
        if (c.unlocked)
            EXPECT_EQ(s.Selection_UI.ShowPlayerImage->sprite, pictures[1]);
        else
            EXPECT_EQ(notice(), rewardedOutcomeMessage(c.refusal));
        // The request must be over after every ending, the failures included.
        EXPECT_FALSE(s.videoPending());
        // The next case starts with no ad manager.
        if (ads) engine.destroy(ads->object());
        stepFrames(1);
        // The manager was destroyed first and given a frame, so it is gone before the service it
        // works with is removed.
        if (sdk) engine.removeSystem(*engine.system<engine::AdsService>());
        // Cleared because the next case may add no ad manager, and the guards above test these
        // pointers.
        sdk = nullptr;
        ads = nullptr;
    }
}

// Browsing, pressing Play and leaving are checked in turn, first for riders and then for bikes.
TEST_F(SelectionTest, PlayStoresTheChoiceOfItsModeOnlyWhenPressed) {
    data().setString(StoredKeys::unlockedPlayer(1), "Purchased");
    data().setString(StoredKeys::unlockedBike(1), "Purchased");
    // The starting values 3 and 2 differ from the choice made below, 1, so any write shows up.
    data().finalPlayer(3);
    data().finalBikes(2);
    auto& riders = build(false, kRiders);
    riders.SetPlayer(2);
    riders.SetPlayer(1);
    EXPECT_EQ(data().finalPlayer(), 3);  // browsing stores nothing
    riders.PlayLevel();
    EXPECT_EQ(data().finalPlayer(), 1);
    // Play in rider mode leaves the bike choice alone.
    EXPECT_EQ(data().finalBikes(), 2);
    EXPECT_TRUE(shown("LoadingScreen"));
    EXPECT_TRUE(hasEvent("MostCharacterSelect1"));
    riders.SetPlayer(2);  // too late: the choice is made
    // Together with the 0.3 s below this brackets the delay: no scene at 4.9 s after Play, the
    // next one by 5.2 s.
    stepSeconds(4.9);
    EXPECT_EQ(scene(), "");
    stepSeconds(0.3);
    EXPECT_EQ(scene(), "ZV_MissionSelectionData");
    EXPECT_EQ(data().finalPlayer(), 1);

    // This destroys the rider screen, so riders must not be used from here on.
    auto& bikes = build(true, {{0, false, false, 0}, {1, true, true, 10}});
    bikes.NextBike(1);
    bikes.PlayLevel();
    EXPECT_EQ(data().finalBikes(), 1);
    EXPECT_EQ(data().finalPlayer(), 1);
    EXPECT_TRUE(hasEvent("MostBikeSelect1"));
}

// Hiding the Play control is not the whole guard: PlayLevel() itself refuses when called on a
// locked rider.
TEST_F(SelectionTest, ALockedRiderOrBikeIsNeverPlayed) {
    data().finalPlayer(0);
    auto& s = build(false, kRiders);
    s.SetPlayer(2);
    s.PlayLevel();
    EXPECT_EQ(data().finalPlayer(), 0);
    EXPECT_FALSE(shown("LoadingScreen"));
    EXPECT_FALSE(s.leaving());
    EXPECT_EQ(logs.count(Level::Warning, "ZV_SelectPlayers: the rider shown is locked; Play is refused"), 1);
    // Longer than the five seconds a permitted Play takes to change scene.
    stepSeconds(6.0);
    EXPECT_EQ(scene(), "");
}

TEST_F(SelectionTest, TheDailyRewardBikeLosesItsLockImageOnlyWhenGrantedAndShown) {
    // The daily bike has id 6 but sits at index 2. Neither unlock flag is set, so no buy or video
    // control appears for it.
    auto& s = build(true, {{0, false, false, 0}, {1, false, true, 800}, {6, false, false, 9000, true}});
    s.NextBike(2);
    EXPECT_TRUE(shown("DailyLock"));
    EXPECT_FALSE(shown("Play"));
    EXPECT_FALSE(shown("Buy") || shown("Video"));
    s.NextBike(0);
    EXPECT_FALSE(shown("DailyLock"));

    s.NextBike(2);
    // Called while the daily bike is on display; the lock image and Play change at once, without
    // another NextBike().
    s.Unlock__Bike();
    EXPECT_EQ(stored("UnlockedBike6"), "Purchased");
    EXPECT_FALSE(shown("DailyLock"));
    EXPECT_TRUE(shown("Play"));
    // Another locked bike stays locked: the grant does not open Play for it.
    s.NextBike(1);
    EXPECT_FALSE(shown("Play"));
    s.PlayLevel();
    EXPECT_FALSE(s.leaving());
    s.NextBike(2);
    s.PlayLevel();
    EXPECT_TRUE(s.leaving());
    // The choice is stored as the index, 2, whereas the unlock above was stored under the id, 6.
    EXPECT_EQ(data().finalBikes(), 2);
}

TEST_F(SelectionTest, BadIndicesAreReportedAndChangeNothing) {
    auto& bikes = build(true, {{0, false, false, 0}, {1, false, true, 800}});
    bikes.NextBike(1);
    // The list holds two bikes, so 9 is past the end and -1 before the start. Bike 1 stays current
    // through both.
    bikes.NextBike(9);
    bikes.NextBike(-1);
    EXPECT_EQ(bikes.CurrentBike, 1);
    EXPECT_EQ(logs.count(Level::Warning, "NextBike: Invalid index 9"), 1);
    EXPECT_EQ(logs.count(Level::Warning, "NextBike: Invalid index -1"), 1);
    auto& riders = build(false, kRiders);
    // One past the last of four riders, the nearest index that must be refused.
    riders.SetPlayer(4);
    EXPECT_EQ(riders.Current_, 0);
    EXPECT_EQ(logs.count(Level::Warning, "SetPlayer: no rider at index 4"), 1);
}

// Each frame a bar covers 3 * dt of what is left, which at 60 frames a second is 3 / 60 = 0.05, so
// 0.95 of the distance remains after each frame.
TEST_F(SelectionTest, StatBarsCloseThreeTimesTheirDistanceASecondWithoutOvershooting) {
    Item fast{0, false, false, 0};
    fast.stats[0] = 80;
    // A zero stat and a full one test the two ends: the first bar must not move, the second must
    // not pass 1.
    fast.stats[1] = 0;
    fast.stats[2] = 100;
    Item slow{1, false, false, 0};
    slow.stats[0] = 20;
    data().setString(StoredKeys::unlockedPlayer(1), "Purchased");
    auto& s = build(false, {fast, slow});
    auto& ui = s.Selection_UI;
    // build() already ran one frame and a second adds 60, hence the power of 61. 0.95^61 is about
    // 0.044, so the bar aiming at 80 / 100 stands near 0.765.
    stepSeconds(1.0);
    // About one twentieth of the distance is left after a second at a steady 60 frames a second.
    EXPECT_NEAR(ui.Speed_Bar->fillAmount, 0.8f * (1.0f - std::pow(0.95f, 61.0f)), 1e-3f);
    EXPECT_NEAR(ui.Speed_Bar->fillAmount, 0.76f, 0.01f);
    EXPECT_FLOAT_EQ(ui.Handling_Bar->fillAmount, 0.0f);
    stepSeconds(10.0);
    EXPECT_LE(ui.Acceleration_Bar->fillAmount, 1.0f);
    EXPECT_NEAR(ui.Acceleration_Bar->fillAmount, 1.0f, 1e-4f);
    s.SetPlayer(1);
    stepSeconds(3.0);
    EXPECT_NEAR(ui.Speed_Bar->fillAmount, 0.2f, 0.01f);
    // Coming down from 0.8, the bar nears 0.2 from above. After 180 frames about 0.6 * 0.95^180,
    // or 0.00006, is still left, so it must be slightly over.
    EXPECT_GT(ui.Speed_Bar->fillAmount, 0.2f);
}

}  // namespace
}  // namespace courier::test

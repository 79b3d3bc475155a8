// The house advertisements as the player sees them: banners in their corners, full-screen panels
// that block the game until their close button can be pressed.
#include <map>
#include <set>

#include "engine/services/house_ads_overlay.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/menus/menus_fixture.h"
#include "ui_helpers.h"

namespace courier::test {
namespace {

using engine::ads::Format;

// Fixture shared by the overlay tests. Objects are looked up by name, so renaming a panel in the
// overlay or the button made here breaks them.
class OverlayTest : public MenusTest {
  protected:
    void SetUp() override {
        // The window size is set before the UI exists, and the banner position test compares
        // against these same 1280 by 720 numbers.
        engine.input().windowSize = {1280, 720};
        ensureUi(engine);
        engine::HouseAdsOverlay::install(engine);
        addAds();
        // A control of the game in the middle of the screen.
        engine.build([&](engine::Scene& s) {
            auto& canvas = engine::createCanvas(s, "GameCanvas").object();
            // The corner banners stay clear of this button and a full-screen panel covers it, so
            // pressing it shows whether input reaches the game.
            auto& b = engine::createButton(s, canvas, "GameButton",
                                           engine::UiPlace::at({0.5f, 0.5f}, {300, 100}), "Go");
            b.onClick.subscribe([this] { ++gamePresses; });
        });
        stepFrames(1);
    }
    // Dereferences the system unchecked, so it may be called only once SetUp has installed the
    // overlay.
    engine::HouseAdsOverlay& overlay() { return *engine.system<engine::HouseAdsOverlay>(); }
    // Hidden objects must be found too, since the title test reads banner rectangles after hiding
    // them. shown() allows for a null result; rectOf() and text() do not, so their object has to
    // exist.
    engine::SceneObject* panel(const char* name) { return engine.findAnywhere(name, true); }
    bool shown(const char* name) { return panel(name) && panel(name)->activeInHierarchy(); }
    engine::UiRect rectOf(const char* name) {
        return panel(name)->getComponent<engine::RectTransform>()->rect();
    }
    std::string text(const char* name) { return panel(name)->getComponent<engine::Text>()->text; }
    int gamePresses = 0;
};

TEST_F(OverlayTest, BannersShowInTheirCornersWhileTheManagerShowsThem) {
    EXPECT_FALSE(shown("HouseBannerLeft") || shown("HouseBannerRight") || shown("HouseRectBanner"));
    ads->ShowBannerAdLeft();
    ads->ShowBannerAdRight();
    ads->ShowRectBanner();
    stepFrames(1);
    ASSERT_TRUE(shown("HouseBannerLeft") && shown("HouseBannerRight") && shown("HouseRectBanner"));
    // In these rectangles y grows downward: the top banners start near 0, and the rectangle
    // banner's lower edge has to pass 700 of 720.
    const glm::vec2 window{1280, 720};
    auto left = rectOf("HouseBannerLeft"), right = rectOf("HouseBannerRight"),
         rect = rectOf("HouseRectBanner");
    EXPECT_LT(left.x, 20.0f);
    EXPECT_LT(left.y, 20.0f);
    EXPECT_GT(right.x + right.width, window.x - 20.0f);
    EXPECT_LT(right.y, 20.0f);
    EXPECT_LT(rect.x, 20.0f);
    EXPECT_GT(rect.y + rect.height, window.y - 20.0f);
    EXPECT_GT(rect.height, left.height * 2.0f);  // the medium rectangle is the large one
    // Only two of the three are hidden, so the right banner staying up shows that each one is
    // switched on its own.
    ads->HideBannerAdLeft();
    ads->HideRectBanner();
    stepFrames(1);
    EXPECT_FALSE(shown("HouseBannerLeft"));
    EXPECT_FALSE(shown("HouseRectBanner"));
    EXPECT_TRUE(shown("HouseBannerRight"));
}

// Each banner over a control of the game in its corner, the control larger than the banner so
// part of it shows beside it.
class BannerOverControlTest : public OverlayTest {
  protected:
    // Anchors count y upward, with {0, 1} the top left, while rectangles on screen count it
    // downward. The control's name is also its key in presses.
    struct Corner {
        const char* banner;
        const char* title;  // path of the banner's title below the banner
        const char* control;
        glm::vec2 anchor;
        glm::vec2 size;
    };
    static constexpr float W = engine::HouseAdsOverlay::kBannerWidth,
                           H = engine::HouseAdsOverlay::kBannerHeight;
    static constexpr float RW = engine::HouseAdsOverlay::kRectWidth,
                           RH = engine::HouseAdsOverlay::kRectHeight;
    // Each control is 200 wider and 100 taller than its banner, which leaves an uncovered part on
    // the side away from the screen corner. The rectangle's title sits one level deeper, hence its
    // longer path.
    const Corner corners[3] = {
        {"HouseBannerLeft", "Title", "TopLeftControl", {0, 1}, {W + 200, H + 100}},
        {"HouseBannerRight", "Title", "TopRightControl", {1, 1}, {W + 200, H + 100}},
        {"HouseRectBanner", "Art/Title", "BottomLeftControl", {0, 0}, {RW + 200, RH + 100}}};

    void SetUp() override {
        // The base set-up runs first because it installs the overlay and adds the ads that the
        // calls below show.
        OverlayTest::SetUp();
        engine.build([&](engine::Scene& s) {
            auto& canvas = engine::createCanvas(s, "CornerCanvas").object();
            for (const Corner& c : corners) {
                // No label is passed, unlike for the middle button: the title test counts text
                // glyphs in these corners and expects only the banners' own.
                auto& b = engine::createButton(s, canvas, c.control, engine::UiPlace::at(c.anchor, c.size));
                // The name is copied into the handler, so it does not depend on the loop variable
                // when a press arrives later.
                b.onClick.subscribe([this, name = std::string(c.control)] { ++presses[name]; });
            }
        });
        ads->ShowBannerAdLeft();
        ads->ShowBannerAdRight();
        ads->ShowRectBanner();
        stepFrames(1);
    }
    engine::UiRect controlRect(const Corner& c) {
        return panel(c.control)->getComponent<engine::Button>()->rect();
    }
    // How many times a tap at p pressed the corner's control.
    int pressesFromTapAt(const Corner& c, glm::vec2 p) {
        // A control not pressed yet starts at 0 in the map. Returning the difference lets one
        // control be tapped repeatedly: a count going from 4 to 5 gives 1.
        const int before = presses[c.control];
        tap(engine, p);
        return presses[c.control] - before;
    }
    std::map<std::string, int> presses;
};

TEST_F(BannerOverControlTest, ATapOnABannerGoesThroughToTheControlBeneathIt) {
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.banner);
        ASSERT_TRUE(shown(c.banner));
        const engine::UiRect banner = rectOf(c.banner), control = controlRect(c);
        // Every part of the banner lets the tap through: its strip, title, line, badge and pill.
        int parts = 0;
        for (engine::Graphic* g : panel(c.banner)->getComponentsInChildren<engine::Graphic>()) {
            const glm::vec2 p = g->rect().center();
            // The point must lie on both, otherwise a press would not show that the tap passed
            // through the banner.
            ASSERT_TRUE(banner.contains(p) && control.contains(p)) << g->object().name();
            // Exactly one press: 0 would mean the banner swallowed the tap, 2 that it was
            // delivered twice.
            EXPECT_EQ(pressesFromTapAt(c, p), 1) << "tap on " << g->object().name();
            ++parts;
        }
        // Keeps the loop from passing on a banner with too few graphics to test.
        EXPECT_GE(parts, 5);
        // Beside the banner, on the part of the control it leaves uncovered.
        const glm::vec2 towardCorner{c.anchor.x > 0.5f ? 1.0f : -1.0f, c.anchor.y > 0.5f ? -1.0f : 1.0f};
        // Lands 5 units inside the control's corner farthest from the screen corner. For a
        // top-left control of 400 by 200 centred on (200, 100), towardCorner is (-1, -1) and the
        // point is (395, 195).
        const glm::vec2 beside = control.center() - towardCorner * (control.size() * 0.5f - 5.0f);
        ASSERT_FALSE(banner.contains(beside));
        ASSERT_TRUE(control.contains(beside));
        EXPECT_EQ(pressesFromTapAt(c, beside), 1) << "tap beside the banner";
    }
    EXPECT_EQ(gamePresses, 0);  // no tap strayed onto the control in the middle

    // Under a full-screen advertisement nothing reaches the game, banner or not.
    ads->ShowInterstitialAd();
    stepSeconds(1.6);
    ASSERT_TRUE(overlay().fullScreenShown());
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.banner);
        // Taps inside the banners pressed these controls a moment ago, so a 0 here is due to the
        // full-screen panel.
        EXPECT_EQ(pressesFromTapAt(c, rectOf(c.banner).center()), 0);
    }
}

TEST_F(BannerOverControlTest, EachBannerDrawsItsTitleInsideItself) {
    auto& ui = *engine.system<engine::UiSystem>();
    // Title glyphs: white quads from the glyph atlas, which no other text in these corners uses.
    auto titleGlyphsIn = [&](const engine::UiRect& area) {
        std::vector<glm::vec2> out;
        for (const engine::UiBatch& b : ui.drawList().batches) {
            // The null test comes first so that untextured batches can never match, even if the
            // atlas had no texture yet.
            if (!b.texture || b.texture != ui.glyphAtlas().texture()) continue;
            for (const engine::UiVertex& v : b.vertices)
                if (v.color == glm::vec4(1.0f) && area.contains(v.position)) out.push_back(v.position);
        }
        return out;
    };
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.banner);
        // Looked up by path below its own banner, because all three title objects are called
        // Title.
        engine::SceneObject* titleObject = panel(c.banner)->child(c.title);
        ASSERT_NE(titleObject, nullptr);
        auto* title = titleObject->getComponent<engine::Text>();
        ASSERT_TRUE(title && titleObject->activeInHierarchy());
        EXPECT_FALSE(title->text.empty());
        const engine::UiRect banner = rectOf(c.banner), box = title->rect();
        // Two units of slack on each side: a box of 100 by 20 at (10, 10) becomes 104 by 24 at (8,
        // 8).
        const engine::UiRect inkBox{box.x - 2, box.y - 2, box.width + 4, box.height + 4};  // glyph edges
        // The far corner is pulled in by one unit so that a box flush with the banner's edge
        // passes however contains() treats that edge.
        EXPECT_TRUE(banner.contains(box.min()) && banner.contains(box.max() - glm::vec2(1.0f)))
            << "the title's box leaves the banner";
        // Searches the whole banner rather than the title's box, so that glyphs straying out of
        // the box are caught by the loop below.
        const auto glyphs = titleGlyphsIn(banner);
        // At least 30 vertices, which is five glyphs of two triangles each.
        EXPECT_GE(glyphs.size(), 6u * 5u) << "the title is not drawn";
        for (glm::vec2 p : glyphs)
            EXPECT_TRUE(inkBox.contains(p))
                << "a title glyph at " << p.x << "," << p.y << " lies outside its box";
    }
    ads->HideAllBanners();
    // The draw list has to be rebuilt without the banners before it is read again. Finding nothing
    // then confirms that the glyphs counted above were theirs.
    stepFrames(1);
    for (const Corner& c : corners) EXPECT_TRUE(titleGlyphsIn(rectOf(c.banner)).empty()) << c.banner;
}

TEST_F(OverlayTest, BannerTextsStayReadableOnASmallWindowWhateverTheCampaign) {
    using engine::ads::BannerPosition;
    struct Slot {
        const char* panel;
        BannerPosition position;
        Format size;
    };
    const Slot slots[] = {{"HouseBannerLeft", BannerPosition::TopLeft, Format::Banner},
                          {"HouseBannerRight", BannerPosition::TopRight, Format::Banner},
                          {"HouseRectBanner", BannerPosition::BottomLeft, Format::MediumRectangle}};
    // Turns canvas font sizes into window pixels: at a scale of 0.6, size 24 gives 14.4 and passes
    // the limit of 14, while 22 gives 13.2 and fails.
    const float scale = panel("HouseAdsOverlay")->getComponent<engine::Canvas>()->scaleFactor();
    for (const Slot& slot : slots) {
        std::set<std::string> titles;
        std::shared_ptr<engine::ads::BannerView> previous;
        // Units pick the campaign a banner shows; enough of them to see every campaign in every corner.
        for (int unit = 0; unit < 24; ++unit) {
            auto banner = sdk->createBanner("house/unit-" + std::to_string(unit), slot.size, slot.position);
            banner->load();
            banner->show();
            // The old banner is hidden after the new one is shown, within the same frame, so the
            // panel must follow the new one and not vanish with the old.
            if (previous) previous->hide();
            previous = banner;
            stepFrames(1);
            ASSERT_TRUE(shown(slot.panel));
            for (engine::Text* t : panel(slot.panel)->getComponentsInChildren<engine::Text>()) {
                if (t->text.empty()) continue;
                EXPECT_GE(t->usedFontSize() * scale, 14.0f)
                    << slot.panel << " " << t->object().name() << ": '" << t->text << "'";
                if (t->object().name() == "Title") titles.insert(t->text);
            }
        }
        previous->hide();
        // The set drops repeated titles, so this counts distinct campaigns among the 24 units.
        EXPECT_GE(titles.size(), 4u) << slot.panel << " did not show every campaign";
    }
}

TEST_F(OverlayTest, AnInterstitialBlocksTheGameUntilItsCloseButtonIsPressed) {
    ads->ShowInterstitialAd();
    // This step must end after the panel appears but before its close button opens; the further
    // second below must carry past that opening.
    stepSeconds(1.6);
    ASSERT_NE(sdk->showing(), nullptr);
    ASSERT_TRUE(overlay().fullScreenShown());
    EXPECT_FALSE(pressButton(engine, "GameButton"));  // covered by the panel
    EXPECT_EQ(gamePresses, 0);
    EXPECT_FALSE(overlay().closeButton()->interactable());
    EXPECT_NE(text("HouseAdCountdown").find("You can close this in"), std::string::npos);
    // The result is ignored on purpose; what counts is that the advertisement is still showing
    // afterwards.
    pressButton(engine, engine::HouseAdsOverlay::kCloseButton);
    EXPECT_NE(sdk->showing(), nullptr);  // too early
    stepSeconds(1.0);
    EXPECT_TRUE(overlay().closeButton()->interactable());
    EXPECT_TRUE(pressButton(engine, engine::HouseAdsOverlay::kCloseButton));
    EXPECT_EQ(sdk->showing(), nullptr);
    // The SDK reports the close at once, while the panel is checked a frame later.
    stepFrames(1);
    EXPECT_FALSE(overlay().fullScreenShown());
    EXPECT_TRUE(pressButton(engine, "GameButton"));
    // One press in total, so the one tried under the panel was dropped, not held back and
    // delivered later.
    EXPECT_EQ(gamePresses, 1);
}

TEST_F(OverlayTest, ARewardedVideoCountsDownToItsRewardAndCanBeSkippedForNothing) {
    int rewards = 0;
    ads->ShowRewardedAD([&] { ++rewards; });
    stepFrames(1);
    ASSERT_TRUE(overlay().fullScreenShown());
    EXPECT_EQ(text("HouseAdCountdown"), "Reward in 3 s");
    // Unlike the interstitial, this can be closed from the start, at the cost of the reward.
    EXPECT_TRUE(overlay().closeButton()->interactable());
    // Just past the three-second countdown.
    stepSeconds(3.1);
    EXPECT_EQ(rewards, 1);
    EXPECT_NE(text("HouseAdCountdown").find("Reward earned"), std::string::npos);
    EXPECT_TRUE(pressButton(engine, engine::HouseAdsOverlay::kCloseButton));
    EXPECT_FALSE(ads->rewardedFlowActive() && sdk->showing());

    stepSeconds(0.5);  // a new video has loaded
    ads->ShowRewardedAD([&] { ++rewards; });
    stepSeconds(1.0);
    EXPECT_TRUE(pressButton(engine, engine::HouseAdsOverlay::kCloseButton));
    // Five seconds after the second video began, well past its countdown, so a timer left running
    // after the skip would have raised the count to 2.
    stepSeconds(4.0);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(overlay().fullScreenShown());
}

TEST_F(OverlayTest, TheOverlayStaysUpAcrossASceneChange) {
    ads->ShowInterstitialAd();
    stepSeconds(1.6);
    ASSERT_TRUE(overlay().fullScreenShown());
    // The same overlay, not one rebuilt in the new scene, and on screen in every frame of the change.
    engine::Ref<engine::SceneObject> root = overlay().root();
    // Belonging to the persistent scene is what lets the root outlive the scene loaded next.
    EXPECT_EQ(&root->scene(), &engine.persistentScene());
    engine.loadScene("ZV_GameMenu");
    // Checked frame by frame, since a gap of a single frame would go unnoticed if only the end
    // state were tested.
    for (int frame = 0; frame < 3; ++frame) {
        stepFrames(1);
        EXPECT_TRUE(overlay().fullScreenShown()) << "frame " << frame;
    }
    // Without this, the checks above would also pass if the scene had never changed.
    EXPECT_EQ(scene(), "ZV_GameMenu");
    ASSERT_TRUE(root);
    EXPECT_EQ(overlay().root(), root.get());
    EXPECT_TRUE(shown(engine::HouseAdsOverlay::kCloseButton));
}

}  // namespace
}  // namespace courier::test

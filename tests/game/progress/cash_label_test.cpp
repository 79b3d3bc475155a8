// The cash label: refreshed once after creation, then on every write of Coins while active, and
// holding no subscription while inactive.
#include "engine/ui/text.h"
#include "game/progress/jn_cash_variations.h"
#include "game/progress/jn_hidden_data.h"
#include "test_world.h"

namespace courier::test {
namespace {

class CashLabelTest : public TestWorld {
  protected:
    engine::Text& label(const std::string& name, bool cash, const std::string& initial = "-") {
        engine::Text* text = nullptr;
        engine.build([&](engine::Scene& s) {
            auto& o = s.create(name);
            text = &o.addComponent<engine::Text>();
            text->text = initial;
            auto& c = o.addComponent<JN_CashVariations>();
            c.CashText = text;
            c.cash = cash;
        });
        return *text;
    }
    JN_HiddenData& data = JN_HiddenData::instance;
};

TEST_F(CashLabelTest, ActiveLabelsFollowEveryWriteAndInactiveOnesNeither) {
    data.Coins(40);
    auto& a = label("A", true);
    auto& b = label("B", true);
    auto& off = label("Off", false, "scene text");
    EXPECT_EQ(a.text, "-");  // refreshed before the first frame, not at creation
    stepFrames(1);
    EXPECT_EQ(a.text, "40");
    EXPECT_EQ(b.text, "40");
    EXPECT_EQ(JN_HiddenData::allCashUpdate.count(), 2u);

    data.Coins(1234567);  // plain digits, no grouping
    EXPECT_EQ(a.text, "1234567");
    EXPECT_EQ(b.text, "1234567");
    data.Coins(-15);
    EXPECT_EQ(a.text, "-15");
    EXPECT_EQ(off.text, "scene text");

    // Deactivated: no subscription, so the old text stays until the next write after activation.
    b.object().setActive(false);
    EXPECT_EQ(JN_HiddenData::allCashUpdate.count(), 1u);
    data.Coins(99);
    EXPECT_EQ(b.text, "-15");
    b.object().setActive(true);
    stepFrames(1);
    EXPECT_EQ(b.text, "-15");
    data.Coins(100);
    EXPECT_EQ(b.text, "100");
    EXPECT_EQ(a.text, "100");
}

TEST_F(CashLabelTest, ADestroyedLabelLeavesNoSubscriptionBehind) {
    auto& a = label("A", true);
    stepFrames(1);
    ASSERT_EQ(JN_HiddenData::allCashUpdate.count(), 1u);
    // Turning cash off while subscribed must not strand the subscription.
    a.object().getComponent<JN_CashVariations>()->cash = false;
    engine.destroy(a.object());
    stepFrames(1);
    EXPECT_EQ(JN_HiddenData::allCashUpdate.count(), 0u);
    data.Coins(5);  // nothing left to call
}

TEST_F(CashLabelTest, AMissingLabelIsReported) {
    engine.build([&](engine::Scene& s) { s.create("NoText").addComponent<JN_CashVariations>().cash = true; });
    stepFrames(1);
    EXPECT_TRUE(logs.contains("JN_CashVariations: CashText is not set on 'NoText'"));
}

}  // namespace
}  // namespace courier::test

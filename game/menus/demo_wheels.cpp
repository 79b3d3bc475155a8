/*
 * Runs the prize wheel from press to payout. A spin locks the spin button, hides the no-thanks
 * control and gives the wheel a callback; when the wheel stops, that callback adds the piece's
 * amount to ammount_ and has payUnpaid pay the part not yet paid. Two routes share this path: one
 * ends in the prize panel through claimBtn, the other only updates the total text. paid_ trails
 * ammount_, and the difference between them is what is still owed.
 */
#include "game/menus/demo_wheels.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/widgets/spin_wheel.h"
#include "game/progress/jn_hidden_data.h"
#include "game/progress/stored_keys.h"

namespace {

void setActive(engine::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

void DemoWHEELS::onStart() {
    setActive(claimButton.get(), false);
    if (auto* b = uiSpinButton.get()) {
        engine::Ref<DemoWHEELS> self(this);
        // The Ref is tested on each click, so a click that comes after this component is gone does
        // nothing.
        b->onClick.subscribe([self] {
            if (self) self->freeSpin();
        });
    } else {
        engine::log::warn("DemoWHEELS: uiSpinButton is not set on '{}'", object().name());
    }
}

const engine::OperationTable& DemoWHEELS::operations() const {
    using M = DemoWHEELS;
    static const engine::OperationTable t = engine::OperationTable::of<M>()
                                                .add("SpinReward", &M::SpinReward)
                                                .add("rewardDone", &M::rewardDone)
                                                .add("claimBtn", &M::claimBtn);
    return t;
}

void DemoWHEELS::setCaption(const char* text) {
    if (auto* t = uiSpinButtonText.get()) t->setText(text);
}

bool DemoWHEELS::spinStart(bool keepNoThanksState) {
    engine::SpinWheel* wheel = prizeWheel.get();
    if (!wheel) {
        engine::log::warn("DemoWHEELS: prizeWheel is not set on '{}'", object().name());
        return false;
    }
    // One spin at a time: a second start while the wheel turns would lose the first one's end.
    if (wheel->isSpinning()) {
        engine::log::info("DemoWHEELS: the wheel is already spinning");
        return false;
    }
    if (auto* b = uiSpinButton.get()) b->setInteractable(false);
    setCaption("Spinning");
    if (auto* no = noThanksBtn.get()) {
        no->setActive(false);
        if (!keepNoThanksState)
            if (auto* nb = no->getComponent<engine::Button>()) nb->setInteractable(false);
    }
    // Set on both routes, so a spin through SpinReward or rewardDone uses up the free spin as
    // well.
    oneTime = true;
    engine::Ref<DemoWHEELS> self(this);
    // The flag picks the ending too, not just the button state: true ends in rewardDoneEnded,
    // false in spinEnded and the prize panel.
    if (keepNoThanksState)
        wheel->setOnSpinEnd([self](const engine::SpinWheel::Piece& p) {
            if (self) self->rewardDoneEnded(p.amount);
        });
    else
        wheel->setOnSpinEnd([self](const engine::SpinWheel::Piece& p) {
            if (self) self->spinEnded(p.amount);
        });
    return wheel->spin();
}

void DemoWHEELS::freeSpin() {
    if (oneTime) return;
    spinStart(false);
}

void DemoWHEELS::SpinReward() {
    spinStart(false);
}

void DemoWHEELS::rewardDone() {
    spinStart(true);
}

void DemoWHEELS::spinEnded(int amount) {
    if (auto* b = uiSpinButton.get()) b->setInteractable(true);
    setCaption("Spin Again");
    setActive(RewardIcon.get(), true);
    ammount_ += amount;
    setActive(coinsParticles.get(), true);
    if (auto* no = noThanksBtn.get()) {
        if (auto* nb = no->getComponent<engine::Button>()) nb->setInteractable(true);
        no->setActive(true);
    }
    // Pays at once instead of waiting for a press; calling claimBtn again before the next win
    // finds nothing owed and pays 0.
    claimBtn();
}

void DemoWHEELS::rewardDoneEnded(int amount) {
    if (auto* b = uiSpinButton.get()) b->setInteractable(true);
    setCaption("Spin Again");
    setActive(RewardIcon.get(), true);
    ammount_ += amount;
    setActive(coinsParticles.get(), true);
    if (auto* t = rewardText.get()) t->setText(std::to_string(ammount_));
    payUnpaid();
}

int DemoWHEELS::payUnpaid() {
    // With wins of 50 and then 30, the first call pays 50 and moves paid_ to 50; the second sees
    // 80 - 50 and pays 30.
    const int pay = ammount_ - paid_;
    paid_ = ammount_;
    if (pay == 0) return 0;
    JN_HiddenData& data = JN_HiddenData::instance;
    data.setInt(StoredKeys::CashEarned,
                JN_HiddenData::saturatingCoins(data.getInt(StoredKeys::CashEarned), pay));
    data.AddCoins(pay);
    return pay;
}

void DemoWHEELS::claimBtn() {
    setActive(coinsParticles.get(), true);
    setActive(claimButton.get(), false);
    if (auto* t = rewardText.get()) t->setText(std::to_string(ammount_));
    setActive(RewardPanel.get(), true);
    DoubleReward = payUnpaid();
}

/*
 * Shows the reward calendar and turns its buttons into calls on the DailyRewards component of the
 * same object. onActivate subscribes to that component's events, onStart fills the tiles and binds
 * the buttons, and onFrame moves the clock on and redraws the countdown. UpdateUI is the common
 * redraw: it runs CheckRewards, then sets tiles, buttons and texts from the result. Claim goes
 * through ClaimPrize, which raises the event that brings OnClaimPrize to pay the reward. The flag
 * readyToClaim_ keeps the countdown from overwriting the claim text.
 */
#include "game/menus/daily_rewards_interface.h"

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/menus/daily_reward_ui.h"
#include "game/progress/jn_hidden_data.h"
#include "game/progress/stored_keys.h"

namespace {

void showObject(engine::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

engine::SceneObject* objectOf(engine::Button* b) {
    return b ? &b->object() : nullptr;
}

}  // namespace

void DailyRewardsInterface::onCreate() {
    // Hidden until OnInitialize knows whether there is something to claim.
    showObject(canvas.get(), false);
    dailyRewards_ = object().getComponent<DailyRewards>();
}

void DailyRewardsInterface::onActivate() {
    if (!dailyRewards_) dailyRewards_ = object().getComponent<DailyRewards>();
    DailyRewards* d = dailyRewards_.get();
    // A repeated activation must not subscribe again, because OnClaimPrize pays coins on each
    // call.
    if (!d || subscribed_) return;
    d->onClaimPrize.subscribe(this, &DailyRewardsInterface::OnClaimPrize);
    d->onInitialize.subscribe(this, &DailyRewardsInterface::OnInitialize);
    subscribed_ = true;
}

void DailyRewardsInterface::onDeactivate() {
    if (DailyRewards* d = dailyRewards_.get(); d && subscribed_) {
        d->onClaimPrize.unsubscribe(this, &DailyRewardsInterface::OnClaimPrize);
        d->onInitialize.unsubscribe(this, &DailyRewardsInterface::OnInitialize);
    }
    subscribed_ = false;
}

const engine::OperationTable& DailyRewardsInterface::operations() const {
    using M = DailyRewardsInterface;
    static const engine::OperationTable t = engine::OperationTable::of<M>()
                                                .add("UpdateUI", &M::UpdateUI)
                                                .add("OnClaimPrize", &M::OnClaimPrize)
                                                .add("Reward_Day7", &M::Reward_Day7)
                                                .add("Claim", &M::Claim)
                                                .add("DebugAdvanceDay", &M::DebugAdvanceDay)
                                                .add("DebugReset", &M::DebugReset);
    return t;
}

void DailyRewardsInterface::onStart() {
    tiles_.clear();
    DailyRewards* d = dailyRewards_.get();
    if (!d || d->rewards.empty()) {
        engine::log::warn("[DailyRewardsInterface] DailyRewards or rewards list is null.");
        return;
    }
    for (size_t i = 0; i < d->rewards.size(); ++i) {
        // Tiles pair with rewards by position, index 0 being day 1. A missing tile is skipped, so
        // tiles_ can have gaps and UpdateUI goes by each tile's day, not its index.
        engine::SceneObject* tile = i < DailyRewardTiles.size() ? DailyRewardTiles[i].get() : nullptr;
        if (!tile) {
            engine::log::warn("[DailyRewardsInterface] No tile for day {}.", i + 1);
            continue;
        }
        auto* ui = tile->getComponent<DailyRewardUI>();
        if (!ui) {
            engine::log::warn("[DailyRewardsInterface] Tile {} has no DailyRewardUI.", i);
            continue;
        }
        if (const Reward* r = d->GetReward(int(i) + 1)) ui->reward = *r;
        ui->day = int(i) + 1;
        ui->Initialize();
        tiles_.emplace_back(ui);
    }
    showObject(objectOf(buttonClose.get()), false);
    showObject(panelDebug.get(), isDebug);
    // The click handlers capture this Ref and test it on every click instead of relying on a raw
    // this.
    engine::Ref<DailyRewardsInterface> self(this);
    auto bind = [&](engine::Button* b, void (DailyRewardsInterface::*op)()) {
        if (b)
            b->onClick.subscribe([self, op] {
                if (self) (self.get()->*op)();
            });
    };
    bind(buttonClaim.get(), &DailyRewardsInterface::Claim);
    if (auto* b = buttonCloseReward.get())
        b->onClick.subscribe([self] {
            if (self) showObject(self->panelReward.get(), false);
        });
    for (engine::Button* b : {buttonClose.get(), buttonCloseWindow.get()})
        if (b)
            b->onClick.subscribe([self] {
                if (self) showObject(self->canvas.get(), false);
            });
    bind(buttonAdvanceDay.get(), &DailyRewardsInterface::DebugAdvanceDay);
    bind(buttonReset.get(), &DailyRewardsInterface::DebugReset);
    // OnInitialize may have run before tiles_ was filled; drawing again here makes the order of
    // the two starts unimportant.
    UpdateUI();
}

void DailyRewardsInterface::onFrame() {
    // DailyRewards has no onFrame of its own, so its clock is advanced here, before countdownStep
    // reads it.
    if (DailyRewards* d = dailyRewards_.get()) d->TickTime();
    countdownStep();
}

void DailyRewardsInterface::setTimeTexts(const std::string& text) {
    if (auto* t = textTimeDue.get()) t->setText(text);
    if (auto* t = textTimeDueBtn.get()) t->setText(text);
}

void DailyRewardsInterface::UpdateUI() {
    DailyRewards* d = dailyRewards_.get();
    if (!d) return;
    d->CheckRewards();
    bool available = false;
    for (auto& ref : tiles_) {
        DailyRewardUI* tile = ref.get();
        if (!tile) continue;
        // With lastReward 3 and availableReward 4, days 1 to 3 are claimed, day 4 is available and
        // the later ones wait. During a wait availableReward is 0 and matches no tile. After a
        // broken chain lastReward is 0, so day 1 is available and no tile looks claimed.
        if (tile->day == d->availableReward) {
            tile->state = DailyRewardState::UNCLAIMED_AVAILABLE;
            available = true;
        } else if (tile->day > d->lastReward) {
            tile->state = DailyRewardState::UNCLAIMED_UNAVAILABLE;
        } else {
            tile->state = DailyRewardState::CLAIMED;
        }
        tile->Refresh();
    }
    // Exactly one of the two buttons is shown: the panel offers Close only when there is nothing
    // to claim.
    showObject(objectOf(buttonClaim.get()), available && !d->isCompleted);
    showObject(objectOf(buttonClose.get()), !available || d->isCompleted);
    if (!d->isCompleted && available) setTimeTexts("You can claim your reward!");
    if (d->isCompleted) {
        if (auto* t = textTimeDue.get()) t->setText("All daily rewards claimed!");
        if (auto* t = textTimeDueBtn.get()) t->setText("Completed");
        if (auto* b = DailyRewardMainMenuBtn.get()) b->setInteractable(false);
    }
    readyToClaim_ = available && !d->isCompleted;
}

void DailyRewardsInterface::countdownStep() {
    DailyRewards* d = dailyRewards_.get();
    if (!d || readyToClaim_ || d->isCompleted) return;
    DailyRewards::TimeSpan left = d->GetTimeDifference();
    // The wait ran out while the panel was running. UpdateUI repeats the check, opens the next day
    // and sets readyToClaim_ again from the result.
    if (left <= DailyRewards::TimeSpan::zero()) {
        readyToClaim_ = true;
        UpdateUI();
        return;
    }
    // A clock set back makes the wait look longer than a day; it is never more than one.
    if (left > DailyRewards::kWait) left = DailyRewards::kWait;
    setTimeTexts("Come back in " + DailyRewards::GetFormattedTime(left) + " for your next reward");
}

void DailyRewardsInterface::OnClaimPrize(int day) {
    // This runs inside ClaimPrize, before lastReward is updated, so the reward is looked up by the
    // day passed in.
    showObject(panelReward.get(), true);
    DailyRewards* d = dailyRewards_.get();
    const Reward* r = d ? d->GetReward(day) : nullptr;
    if (r)
        if (auto* img = imageReward.get()) img->sprite = r->sprite;
    HandleCustomReward(day, r);
}

void DailyRewardsInterface::OnInitialize(bool error, std::string errorMessage) {
    if (error) {
        engine::log::error("[DailyRewardsInterface] Initialization error: {}", errorMessage);
        return;
    }
    // UpdateUI comes first because its CheckRewards call refreshes availableReward, which decides
    // whether the canvas opens by itself.
    UpdateUI();
    DailyRewards* d = dailyRewards_.get();
    showObject(canvas.get(), d && d->availableReward > 0 && !d->isCompleted);
    countdownStep();
}

void DailyRewardsInterface::HandleCustomReward(int day, const Reward* r) {
    if (!r) {
        if (auto* t = textReward.get()) t->setText("You got a reward!");
        return;
    }
    if (r->reward < 1) {
        if (auto* t = textReward.get()) t->setText("You got " + r->unit + "!");
    } else {
        if (auto* t = textReward.get()) t->setText(fmt::format("You got {} {}!", r->reward, r->unit));
        JN_HiddenData::instance.AddCoins(r->reward);
        // Keeps the amount just paid, apart from the coin balance.
        DoubleReward = r->reward;
    }
    // Tied to the number 7 and not to the length of rewards, and reached for item and coin rewards
    // alike. A calendar of another length still unlocks the bike on day 7, or not at all if it is
    // shorter.
    if (day == 7) Reward_Day7();
}

void DailyRewardsInterface::Reward_Day7() {
    // The daily-reward bike of bike selection; flushed at once, as the key table says.
    JN_HiddenData::instance.setString(StoredKeys::UnlockedBike6, StoredKeys::Purchased);
}

void DailyRewardsInterface::Claim() {
    // The payment and the reward panel are handled by OnClaimPrize during this call. The redraw
    // afterwards sees the stored claim and switches to the countdown, or to the completed texts
    // after the last day.
    if (DailyRewards* d = dailyRewards_.get()) d->ClaimPrize();
    readyToClaim_ = false;
    UpdateUI();
}

void DailyRewardsInterface::DebugAdvanceDay() {
    DailyRewards* d = dailyRewards_.get();
    if (!d) return;
    // Each press adds a day to the offset. One press straight after a claim reaches 24 hours and
    // opens the next day; a second without claiming reaches 48 hours and sends the chain back to
    // day 1. The offset is stored only by a claim, so unclaimed presses are lost on restart.
    d->debugTime += std::chrono::hours(24);
    d->CheckRewards();
    readyToClaim_ = d->availableReward > 0;
    UpdateUI();
    countdownStep();
    engine::log::info("[DailyRewardsInterface] Debug: Advanced 1 day. DebugTime = {}",
                      DailyRewards::GetFormattedTime(d->debugTime));
}

void DailyRewardsInterface::DebugReset() {
    DailyRewards* d = dailyRewards_.get();
    if (!d) return;
    d->Reset();
    readyToClaim_ = false;
    showObject(panelReward.get(), false);
    // Reset removed the stored claim time, so the check inside this call finds no claim and offers
    // day 1 at once.
    UpdateUI();
    countdownStep();
    engine::log::info("[DailyRewardsInterface] Debug: Daily rewards reset.");
}

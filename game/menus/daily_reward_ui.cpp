/*
 * Fills one calendar tile from its day and reward in Initialize and switches its claimed and
 * available marks from state in Refresh, so the owner sets those fields before calling either.
 */
#include "game/menus/daily_reward_ui.h"

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

void DailyRewardUI::Initialize() {
    if (auto* t = textDay.get()) t->setText(fmt::format("Day {}", day));
    if (auto* t = textReward.get()) {
        if (reward.reward < 1)
            t->setText(reward.unit);
        else
            t->setText(showRewardName ? fmt::format("{} {}", reward.reward, reward.unit)
                                      : std::to_string(reward.reward));
    }
    if (auto* img = imageReward.get()) img->sprite = reward.sprite;
}

void DailyRewardUI::Refresh() {
    const bool available = state == DailyRewardState::UNCLAIMED_AVAILABLE;
    const bool claimed = state == DailyRewardState::CLAIMED;
    // A day still waiting, UNCLAIMED_UNAVAILABLE, shows neither mark.
    if (auto* o = colorClaim.get()) o->setActive(claimed);
    if (auto* o = colorUnclaimed.get()) o->setActive(available);
}

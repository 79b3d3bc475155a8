#pragma once
// A rewarded video asked for on a behaviour's behalf, answered either way. The grant runs only
// inside the ad manager's reward callback, when the player has earned it; a video that could not
// be shown, failed or was closed before its end is reported instead, so the screen can say so.
#include <functional>

namespace engine {
class Behaviour;
}

enum class RewardedOutcome {
    Earned,        // the reward callback ran
    NotAvailable,  // no ad manager, or no video ready to show
    NotFinished,   // the video failed or was closed before the reward
};

// What the player reads on screen for an outcome that grants nothing ("" for Earned): a sentence,
// and a few words for a button's label.
const char* rewardedOutcomeMessage(RewardedOutcome outcome);
const char* rewardedOutcomeShort(RewardedOutcome outcome);

// Asks the ad manager for a rewarded video. `done` runs once, on the main thread: with Earned
// inside the reward callback, otherwise once it is clear no reward is coming. The watch runs on
// `owner` and ends with it; a reward arriving after `owner` is gone is dropped.
void requestRewardedVideo(engine::Behaviour& owner, std::function<void(RewardedOutcome)> done);

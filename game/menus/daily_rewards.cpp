/*
 * Decides which day of the reward calendar can be claimed, and records claims in the shared store.
 * InitializeTimer loads the clock, the completed flag and the debug offset, and CheckRewards then
 * derives availableReward from the stored last day and claim time. ClaimPrize pays out that day,
 * writes the new state and checks again. TickTime moves the clock between readings of the device
 * time, so time comparisons go through clockNow rather than the device directly.
 */
#include "game/menus/daily_rewards.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/platform/calendar_clock.h"
#include "game/progress/jn_hidden_data.h"
#include "game/progress/stored_keys.h"

namespace {

JN_HiddenData& data() {
    return JN_HiddenData::instance;
}

double hoursOf(DailyRewards::TimeSpan d) {
    return std::chrono::duration<double, std::ratio<3600>>(d).count();
}

}  // namespace

void DailyRewards::onCreate() {
    if (isSingleton) instance = this;
}

void DailyRewards::onStart() {
    InitializeTimer();
}

const engine::OperationTable& DailyRewards::operations() const {
    using M = DailyRewards;
    static const engine::OperationTable t = engine::OperationTable::of<M>()
                                                .add("InitializeTimer", &M::InitializeTimer)
                                                .add("CheckRewards", &M::CheckRewards)
                                                .add("ClaimPrize", &M::ClaimPrize)
                                                .add("CompleteAllRewards", &M::CompleteAllRewards)
                                                .add("Reset", &M::Reset)
                                                .add("TickTime", &M::TickTime);
    return t;
}

// CheckRewards depends on the clock, the completed flag and the debug offset, so all three are set
// before it runs. onInitialize is raised last, so its listeners find availableReward already
// settled.
void DailyRewards::InitializeTimer() {
    now = engine::CalendarClock::of(engine()).now();
    isInitialized = true;
    isCompleted = data().getInt(StoredKeys::DailyRewardsCompleted) == 1;
    debugTime = std::chrono::hours(data().getInt(StoredKeys::DebugTime));
    CheckRewards();
    onInitialize.raise(false, std::string());
}

void DailyRewards::Resume() {
    now = engine::CalendarClock::of(engine()).now();
    CheckRewards();
}

// Unscaled time keeps the calendar moving while game time is slowed or stopped.
void DailyRewards::TickTime() {
    now += std::chrono::duration_cast<TimeSpan>(
        std::chrono::duration<double>(engine().time().unscaledDeltaTime));
}

std::string DailyRewards::GetFormattedTime(TimeSpan span) {
    // A negative span, meaning the wait is over, is shown as zero. Hours are not wrapped into
    // days: 90061 seconds gives "25:01:01".
    const long long total =
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(span).count());
    return fmt::format("{:02}:{:02}:{:02}", total / 3600, total / 60 % 60, total % 60);
}

bool DailyRewards::readLastRewardTime() {
    lastRewardTime = TimePoint::min();
    const std::string text = data().getString(StoredKeys::LastRewardTime, "");
    if (text.empty()) return false;
    const int offset = engine::CalendarClock::of(engine()).utcOffsetMinutes(now);
    if (auto t = engine::parseRoundTrip(text, offset)) {
        lastRewardTime = *t;
        return true;
    }
    engine::log::warnOnce(once_, text,
                          "[DailyRewards] LastRewardTime '{}' cannot be read; treated as no claim.", text);
    return false;
}

void DailyRewards::CheckRewards() {
    // Zero means nothing to claim, so each early return below that sets no day leaves the calendar
    // closed.
    availableReward = 0;
    if (rewards.empty()) {
        engine::log::warn("[DailyRewards] No rewards configured.");
        return;
    }
    // Read before the completed check, so a completed calendar still shows every day claimed.
    lastReward = data().getInt(StoredKeys::LastReward);
    if (isCompleted) {
        engine::log::info("[DailyRewards] All rewards already claimed. System completed.");
        return;
    }
    const bool hasLast = readLastRewardTime();
    // Without a stored claim lastRewardTime is TimePoint::min(), and subtracting that from the
    // clock would overflow, so this case must return first.
    if (!hasLast) {
        availableReward = 1;
        engine::log::info("[DailyRewards] First time user, day 1 available");
        return;
    }
    const TimeSpan since = clockNow() - lastRewardTime;
    engine::log::info("[DailyRewards] Last claim was {:.2f} hours ago.", hoursOf(since));
    // A clock set back gives a negative wait: nothing opens until it has caught up.
    if (since < kWait) return;
    // From 24 up to but not including 48 hours the chain goes on: with lastReward 3, a 30-hour gap
    // opens day 4, while a 50-hour gap falls through and opens day 1.
    if (since < kChainBreak) {
        if (lastReward >= int(rewards.size())) {
            CompleteAllRewards();
        } else {
            availableReward = lastReward + 1;
            engine::log::info("[DailyRewards] Player can claim day {}", availableReward);
        }
        return;
    }
    if (lastReward >= int(rewards.size())) {
        CompleteAllRewards();
    } else {
        availableReward = 1;
        lastReward = 0;
        engine::log::info("[DailyRewards] Chain reset to day 1");
    }
}

void DailyRewards::ClaimPrize() {
    if (availableReward < 1) {
        engine::log::warn("[DailyRewards] Error! Tried to claim reward but none is available.");
        return;
    }
    const int day = availableReward;
    // Listeners run before lastReward and the store change, so during the event they still see the
    // previous claim.
    onClaimPrize.raise(day);
    engine::log::info("[DailyRewards] Reward day {} claimed!", day);
    lastReward = day;
    const TimePoint at = clockNow();
    const int offset = engine::CalendarClock::of(engine()).utcOffsetMinutes(at);
    data().setInt(StoredKeys::LastReward, lastReward);
    data().setString(StoredKeys::LastRewardTime, engine::formatRoundTrip(at, offset));
    // The claim time includes the debug offset, so the offset is stored with it; otherwise the
    // clock would restart behind the claim and the wait would grow.
    data().setInt(StoredKeys::DebugTime, int(debugTime.count()));
    if (lastReward >= int(rewards.size())) CompleteAllRewards();
    data().save();
    // The claim is now only moments old, so this check leaves availableReward at 0 and a second
    // ClaimPrize is refused.
    CheckRewards();
}

// Time left until the next claim: 19 hours if the last was 5 hours ago, negative once overdue,
// zero when completed or never claimed. Also refreshes lastRewardTime from the store.
DailyRewards::TimeSpan DailyRewards::GetTimeDifference() {
    if (isCompleted || !readLastRewardTime()) return TimeSpan::zero();
    return (lastRewardTime + kWait) - clockNow();
}

void DailyRewards::CompleteAllRewards() {
    availableReward = 0;
    isCompleted = true;
    data().setInt(StoredKeys::DailyRewardsCompleted, 1);  // flushed at once
    engine::log::info("[DailyRewards] All days claimed. Daily reward system completed permanently.");
}

const Reward* DailyRewards::GetReward(int day) const {
    if (rewards.empty()) return nullptr;
    // Days count from 1 and are clamped to the list, so with seven rewards day 0 gives the first
    // and day 9 the last. The empty check above keeps the clamp's bounds in order.
    const int i = std::clamp(day, 1, int(rewards.size())) - 1;
    return &rewards[size_t(i)];
}

void DailyRewards::Reset() {
    for (auto key : {StoredKeys::LastRewardTime, StoredKeys::LastReward, StoredKeys::DebugTime,
                     StoredKeys::DailyRewardsCompleted})
        data().deleteKey(key);
    lastReward = 0;
    lastRewardTime = TimePoint::min();
    availableReward = 1;
    debugTime = std::chrono::hours(0);
    isCompleted = false;
    once_.clear();
    engine::log::info("[DailyRewards] Progress reset.");
}

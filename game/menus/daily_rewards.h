#pragma once
// The seven-day reward calendar's clock, claim rules and stored state. The first claim is open at
// once; each later day opens 24 hours after the previous claim; a gap of 48 hours or more starts
// the chain again at day 1. Claiming the last day closes the calendar for good.
//
// The clock is the engine's calendar clock plus the debug offset (whole hours), carried forward by
// real frame time. Claim times are stored as round-trip text with their UTC offset and compared as
// instants, so a time-zone or daylight-saving change does not move the next claim.
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/render/texture.h"

// One tile's reward. An amount below 1 means the reward is the unit itself, with no cash.
struct Reward {
    std::string unit;
    int reward = 0;
    engine::TexturePtr sprite;
};

enum class DailyRewardState { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

class DailyRewards : public engine::Behaviour {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    using TimeSpan = std::chrono::system_clock::duration;
    static constexpr auto kWait = std::chrono::hours(24);
    static constexpr auto kChainBreak = std::chrono::hours(48);

    static inline engine::InstanceOf<DailyRewards> instance;

    // ---- clock ----
    bool isSingleton = true;
    std::string errorMessage;
    bool isErrorConnect = false;  // the device clock never fails
    TimePoint now{};
    int maxRetries = 3;
    engine::Event<bool, std::string> onInitialize;
    bool isInitialized = false;

    // ---- calendar ----
    std::vector<Reward> rewards;
    TimePoint lastRewardTime = TimePoint::min();
    int availableReward = 0;
    int lastReward = 0;
    bool keepOpen = true;
    bool isCompleted = false;
    std::chrono::hours debugTime{0};
    engine::Event<int> onClaimPrize;

    void onCreate() override;
    void onStart() override;
    const engine::OperationTable& operations() const override;

    void InitializeTimer();
    void CheckRewards();
    void ClaimPrize();
    TimeSpan GetTimeDifference();
    void CompleteAllRewards();
    const Reward* GetReward(int day) const;
    void Reset();
    void TickTime();
    // "hh:mm:ss" with the total hours, so a full day reads "24:00:00".
    static std::string GetFormattedTime(TimeSpan span);
    // The clock came back from the background: take the device time again.
    void Resume();

    // The calendar's notion of now, with the debug offset.
    TimePoint clockNow() const { return now + debugTime; }

  private:
    // The stored last claim, or nothing (an unreadable one is reported once and counts as absent).
    bool readLastRewardTime();
    engine::log::Once once_;
};

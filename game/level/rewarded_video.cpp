/*
 * Gives each request for a rewarded video at most one outcome. The ad manager's reward callback
 * and a routine that watches the screen share one Request, and its settled flag lets only the
 * first answer through to the caller. Outcomes that need no waiting are settled before
 * requestRewardedVideo returns.
 */
#include "game/level/rewarded_video.h"

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "game/contracts/level_services.h"

namespace {

struct Request {
    std::function<void(RewardedOutcome)> done;
    bool settled = false;

    // The flag is set and the callback moved out before it runs, so a call that comes back into
    // settle does nothing, and what the callback captured is released afterwards.
    void settle(RewardedOutcome outcome) {
        if (settled) return;
        settled = true;
        auto d = std::move(done);
        done = nullptr;
        if (d) d(outcome);
    }
};

// A manager that has gone counts as no video showing, so watch ends instead of waiting for it.
bool videoShowing() {
    AdRequests* ads = Ads::get();
    return ads && ads->rewardedVideoShowing();
}

engine::Routine watch(std::shared_ptr<Request> request) {
    // The frame's own copy keeps the request alive; the predicate only borrows it. (GCC 12 may
    // destroy a co_await operand's temporaries twice, so they must not own anything.)
    Request* r = request.get();
    co_await engine::waitFor([r] { return r->settled || !videoShowing(); });
    // An SDK may report the close just before the reward; give the reward one more frame.
    co_await engine::nextFrame();
    // Has no effect when the reward was settled during the wait or the extra frame.
    request->settle(RewardedOutcome::NotFinished);
}

}  // namespace

const char* rewardedOutcomeMessage(RewardedOutcome outcome) {
    switch (outcome) {
        case RewardedOutcome::Earned:
            return "";
        case RewardedOutcome::NotAvailable:
            return "No video is ready right now. Try again in a moment.";
        case RewardedOutcome::NotFinished:
            return "The video did not play to the end, so there is no reward.";
    }
    return "";
}

const char* rewardedOutcomeShort(RewardedOutcome outcome) {
    switch (outcome) {
        case RewardedOutcome::Earned:
            return "";
        case RewardedOutcome::NotAvailable:
            return "No video ready";
        case RewardedOutcome::NotFinished:
            return "Video not finished";
    }
    return "";
}

void requestRewardedVideo(engine::Behaviour& owner, std::function<void(RewardedOutcome)> done) {
    auto request = std::make_shared<Request>();
    request->done = std::move(done);
    AdRequests* ads = Ads::get();
    if (!ads) {
        request->settle(RewardedOutcome::NotAvailable);
        return;
    }
    engine::Ref<engine::Behaviour> alive(&owner);
    ads->ShowRewardedAD([request, alive] {
        if (alive) request->settle(RewardedOutcome::Earned);
    });
    // The callback may already have run inside ShowRewardedAD; without this check a paid request
    // would go on to the tests below.
    if (request->settled) return;
    if (!ads->rewardedVideoShowing()) {
        request->settle(RewardedOutcome::NotAvailable);
        return;
    }
    owner.launch(watch(request));
}

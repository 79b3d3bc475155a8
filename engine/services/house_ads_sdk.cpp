/*
 * Simulates an advertising SDK: banners answer load() at once, while full-screen loads wait in a
 * list until update() finds them due and hands out an Ad. Showing an Ad makes it current_, the
 * single full-screen advertisement on screen, until closeShowing() clears it. Elapsed times are
 * measured against now_, which only update() moves. Callbacks run on a short-lived worker thread
 * that the caller waits for, and work they post to queue_ runs at the end of update().
 */
#include "engine/services/house_ads_sdk.h"

#include <algorithm>
#include <sstream>
#include <thread>

#include "engine/log/log.h"
#include "engine/storage/settings_store.h"

namespace engine::ads {

const char* formatName(Format f) {
    switch (f) {
        case Format::Banner:
            return "banner";
        case Format::MediumRectangle:
            return "rect";
        case Format::Interstitial:
            return "interstitial";
        case Format::Rewarded:
            return "rewarded";
        case Format::AppOpen:
            return "appopen";
    }
    return "?";
}

namespace {
// Whitespace is removed and case counts: "rect, Rewarded" yields MediumRectangle and a warning for
// "Rewarded". Empty items, as in "rect,,banner", are skipped silently.
std::set<Format> parseFormats(const std::string& text) {
    std::set<Format> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        item.erase(std::remove_if(item.begin(), item.end(), ::isspace), item.end());
        bool known = false;
        for (Format f : {Format::Banner, Format::MediumRectangle, Format::Interstitial, Format::Rewarded,
                         Format::AppOpen})
            if (item == formatName(f)) {
                out.insert(f);
                known = true;
            }
        if (!known && !item.empty())
            log::warn("HouseAdsSdk: unknown advertisement format '{}' in settings", item);
    }
    return out;
}
}  // namespace

HouseAdsConfig HouseAdsConfig::fromSettings(const SettingsStore& s) {
    HouseAdsConfig c;
    // Clamping rules out negative and endless waits: -3 becomes 0 and 900 becomes 600. The
    // struct's own value serves as the default.
    c.loadDelay = std::clamp(double(s.getFloat("ads.loadDelay", float(c.loadDelay))), 0.0, 600.0);
    c.failLoads = parseFormats(s.getString("ads.failLoads"));
    c.failShows = parseFormats(s.getString("ads.failShows"));
    c.rewardedSeconds =
        std::clamp(double(s.getFloat("ads.rewardedSeconds", float(c.rewardedSeconds))), 0.0, 600.0);
    c.closeAfterSeconds =
        std::clamp(double(s.getFloat("ads.closeAfter", float(c.closeAfterSeconds))), 0.0, 600.0);
    return c;
}

class HouseAdsSdk::Banner final : public BannerView {
  public:
    Banner(HouseAdsSdk& sdk, std::string unit, Format size, BannerPosition pos)
        : sdk_(sdk), unit_(std::move(unit)), size_(size), pos_(pos) {}
    void load() override {
        sdk_.loadCounts_[size_t(size_)]++;
        loaded_ = !sdk_.config_.failLoads.count(size_);
    }
    void show() override { visible_ = true; }
    void hide() override { visible_ = false; }
    // A banner that failed to load shows nothing.
    bool isVisible() const override { return visible_ && loaded_; }
    bool isLoaded() const override { return loaded_; }
    const std::string& unitId() const override { return unit_; }
    Format size() const override { return size_; }
    BannerPosition position() const override { return pos_; }

  private:
    HouseAdsSdk& sdk_;
    std::string unit_;
    Format size_;
    BannerPosition pos_;
    bool loaded_ = false;
    bool visible_ = true;
};

class HouseAdsSdk::Ad final : public FullScreenAd, public std::enable_shared_from_this<Ad> {
  public:
    Ad(HouseAdsSdk& sdk, Format f, std::string unit) : sdk_(sdk), format_(f), unit_(std::move(unit)) {}
    Format format() const override { return format_; }
    const std::string& unitId() const override { return unit_; }
    bool canShowAd() const override { return !used_ && !sdk_.current_; }
    void show(std::function<void()> onReward) override {
        // An ad refused because another is up stays unused and can be shown later. Past this check
        // it is spent, even when failShows makes the show fail.
        if (!canShowAd()) {
            auto failed = onFailedToShow;
            if (failed) deliverFromWorker([failed] { failed("advertisement cannot be shown now"); });
            return;
        }
        used_ = true;
        if (sdk_.config_.failShows.count(format_)) {
            auto failed = onFailedToShow;
            if (failed) deliverFromWorker([failed] { failed("house advertisement failed to show"); });
            return;
        }
        sdk_.startShow(*this, std::move(onReward));
    }

  private:
    HouseAdsSdk& sdk_;
    Format format_;
    std::string unit_;
    bool used_ = false;
};

HouseAdsSdk::HouseAdsSdk(HouseAdsConfig config) : config_(std::move(config)) {}
HouseAdsSdk::~HouseAdsSdk() = default;

// The join blocks the caller, so fn must not wait for work on the calling thread, or both hang. It
// must also be non-empty and let no exception out, because either would end the program.
void HouseAdsSdk::deliverFromWorker(const std::function<void()>& fn) {
    std::thread worker(fn);
    worker.join();
}

void HouseAdsSdk::initialize(std::function<void()> done) {
    if (done) deliverFromWorker(done);
}

std::shared_ptr<BannerView> HouseAdsSdk::createBanner(const std::string& unitId, Format size,
                                                      BannerPosition position) {
    auto b = std::make_shared<Banner>(*this, unitId, size, position);
    // Only a weak reference is kept: the caller owns the banner, and it leaves banners() when its
    // last owner lets go.
    banners_.push_back(b);
    return b;
}

void HouseAdsSdk::load(Format format, const std::string& unitId, LoadCallback completion) {
    loadCounts_[size_t(format)]++;
    loads_.push_back({format, unitId, std::move(completion), now_ + config_.loadDelay});
}

void HouseAdsSdk::startShow(Ad& ad, std::function<void()> onReward) {
    // The shared pointer keeps the ad alive while it is on screen, even if the game drops its own;
    // this needs an Ad made by make_shared, as update() does.
    current_ = ad.shared_from_this();
    currentReward_ = std::move(onReward);
    shownAt_ = now_;
}

void HouseAdsSdk::update(double realTime) {
    now_ = realTime;
    // Due loads complete in request order.
    std::vector<PendingLoad> due;
    // Due loads are moved out before any completion runs, because a completion may call load(),
    // and growing loads_ would invalidate this iteration. With a delay of 0.5, a load requested at
    // 10.0 is due at 10.5; the tiny tolerance absorbs rounding.
    for (auto it = loads_.begin(); it != loads_.end();) {
        if (now_ + 1e-9 >= it->due) {
            due.push_back(std::move(*it));
            it = loads_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& l : due) {
        std::shared_ptr<FullScreenAd> ad;
        std::optional<std::string> error;
        if (config_.failLoads.count(l.format))
            error = std::string("no house advertisement for ") + formatName(l.format);
        else
            ad = std::make_shared<Ad>(*this, l.format, l.unitId);
        auto completion = l.completion;
        if (completion) deliverFromWorker([completion, ad, error] { completion(ad, error); });
    }
    if (current_ && current_->format() == Format::Rewarded && currentReward_ &&
        now_ - shownAt_ + 1e-9 >= config_.rewardedSeconds) {
        // Emptied before delivery, so the reward is paid once; showing() reads the empty function
        // as earned.
        auto reward = std::move(currentReward_);
        currentReward_ = nullptr;
        deliverFromWorker(reward);
    }
    // Drained last, so that work posted by the callbacks above runs in this same update.
    queue_.drain();
}

// The result points at one shared record that the next call overwrites.
const HouseAdsSdk::Showing* HouseAdsSdk::showing() const {
    Showing& s = showing_;
    if (!current_) return nullptr;
    s.format = current_->format();
    s.unitId = current_->unitId();
    s.elapsed = now_ - shownAt_;
    s.rewardEarned = current_->format() == Format::Rewarded && !currentReward_;
    return &s;
}

bool HouseAdsSdk::canClose() const {
    if (!current_) return false;
    // A rewarded ad can be closed from the start, giving up the reward. Another format shown at
    // 20.0 with closeAfterSeconds at 2 can be closed from 22.0.
    double limit = current_->format() == Format::Rewarded ? 0.0 : config_.closeAfterSeconds;
    return now_ - shownAt_ + 1e-9 >= limit;
}

void HouseAdsSdk::closeShowing() {
    if (!current_) return;
    // current_ is cleared before onClosed runs, so the callback already finds the screen free for
    // another ad; the local pointer keeps this one alive meanwhile.
    auto ad = std::move(current_);
    current_ = nullptr;
    currentReward_ = nullptr;
    auto closed = ad->onClosed;
    if (closed) deliverFromWorker(closed);
}

std::vector<std::shared_ptr<BannerView>> HouseAdsSdk::banners() const {
    std::vector<std::shared_ptr<BannerView>> out;
    for (auto& w : banners_)
        if (auto b = w.lock()) out.push_back(b);
    return out;
}

int HouseAdsSdk::loadsRequested(Format f) const {
    return loadCounts_[size_t(f)];
}

}  // namespace engine::ads

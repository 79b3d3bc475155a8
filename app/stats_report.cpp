/*
 * Adds each frame time to two accumulators, one cleared after every interval line and one kept for
 * the run, while a countdown follows the longest frame around a scene switch. finish() comes last,
 * as it closes a countdown still open.
 */
#include "app/stats_report.h"

#include <algorithm>

namespace courier::app {

void StatsReport::frame(double ms, const engine::RenderStats& render, const std::string& scene,
                        long switches) {
    // An empty scene_ means no scene was seen yet, so the first is no switch.
    if (!scene_.empty() && (scene != scene_ || switches != switches_)) {
        // Prints the switch still being watched before its names are overwritten.
        if (switchFramesLeft_ > 0) endSwitch();
        switchFrom_ = scene_;
        switchTo_ = scene;
        switchFramesLeft_ = kFramesAfter;
        // recent_ lacks the current frame, which counts below as the first of the 60.
        switchLongest_ = recent_.empty() ? 0.0 : *std::max_element(recent_.begin(), recent_.end());
    }
    scene_ = scene;
    switches_ = switches;
    if (switchFramesLeft_ > 0) {
        switchLongest_ = std::max(switchLongest_, ms);
        if (--switchFramesLeft_ == 0) endSwitch();
    }
    recent_.push_back(ms);
    if (recent_.size() > size_t(kFramesBefore)) recent_.pop_front();

    interval_.add(ms, render);
    run_.add(ms, render);
    // Summed frame time decides: at 16 ms a frame, 5000 ms is reached on frame 313.
    if (interval_.totalMs() >= intervalMs_) {
        std::fprintf(out_, "stats: %s\n", engine::formatSummary(interval_.summary()).c_str());
        std::fflush(out_);
        interval_.clear();
    }
}

void StatsReport::endSwitch() {
    std::fprintf(out_, "stats: switch from %s to %s: longest frame %.1f ms\n", switchFrom_.c_str(),
                 switchTo_.c_str(), switchLongest_);
    switchFramesLeft_ = 0;
}

void StatsReport::finish() {
    if (switchFramesLeft_ > 0) endSwitch();
    std::fprintf(out_, "stats: whole run: %s\n", engine::formatSummary(run_.summary()).c_str());
    std::fflush(out_);
}

}  // namespace courier::app

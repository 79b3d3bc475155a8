#pragma once
// What --stats prints: every few seconds of frame time a line of frame rate, frame time
// percentiles and render figures, the longest frame around each scene switch, and at exit the
// same figures for the whole run.
#include <cstdio>
#include <deque>
#include <string>

#include "engine/render/frame_stats.h"

namespace courier::app {

class StatsReport {
  public:
    explicit StatsReport(std::FILE* out, double intervalMs = 5000.0) : out_(out), intervalMs_(intervalMs) {}

    // After each frame: how long it took in milliseconds, what it drew, the active scene and the
    // engine's count of scene switches (a scene loaded again is a switch too).
    void frame(double ms, const engine::RenderStats& render, const std::string& scene, long switches = 0);
    // The whole run's line, and a switch still being watched.
    void finish();

    // Frames before a switch and after it that count as the switch's.
    static constexpr int kFramesBefore = 30;
    static constexpr int kFramesAfter = 60;

  private:
    void endSwitch();

    std::FILE* out_;
    double intervalMs_;
    engine::FrameStats interval_, run_;
    std::deque<double> recent_;  // the last kFramesBefore frame times
    std::string scene_;
    long switches_ = 0;
    std::string switchFrom_, switchTo_;
    int switchFramesLeft_ = 0;
    double switchLongest_ = 0;
};

}  // namespace courier::app

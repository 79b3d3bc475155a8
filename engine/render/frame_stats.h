#pragma once
// Frame times and render figures over a stretch of frames, summed up the way a player reads a
// frame counter: frames per second, frame time percentiles, and what an average frame drew.
#include <string>
#include <vector>

#include "engine/render/render_system.h"

namespace engine {

class FrameStats {
  public:
    struct Summary {
        long frames = 0;
        double fps = 0;                             // frames over the summed frame time
        double p50 = 0, p95 = 0, p99 = 0, max = 0;  // frame time, milliseconds
        // Per frame on average; texture memory as of the last frame.
        double drawCalls = 0, shadowDrawCalls = 0, triangles = 0, culled = 0;
        size_t textureBytes = 0;
        long staticShadowRenders = 0;  // over all the frames, not per frame
    };

    void add(double frameMs, const RenderStats& render);
    Summary summary() const;
    double totalMs() const { return totalMs_; }
    long frames() const { return long(ms_.size()); }
    void clear();

  private:
    std::vector<double> ms_;
    double totalMs_ = 0;
    double draws_ = 0, shadowDraws_ = 0, triangles_ = 0, culled_ = 0;
    size_t textureBytes_ = 0;
    long staticShadowRenders_ = 0;
};

// One line: "60.0 fps over 300 frames, frame ms p50 16.20 p95 17.00 p99 18.40 max 21.00, 120 draws, ...".
std::string formatSummary(const FrameStats::Summary& s);

}  // namespace engine

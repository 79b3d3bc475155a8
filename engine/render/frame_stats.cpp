/*
 * Collects frame times and draw figures and condenses them into one summary. add keeps every frame
 * time, because percentiles need the whole set, but only running sums or the latest value of the
 * other figures. summary sorts a copy, so it can be taken at any moment without disturbing the
 * collection. Memory grows with each added frame until clear.
 */
#include "engine/render/frame_stats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

void FrameStats::add(double frameMs, const RenderStats& render) {
    ms_.push_back(frameMs);
    totalMs_ += frameMs;
    draws_ += render.drawCalls;
    shadowDraws_ += render.shadowDrawCalls;
    triangles_ += render.triangles;
    culled_ += render.culled;
    // Assigned, not summed: texture memory is a level, so the latest frame's figure is the one
    // reported.
    textureBytes_ = render.textureBytes;
    staticShadowRenders_ += render.staticShadowRenders;
}

FrameStats::Summary FrameStats::summary() const {
    Summary s;
    s.frames = long(ms_.size());
    if (ms_.empty()) return s;
    std::vector<double> sorted = ms_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest time that at least p % of the frames do not exceed.
    auto rank = [&](double p) {
        // For 10 frames p50 gives k = 5, the fifth smallest, and p95 gives ceil(9.5) = 10, the
        // largest.
        size_t k = size_t(std::ceil(p / 100.0 * double(sorted.size())));
        return sorted[std::clamp(k, size_t(1), sorted.size()) - 1];
    };
    s.p50 = rank(50);
    s.p95 = rank(95);
    s.p99 = rank(99);
    s.max = sorted.back();
    // Frames over total time, not a mean of rates: 10, 10 and 20 ms give 3 * 1000 / 40 = 75 fps.
    s.fps = totalMs_ > 0 ? double(s.frames) * 1000.0 / totalMs_ : 0.0;
    const double n = double(s.frames);
    s.drawCalls = draws_ / n;
    s.shadowDrawCalls = shadowDraws_ / n;
    s.triangles = triangles_ / n;
    s.culled = culled_ / n;
    s.textureBytes = textureBytes_;
    s.staticShadowRenders = staticShadowRenders_;
    return s;
}

void FrameStats::clear() {
    *this = FrameStats{};
}

std::string formatSummary(const FrameStats::Summary& s) {
    return fmt::format(
        "{:.1f} fps over {} frames, frame ms p50 {:.2f} p95 {:.2f} p99 {:.2f} max {:.2f}, {:.0f} draws, "
        "{:.0f} triangles, {:.0f} shadow draws, {} static shadow renders, {:.0f} culled, {:.1f} MB textures",
        s.fps, s.frames, s.p50, s.p95, s.p99, s.max, s.drawCalls, s.triangles, s.shadowDrawCalls,
        s.staticShadowRenders, s.culled, double(s.textureBytes) / (1024.0 * 1024.0));
}

}  // namespace engine

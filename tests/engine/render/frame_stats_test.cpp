// Frame figures: percentiles by nearest rank, frames per second over the summed time, render
// figures averaged per frame.
#include <gtest/gtest.h>

#include "engine/render/frame_stats.h"

namespace engine {
namespace {

TEST(FrameStatsTest, PercentilesAndRatesOverTheRecordedFrames) {
    FrameStats f;
    EXPECT_EQ(f.summary().frames, 0);
    EXPECT_EQ(f.summary().fps, 0.0);
    RenderStats r;
    r.drawCalls = 10;
    r.triangles = 1000;
    // 1..100 ms: the 50th, 95th and 99th percentiles are the frames of that many milliseconds.
    for (int i = 100; i >= 1; --i) {
        r.shadowDrawCalls = i % 2 ? 4 : 0;
        r.staticShadowRenders = i % 10 == 0 ? 1 : 0;
        r.textureBytes = size_t(i);
        f.add(double(i), r);
    }
    const FrameStats::Summary s = f.summary();
    EXPECT_EQ(s.frames, 100);
    EXPECT_DOUBLE_EQ(s.p50, 50.0);
    EXPECT_DOUBLE_EQ(s.p95, 95.0);
    EXPECT_DOUBLE_EQ(s.p99, 99.0);
    EXPECT_DOUBLE_EQ(s.max, 100.0);
    EXPECT_NEAR(s.fps, 100.0 * 1000.0 / 5050.0, 1e-9);
    EXPECT_DOUBLE_EQ(s.drawCalls, 10.0);
    EXPECT_DOUBLE_EQ(s.shadowDrawCalls, 2.0);
    EXPECT_DOUBLE_EQ(s.triangles, 1000.0);
    EXPECT_EQ(s.textureBytes, 1u);         // the last frame's
    EXPECT_EQ(s.staticShadowRenders, 10);  // summed, not averaged
    const std::string line = formatSummary(s);
    EXPECT_NE(line.find("p95 95.00"), std::string::npos) << line;
    EXPECT_NE(line.find("10 draws"), std::string::npos) << line;
    EXPECT_NE(line.find("10 static shadow renders"), std::string::npos) << line;
    f.clear();
    EXPECT_EQ(f.summary().frames, 0);
    EXPECT_EQ(f.totalMs(), 0.0);
}

TEST(FrameStatsTest, OneFrameIsEveryPercentile) {
    FrameStats f;
    f.add(7.0, {});
    const auto s = f.summary();
    EXPECT_EQ(s.p50, 7.0);
    EXPECT_EQ(s.p99, 7.0);
    EXPECT_NEAR(s.fps, 1000.0 / 7.0, 1e-9);
}

}  // namespace
}  // namespace engine

// What --stats prints: interval lines by summed frame time, the longest frame around a scene
// switch (including frames just before it), and the whole run at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/stats_report.h"

namespace courier::app {
namespace {

std::string readAll(std::FILE* f) {
    std::rewind(f);
    std::string text;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    return text;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

TEST(StatsReportTest, IntervalsSwitchesAndTheWholeRun) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        StatsReport report(out, 1000.0);
        engine::RenderStats r;
        r.drawCalls = 3;
        // 150 frames of 10 ms in the menu: one interval line after 100 of them.
        for (int i = 0; i < 150; ++i) report.frame(i == 140 ? 80.0 : 10.0, r, "Menu");
        // The switch's long frame came just before the new scene showed.
        for (int i = 0; i < 20; ++i) report.frame(i == 5 ? 40.0 : 10.0, r, "Play");
        report.finish();
    }
    const std::string text = readAll(out);
    std::fclose(out);
    EXPECT_EQ(count(text, "stats: "), 3) << text;
    EXPECT_EQ(count(text, "fps over 100 frames"), 1) << text;
    EXPECT_NE(text.find("switch from Menu to Play: longest frame 80.0 ms"), std::string::npos) << text;
    EXPECT_NE(text.find("whole run: 94.4 fps over 170 frames"), std::string::npos) << text;
    EXPECT_NE(text.find("3 draws"), std::string::npos) << text;
}

TEST(StatsReportTest, ASwitchEndsAfterItsFramesAndOnlyAfterAChange) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    StatsReport report(out, 1e9);
    for (int i = 0; i < 50; ++i) report.frame(5.0, {}, "A");
    for (int i = 0; i < StatsReport::kFramesAfter + 10; ++i)
        report.frame(i == StatsReport::kFramesAfter + 5 ? 99.0 : 6.0, {}, "B");
    report.finish();
    const std::string text = readAll(out);
    std::fclose(out);
    EXPECT_EQ(count(text, "switch from"), 1) << text;
    // The 99 ms frame came after the switch's frames: not the switch's.
    EXPECT_NE(text.find("switch from A to B: longest frame 6.0 ms"), std::string::npos) << text;
}

TEST(StatsReportTest, ASceneLoadedAgainIsASwitch) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    StatsReport report(out, 1e9);
    for (int i = 0; i < 40; ++i) report.frame(5.0, {}, "Play", 1);
    for (int i = 0; i < 40; ++i) report.frame(i == 0 ? 70.0 : 5.0, {}, "Play", 2);
    report.finish();
    const std::string text = readAll(out);
    std::fclose(out);
    EXPECT_EQ(count(text, "switch from"), 1) << text;
    EXPECT_NE(text.find("switch from Play to Play: longest frame 70.0 ms"), std::string::npos) << text;
}

}  // namespace
}  // namespace courier::app

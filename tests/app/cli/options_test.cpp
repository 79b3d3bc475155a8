// The command line: good options parse, bad ones give one clear line.
#include <gtest/gtest.h>

#include "app/options.h"

namespace courier::app {
namespace {

TEST(OptionsTest, GoodCommandLinesParse) {
    auto r = parseOptions({"--headless", "--frames", "600", "--scene", "ZV_PlayGame", "--data-dir", "/tmp/x",
                           "--fixed-dt", "0.02", "--autoplay", "3", "--size", "2400x1080", "--seed", "9",
                           "--show-banners", "--quality", "3"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 600);
    EXPECT_EQ(r.options.scene, "ZV_PlayGame");
    EXPECT_EQ(r.options.dataDir.value_or(""), "/tmp/x");
    EXPECT_DOUBLE_EQ(r.options.fixedDt, 0.02);
    EXPECT_EQ(r.options.autoplay, 3);
    EXPECT_EQ(r.options.width, 2400);
    EXPECT_EQ(r.options.height, 1080);
    EXPECT_EQ(r.options.seed, 9u);
    EXPECT_TRUE(r.options.showBanners);
    EXPECT_EQ(r.options.quality.value_or(-1), 3);
    EXPECT_FALSE(parseOptions({"--headless"}).options.showBanners);
}

TEST(OptionsTest, BadCommandLinesNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    for (const Case& c : {Case{{"--bogus"}, "unknown option '--bogus'"}, Case{{"--frames"}, "--frames"},
                          Case{{"--frames", "-3"}, "--frames"}, Case{{"--frames", "12x"}, "--frames"},
                          Case{{"--fixed-dt", "0"}, "--fixed-dt"}, Case{{"--fixed-dt", "nan"}, "--fixed-dt"},
                          Case{{"--autoplay", "many"}, "--autoplay"}, Case{{"--size", "100"}, "--size"},
                          Case{{"--scene"}, "--scene"}, Case{{"--quality", "5"}, "--quality"}}) {
        auto r = parseOptions(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace courier::app

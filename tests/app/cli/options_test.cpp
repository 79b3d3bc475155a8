// The command line: good options parse, bad ones give one clear line.
#include <gtest/gtest.h>

#include "app/options.h"

namespace courier::app {
namespace {

// Gives many options in one call, so it also shows that values are matched to the right option
// when flags without a value, such as --show-banners and --stats, stand between them.
TEST(OptionsTest, GoodCommandLinesParse) {
    auto r = parseOptions({"--headless",   "--frames",   "600",     "--scene",
                           "ZV_PlayGame",  "--data-dir", "/tmp/x",  "--fixed-dt",
                           "0.02",         "--autoplay", "3",       "--size",
                           "2400x1080",    "--seed",     "9",       "--show-banners",
                           "--quality",    "3",          "--stats", "--shots",
                           "/tmp/pictures"});
    // Stops here on a parse error, since the checks below would then only add noise.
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
    // The fallback differs from the expected value, so an option that was never set fails the
    // check instead of passing by chance.
    EXPECT_EQ(r.options.quality.value_or(-1), 3);
    EXPECT_TRUE(r.options.stats);
    // A second parse without the flag shows that banners are off by default.
    EXPECT_FALSE(parseOptions({"--headless"}).options.showBanners);
    EXPECT_EQ(r.options.shots.value_or(""), "/tmp/pictures");
}

// Pairs each bad command line with a fragment its error must contain, usually the option's name.
// The cases cover unknown options, missing or malformed values, values out of range and options
// that conflict or need another. For --fixed-dt, 0.0009 and 0.2 lie on either side of the accepted
// 0.001 to 0.1. The escape character in the --bad case must come back as the visible text \x1b.
TEST(OptionsTest, BadCommandLinesNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    for (const Case& c :
         {Case{{"--bogus"}, "unknown option '--bogus'"}, Case{{"--frames"}, "--frames"},
          Case{{"--frames", "-3"}, "--frames"}, Case{{"--frames", "12x"}, "--frames"},
          Case{{"--fixed-dt", "0"}, "--fixed-dt"}, Case{{"--fixed-dt", "nan"}, "--fixed-dt"},
          Case{{"--autoplay", "many"}, "--autoplay"}, Case{{"--size", "100"}, "--size"},
          Case{{"--scene"}, "--scene"}, Case{{"--fixed-dt", "0.0009"}, "0.001 to 0.1"},
          Case{{"--fixed-dt", "0.2"}, "0.001 to 0.1"}, Case{{"--fixed-dt", "1"}, "--fixed-dt"},
          Case{{"--autoplay", "0"}, "--autoplay"}, Case{{"--monkey", "-"}, "--monkey"},
          Case{{"--monkey", "1", "--autoplay", "1"}, "cannot be combined"},
          Case{{"--shots", "/tmp/p"}, "--shots needs --autoplay"},
          Case{{"--autoplay", "1", "--shots"}, "--shots"}, Case{{"--bad\x1b[0m"}, "'--bad\\x1b[0m'"},
          Case{{"--quality", "5"}, "--quality"}}) {
        auto r = parseOptions(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        // The error has to stay on a single line, without even a trailing line break.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(OptionsTest, NumberLimitsAndSpacesAreTheSameForEveryNumberOption) {
    // Both ends of the range are accepted, 0.001 and 0.1, as well as a value between them.
    for (const char* dt : {"0.001", "0.1", "0.05"}) {
        auto r = parseOptions({"--fixed-dt", dt});
        EXPECT_EQ(r.error, "") << dt;
    }
    // Every number option refuses a leading space alike (the floating-point one once let it by).
    for (const char* option :
         {"--frames", "--fixed-dt", "--autoplay", "--seed", "--monkey", "--log-slow-behaviours"}) {
        for (const char* value : {" 5", "\t5", "5 "}) {
            auto r = parseOptions({option, value});
            // The message must name the option at fault, for trailing spaces and tabs as well as
            // leading spaces.
            EXPECT_NE(r.error.find(option), std::string::npos) << option << " '" << value << "'";
        }
        // Shows which options take fractions: 0.05 parses for --fixed-dt and
        // --log-slow-behaviours, while the other four want whole numbers and must report an error.
        EXPECT_EQ(parseOptions({option, "0.05"}).error.empty(),
                  std::string(option) == "--fixed-dt" || std::string(option) == "--log-slow-behaviours")
            << option;
    }
    // --monkey is refused together with --autoplay but works with --headless and --frames.
    auto r = parseOptions({"--headless", "--monkey", "7", "--frames", "100"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.monkey.value_or(0), 7u);
}

}  // namespace
}  // namespace courier::app

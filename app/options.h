#pragma once
// Command-line options of the courier executable.
#include <optional>
#include <string>
#include <vector>

namespace courier::app {

struct Options {
    bool help = false;
    bool headless = false;
    bool demo = false;  // no display: play the autoplay demo headless
    long frames = -1;   // stop after this many frames (-1: run until quit)
    std::string scene;  // start here instead of the first scene
    std::optional<std::string> dataDir;
    double fixedDt = 1.0 / 60.0;  // frame delta in stepped (headless) runs
    std::optional<std::string> replay;
    std::optional<std::string> record;
    std::optional<std::string> screenshot;
    std::optional<std::string> missions;  // play these missions instead of the shipped ones
    std::optional<std::string> shots;     // with autoplay: a PNG at each step into this folder
    int autoplay = -1;                    // deliver this many missions as a player would
    std::optional<unsigned> monkey;       // random input with this seed (see app/monkey.h)
    unsigned seed = 1;
    std::optional<int> quality;  // graphics quality level to start at, 0..4
    double slowBehaviourUs = 0;
    bool debugRewards = false;  // the reward calendar's debug controls (+1 day, reset)
    bool stats = false;         // print frame and render figures every few seconds and at exit
    bool showBanners = false;   // both top banners up on every screen
    int width = 1280;
    int height = 720;
};

// Limits the command line enforces.
inline constexpr double kMinFixedDt = 0.001;
inline constexpr double kMaxFixedDt = 0.1;

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace courier::app

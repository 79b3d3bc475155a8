/*
 * Turns the command line into an Options value or an error message. parseOptions() walks the words
 * from left to right, taking a value from the following word where an option needs one, and stops
 * at the first mistake. Numbers go through parseNumber(), which checks form, while each option
 * checks its own range. Rules that involve two options wait until all words are read.
 */
#include "app/options.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include "engine/log/quote.h"

namespace courier::app {
namespace {

// Every number option reads the same way: the whole word is the number, no spaces around it.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    // std::stod skips leading spaces, so they are refused here; the empty check must come first
    // because front() needs a character. The cast matters because std::isspace is undefined for
    // negative char values.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return false;
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            double v = std::stod(s, &used);
            // Comparing used with the length refuses trailing text: "0.02s" stops after 4 of 5
            // characters. std::stod also accepts "nan" and "inf", which would get past range
            // checks or make no sense as a time step.
            if (used != s.size() || !std::isfinite(v)) return false;
            out = T(v);
            return true;
        } catch (...) {
            // std::stod throws both for text that is no number and for one out of range; either
            // becomes a plain false.
            return false;
        }
    } else {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // Both tests are needed: "12a" converts without an error but stops before the letter,
        // while an overflowing number reaches the end with an error. A minus sign is refused for
        // unsigned types, and a leading plus for all integers.
        return ec == std::errc() && p == s.data() + s.size();
    }
}

}  // namespace

// The text is written by hand, so a new option or a changed limit in parseOptions() has to be
// repeated here. The same goes for the --fixed-dt range, which the parser takes from kMinFixedDt
// and kMaxFixedDt.
std::string usage() {
    return R"(usage: courier [options]
  --help                 show this help and exit
  --headless             no window, no sound device; stepped time
  --demo                 the autoplay demo (what a machine without a display runs)
  --frames N             run N frames, then exit 0
  --scene NAME           start at the scene NAME instead of the splash screen
  --data-dir DIR         keep progress in DIR instead of the XDG data home
  --fixed-dt S           frame delta in seconds for stepped runs, 0.001 to 0.1 (default 0.016667)
  --replay FILE          replay recorded input from FILE
  --record FILE          record this session's input to FILE
  --screenshot FILE      save the last frame (see --frames) as a PNG
  --missions FILE        play the missions of FILE (a copy of content/missions/missions.json)
  --shots DIR            with --autoplay: save a PNG into DIR at each tap, a second after it,
                         and every ten seconds of play
  --autoplay N           play as a person would and deliver N missions (N >= 1), then exit
  --monkey SEED          random taps, keys and gamepad input from SEED (with --frames), then exit
  --seed N               seed for the game's random draws (default 1)
  --quality N            start at graphics quality level N (0 lowest to 4 highest); the menu's
                         settings panel sets its own stored choice when it opens
  --size WxH             window size (default 1280x720)
  --log-slow-behaviours US  log every behaviour whose frame took longer than US microseconds
  --debug-rewards        show the reward calendar's debug controls (move on a day, reset)
  --stats                print frame rate, frame time percentiles and render figures every few
                         seconds, the longest frame of each scene switch, and the whole run at exit
  --show-banners         keep both top banners up on every screen, as an app-open advertisement
                         leaves them (for checking layouts)
)";
}

// When error is set, options holds whatever was read before the mistake and should not be used.
// --help does not end the walk, so a bad word after it still gives an error. A repeated option
// takes its last value.
ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advancing i here keeps the loop from reading the value as an option. The next word is
        // taken whatever it looks like, so "--frames -5" reaches the range check and is reported
        // with its value.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // Fresh for each word, so when a value is missing the message quotes an empty string
        // rather than an earlier option's value.
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--frames") {
            if (!value(v) || !parseNumber(v, o.frames) || o.frames < 0)
                return fail(fmt::format("courier: --frames needs a whole number of frames, not {}",
                                        engine::log::quoted(v)));
        } else if (a == "--scene") {
            if (!value(v) || v.empty()) return fail("courier: --scene needs a scene name");
            o.scene = v;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("courier: --data-dir needs a directory");
            o.dataDir = v;
        } else if (a == "--fixed-dt") {
            // The order counts: the range is tested only after a value was found and parsed, so a
            // default left in o.fixedDt is never judged in its place.
            if (!value(v) || !parseNumber(v, o.fixedDt) || o.fixedDt < kMinFixedDt || o.fixedDt > kMaxFixedDt)
                return fail(fmt::format("courier: --fixed-dt needs seconds from {} to {}, not {}",
                                        kMinFixedDt, kMaxFixedDt, engine::log::quoted(v)));
        } else if (a == "--replay") {
            if (!value(v) || v.empty()) return fail("courier: --replay needs a file");
            o.replay = v;
        } else if (a == "--record") {
            if (!value(v) || v.empty()) return fail("courier: --record needs a file");
            o.record = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("courier: --screenshot needs a file");
            o.screenshot = v;
        } else if (a == "--missions") {
            if (!value(v) || v.empty()) return fail("courier: --missions needs a file");
            o.missions = v;
        } else if (a == "--shots") {
            if (!value(v) || v.empty()) return fail("courier: --shots needs a folder");
            o.shots = v;
        } else if (a == "--autoplay") {
            if (!value(v) || !parseNumber(v, o.autoplay) || o.autoplay < 1)
                return fail(fmt::format("courier: --autoplay needs a number of missions from 1, not {}",
                                        engine::log::quoted(v)));
        } else if (a == "--monkey") {
            // Parsed into a local first, so o.monkey is set only once the whole word has proved to
            // be a number.
            unsigned seed = 0;
            if (!value(v) || !parseNumber(v, seed))
                return fail(fmt::format("courier: --monkey needs a seed (a whole number), not {}",
                                        engine::log::quoted(v)));
            o.monkey = seed;
        } else if (a == "--debug-rewards") {
            o.debugRewards = true;
        } else if (a == "--show-banners") {
            o.showBanners = true;
        } else if (a == "--quality") {
            int q = -1;
            if (!value(v) || !parseNumber(v, q) || q < 0 || q > 4)
                return fail(fmt::format("courier: --quality needs a level from 0 to 4, not '{}'", v));
            o.quality = q;
        } else if (a == "--seed") {
            if (!value(v) || !parseNumber(v, o.seed))
                return fail(fmt::format("courier: --seed needs a number, not {}", engine::log::quoted(v)));
        } else if (a == "--size") {
            // A missing value is treated like a missing "x", and testing that first keeps substr()
            // from being given npos. For "1280x720" the x is at 4, giving "1280" and "720";
            // "1280x720x2" fails because "720x2" is not wholly a number. Accepted sizes run from
            // 160x120 to 8192 each way.
            auto x = (value(v) ? v.find('x') : std::string::npos);
            if (x == std::string::npos || !parseNumber(v.substr(0, x), o.width) ||
                !parseNumber(v.substr(x + 1), o.height) || o.width < 160 || o.height < 120 ||
                o.width > 8192 || o.height > 8192)
                return fail(
                    fmt::format("courier: --size needs WIDTHxHEIGHT, not {}", engine::log::quoted(v)));
        } else if (a == "--log-slow-behaviours") {
            if (!value(v) || !parseNumber(v, o.slowBehaviourUs) || o.slowBehaviourUs <= 0)
                return fail(fmt::format("courier: --log-slow-behaviours needs microseconds, not {}",
                                        engine::log::quoted(v)));
        } else {
            return fail(fmt::format("courier: unknown option {} (see --help)", engine::log::quoted(a)));
        }
    }
    // Checked after the loop so that the options may come in either order: "--shots DIR --autoplay
    // 2" is as valid as the reverse.
    if (o.monkey && o.autoplay > 0) return fail("courier: --monkey and --autoplay cannot be combined");
    if (o.shots && o.autoplay < 1) return fail("courier: --shots needs --autoplay");
    return r;
}

}  // namespace courier::app

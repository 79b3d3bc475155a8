/*
 * Turns a command line into one complete run of the game and an exit code. Options, scene name and
 * replay script are checked first, then the settings are opened, then the systems are added and
 * the first scene is loaded, so that each stage finds what it reads already in place. One loop
 * drives frames until a quit request, a signal or the frame limit. After it the recording and the
 * screenshot are written, the summaries are printed and the settings are flushed last. The first
 * failure to set the exit code keeps it.
 */
#include "app/app.h"

#include <stdlib.h>
#include <algorithm>
#include <chrono>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "app/autoplay.h"
#include "app/monkey.h"
#include "app/notice.h"
#include "app/options.h"
#include "app/presentation.h"
#include "app/show_banners.h"
#include "app/stats_report.h"
#include "content/missions/mission_file.h"
#include "content/scenes/catalogue.h"
#include "content/setup/game_systems.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_recorder.h"
#include "engine/input/scripted_input.h"
#include "engine/log/log.h"
#include "engine/log/quote.h"
#include "engine/render/render_system.h"
#include "engine/services/quality_settings.h"
#include "engine/storage/settings_location.h"
#include "game/controls/display_settings.h"

namespace courier::app {

namespace {

// A windowed game that cannot start says why on screen for a few seconds (or until the window
// is closed), then quits.
void showAndQuit(engine::Engine& engine, Presentation& presentation, const std::string& message,
                 const volatile std::sig_atomic_t* stopSignal) {
    // Without a window there is nowhere to show the message, so the line the caller printed to
    // stderr has to do.
    if (!presentation.windowed()) return;
    content::installGameSystems(engine, false);
    engine.addSystem<NoticeBanner>(message);
    engine::WallClock wall;
    // Adds up clock deltas instead of counting frames, so the six seconds do not depend on the
    // frame rate. A null stopSignal means there is no signal to watch.
    for (double shown = 0.0; shown < 6.0 && !engine.quitRequested() && !(stopSignal && *stopSignal);) {
        const double dt = wall.nextDelta();
        shown += dt;
        engine.frame(dt);
        presentation.endFrame(engine);
    }
}

}  // namespace

int run(const std::vector<std::string>& args, const volatile std::sig_atomic_t* stopSignal) {
    ParseResult parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    Options o = parsed.options;
    if (o.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (o.missions) {
        // The error_code overload does not throw: a path that cannot be examined is reported like
        // one that does not exist.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(*o.missions, ec)) {
            std::fprintf(stderr, "courier: --missions: no file %s\n",
                         engine::log::quoted(*o.missions).c_str());
            return 2;
        }
    }
    // A negative autoplay count means that none was given, so the demo picks 3. An explicit 0 is
    // kept and adds no autoplay system further down.
    if (o.demo) {
        o.headless = true;
        if (o.autoplay < 0) o.autoplay = 3;
    }

    // Every option is checked before anything is created on disk.
    engine::Engine engine;
    engine.setSlowBehaviourThreshold(o.slowBehaviourUs);
    content::registerScenes(engine, o.seed);
    // Stays empty when no scene is named and the catalogue has none; the run then goes on without
    // loading a scene.
    std::string first =
        o.scene.empty() ? (engine.catalogue().count() ? engine.catalogue().names()[0] : "") : o.scene;
    // The lookup needs registerScenes to have filled the catalogue, which is why the name is
    // checked here and not with the other options.
    if (!o.scene.empty() && engine.catalogue().indexOf(o.scene) < 0) {
        std::string known;
        for (auto& n : engine.catalogue().names()) known += " " + n;
        std::fprintf(stderr, "courier: no scene named %s; scenes:%s\n", engine::log::quoted(o.scene).c_str(),
                     known.c_str());
        return 2;
    }
    std::optional<engine::ScriptedInput> script;
    if (o.replay) {
        std::string error;
        script = engine::ScriptedInput::loadFile(*o.replay, &error);
        if (!script) {
            std::fprintf(stderr, "courier: cannot replay: %s\n", error.c_str());
            return 2;
        }
    }
    // Read before any scene is built; a bad file falls back to the shipped missions.
    std::optional<std::filesystem::path> missionFile;
    if (o.missions) missionFile = *o.missions;
    content::installMissions(engine, missionFile);

    // The demo plays on a throw-away progress store, so it never changes the player's own.
    std::filesystem::path demoDir;
    if (o.demo && !o.dataDir) {
        // mkdtemp replaces the trailing XXXXXX inside the buffer it is given, so pattern must be a
        // writable string and holds the real directory name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "courier-demo-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            demoDir = pattern;
            o.dataDir = pattern;
        }
    }
    // Cleans up on each return below, including the early one for settings that cannot be opened.
    // An empty path means no directory was made, and the error_code keeps the destructor from
    // throwing.
    struct RemoveDemoDir {
        const std::filesystem::path& dir;
        ~RemoveDemoDir() {
            std::error_code ec;
            if (!dir.empty()) std::filesystem::remove_all(dir, ec);
        }
    } removeDemoDir{demoDir};

    std::optional<std::filesystem::path> dataDir;
    if (o.dataDir) dataDir = *o.dataDir;
    engine.setDataDir(engine::resolveDataDir(dataDir));
    engine::OpenedSettings opened = engine::openSettings(dataDir);
    using Problem = engine::OpenedSettings::Problem;
    // These two problems end the run. NotKept does not: the game starts and a windowed player gets
    // the message as a banner.
    if (opened.problem == Problem::InUse || opened.problem == Problem::Locked) {
        std::fprintf(stderr, "courier: %s\n", opened.message.c_str());
        if (!o.headless) {
            auto presentation = makePresentation(engine, o);
            showAndQuit(engine, *presentation, opened.message, stopSignal);
        }
        return 1;
    }
    // Only the store is moved out; opened.problem and opened.message are still read below.
    engine.setSettings(std::move(opened.store));
    // Read by the menu's calendar as it is built; set on every start so it never lingers.
    engine.settings().setInt("debug.dailyRewards", o.debugRewards ? 1 : 0);
    if (script) engine.setInputSource(std::make_unique<engine::ScriptedInput>(std::move(*script)));

    // Autoplay starts at the splash screen and walks the menus, unless a scene was named.
    Autoplay* autoplay = nullptr;
    if (o.autoplay > 0)
        autoplay = o.scene.empty() ? &engine.addSystem<Autoplay>(o.autoplay, MenuAutoplay::Options{})
                                   : &engine.addSystem<Autoplay>(o.autoplay);
    Monkey* monkey = o.monkey ? &engine.addSystem<Monkey>(*o.monkey) : nullptr;
    if (o.showBanners) engine.addSystem<ShowBanners>();
    auto presentation = makePresentation(engine, o);
    content::installGameSystems(engine, !o.headless);
    if (opened.problem == Problem::NotKept && presentation->windowed())
        engine.addSystem<NoticeBanner>(opened.message);
    applyDisplaySettings(engine);
    // Comes after the display settings, so a quality given on the command line has the last word.
    if (o.quality) engine::QualitySettings::of(engine).setLevel(engine, *o.quality);
    if (!first.empty()) engine.loadSceneNow(first);

    // A windowed run follows real time. Otherwise each frame advances by fixedDt, so game time
    // does not depend on how fast the machine is.
    engine::SteppedClock stepped(o.fixedDt);
    engine::WallClock wall;
    engine::FrameClock& clock = presentation->windowed() ? static_cast<engine::FrameClock&>(wall) : stepped;
    // Headless runs with no frame count still stop after ten minutes of game time; autoplay ends
    // itself, every mission having a time limit.
    long limit =
        o.frames >= 0 ? o.frames : (presentation->windowed() || autoplay ? -1 : long(600.0 / o.fixedDt));
    // The limit above is in frames, and -1 means none. With a fixedDt of 0.02 the ten-minute
    // default gives 600 / 0.02 = 30000 frames.
    long frame = 0;
    int shotCount = 0;
    if (autoplay && o.shots) {
        std::error_code ec;
        std::filesystem::create_directories(*o.shots, ec);
        autoplay->keepShots();
    }
    engine::InputRecorder recorder;
    std::optional<StatsReport> stats;
    if (o.stats) stats.emplace(stdout);
    auto* renderSystem = engine.system<engine::RenderSystem>();
    // The flag is read anew at each call, as a signal handler may change it between two frames.
    auto stopped = [&] { return stopSignal && *stopSignal != 0; };
    while (!engine.quitRequested() && !stopped() && (limit < 0 || frame < limit)) {
        // Taken before the frame, so the milliseconds given to the statistics also cover input
        // recording, presentation and the writing of pictures.
        const auto start = std::chrono::steady_clock::now();
        engine.frame(clock.nextDelta());
        if (o.record) recorder.capture(engine.input(), engine.time().unscaledTime);
        presentation->endFrame(engine);
        // The names are collected after endFrame, so each picture shows the frame just drawn.
        if (autoplay && o.shots)
            for (const std::string& name : autoplay->takeShots()) {
                // The counter keeps files in the order taken: the seventh, for "tap-OrderButton",
                // becomes 0007-tap-OrderButton.png. It also advances when writing fails, which is
                // reported without changing the exit code.
                const std::string file = fmt::format("{}/{:04d}-{}.png", *o.shots, ++shotCount, name);
                if (!presentation->screenshot(engine, file))
                    std::fprintf(stderr, "courier: could not write the picture '%s'\n", file.c_str());
            }
        ++frame;
        if (stats) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            stats->frame(ms, renderSystem ? renderSystem->renderStats() : engine::RenderStats{},
                         engine.activeScene().name(), engine.sceneSwitches());
        }
    }
    if (stats) stats->finish();
    int code = 0;
    // SIGTERM is 15, so that run returns 143. The later checks keep a code that is already set, so
    // a failure while finishing does not hide the signal.
    if (stopped()) {
        std::fprintf(stderr, "courier: stopped by signal %d after %ld frames\n", int(*stopSignal), frame);
        code = 128 + int(*stopSignal);
    }
    if (o.record) {
        std::string error;
        if (!recorder.saveFile(*o.record, &error)) {
            std::fprintf(stderr, "courier: could not record input: %s\n", error.c_str());
            code = code ? code : 1;
        }
    }
    if (o.screenshot && !presentation->screenshot(engine, *o.screenshot)) {
        std::fprintf(stderr, "courier: could not write the screenshot '%s'\n", o.screenshot->c_str());
        code = code ? code : 1;
    }
    // An autoplay run cut short by a signal or a frame limit counts as failed, because success
    // needs both a finished run and the full number of deliveries.
    if (autoplay) {
        std::printf("%s\n", autoplay->summary().c_str());
        // The lower bound avoids a division by zero when no frame ran. 900 game seconds in 30 wall
        // seconds print as 30.0.
        std::printf("autoplay: game time ran %.1f times as fast as wall time\n",
                    autoplay->gameSeconds() / std::max(autoplay->wallSeconds(), 1e-6));
        if (!autoplay->succeeded()) code = code ? code : 1;
    }
    if (monkey) std::printf("%s\n", monkey->summary().c_str());
    std::fflush(stdout);
    // Has to happen before returning, while a demo's data directory still exists. With a window a
    // failed save is only reported; a headless run also returns 1 unless a code is already set.
    if (!engine.settings().finalFlush()) {
        std::fprintf(stderr, "courier: the progress of this run could not be saved\n");
        if (o.headless) code = code ? code : 1;
    }
    return code;
}

}  // namespace courier::app

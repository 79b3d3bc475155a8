#include "app/app.h"

#include <stdlib.h>
#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/autoplay.h"
#include "app/options.h"
#include "app/presentation.h"
#include "content/scenes/catalogue.h"
#include "content/setup/game_systems.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_recorder.h"
#include "engine/input/scripted_input.h"
#include "engine/log/log.h"
#include "engine/services/quality_settings.h"
#include "engine/storage/settings_location.h"
#include "game/ads/ads_manager.h"

namespace courier::app {

int run(const std::vector<std::string>& args) {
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
    // The demo plays on a throw-away progress store, so it never changes the player's own.
    std::filesystem::path demoDir;
    if (o.demo) {
        o.headless = true;
        if (o.autoplay < 0) o.autoplay = 3;
        if (!o.dataDir) {
            std::string pattern = (std::filesystem::temp_directory_path() / "courier-demo-XXXXXX").string();
            if (mkdtemp(pattern.data())) {
                demoDir = pattern;
                o.dataDir = pattern;
            }
        }
    }
    struct RemoveDemoDir {
        const std::filesystem::path& dir;
        ~RemoveDemoDir() {
            std::error_code ec;
            if (!dir.empty()) std::filesystem::remove_all(dir, ec);
        }
    } removeDemoDir{demoDir};

    engine::Engine engine;
    engine.setSlowBehaviourThreshold(o.slowBehaviourUs);
    std::optional<std::filesystem::path> dataDir;
    if (o.dataDir) dataDir = *o.dataDir;
    engine.setDataDir(engine::resolveDataDir(dataDir));
    engine.setSettings(engine::openSettingsStore(dataDir));
    // Read by the menu's calendar as it is built; set on every start so it never lingers.
    engine.settings().setInt("debug.dailyRewards", o.debugRewards ? 1 : 0);

    if (o.replay) {
        std::string error;
        auto script = engine::ScriptedInput::loadFile(*o.replay, &error);
        if (!script) {
            std::fprintf(stderr, "courier: cannot replay '%s': %s\n", o.replay->c_str(), error.c_str());
            return 2;
        }
        engine.setInputSource(std::make_unique<engine::ScriptedInput>(std::move(*script)));
    }

    content::registerScenes(engine, o.seed);
    std::string first =
        o.scene.empty() ? (engine.catalogue().count() ? engine.catalogue().names()[0] : "") : o.scene;
    if (!o.scene.empty() && engine.catalogue().indexOf(o.scene) < 0) {
        std::string known;
        for (auto& n : engine.catalogue().names()) known += " " + n;
        std::fprintf(stderr, "courier: no scene named '%s'; scenes:%s\n", o.scene.c_str(), known.c_str());
        return 2;
    }

    // Autoplay starts at the splash screen and walks the menus, unless a scene was named.
    Autoplay* autoplay = nullptr;
    if (o.autoplay > 0)
        autoplay = o.scene.empty() ? &engine.addSystem<Autoplay>(o.autoplay, MenuAutoplay::Options{})
                                   : &engine.addSystem<Autoplay>(o.autoplay);
    auto presentation = makePresentation(engine, o);
    content::installGameSystems(engine, !o.headless);
    if (o.quality) engine::QualitySettings::of(engine).setLevel(engine, *o.quality);
    if (!first.empty()) engine.loadSceneNow(first);

    engine::SteppedClock stepped(o.fixedDt);
    engine::WallClock wall;
    engine::FrameClock& clock = presentation->windowed() ? static_cast<engine::FrameClock&>(wall) : stepped;
    // Headless runs with no frame count still stop after ten minutes of game time; autoplay ends
    // itself, every mission having a time limit.
    long limit =
        o.frames >= 0 ? o.frames : (presentation->windowed() || autoplay ? -1 : long(600.0 / o.fixedDt));
    long frame = 0;
    engine::InputRecorder recorder;
    while (!engine.quitRequested() && (limit < 0 || frame < limit)) {
        engine.frame(clock.nextDelta());
        if (o.showBanners && AdsManager::instance) AdsManager::instance->ShowSmartBanners();
        if (o.record) recorder.capture(engine.input(), engine.time().unscaledTime);
        presentation->endFrame(engine);
        ++frame;
    }
    int code = 0;
    if (o.record) {
        std::string error;
        if (!recorder.saveFile(*o.record, &error)) {
            std::fprintf(stderr, "courier: could not record input: %s\n", error.c_str());
            code = 1;
        }
    }
    if (o.screenshot && !presentation->screenshot(engine, *o.screenshot)) {
        std::fprintf(stderr, "courier: could not write the screenshot '%s'\n", o.screenshot->c_str());
        code = 1;
    }
    if (autoplay) {
        std::printf("%s\n", autoplay->summary().c_str());
        std::printf("autoplay: game time ran %.1f times as fast as wall time\n",
                    autoplay->gameSeconds() / std::max(autoplay->wallSeconds(), 1e-6));
        if (!autoplay->succeeded()) code = 1;
    }
    engine.settings().flush();
    return code;
}

}  // namespace courier::app

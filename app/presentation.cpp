#include "app/presentation.h"

#include <cstdlib>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/input/sdl_input_source.h"
#include "engine/log/log.h"
#include "engine/platform/window.h"
#include "engine/render/gl/gl_render_system.h"
#include "engine/render/null_render_system.h"

namespace courier::app {
namespace {

// A window (or an offscreen surface) drawn by the GL renderer.
class GlPresentation final : public Presentation {
  public:
    GlPresentation(engine::GlRenderSystem& renderer, bool windowed, bool pumpEvents)
        : renderer_(renderer), windowed_(windowed), pumpEvents_(pumpEvents) {}

    void endFrame(engine::Engine& engine) override {
        // With a replay or script as the input source nothing else reads SDL's queue, so the
        // window takes its own events (close, F11) here.
        if (pumpEvents_ && !renderer_.window().pumpEvents()) engine.requestQuit();
    }
    bool screenshot(engine::Engine&, const std::string& file) override { return renderer_.screenshot(file); }
    bool windowed() const override { return windowed_; }

  private:
    engine::GlRenderSystem& renderer_;
    bool windowed_;
    bool pumpEvents_;
};

class HeadlessPresentation final : public Presentation {};

std::unique_ptr<engine::Window> openWindow(const Options& o, std::string& error) {
    engine::WindowConfig config;
    config.width = o.width;
    config.height = o.height;
    config.vsync = !o.headless;
    return engine::Window::open(config, &error);
}

}  // namespace

std::unique_ptr<Presentation> makePresentation(engine::Engine& engine, const Options& o) {
    const bool wantPicture = !o.headless || o.screenshot.has_value() || o.shots.has_value();
    // One line says what the run draws on: a window, an offscreen surface, or nothing and why.
    auto headless = [&](const std::string& why) {
        engine::log::info("courier: running headless at {}x{} ({})", o.width, o.height, why);
    };
    if (!wantPicture) headless("asked for");
    if (wantPicture) {
        // Headless screenshots render through EGL with no display at all.
        if (o.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        auto window = openWindow(o, error);
        std::string why;  // why there is no window on screen
        // With no display SDL may settle for its offscreen driver: that is no window, though it
        // still serves for a screenshot, and for render figures that measure real drawing.
        if (window && !o.headless && window->driverName() == "offscreen") {
            why = "no display";
            if (!o.screenshot && !o.shots && !o.stats) window.reset();
        } else if (!window && !o.headless && (o.screenshot || o.shots)) {
            why = error;
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            window = openWindow(o, error);
            if (!window) why += "; offscreen: " + error;
        } else if (!window) {
            why = error;
        } else if (o.headless) {
            why = "asked for";
        }
        if (window) {
            auto& renderer = engine.addSystem<engine::GlRenderSystem>(std::move(window));
            const bool onScreen = renderer.window().driverName() != "offscreen";
            if (onScreen)
                engine::log::info("courier: window {}x{} on the '{}' video driver, {}", o.width, o.height,
                                  renderer.window().driverName(), renderer.window().glDescription());
            else
                engine::log::info("courier: no window ({}); drawing {}x{} offscreen, {}", why, o.width,
                                  o.height, renderer.window().glDescription());
            // Keys, mouse, touch and controllers come from SDL unless a replay already feeds input.
            bool pump = true;
            if (!engine.inputSource()) {
                auto source = std::make_unique<engine::SdlInputSource>(renderer.window().handle());
                // The listener is held paused while the window is unfocused.
                source->setFocusCallback([&engine](bool focused) {
                    if (auto* audio = engine.system<engine::AudioSystem>()) audio->setFocusPaused(!focused);
                });
                engine.setInputSource(std::move(source));
                pump = false;
            }
            return std::make_unique<GlPresentation>(renderer, onScreen, pump);
        }
        headless("no window could be opened: " + why);
    }
    engine.addSystem<engine::NullRenderSystem>(glm::ivec2(o.width, o.height));
    return std::make_unique<HeadlessPresentation>();
}

}  // namespace courier::app

#include "app/presentation.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "engine/render/gl/gl_render_system.h"
#include "engine/render/null_render_system.h"
#include "engine/ui/ui_system.h"

namespace courier::app {
namespace {

// A window (or an offscreen surface) drawn by the GL renderer.
class GlPresentation final : public Presentation {
public:
    GlPresentation(engine::GlRenderSystem& renderer, bool windowed) : renderer_(renderer), windowed_(windowed) {}

    void endFrame(engine::Engine& engine) override {
        // No device input source reads SDL's queue yet, so the window takes its own events
        // (close, F11) here.
        if (!renderer_.window().pumpEvents()) engine.requestQuit();
    }
    bool screenshot(engine::Engine&, const std::string& file) override { return renderer_.screenshot(file); }
    bool windowed() const override { return windowed_; }

private:
    engine::GlRenderSystem& renderer_;
    bool windowed_;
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
    // The UI lays out, routes pointers and draws in both modes, so autoplay presses real buttons.
    if (!engine.system<engine::UiSystem>()) engine.addSystem<engine::UiSystem>();

    const bool wantPicture = !o.headless || o.screenshot.has_value();
    if (wantPicture) {
        // Headless screenshots render through EGL with no display at all.
        if (o.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        auto window = openWindow(o, error);
        if (!window && !o.headless && o.screenshot) {
            // No display, but a picture was asked for: draw it offscreen instead.
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            std::string offscreenError;
            window = openWindow(o, offscreenError);
        }
        if (window) {
            auto& renderer = engine.addSystem<engine::GlRenderSystem>(std::move(window));
            return std::make_unique<GlPresentation>(renderer, !o.headless && !renderer.window().driverName().empty() &&
                                                                  renderer.window().driverName() != "offscreen");
        }
        std::fprintf(stderr, "courier: no window could be opened (%s); running headless\n", error.c_str());
    }
    engine.addSystem<engine::NullRenderSystem>(glm::ivec2(o.width, o.height));
    return std::make_unique<HeadlessPresentation>();
}

}  // namespace courier::app

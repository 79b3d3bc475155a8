#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context. Works on a desktop, under Xvfb and,
// with SDL_VIDEODRIVER=offscreen, with no display at all (EGL on Mesa's software rasteriser).
// The window owns SDL's video, controller and event subsystems for as long as it lives.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowConfig {
    std::string title = "Courier";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;  // desktop fullscreen
};

class Window {
  public:
    // Null, with the reason in *error, when SDL or the GL context cannot be brought up.
    static std::unique_ptr<Window> open(const WindowConfig& config, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size in pixels of what GL draws into.
    glm::ivec2 drawableSize() const;
    void swap();
    void makeCurrent();

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    void setTitle(const std::string& title);

    // The SDL video driver in use ("x11", "wayland", "offscreen"...).
    std::string driverName() const;
    // GL_RENDERER and GL_VERSION, for the log.
    std::string glDescription() const;
    SDL_Window* handle() const { return window_; }

    // Reads SDL's event queue for the window's own needs: quit, and F11 for fullscreen. Only for
    // runs with no device input source (which would otherwise take those events). Returns false
    // once the window was asked to close.
    bool pumpEvents();
    bool closeRequested() const { return closeRequested_; }

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool closeRequested_ = false;
    uint32_t subsystems_ = 0;
};

}  // namespace engine

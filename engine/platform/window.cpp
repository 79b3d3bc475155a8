/*
 * Brings up SDL, a window and an OpenGL 3.3 core context, and takes them down in reverse order.
 * open builds a Window step by step; when a step after SDL's start fails, it returns null and the
 * half-built object's destructor releases whatever was already made. Afterwards drawing code calls
 * makeCurrent before issuing GL and swap to show the back buffer. A close request is a flag that
 * pumpEvents sets and nothing here clears.
 */
#include "engine/platform/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

}  // namespace

std::unique_ptr<Window> Window::open(const WindowConfig& config, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error) *error = what;
        return nullptr;
    };
    Uint32 subsystems = kSubsystems;
    if (SDL_InitSubSystem(subsystems) != 0) {
        // A machine where controllers cannot be opened still gets a window.
        subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
        if (SDL_InitSubSystem(subsystems) != 0)
            return fail(fmt::format("cannot start SDL video: {}", SDL_GetError()));
    }
    std::unique_ptr<Window> w(new Window());
    // SDL counts initialisations per subsystem, so the set that succeeded is remembered and the
    // destructor gives back exactly that set.
    w->subsystems_ = subsystems;

    // These attributes must be set before SDL_CreateWindow, because they choose the pixel format
    // and the context that the window is made for.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene draws into its own targets; the window only receives the finished picture.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  config.width, config.height, flags);
    // The message is formatted before w is destroyed, so SDL_GetError still describes this failure
    // and not something from the clean-up.
    if (!w->window_) return fail(fmt::format("cannot open a window: {}", SDL_GetError()));
    w->fullscreen_ = config.fullscreen;
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_)
        return fail(fmt::format("cannot create an OpenGL 3.3 core context: {}", SDL_GetError()));
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    if (epoxy_gl_version() < 33) return fail(fmt::format("OpenGL 3.3 needed, found {}", epoxy_gl_version()));
    // Adaptive vsync first, plain vsync next; the offscreen driver may refuse both.
    if (config.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!config.vsync) SDL_GL_SetSwapInterval(0);
    // The caller says in one line what it does with the window (shown, or drawn offscreen).
    return w;
}

Window::~Window() {
    // The context goes before its window, and the window before the video subsystem it depends on.
    // Both pointers may be null after a failed open.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(subsystems_);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

void Window::makeCurrent() {
    if (SDL_GL_GetCurrentContext() != context_)
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    // fullscreen_ changes only when SDL accepted the switch, so toggleFullscreen still works from
    // the real state after a failure.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warn("Window: cannot switch fullscreen: {}", SDL_GetError());
        return;
    }
    fullscreen_ = on;
}

void Window::setTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

std::string Window::driverName() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

std::string Window::glDescription() const {
    auto str = [](GLenum e) {
        // glGetString can return null, for instance without a current context, and a std::string
        // must not be built from that.
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_RENDERER) + ", " + str(GL_VERSION);
}

bool Window::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closeRequested_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
        // Key repeats are skipped, or holding F11 would flip the mode back and forth.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) toggleFullscreen();
    }
    return !closeRequested_;
}

}  // namespace engine

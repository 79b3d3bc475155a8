/*
 * Opens an offscreen window, hands it to a GL renderer added to the engine, and reads frames back
 * for tests to compare pixel by pixel. Call openRenderer first, step the engine, then grab. The
 * pixel and projection helpers work on the grabbed image, so they need one and keep to the old
 * picture until the next grab.
 */
#pragma once
// A test world drawn by the real GL renderer into an offscreen surface (SDL's offscreen driver:
// EGL on Mesa's software rasteriser). No context is a failure, never a skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_render_system.h"
#include "test_world.h"

namespace courier::test {

struct Pixel {
    int r, g, b;
    float luminance() const { return 0.2126f * float(r) + 0.7152f * float(g) + 0.0722f * float(b); }
};

class GlWorld : public TestWorld {
  protected:
    void openRenderer(int width = 1280, int height = 720) {
        // Has to be set before the window opens, since SDL picks its video driver when video
        // starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        engine::WindowConfig config;
        config.width = width;
        config.height = height;
        config.vsync = false;
        auto window = engine::Window::open(config, &error);
        ASSERT_TRUE(window) << "no GL 3.3 context through the offscreen driver: " << error;
        renderer = &engine.addSystem<engine::GlRenderSystem>(std::move(window));
    }
    void grab() {
        image = renderer->capture();
        ASSERT_TRUE(image);
    }
    Pixel at(glm::vec2 p) const {
        int x = std::clamp(int(p.x), 0, image->width() - 1), y = std::clamp(int(p.y), 0, image->height() - 1);
        // Four bytes per pixel, row by row: in a 320 wide image, (2, 1) starts at byte 322 * 4 =
        // 1288. Alpha is dropped.
        const uint8_t* px = image->pixels().data() + (size_t(y) * size_t(image->width()) + size_t(x)) * 4;
        return {px[0], px[1], px[2]};
    }
    Pixel centre() const { return at({image->width() / 2.0f, image->height() / 2.0f}); }
    glm::vec2 screenOf(glm::vec3 world) {
        auto* cam = engine::Camera::main(engine);
        return glm::vec2(cam->worldToScreen(world, glm::vec2(image->width(), image->height())));
    }

    engine::GlRenderSystem* renderer = nullptr;
    engine::TexturePtr image;
};

}  // namespace courier::test

#pragma once
// A texture's pixels live on the CPU side; a GL renderer uploads them on first use (and again
// after a change), the null renderer never does. So UI and content can make textures headless.
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

enum class TextureFormat { RGBA8, Alpha8 };

class Texture {
  public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8)
        : width_(width), height_(height), format_(format), pixels_(byteSize(), 0) {}
    // Pixels painted on first read (of pixels() or by an upload), so a texture that nothing
    // draws never holds them. The painter gets the zeroed pixels; it runs once, on the reading
    // thread, and must not depend on anything that may be gone by then.
    using Painter = std::function<void(std::vector<uint8_t>& pixels)>;
    Texture(int width, int height, Painter painter, TextureFormat format = TextureFormat::RGBA8)
        : width_(width), height_(height), format_(format), painter_(std::move(painter)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    const std::vector<uint8_t>& pixels() const {
        paint();
        return pixels_;
    }
    // Call markChanged() after writing, so the GPU copy is refreshed.
    std::vector<uint8_t>& pixels() {
        paint();
        return pixels_;
    }
    // False while the painter has not run yet.
    bool painted() const { return !painter_; }
    void markChanged() { ++version_; }
    uint64_t version() const { return version_; }

    bool repeat = true;  // wrap mode
    bool filter = true;  // linear filtering with mipmaps; false for pixel art and atlases
    // Nine-slice insets in pixels (left, top, right, bottom): a UI image draws these borders at
    // one pixel per canvas unit whatever its size, and stretches what lies between them. Zero:
    // the whole texture is stretched over the rect.
    glm::vec4 border{0.0f};
    bool sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
    // Renderer-side handle, owned by the renderer that uploaded it.
    uint32_t gpuHandle = 0;
    uint64_t gpuVersion = 0;

  private:
    size_t byteSize() const {
        return size_t(width_) * size_t(height_) * (format_ == TextureFormat::RGBA8 ? 4 : 1);
    }
    void paint() const {
        if (!painter_) return;
        const Painter p = std::move(painter_);
        painter_ = nullptr;
        pixels_.assign(byteSize(), 0);
        p(pixels_);
    }
    int width_, height_;
    TextureFormat format_;
    mutable std::vector<uint8_t> pixels_;
    mutable Painter painter_;
    uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine

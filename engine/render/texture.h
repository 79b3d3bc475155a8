#pragma once
// A texture's pixels live on the CPU side; a GL renderer uploads them on first use (and again
// after a change), the null renderer never does. So UI and content can make textures headless.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

enum class TextureFormat { RGBA8, Alpha8 };

class Texture {
  public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8)
        : width_(width),
          height_(height),
          format_(format),
          pixels_(size_t(width) * size_t(height) * (format == TextureFormat::RGBA8 ? 4 : 1), 0) {}

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Call markChanged() after writing, so the GPU copy is refreshed.
    std::vector<uint8_t>& pixels() { return pixels_; }
    void markChanged() { ++version_; }
    uint64_t version() const { return version_; }

    bool repeat = true;  // wrap mode
    bool filter = true;  // linear filtering with mipmaps; false for pixel art and atlases
    // Renderer-side handle, owned by the renderer that uploaded it.
    uint32_t gpuHandle = 0;
    uint64_t gpuVersion = 0;

  private:
    int width_, height_;
    TextureFormat format_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine

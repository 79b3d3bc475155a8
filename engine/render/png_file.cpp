#include "engine/render/png_file.h"

#include <stb_image_write.h>

#include "engine/log/log.h"

namespace engine {

bool writePng(const std::string& file, const Texture& image) {
    if (image.format() != TextureFormat::RGBA8 || image.width() <= 0 || image.height() <= 0) {
        log::error("writePng: only RGBA8 images can be written ('{}')", file);
        return false;
    }
    if (!stbi_write_png(file.c_str(), image.width(), image.height(), 4, image.pixels().data(),
                        image.width() * 4)) {
        log::error("writePng: cannot write '{}'", file);
        return false;
    }
    return true;
}

}  // namespace engine

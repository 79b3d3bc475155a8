#pragma once
// PNG files of RGBA8 textures (rows top to bottom), written with stb_image_write from the
// prebuilt stb library.
#include <string>

#include "engine/render/texture.h"

namespace engine {

// False (and a logged error) when the texture is not RGBA8 or the file cannot be written.
bool writePng(const std::string& file, const Texture& image);

}  // namespace engine

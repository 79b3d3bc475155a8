/*
 * Encodes the texture to PNG in memory and then writes the bytes in one go, so a failed encoding
 * leaves an existing file untouched. writeWholeFile passes its reason back through why, and
 * writePng does the logging.
 */
#include "engine/render/png_file.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/log/log.h"

namespace engine {
namespace {

void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
}

// Writes the whole buffer and checks every step, closing included: a full disk often shows only
// when the buffered bytes go out.
bool writeWholeFile(const std::string& file, std::string_view bytes, std::string& why) {
    // Binary mode matters on Windows, where text mode would alter newline bytes inside the PNG.
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fflush stands before && ok so that it runs even after a short write.
    ok = std::fflush(out) == 0 && ok;
    if (!ok) why = std::strerror(errno);
    // The file is closed whatever happened before, but an earlier failure keeps its own reason.
    if (std::fclose(out) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    return ok;
}

}  // namespace

bool writePng(const std::string& file, const Texture& image) {
    if (image.format() != TextureFormat::RGBA8 || image.width() <= 0 || image.height() <= 0) {
        log::error("writePng: only RGBA8 images can be written ('{}')", file);
        return false;
    }
    std::string png;
    // The last argument is the row stride in bytes: four per pixel, with no padding between rows.
    if (!stbi_write_png_to_func(appendBytes, &png, image.width(), image.height(), 4, image.pixels().data(),
                                image.width() * 4)) {
        log::error("writePng: cannot encode '{}'", file);
        return false;
    }
    std::string why;
    if (!writeWholeFile(file, png, why)) {
        log::error("writePng: cannot write '{}': {}", file, why);
        return false;
    }
    return true;
}

}  // namespace engine

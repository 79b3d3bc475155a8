/*
 * Builds the quoted form byte by byte, so the length limit counts input bytes, not output
 * characters or whole UTF-8 characters.
 */
#include "engine/log/quote.h"

#include <fmt/format.h>

namespace engine::log {

std::string quoted(std::string_view text, std::size_t maxChars) {
    std::string out = "'";
    const std::size_t shown = text.size() < maxChars ? text.size() : maxChars;
    for (std::size_t i = 0; i < shown; ++i) {
        // Unsigned, so bytes from 0x80 up meet the 0x7f test below instead of comparing as
        // negative.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\'' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7f) {
            out += fmt::format("\\x{:02x}", c);
        } else {
            out += char(c);
        }
    }
    out += '\'';
    if (shown < text.size()) out += "...";
    return out;
}

}  // namespace engine::log

#pragma once
// Outside text (a script word, a stored value, an option) as it may appear in a log line or an
// error: in single quotes, control and non-ASCII bytes escaped as \xNN, quotes and backslashes
// escaped, and cut to maxChars characters of the input with "..." after the closing quote.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::log {

inline constexpr std::size_t kQuoteLength = 40;

std::string quoted(std::string_view text, std::size_t maxChars = kQuoteLength);

}  // namespace engine::log

/*
 * Turns a text script into a list of input events sorted by time and feeds it to Input as the
 * clock advances. loadFile checks the file and reads it under a size limit, then hands the text to
 * parse, which reads it line by line through parseScriptEvent. poll moves a cursor through the
 * list and rewind puts it back, so one loaded script can be played again. The first bad line
 * rejects the whole script.
 */
#include "engine/input/scripted_input.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <utility>

#include "engine/input/input.h"

namespace engine {

ScriptedInput::ScriptedInput(std::vector<ScriptEvent> events) : events_(std::move(events)) {
    // The sort is stable, so events sharing a time are applied in the order given. A parsed script
    // is already in order and comes out unchanged.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
}

std::optional<ScriptedInput> ScriptedInput::parse(std::string_view text, std::string* error) {
    std::vector<ScriptEvent> events;
    int lineNumber = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline takes all the remaining text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;

        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#') continue;
        std::string reason;
        std::optional<ScriptEvent> event = parseScriptEvent(line, &reason);
        // Equal times pass; only a step back is refused, here rather than silently sorted away by
        // the constructor.
        if (event && !events.empty() && event->time < events.back().time) {
            reason =
                fmt::format("time {} is before the previous event's {}", event->time, events.back().time);
            event.reset();
        }
        if (!event) {
            if (error) *error = fmt::format("line {}: {}", lineNumber, reason);
            return std::nullopt;
        }
        events.push_back(std::move(*event));
    }
    return ScriptedInput(std::move(events));
}

std::optional<ScriptedInput> ScriptedInput::loadFile(const std::filesystem::path& path, std::string* error) {
    auto refuse = [&](std::string why) {
        if (error) *error = fmt::format("{}: {}", path.string(), why);
        return std::nullopt;
    };
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return refuse("cannot be read");
    if (!std::filesystem::is_regular_file(status)) return refuse("is not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return refuse("cannot be read");
    if (size > kMaxFileBytes)
        return refuse(fmt::format("is {} bytes; scripts of at most {} bytes are read", size, kMaxFileBytes));
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse("cannot be read");
    // Read no more than the limit even if the file grows meanwhile.
    std::string content;
    content.reserve(std::size_t(size));
    char chunk[65536];
    // Stops at the first chunk that crosses the limit, so content exceeds it by at most one chunk.
    while (in && content.size() <= kMaxFileBytes) {
        in.read(chunk, sizeof chunk);
        // The last read is usually short and sets the fail bit, yet gcount still tells how many
        // bytes arrived.
        content.append(chunk, std::size_t(in.gcount()));
    }
    // Tests bad, not fail, because reaching the end of the file also sets the fail bit.
    if (in.bad()) return refuse("cannot be read");
    if (content.size() > kMaxFileBytes) return refuse("grew past the size limit while being read");
    std::string reason;
    std::optional<ScriptedInput> script = parse(content, &reason);
    if (!script && error) *error = fmt::format("{}: {}", path.string(), reason);
    return script;
}

void ScriptedInput::poll(Input& input, double time) {
    // A long frame applies several events in one call. The cursor only moves forward, so an event
    // is not applied twice unless rewind is called.
    while (next_ < events_.size() && events_[next_].time <= time + kTimeTolerance) {
        const ScriptEvent& e = events_[next_++];
        if (e.type == ScriptEvent::Type::Quit) quit_ = true;
        applyScriptEvent(e, input);
    }
}

void ScriptedInput::rewind() {
    next_ = 0;
    quit_ = false;
}

}  // namespace engine

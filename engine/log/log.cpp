/*
 * Sends each message that passes the threshold to stderr, if enabled, and then to the registered
 * sinks. Sinks, threshold and the stderr switch live in one process-wide State. Capture is built
 * on the same calls: it adds a sink that stores lines and puts the stderr switch back when it
 * ends.
 */
#include "engine/log/log.h"

#include <cstdio>
#include <map>

namespace engine::log {
namespace {
struct State {
    std::map<int, Sink> sinks;
    int next = 1;
    bool toStderr = true;
    Level threshold = Level::Info;
};
State& state() {
    // Built on first use, so logging already works from the constructors of other global objects.
    static State s;
    return s;
}
}  // namespace

std::string_view levelName(Level level) {
    switch (level) {
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "?";
}

bool Once::first(std::string_view key) {
    if (seen(key)) return false;
    // Stores a copy, so the caller's key text need not outlive the call.
    keys_.emplace_back(key);
    return true;
}

bool Once::seen(std::string_view key) const {
    for (const std::string& k : keys_)
        if (k == key) return true;
    return false;
}

int addSink(Sink sink) {
    auto& s = state();
    s.sinks.emplace(s.next, std::move(sink));
    return s.next++;
}
void removeSink(int token) {
    state().sinks.erase(token);
}
void setStderrEnabled(bool enabled) {
    state().toStderr = enabled;
}
void setThreshold(Level level) {
    state().threshold = level;
}

void write(Level level, std::string_view message) {
    auto& s = state();
    if (level < s.threshold) return;
    if (s.toStderr) {
        // A string_view need not end in a zero byte, so both lengths are passed explicitly.
        std::fprintf(stderr, "[%.*s] %.*s\n", int(levelName(level).size()), levelName(level).data(),
                     int(message.size()), message.data());
    }
    // Sinks run in the order they were added, since tokens only grow. A sink must not remove
    // itself here, as that would erase the map entry the loop stands on.
    for (auto& [token, sink] : s.sinks) sink(level, message);
}

// The old switch is saved before it is changed. Nested captures therefore restore correctly when
// they end in reverse order. The threshold still applies to captured lines.
Capture::Capture(bool keepStderr) : hadStderr_(state().toStderr) {
    token_ = addSink([this](Level l, std::string_view m) { lines_.push_back({l, std::string(m)}); });
    if (!keepStderr) setStderrEnabled(false);
}
Capture::~Capture() {
    removeSink(token_);
    setStderrEnabled(hadStderr_);
}
int Capture::count(std::string_view text) const {
    int n = 0;
    // Counts lines, not occurrences: a line holding the text twice adds one.
    for (auto& l : lines_) n += l.text.find(text) != std::string::npos;
    return n;
}
int Capture::count(Level level, std::string_view text) const {
    int n = 0;
    for (auto& l : lines_) n += l.level == level && l.text.find(text) != std::string::npos;
    return n;
}

}  // namespace engine::log

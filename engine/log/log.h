#pragma once
// Diagnostics for developers in three levels. Players never see these; they see panels.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warning, Error };

std::string_view levelName(Level level);

// A sink receives every line at or above the global threshold.
using Sink = std::function<void(Level, std::string_view)>;

// Returns a token for removeSink. The stderr sink is installed by default.
int addSink(Sink sink);
void removeSink(int token);
void setStderrEnabled(bool enabled);
void setThreshold(Level level);

void write(Level level, std::string_view message);

template <class... A>
void info(fmt::format_string<A...> f, A&&... a) {
    write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void warn(fmt::format_string<A...> f, A&&... a) {
    write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void error(fmt::format_string<A...> f, A&&... a) {
    write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

// The keys a holder has already reported. Each object that warns about its own set-up keeps one,
// so a fault seen every frame is logged once per object, not once per process.
class Once {
  public:
    // True the first time `key` is seen.
    bool first(std::string_view key);
    bool seen(std::string_view key) const;
    // Forgets every key, so a fault that comes back after a repair is reported again.
    void clear() { keys_.clear(); }

  private:
    std::vector<std::string> keys_;
};

// Logs a warning the first time `once` sees `key`.
template <class... A>
void warnOnce(Once& once, std::string_view key, fmt::format_string<A...> f, A&&... a) {
    if (once.first(key)) write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
}

// Collects lines while alive and silences stderr; used by tests to assert on diagnostics.
class Capture {
  public:
    struct Line {
        Level level;
        std::string text;
    };
    explicit Capture(bool keepStderr = false);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    // Number of lines of the level (or any level) containing the text.
    int count(std::string_view text) const;
    int count(Level level, std::string_view text) const;
    bool contains(std::string_view text) const { return count(text) > 0; }
    void clear() { lines_.clear(); }

  private:
    std::vector<Line> lines_;
    int token_;
    bool hadStderr_;
};

}  // namespace engine::log

#pragma once
// Replays a script of timed input events (see script_event.h for the line format). Blank lines
// and lines starting with # are skipped; times never go backwards. With stepped time the same
// script gives the same input on the same frames every run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_source.h"
#include "engine/input/script_event.h"

namespace engine {

class ScriptedInput : public InputSource {
  public:
    // Events fire when the clock has reached their time to within this much, so an event at 0.5
    // fires on the frame whose summed clock reads 0.49999999.
    static constexpr double kTimeTolerance = 1e-6;

    ScriptedInput() = default;
    // Events are kept in time order; ties keep the order given.
    explicit ScriptedInput(std::vector<ScriptEvent> events);

    // On a bad line returns nothing and sets error to "line N: reason".
    static std::optional<ScriptedInput> parse(std::string_view text, std::string* error);
    // Largest script file read; a longer recording is refused, not read into memory.
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
    // As parse, with errors as "path: line N: reason" or "path: cannot be read". Only a regular
    // file of at most kMaxFileBytes is read (not a directory, device or pipe).
    static std::optional<ScriptedInput> loadFile(const std::filesystem::path& path, std::string* error);

    // Applies, in script order, every event not yet applied whose time is at or before time.
    void poll(Input& input, double time) override;
    bool quitRequested() const override { return quit_; }

    bool finished() const { return next_ == events_.size(); }
    std::size_t appliedCount() const { return next_; }
    const std::vector<ScriptEvent>& events() const { return events_; }
    // Back to the start, as if nothing had been applied.
    void rewind();

  private:
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    bool quit_ = false;
};

}  // namespace engine

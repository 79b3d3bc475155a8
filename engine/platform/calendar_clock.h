#pragma once
// The date and time of day, for rules that count real days (a daily reward). By default the
// system clock and the system's time zone; tests and tools set the instant and the offset, so
// nothing waits on the wall clock. Instants are UTC; the offset only matters for what is written.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {

class CalendarClock final : public EngineSystem {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    // The current instant: the set one while set, otherwise the system clock.
    TimePoint now() const;
    // Minutes east of UTC that local time differs by at `at` (daylight saving included).
    int utcOffsetMinutes(TimePoint at) const;

    // Holds the clock at `at` until set again or released.
    void set(TimePoint at) { fixed_ = at; }
    void advance(std::chrono::system_clock::duration by);
    // A fixed offset in place of the system's time zone.
    void setUtcOffsetMinutes(int minutes) { offset_ = minutes; }
    void useSystemClock() {
        fixed_.reset();
        offset_.reset();
    }

    static CalendarClock& of(Engine& engine);

  private:
    std::optional<TimePoint> fixed_;
    std::optional<int> offset_;
};

// The round-trip text of an instant as local time with its offset, 100-nanosecond digits:
// "2024-03-31T01:30:00.0000000+01:00" ("Z" for a zero offset is not used: the offset is written).
std::string formatRoundTrip(CalendarClock::TimePoint at, int utcOffsetMinutes);
// Reads that text back as the instant it names. The offset may be "+hh:mm", "-hh:mm" or "Z";
// without one the text is local time at `assumedOffsetMinutes`. The fraction may have 1 to 7
// digits or be left out. Nothing for any other text or an impossible date.
std::optional<CalendarClock::TimePoint> parseRoundTrip(std::string_view text, int assumedOffsetMinutes);

}  // namespace engine

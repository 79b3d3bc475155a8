/*
 * Supplies the current instant and local offset, each from the system unless a fixed value is set,
 * and converts instants to and from round-trip text. Formatting adds the offset to get local time
 * and parsing subtracts it again, so both directions work in UTC instants and 100-nanosecond
 * ticks.
 */
#include "engine/platform/calendar_clock.h"

#include <ctime>

#include <fmt/format.h>

namespace engine {

namespace {

using namespace std::chrono;
// The round-trip text counts in 100-nanosecond ticks.
using Ticks = duration<std::int64_t, std::ratio<1, 10'000'000>>;

bool digits(std::string_view s, size_t at, size_t n, int& out) {
    // Signs and spaces fail like any other non-digit, and out is written only on success.
    if (at + n > s.size()) return false;
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

}  // namespace

CalendarClock::TimePoint CalendarClock::now() const {
    return fixed_ ? *fixed_ : system_clock::now();
}

int CalendarClock::utcOffsetMinutes(TimePoint at) const {
    if (offset_) return *offset_;
    const std::time_t t = system_clock::to_time_t(at);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return int(local.tm_gmtoff / 60);
}

void CalendarClock::advance(system_clock::duration by) {
    // This also pins a clock that was following the system: it stops at the present instant plus
    // the step.
    fixed_ = now() + by;
}

CalendarClock& CalendarClock::of(Engine& engine) {
    if (auto* c = engine.system<CalendarClock>()) return *c;
    return engine.addSystem<CalendarClock>();
}

std::string formatRoundTrip(CalendarClock::TimePoint at, int utcOffsetMinutes) {
    const auto local = time_point_cast<Ticks>(at) + minutes(utcOffsetMinutes);
    // floor rounds towards the past, so instants before 1970 still get the right day and a time of
    // day that is not negative.
    const auto midnight = floor<days>(local);
    const year_month_day ymd{midnight};
    const hh_mm_ss<Ticks> tod{local - midnight};
    // The sign is written separately because both / and % would carry it: -90 must become -01:30.
    const int off = utcOffsetMinutes < 0 ? -utcOffsetMinutes : utcOffsetMinutes;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}{}{:02}:{:02}", int(ymd.year()),
                       unsigned(ymd.month()), unsigned(ymd.day()), tod.hours().count(), tod.minutes().count(),
                       tod.seconds().count(), tod.subseconds().count(), utcOffsetMinutes < 0 ? '-' : '+',
                       off / 60, off % 60);
}

std::optional<CalendarClock::TimePoint> parseRoundTrip(std::string_view s, int assumedOffsetMinutes) {
    int y, mo, d, h, mi, sec;
    // The size test comes before the first single-character access, so short text is rejected
    // without reading past its end.
    if (!digits(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
        !digits(s, 8, 2, d) || s[10] != 'T' || !digits(s, 11, 2, h) || s[13] != ':' ||
        !digits(s, 14, 2, mi) || s[16] != ':' || !digits(s, 17, 2, sec))
        return std::nullopt;
    size_t at = 19;
    std::int64_t ticks = 0;
    if (at < s.size() && s[at] == '.') {
        ++at;
        size_t n = 0;
        while (at + n < s.size() && s[at + n] >= '0' && s[at + n] <= '9') ++n;
        if (n < 1 || n > 7) return std::nullopt;
        int frac = 0;
        digits(s, at, n, frac);
        ticks = frac;
        // Missing digits count as trailing zeros: ".25" reads as 25 and becomes 2,500,000 ticks, a
        // quarter of a second.
        for (size_t i = n; i < 7; ++i) ticks *= 10;
        at += n;
    }
    int offset = assumedOffsetMinutes;
    if (at < s.size()) {
        if (s[at] == 'Z' && at + 1 == s.size()) {
            offset = 0;
        } else {
            int oh, om;
            // The exact length is checked before the colon is read, which also rules out trailing
            // text. Offsets beyond 14 hours are refused.
            if ((s[at] != '+' && s[at] != '-') || s.size() != at + 6 || !digits(s, at + 1, 2, oh) ||
                s[at + 3] != ':' || !digits(s, at + 4, 2, om) || om > 59 || oh * 60 + om > 14 * 60)
                return std::nullopt;
            offset = (s[at] == '-' ? -1 : 1) * (oh * 60 + om);
        }
    }
    const year_month_day ymd{year(y), month(unsigned(mo)), day(unsigned(d))};
    // ok() rejects dates such as 30 February; a leap second written as 60 is refused too.
    if (!ymd.ok() || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    const auto local = sys_days(ymd) + hours(h) + minutes(mi) + seconds(sec) + Ticks(ticks);
    // 01:30 at +01:00 names the instant 00:30 UTC.
    return time_point_cast<system_clock::duration>(local - minutes(offset));
}

}  // namespace engine

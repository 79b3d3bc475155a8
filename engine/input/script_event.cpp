/*
 * Converts script events between their one-line text form and ScriptEvent, and applies them to an
 * Input. Parsing reads the time, then the kind, and lets the kind decide how the rest of the line
 * is read: as a fixed number of words, or as raw text. The helpers report failure by returning
 * false through fail(), so checks chain with && and the first problem is the one reported.
 * Formatting mirrors the parser, so a change to one side's syntax needs the same change on the
 * other.
 */
#include "engine/input/script_event.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/input/input.h"
#include "engine/log/quote.h"

namespace engine {

namespace {

// The carriage return counts as space so that lines from a file with CRLF endings parse the same.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits off the next whitespace-separated word; rest keeps what follows it.
std::string_view nextWord(std::string_view& rest) {
    // For " key down W" this returns "key" and leaves " down W". At the end of the line it returns
    // an empty word, which callers use as the stop sign.
    std::size_t start = 0;
    while (start < rest.size() && isSpace(rest[start])) ++start;
    std::size_t end = start;
    while (end < rest.size() && !isSpace(rest[end])) ++end;
    std::string_view word = rest.substr(start, end - start);
    // The separator after the word stays in rest; the text event relies on this to tell it apart
    // from spaces that belong to the text.
    rest.remove_prefix(end);
    return word;
}

template <class T>
bool parseNumber(std::string_view word, T& out) {
    if (word.empty()) return false;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    // The whole word has to be consumed: "12x" fails, and so does "1.5" when an int is wanted,
    // because reading stops at the dot.
    return ec == std::errc() && ptr == word.data() + word.size();
}

// Returns false so that callers can report and fail in one expression. The reason may be null when
// the caller doesn't want it.
bool fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

// Reads the remaining words up to a # comment; more than `wanted` is an error.
bool takeWords(std::string_view rest, std::size_t wanted, std::vector<std::string_view>& words,
               std::string* reason, std::string_view usage) {
    // The words are views into the caller's line, so they are valid only as long as that line is.
    words.clear();
    for (std::string_view w = nextWord(rest); !w.empty(); w = nextWord(rest)) {
        // Only a '#' at the start of a word begins a comment; "A#1" stays one word.
        if (w.front() == '#') break;
        words.push_back(w);
    }
    if (words.size() < wanted) return fail(reason, fmt::format("expected {}", usage));
    if (words.size() > wanted)
        return fail(reason, fmt::format("unexpected {} after the event", log::quoted(words[wanted])));
    return true;
}

bool parseDownUp(std::string_view word, bool& down, std::string* reason) {
    if (word == "down") {
        down = true;
    } else if (word == "up") {
        down = false;
    } else {
        return fail(reason, fmt::format("expected down or up, got {}", log::quoted(word)));
    }
    return true;
}

bool parseFiniteFloat(std::string_view word, float& out, std::string* reason) {
    // from_chars accepts "inf" and "nan", so finiteness has to be checked separately.
    if (!parseNumber(word, out) || !std::isfinite(out))
        return fail(reason, fmt::format("bad number {}", log::quoted(word)));
    return true;
}

bool unescape(std::string_view in, std::string& out, std::string* reason) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out.push_back(in[i]);
            continue;
        }
        // Steps onto the character after the backslash; the loop's own increment then moves past
        // the pair.
        if (++i == in.size()) return fail(reason, "text ends in a lone backslash");
        switch (in[i]) {
            case '\\':
                out.push_back('\\');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            default:
                // The index is already on the character after the backslash, so the quoted pair
                // starts one back.
                return fail(reason,
                            fmt::format("unknown escape {} in text", log::quoted(in.substr(i - 1, 2))));
        }
    }
    return true;
}

// The inverse of unescape. A raw newline would split the event over two lines, and a raw carriage
// return at the end would be stripped by the parser, so both are written as a backslash and a
// letter.
std::string escape(std::string_view in) {
    std::string out;
    for (char c : in) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string_view pointerWord(PointerEventType type) {
    switch (type) {
        case PointerEventType::Down:
            return "down";
        case PointerEventType::Move:
            return "move";
        case PointerEventType::Up:
            return "up";
    }
    // Reached only by a value outside the enumerators.
    return "down";
}

}  // namespace

// Like the other factories, sets only the fields its kind uses. The rest keep their defaults,
// which matters because operator== compares every field, whatever the type.
ScriptEvent ScriptEvent::keyEvent(double time, Key key, bool down) {
    ScriptEvent e;
    e.time = time;
    e.type = Type::Key;
    e.key = key;
    e.down = down;
    return e;
}

ScriptEvent ScriptEvent::pointerEvent(double time, PointerEventType type, int id, glm::vec2 position) {
    ScriptEvent e;
    e.time = time;
    e.type = Type::Pointer;
    e.pointer = type;
    e.id = id;
    e.position = position;
    return e;
}

ScriptEvent ScriptEvent::axisEvent(double time, std::string name, float value) {
    ScriptEvent e;
    e.time = time;
    e.type = Type::Axis;
    e.name = std::move(name);
    e.value = value;
    return e;
}

ScriptEvent ScriptEvent::buttonEvent(double time, std::string name, bool down) {
    ScriptEvent e;
    e.time = time;
    e.type = Type::Button;
    e.name = std::move(name);
    e.down = down;
    return e;
}

ScriptEvent ScriptEvent::textEvent(double time, std::string text) {
    ScriptEvent e;
    e.time = time;
    e.type = Type::Text;
    e.text = std::move(text);
    return e;
}

ScriptEvent ScriptEvent::quitEvent(double time) {
    ScriptEvent e;
    e.time = time;
    e.type = Type::Quit;
    return e;
}

// Fills the event step by step and returns it only if every step succeeded. For "0.50 key down W"
// the time is 0.5, the kind is "key", and the words "down" and "W" set down and key.
std::optional<ScriptEvent> parseScriptEvent(std::string_view line, std::string* reason) {
    std::string_view rest = line;
    std::string_view timeWord = nextWord(rest);
    ScriptEvent e;
    if (!parseNumber(timeWord, e.time)) {
        fail(reason, fmt::format("bad time {}", log::quoted(timeWord)));
        return std::nullopt;
    }
    // Negative, infinite and NaN times parse as numbers, so they are turned away here with their
    // own message.
    if (!std::isfinite(e.time) || e.time < 0.0) {
        fail(reason, fmt::format("time {} is not a finite number of seconds from 0", log::quoted(timeWord)));
        return std::nullopt;
    }
    std::string_view kind = nextWord(rest);
    std::vector<std::string_view> w;
    bool ok = true;
    // A time with nothing but a comment after it is an error, not an empty event.
    if (kind.empty() || kind.front() == '#') {
        ok = fail(reason, "missing event after the time");
    } else if (kind == "key") {
        e.type = ScriptEvent::Type::Key;
        // The && order matters: w[0] and w[1] exist only once takeWords has succeeded.
        ok = takeWords(rest, 2, w, reason, "key down|up <name>") && parseDownUp(w[0], e.down, reason);
        if (ok) {
            e.key = keyFromName(w[1]);
            // The name "None" ends up here too, since keyFromName gives Key::None for it as for an
            // unknown name.
            if (e.key == Key::None) ok = fail(reason, fmt::format("unknown key {}", log::quoted(w[1])));
        }
    } else if (kind == "pointer") {
        e.type = ScriptEvent::Type::Pointer;
        ok = takeWords(rest, 4, w, reason, "pointer down|move|up <id> <x> <y>");
        if (ok) {
            if (w[0] == "down") {
                e.pointer = PointerEventType::Down;
            } else if (w[0] == "move") {
                e.pointer = PointerEventType::Move;
            } else if (w[0] == "up") {
                e.pointer = PointerEventType::Up;
            } else {
                ok = fail(reason, fmt::format("expected down, move or up, got {}", log::quoted(w[0])));
            }
        }
        // Input would only warn about a negative id and drop the event; refusing it here makes the
        // whole line fail with a reason.
        if (ok && (!parseNumber(w[1], e.id) || e.id < 0)) {
            ok = fail(reason, fmt::format("bad pointer id {}", log::quoted(w[1])));
        }
        // Testing ok first keeps an earlier reason from being overwritten by a later one.
        ok = ok && parseFiniteFloat(w[2], e.position.x, reason) &&
             parseFiniteFloat(w[3], e.position.y, reason);
    } else if (kind == "axis") {
        e.type = ScriptEvent::Type::Axis;
        ok = takeWords(rest, 2, w, reason, "axis <name> <value>") && parseFiniteFloat(w[1], e.value, reason);
        if (ok) e.name = std::string(w[0]);
    } else if (kind == "button") {
        e.type = ScriptEvent::Type::Button;
        ok = takeWords(rest, 2, w, reason, "button down|up <name>") && parseDownUp(w[0], e.down, reason);
        if (ok) e.name = std::string(w[1]);
    } else if (kind == "text") {
        // Skips takeWords, so '#' and repeated spaces are kept as typed: two spaces after the word
        // give a text that starts with one space.
        e.type = ScriptEvent::Type::Text;
        // Exactly one separator after the word, so leading spaces in the text survive.
        std::string_view payload = rest.empty() ? rest : rest.substr(1);
        while (!payload.empty() && payload.back() == '\r') payload.remove_suffix(1);
        // Trailing raw carriage returns are gone by now, so a CRLF line with no text is caught as
        // well. One that was typed survives, because it is still in its escaped form here.
        if (payload.empty()) {
            ok = fail(reason, "text needs something to type");
        } else {
            ok = unescape(payload, e.text, reason);
        }
    } else if (kind == "quit") {
        e.type = ScriptEvent::Type::Quit;
        ok = takeWords(rest, 0, w, reason, "nothing after quit");
    } else {
        ok = fail(reason, fmt::format("unknown event {} (key, pointer, axis, button, text or quit)",
                                      log::quoted(kind)));
    }
    if (!ok) return std::nullopt;
    return e;
}

// Gives lines such as "0.5 key down W". Names are written as they are, so they must be a single
// word not starting with '#', which InputRecorder checks beforehand. Empty text would not read
// back either, and InputRecorder records none.
std::string formatScriptEvent(const ScriptEvent& e) {
    switch (e.type) {
        case ScriptEvent::Type::Key:
            return fmt::format("{} key {} {}", e.time, e.down ? "down" : "up", keyName(e.key));
        case ScriptEvent::Type::Pointer:
            return fmt::format("{} pointer {} {} {} {}", e.time, pointerWord(e.pointer), e.id, e.position.x,
                               e.position.y);
        case ScriptEvent::Type::Axis:
            return fmt::format("{} axis {} {}", e.time, e.name, e.value);
        case ScriptEvent::Type::Button:
            return fmt::format("{} button {} {}", e.time, e.down ? "down" : "up", e.name);
        case ScriptEvent::Type::Text:
            // Escaping keeps the event on one line whatever was typed.
            return fmt::format("{} text {}", e.time, escape(e.text));
        case ScriptEvent::Type::Quit:
            return fmt::format("{} quit", e.time);
    }
    // Reached only by a type outside the enumerators.
    return fmt::format("{} quit", e.time);
}

// Goes through the same setters as any other source, so Input's rules apply to scripts too: a key
// down for a key already held does nothing, and a second pointer down becomes a move.
void applyScriptEvent(const ScriptEvent& e, Input& input) {
    switch (e.type) {
        case ScriptEvent::Type::Key:
            input.setKey(e.key, e.down);
            break;
        case ScriptEvent::Type::Pointer:
            switch (e.pointer) {
                case PointerEventType::Down:
                    input.pointerDown(e.id, e.position);
                    break;
                case PointerEventType::Move:
                    input.pointerMove(e.id, e.position);
                    break;
                case PointerEventType::Up:
                    input.pointerUp(e.id, e.position);
                    break;
            }
            break;
        case ScriptEvent::Type::Axis:
            input.setAxis(e.name, e.value);
            break;
        case ScriptEvent::Type::Button:
            input.setButton(e.name, e.down);
            break;
        case ScriptEvent::Type::Text:
            input.addText(e.text);
            break;
        case ScriptEvent::Type::Quit:
            break;
    }
}

}  // namespace engine

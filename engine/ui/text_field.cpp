/*
 * Edits a string at its end from the frame's keyboard input and mirrors it into a text component
 * and a placeholder. Typed and assigned text both go through set(), which applies the limit and
 * raises the change event. While selected, updateSelected runs once a frame; losing the selection
 * by any route raises onEndEdit.
 */
#include "engine/ui/text_field.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"

namespace engine {

namespace {
constexpr double kRepeatDelay = 0.5;
constexpr double kRepeatInterval = 0.05;

// Removes the last code point of a UTF-8 string.
void popCodepoint(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        // Continuation bytes are 10xxxxxx, so for C3 A9 the loop drops A9, goes on, drops C3 and
        // stops.
        if ((c & 0xC0) != 0x80) break;
    }
}
}  // namespace

void TextField::setText(std::string_view t) {
    set(t, true);
}

void TextField::setTextWithoutNotify(std::string_view t) {
    set(t, false);
}

void TextField::set(std::string_view t, bool notify) {
    std::string next;
    size_t units = 0;
    for (size_t i = 0; i < t.size();) {
        uint32_t cp = decodeUtf8(t, i);
        size_t u = cp >= 0x10000 ? 2 : 1;
        // Stops before a code point that would not fit whole: with a limit of 3, two letters and
        // an emoji (2 units) keep just the letters.
        if (characterLimit > 0 && units + u > size_t(characterLimit)) break;
        units += u;
        appendUtf8(next, cp);
    }
    if (next == text_) {
        updateVisuals();
        return;
    }
    text_ = std::move(next);
    updateVisuals();
    if (notify) onValueChanged.raise(text_);
}

void TextField::updateSelected(Engine& engine) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    Input& in = engine.input();
    const double now = engine.time().unscaledTime;
    std::string next = text_;
    if (in.keyPressed(Key::Backspace)) {
        popCodepoint(next);
        backspaceRepeatAt_ = now + kRepeatDelay;
    } else if (in.key(Key::Backspace) && now >= backspaceRepeatAt_) {
        popCodepoint(next);
        backspaceRepeatAt_ = now + kRepeatInterval;
    }
    const std::string& typed = in.text();
    for (size_t i = 0; i < typed.size();) {
        uint32_t cp = decodeUtf8(typed, i);
        if (cp < 0x20 || cp == 0x7F) continue;  // control characters are keys, not text
        appendUtf8(next, cp);
    }
    set(next, true);
    // Comes after set(), so onEndEdit carries what was typed in this same frame.
    if (in.keyPressed(Key::Enter) || in.keyPressed(Key::Escape)) deselect();
}

void TextField::selectedChanged(bool selected) {
    backspaceRepeatAt_ = 0.0;
    // The base has already changed the selected flag, so the caret follows the new state.
    updateVisuals();
    if (!selected) onEndEdit.raise(text_);
}

void TextField::updateVisuals() {
    if (Text* t = textComponent.get()) {
        t->text = text_;
        t->caret = isSelected();
    }
    if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

void TextField::componentActivated() {
    Selectable::componentActivated();
    updateVisuals();
}

}  // namespace engine

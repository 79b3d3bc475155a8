/*
 * Restarts an age counter whenever the strip's text changes or its pop plays, and enables the
 * background and the text while there are words and that age is under holdSeconds.
 */
#include "content/hud/message_strip.h"

#include "engine/core/engine.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace courier::content {

void MessageStrip::onStart() {
    last_.clear();
    // A full age counts as expired, so old silence never shows as a message.
    age_ = holdSeconds;
    show(false);
    onFrame();
}

void MessageStrip::onFrame() {
    engine::Text* text = message.get();
    const std::string current = text ? text->text : std::string();
    const bool popping = pop && pop->isPlaying();
    if (current != last_ || popping) {
        last_ = current;
        age_ = 0.0f;
    } else {
        age_ += float(engine().time().deltaTime);
    }
    show(!current.empty() && age_ < holdSeconds);
}

void MessageStrip::show(bool on) {
    if (on == showing_) return;
    showing_ = on;
    if (auto* b = background.get()) b->setEnabled(on);
    if (auto* t = message.get()) t->setEnabled(on);
}

}  // namespace courier::content

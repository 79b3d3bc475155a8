/*
 * Sets the fill each frame to the share of duration elapsed since activation; reopening starts
 * from empty.
 */
#include "game/menus/menu_loading_bar.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/image.h"

void MenuLoadingBar::onActivate() {
    openedAt_ = engine().time().time;
    if (fill) fill->fillAmount = 0.0f;
}

void MenuLoadingBar::onFrame() {
    if (!fill) return;
    const double t = engine().time().time - openedAt_;
    // With duration 5, two seconds in gives 0.4; a duration of zero or less shows a full bar.
    fill->fillAmount = duration > 0.0f ? float(std::clamp(t / duration, 0.0, 1.0)) : 1.0f;
}

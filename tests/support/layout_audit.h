#pragma once
// Checks a screen's layout as the player sees it, over every control and label on it (not a list
// of names, so new controls are held to the same rules): reachable controls lie inside the
// window, apart from each other and big enough for a finger; every visible label reads whole
// (fits its rect, no word split), is large enough to read, stays inside the window; and no
// control or label lies under an advertisement banner the overlay shows, or under an extra
// keep-clear area the caller names. Under a larger text size every label is drawn that much
// larger than at the normal size, not shrunk back into a box that did not grow with it. In a
// frame that clips (a scrolling page) only what shows in the frame is checked. On request, no
// panel covers a label or a panel of another piece of the screen.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui_rect.h"

namespace courier::test {

struct LayoutRules {
    float minControlPixels = 40.0f;  // each way, in window pixels
    float minTextPixels = 14.0f;     // em size in window pixels
    // At a text scale k above 1, each label is drawn at least this share of k times its size at 1.
    float minGrowth = 0.95f;
    // Areas kept clear besides the banners shown, in window pixels, by name.
    std::vector<std::pair<std::string, engine::UiRect>> keepClear;
    // A screen of pieces side by side (the play HUD): no panel (an image drawn at least
    // `panelAlpha` opaque) lies over a label or a panel of another piece, a piece being the
    // highest object above a drawing that does not fill the window. Cards on a full-window layer
    // (a dim) may cover the screen, and so may the objects whose names start with one of `mayCover`.
    bool panelsApart = false;
    float panelAlpha = 0.3f;
    std::vector<std::string> mayCover;
};

struct LayoutReport {
    std::vector<std::string> faults;                                // one line each
    std::vector<std::pair<std::string, engine::UiRect>> reachable;  // controls a tap reaches
    std::vector<std::pair<std::string, engine::UiRect>> banners;    // as the overlay draws them
    int labelsChecked = 0;
    bool reached(const std::string& name) const;
    bool bannerShown(const std::string& name) const;
};

LayoutReport auditLayout(engine::Engine& engine, const LayoutRules& rules = {});

bool intersects(const engine::UiRect& a, const engine::UiRect& b);

}  // namespace courier::test

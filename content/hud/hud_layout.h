#pragma once
// Where the play screen's pieces go for the window and the player's text size. Every piece grows
// with the text (its size and everything it holds); each frame the pieces are placed in order, each
// at the first of its places that stays inside the window, clear of the banner corners and clear of
// the pieces placed before it that can show at the same time. A cluster of controls may also change
// how its controls sit inside it (a lower or a narrower arrangement) with its place.
#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class NavigationMarker;
class Scene;
}  // namespace engine

namespace courier::content {

// A box on the canvas in canvas units, y up from the bottom-left corner.
struct HudBox {
    glm::vec2 min{0.0f}, max{0.0f};
    bool overlaps(const HudBox& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
};

// One place for a piece: its pivot sits on `anchor` of the canvas, moved by `offset` (canvas units,
// not grown); `size` is its size before growing; `arrangement` picks how a cluster holds its controls.
struct HudSpot {
    glm::vec2 anchor{0.5f};
    glm::vec2 offset{0.0f};
    glm::vec2 size{0.0f};
    int arrangement = 0;
};

// What the places of a piece are worked out from: the canvas size, the text scale and the boxes of
// the pieces placed so far this frame, by name.
struct HudRoom {
    glm::vec2 canvas{1920.0f, 1080.0f};
    float k = 1.0f;
    bool riding = false;  // the riding controls show, not the on-foot ones
    std::vector<std::pair<std::string, HudBox>> placed;
    const HudBox* box(const std::string& name) const;
};

class HudLayout : public engine::Behaviour {
  public:
    enum class Page { Always, Riding, OnFoot, Current };
    struct ChildPlace {
        engine::Ref<engine::RectTransform> rect;
        glm::vec2 anchor, position, size;  // in the cluster's units; the pivot sits on the anchor
    };
    struct Piece {
        std::string name;
        engine::Ref<engine::RectTransform> rect;
        Page page = Page::Always;
        bool roomWhileHidden = true;  // false: takes room only while it shows
        bool over = false;            // a card over the rest: only kept inside the window
        bool waitsForRoom = false;    // where no place is clear, it is not drawn until one is
        std::function<bool()> shown;  // instead of being active, for room only while shown
        std::function<std::vector<HudSpot>(const HudRoom&)> spots;
        std::vector<std::vector<ChildPlace>> arrangements;
        std::vector<engine::Ref<engine::RectTransform>> followers;  // go where it goes
    };
    std::vector<Piece> pieces;
    engine::Ref<engine::SceneObject> ridingPage;  // shown while riding
    // Further things the places depend on (a marker's side of the screen): a change lays out again.
    std::vector<std::function<int()>> watches;

    void onStart() override { apply(); }
    void onFrame() override { apply(); }
    // After what showed or hid a piece this frame; then the on-screen markers learn the boxes of the
    // pieces that show, so they keep out of them.
    void onPostFrame() override {
        apply();
        keepMarkersClear();
    }
    void apply();
    // Hands every navigation marker the window rects of the pieces that show now.
    void keepMarkersClear();
    // The box a piece takes at a spot on a canvas of `canvas` units under text scale `k`.
    static HudBox boxAt(const HudSpot& spot, glm::vec2 canvas, float k);

  private:
    bool applied_ = false;
    glm::vec2 lastCanvas_{0.0f};
    float lastScale_ = 0.0f;
    bool lastRiding_ = false;
    std::vector<bool> lastShown_;
    std::vector<int> lastWatched_;
    std::vector<engine::Ref<engine::NavigationMarker>> markers_;
    long markersFrame_ = -1000;
};

// Builds the play screen's layout from the objects the HUD, the boarding controls, the order flow
// and the helpers made (found by name; a missing one is reported and left where it was).
void buildHudLayout(engine::Scene& scene);

}  // namespace courier::content

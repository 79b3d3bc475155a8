#pragma once
// An on-screen marker for a point in the world: an icon over the target while it is in view, and
// pinned to the edge of the screen, with an arrow turned towards it, while it is off screen or
// behind the camera; the distance to it is written beneath. A target behind the camera goes to the
// side edge on its side, or to the bottom when it is straight behind: the top edge reads as
// "ahead". The marker keeps out of the rects it is given to avoid (the HUD's panels). Lives on the target (or
// points at another object); disabling the component hides the marker, as cutscenes do.
//
// The marker's interface objects are made under the canvas on the first frame it shows, and
// placed after everything has moved (onPostFrame), from the main camera's view.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/log/log.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Camera;
class Canvas;
class Image;
class Text;

class NavigationMarker : public Behaviour {
  public:
    // ---- configuration ----
    Ref<Canvas> canvas;                       // where the marker is drawn; default: the first root canvas
    Ref<SceneObject> target;                  // what it marks; default: this object
    Ref<SceneObject> distanceFrom;            // whose distance is shown; default: the main camera
    glm::vec3 worldOffset{0.0f, 2.5f, 0.0f};  // above the target's origin
    glm::vec2 iconSize{56.0f, 56.0f};         // canvas units
    glm::vec4 color{1.0f, 0.78f, 0.1f, 1.0f};
    TexturePtr icon;           // null: a plain square in `color`
    float edgeMargin = 64.0f;  // canvas units between a pinned marker and the screen edge
    // Canvas units at the top the icon's centre never enters, pinned or not (banners live there).
    float topMargin = 0.0f;
    // Hidden while the game stands still (time scale 0: a pause or result panel is up).
    bool hideWhileFrozen = true;
    bool showDistance = true;
    // Window pixels (origin top-left) the marker's icon never covers: the HUD fills these with its
    // panels' boxes as they show. A marker that would land on one moves to the nearest clear place.
    std::vector<UiRect> keepClearOf;

    // ---- state, as of the latest frame ----
    bool shown() const { return shown_; }
    // In view of the camera (and not pinned).
    bool onScreen() const { return onScreen_; }
    // Window pixels (origin top-left) of the icon's centre.
    glm::vec2 screenPosition() const { return screenPosition_; }
    // From the screen centre towards the target, in window pixels (y down), unit length.
    glm::vec2 pointing() const { return pointing_; }
    float distance() const { return distance_; }
    // Window pixels of the icon as drawn, centred on screenPosition().
    UiRect iconRect() const;
    const std::string& distanceText() const { return distanceText_; }
    SceneObject* markerObject() const { return root_.get(); }

    void onActivate() override;
    void onDeactivate() override;
    void onPostFrame() override;
    void onDestroy() override;

    // The arrowhead the pointer shows for a direction in window pixels (y down), one of a few
    // dozen turns.
    static TexturePtr arrowTexture(glm::vec2 dir);

    // "85 m" below a kilometre, "1.2 km" from there.
    static std::string formatDistance(float metres);

  private:
    bool ensureUi();
    void hide();
    // `p` moved to the nearest place whose icon box stays inside [lo, hi] and out of keepClearOf.
    glm::vec2 clearOfPanels(glm::vec2 p, glm::vec2 half, glm::vec2 lo, glm::vec2 hi) const;

    Ref<Camera> camera_;
    long cameraFrame_ = 0;
    Ref<SceneObject> root_;
    Ref<Image> iconImage_;
    Ref<Image> pointer_;
    Ref<Text> label_;
    bool shown_ = false;
    bool onScreen_ = false;
    glm::vec2 screenPosition_{0.0f};
    glm::vec2 pointing_{0.0f};
    float distance_ = 0.0f;
    std::string distanceText_;
    log::Once warnings_;
};

}  // namespace engine

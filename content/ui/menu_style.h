#pragma once
// The look of the menu screens (in the colours of palette.h): rounded panels and buttons, the backdrop, the
// header (Back, cash, title), modal cards and the loading panel. Every screen before the play scene is laid
// out with these, so they read as one game.
//
// Layout rules the screens keep: both top corners (kBannerZone) belong to the small banners, which
// may show on any screen once the app-open advertisement has closed, and the bottom-left corner
// (kRectZone) to the rectangle banner on the splash, mission selection and the selection
// dialogues; no control or label sits there. The header's row starts below the top band.
#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

#include "content/ui/palette.h"
#include "engine/core/behaviour.h"
#include "engine/core/operations.h"
#include "engine/render/texture.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_factory.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Slider;
class Scene;
class SceneObject;
class Text;
}  // namespace engine

namespace courier::content::menu {

// Corners kept clear of controls (canvas units, from the corner).
inline constexpr glm::vec2 kBannerZone{500.0f, 100.0f};
inline constexpr glm::vec2 kRectZone{360.0f, 304.0f};

// White textures with soft alpha edges, tinted by an Image's colour. Rounded sprites are
// nine-sliced, one per radius, so they fit a panel of any size.
engine::TexturePtr roundedSprite(glm::vec2 size, float radius);
engine::TexturePtr verticalGradient(const glm::vec4& top, const glm::vec4& bottom);
engine::TexturePtr padlockSprite();
// A round picture for the reward box: a ring in `color` with a white rider or bike on it.
engine::TexturePtr riderPortrait(const glm::vec3& jacket, const glm::vec3& helmet);
engine::TexturePtr bikePortrait(const glm::vec3& paint);
// The order card's picture: a taped parcel on a disc ringed in `ring`, with a clock face on its
// corner when the job runs against the clock. One texture of each kind per engine.
engine::TexturePtr parcelPortrait(bool timed);

engine::UiPlace centred(glm::vec2 size, glm::vec2 offset = {0, 0});

// Panels, labels and buttons made here grow with the player's text size, around their pivot,
// with everything under them; a group does the same for the controls it holds, so a row or a
// column grows as one and its controls keep clear of each other.
void growsWithText(engine::SceneObject& o);
engine::SceneObject& group(engine::Scene& s, engine::SceneObject& parent, const std::string& name,
                           const engine::UiPlace& place);

// A rounded rectangle.
engine::Image& panel(engine::Scene& s, engine::SceneObject& parent, const std::string& name,
                     const engine::UiPlace& place, const glm::vec4& color, float radius = 24.0f);
engine::Text& label(engine::Scene& s, engine::SceneObject& parent, const std::string& name,
                    const engine::UiPlace& place, const std::string& text, float size,
                    engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter,
                    const glm::vec4& color = palette::text, bool bold = false);
// A rounded button with a bold centred label; the label shrinks to fit.
engine::Button& button(engine::Scene& s, engine::SceneObject& parent, const std::string& name,
                       const engine::UiPlace& place, const std::string& text, const glm::vec4& color,
                       float fontSize = 44.0f);

// Camera with the screen's clear colour, and a full-screen gradient drawn under every control.
engine::SceneObject& backdrop(engine::Scene& s, engine::SceneObject& canvas);

// The top bar every screen but the splash has: Back at the top left (when `backName` is not
// empty), the cash pill beside it, the title in the middle.
struct Header {
    engine::Button* back = nullptr;
    engine::Text* title = nullptr;
    engine::SceneObject* row = nullptr;  // "HeaderRow": Back and the cash, growing as one
    float rowEnd = 0.0f;                 // where the next piece of the row goes, in its units
};
Header header(engine::Scene& s, engine::SceneObject& canvas, const std::string& title,
              const std::string& backName, bool cash = true);

// A full-screen dim that takes every pointer, with a card in the middle; inactive. Returns the card.
// The card grows with the text size; where it no longer fits below the banners it scrolls.
engine::SceneObject& modal(engine::Scene& s, engine::SceneObject& canvas, const std::string& name,
                           const std::string& title, glm::vec2 cardSize);
// The dim a modal card is shown and hidden by (named as the modal).
engine::SceneObject& dialogueOf(engine::SceneObject& card);

// "LoadingScreen": drawn over everything while the next screen loads, its bar filling over
// `seconds` of game time; inactive.
engine::SceneObject& loadingPanel(engine::Scene& s, engine::SceneObject& canvas, const std::string& tip,
                                  float seconds);

// A stat row: caption on the left, a track with a horizontally filled bar; returns the bar.
// Two arrangements of some of a screen's objects: the roomy one it is built with and a compact
// one taken while `compact(canvas size, text scale)` says the roomy one does not fit.
class Arrangements : public engine::Behaviour {
  public:
    struct Place {
        engine::Ref<engine::RectTransform> rect;
        engine::Ref<engine::SceneObject> parent;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
    };
    std::function<bool(glm::vec2, float)> compact;
    bool stretchY = false;  // the compact places span their parent's height
    // Records `o`'s current place as its roomy one and `p` as its compact one, in `parent` when
    // given (else its own); a stretching `p` fills that parent less `inset` (left, bottom, right, top).
    void add(engine::SceneObject& o, const engine::UiPlace& p, engine::SceneObject* parent = nullptr,
             glm::vec4 inset = glm::vec4(0.0f));
    // The same with the compact place given in full, in the object's own parent.
    void add(engine::SceneObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
             glm::vec2 position, glm::vec2 size);
    bool isCompact() const { return compact_; }
    void onStart() override { apply(); }
    void onFrame() override { apply(); }

  private:
    void apply();
    std::vector<std::pair<Place, Place>> places_;
    bool compact_ = false;
    bool applied_ = false;
};

// Keeps an object that stretches over its parent's height starting `gap` below another object
// (the header's row, whose height grows with the text) while `when` holds (always when empty);
// otherwise its top edge is `top` below its parent's. A fixed-height object hanging from its
// parent's top is moved there instead, and only while `when` holds.
class KeepBelow : public engine::Behaviour {
  public:
    engine::Ref<engine::RectTransform> above;
    float gap = 12.0f;
    float top = 0.0f;
    std::function<bool(glm::vec2, float)> when;
    void onStart() override { apply(); }
    void onFrame() override { apply(); }
    void apply();
};

// Keeps an object that stretches over its parent's width ending `gap` left of another object.
class KeepLeftOf : public engine::Behaviour {
  public:
    engine::Ref<engine::RectTransform> beside;
    engine::Ref<engine::RectTransform> besideGrown;  // instead, under a larger text size
    float gap = 20.0f;
    void onStart() override { apply(); }
    void onFrame() override { apply(); }
    void apply();
};

engine::Image& statBar(engine::Scene& s, engine::SceneObject& parent, const std::string& name,
                       const std::string& caption, float y, float width);

// A frame that clips and scrolls what it holds (see engine::ScrollView): a group that grows with
// the text size holding a transparent "Viewport" with a thin thumb at its right. Content is made
// under scrollViewport(frame) and named with scrollContent; other children of the frame lie
// outside the clip.
engine::SceneObject& scrollFrame(engine::Scene& s, engine::SceneObject& parent, const std::string& name,
                                 const engine::UiPlace& place);
engine::SceneObject& scrollViewport(engine::SceneObject& frame);
void scrollContent(engine::SceneObject& frame, engine::SceneObject& content);

}  // namespace courier::content::menu

namespace courier::content::menu {
// Runs an operation by name on `target` while it exists, with an optional argument.
void onClick(engine::Button& button, engine::Behaviour& target, std::string operation,
             engine::OperationArg arg = {});
// A slider in the menus' colours (rounded track, yellow fill, white knob).
engine::Slider& slider(engine::Scene& s, engine::SceneObject& parent, const std::string& name,
                       const engine::UiPlace& place, float value);
}  // namespace courier::content::menu

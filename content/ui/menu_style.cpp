/*
 * Builds the menus' pictures and widgets in code. Shapes are signed distance functions turned into
 * alpha with a one-pixel soft edge; rounded boxes are nine-sliced, keyed by radius and shared
 * through a table that the current engine holds. The widget builders wrap the engine's create
 * functions, apply the menu palette and sprites, and return the part a caller goes on to fill or
 * show: modal and loadingPanel start hidden, and scrollFrame has nothing to scroll until
 * scrollContent names it. The layout behaviours near the end read the current layout in apply and
 * rewrite anchors, offsets or parents, leaving them alone when the result would be the same.
 */
#include "content/ui/menu_style.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/instance_of.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "game/contracts/scene_names.h"
#include "game/menus/menu_loading_bar.h"
#include "game/progress/jn_cash_variations.h"

namespace courier::content::menu {

namespace {

using engine::TextAnchor;
using engine::UiPlace;

// Signed distances in the texture's own units (pixels).
float roundBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float r) {
    // q is how far p lies beyond the box shrunk by r. Outside that inner box the length term
    // rounds the corners; inside it the min term gives a negative depth. At the centre of a box
    // with half size (38, 30) and r = 10, q is (-28, -20), so the result is -20 - 10 = -30, the
    // distance to the nearer edge.
    glm::vec2 q = glm::abs(p - centre) - (half - glm::vec2(r));
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// Negative inside. Taking abs of this and subtracting t gives a ring t thick on either side of the
// circle, which is how the shackle, wheels and rims below are drawn.
float circle(glm::vec2 p, glm::vec2 centre, float r) {
    return glm::length(p - centre) - r;
}
// A ramp one pixel wide centred on the edge: d = -0.5 gives 1, d = 0 gives 0.5 and d = 0.5 gives
// 0. Distances must be in pixels for the edge to look smooth.
float coverage(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// One channel in 0..1 to a byte, rounding halves up: lround's result without its call (the
// integer part of a value below 256 comes off a float exactly).
std::uint8_t toByte(float c) {
    // The input must already be clamped, since a larger value would wrap in the byte cast. 1.0
    // gives exactly 255 with no fraction, so nothing is added; 0.5 gives 127.5 and rounds to 128.
    const float v = c * 255.0f;
    const int whole = int(v);
    return std::uint8_t(whole + (v - float(whole) >= 0.5f ? 1 : 0));
}

// Fills a w x h texture from a function of the pixel centre giving colour and alpha. The
// painter is a template parameter so each sprite's function is inlined into its own loop:
// menus paint a few million pixels while they load.
template <class F>
engine::TexturePtr paint(int w, int h, const F& f) {
    auto t = std::make_shared<engine::Texture>(w, h);
    t->repeat = false;
    auto& px = t->pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The half added to x and y samples the middle of the pixel. The clamp keeps each
            // channel within the range toByte needs, so painters may return values slightly
            // outside it.
            glm::vec4 c =
                glm::clamp(f(glm::vec2(float(x) + 0.5f, float(y) + 0.5f)), glm::vec4(0.0f), glm::vec4(1.0f));
            // Rows run from the top with four bytes a pixel: x = 3, y = 2 in a texture 4 wide
            // starts at (2 * 4 + 3) * 4 = 44.
            size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
            for (int k = 0; k < 4; ++k) px[i + size_t(k)] = toByte(c[k]);
        }
    // The bytes were written straight through the reference, so the texture is told once, after
    // the last of them.
    t->markChanged();
    return t;
}

void setBold(engine::Text& t, bool bold) {
    t.fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
}

// Rounded sprites of one radius are shared while some scene shows one: a menu uses the same
// few many times over. The engine holds the table; a sprite no scene holds any more is let go
// with its scene.
class RoundedSprites {
  public:
    using Key = std::tuple<int>;
    // An entry whose sprite has died is erased on the way, so the caller sees null for both a
    // missing and an expired sprite and paints a new one.
    engine::TexturePtr find(const Key& key) {
        auto it = sprites_.find(key);
        if (it == sprites_.end()) return nullptr;
        // Locking first takes a share in the sprite, so it cannot expire between the test and the
        // return.
        engine::TexturePtr t = it->second.lock();
        if (!t) sprites_.erase(it);
        return t;
    }
    // Replaces an entry under the same key. The table keeps no share of its own, so the caller
    // must hold the pointer for the sprite to live.
    void keep(const Key& key, const engine::TexturePtr& t) { sprites_[key] = t; }

  private:
    // Weak pointers, so being listed here does not keep a texture in memory.
    std::map<Key, std::weak_ptr<engine::Texture>> sprites_;
};

// Null when there is no current engine; roundedSprite then still works, but each call makes a
// sprite of its own.
RoundedSprites* roundedSprites() {
    engine::Engine* e = engine::Engine::current();
    if (!e) return nullptr;
    return &e->shared<RoundedSprites>();
}

// False when the engine's renderer draws nothing (headless), or there is none.
bool drawsPictures() {
    engine::Engine* e = engine::Engine::current();
    return e && engine::RenderSystem::drawsIn(*e);
}

}  // namespace

// Returns a white sprite that depends on the radius alone; the size serves just to limit that
// radius. Radius 28 on a big enough box gives a border of 28 and a texture of 2 * 28 + 2 = 58
// pixels square, whatever the panel's size.
engine::TexturePtr roundedSprite(glm::vec2 size, float radius) {
    // The lower bound keeps an empty or tiny size usable. The shorter side then caps the radius at
    // its half: a box 20 high asked for radius 28 gets 10.
    const int w = std::clamp(int(std::ceil(size.x)), 4, 2048),
              h = std::clamp(int(std::ceil(size.y)), 4, 2048);
    // Quarter pixels are as fine as a corner needs; one radius is one sprite.
    const int quarters = int(std::lround(std::clamp(radius, 0.0f, float(std::min(w, h)) * 0.5f) * 4.0f));
    // The radius is taken back from the key, not from the argument, so sprites under one key are
    // identical: 10.1 becomes 40 quarters and is drawn as 10.
    const float r = float(quarters) * 0.25f;
    RoundedSprites* shared = roundedSprites();
    const RoundedSprites::Key key{quarters};
    if (shared)
        if (engine::TexturePtr t = shared->find(key)) return t;
    // Nine-sliced: the corners at their size and two opaque rows and columns between them,
    // which the image stretches to any panel. Each corner is the same as a panel-sized box's.
    const int border = std::max(1, int(std::ceil(r))), n = 2 * border + 2;
    // The box is symmetric about both centre lines, and a pixel's distance to the centre comes
    // out the same on either side, so one quarter is worked out and mirrored. Along a row the
    // box is one run of full coverage between its edges: only the pixels from the edge to where
    // that run starts need their distance.
    auto paintBox = [n, r](std::vector<std::uint8_t>& px) {
        // The painter captures n and r by value because the texture may run it after this function
        // has returned. The box fills the whole texture, so the cut corners are the part that is
        // not opaque.
        const glm::vec2 half(float(n) * 0.5f);
        // Starts fully white and opaque. Just the alpha of corner pixels changes below, so colour
        // stays white right up to the soft edge.
        std::fill(px.begin(), px.end(), std::uint8_t(255));
        auto alpha = [&](int x, int y) {
            return toByte(coverage(roundBox({float(x) + 0.5f, float(y) + 0.5f}, half, half, r)));
        };
        auto put = [&](int x, int y, std::uint8_t a) { px[(size_t(y) * size_t(n) + size_t(x)) * 4 + 3] = a; };
        // n is even, being 2 * border + 2, so the quarter and its mirrors meet with no middle row
        // or column left out: for n = 58, x runs 0 to 28 and lands on 57 to 29.
        for (int y = 0; y < n / 2; ++y)
            for (int x = 0; x < n / 2; ++x) {
                const std::uint8_t a = alpha(x, y);
                // Safe to stop because coverage does not fall again before the centre line. With r
                // = 1, n is 4: pixel (0, 0) has distance -0.29 and alpha 202, while (1, 0) has
                // -0.5 and is already 255, so just the four corner pixels are written.
                if (a == 255) break;
                put(x, y, a);
                put(n - 1 - x, y, a);
                put(x, n - 1 - y, a);
                put(n - 1 - x, n - 1 - y, a);
            }
    };
    // With nothing to draw them (headless) the sprites are painted only if something reads them.
    auto t = std::make_shared<engine::Texture>(n, n, paintBox);
    t->repeat = false;
    // The slice border must equal the border used for painting; a smaller one would put part of a
    // curve in the stretched strips.
    t->border = glm::vec4(float(border));
    // Reading the pixels makes the texture run its painter now, while the menu is being built,
    // instead of at the first draw.
    if (drawsPictures()) t->pixels();
    if (shared) shared->keep(key, t);
    return t;
}

// A strip four pixels wide is enough because colour varies with height alone; the image stretches
// it sideways.
engine::TexturePtr verticalGradient(const glm::vec4& top, const glm::vec4& bottom) {
    return paint(4, 256, [&](glm::vec2 p) {
        // The smoothstep curve flattens both ends, so the blend has no visible start or stop. A
        // quarter of the way down, v = 0.25 gives 0.0625 * 2.5 = 0.156 of the bottom colour.
        const float v = p.y / 256.0f;
        return glm::mix(top, bottom, v * v * (3.0f - 2.0f * v));
    });
}

engine::TexturePtr padlockSprite() {
    // The picture takes no arguments, so one can serve every caller on an engine. The rider and
    // bike portraits depend on their colours and are painted anew on each call.
    return engine::perEngine([] {
        return paint(128, 128, [](glm::vec2 p) {
            const float body = roundBox(p, {64, 86}, {38, 30}, 10);
            // The shackle: the upper half of a ring, with legs down into the body.
            const float ring = std::abs(circle(p, {64, 52}, 24)) - 7.0f;
            // The legs continue the ring without a step: at y = 52 the ring covers x = 33 to 47
            // and 81 to 95, the same spans as boxes 14 wide centred on 40 and 88. Moving or
            // resizing one needs the same change in the other.
            const float shackle =
                p.y < 52 ? ring
                         : std::min(roundBox(p, {40, 62}, {7, 12}, 2), roundBox(p, {88, 62}, {7, 12}, 2));
            // Taking the min of two distances joins the shapes, here a round hole and the slot
            // under it.
            const float keyhole = std::min(circle(p, {64, 80}, 7), roundBox(p, {64, 92}, {3, 9}, 2));
            const float lock = std::min(body, shackle);
            const float a = coverage(lock);
            // The second factor confines the hole to the body shrunk by two pixels, so it cannot
            // break through the body's outline.
            const float hole = coverage(keyhole) * coverage(body + 2.0f);
            return glm::vec4(1, 1, 1, a * (1.0f - hole));
        });
    });
}

// Layers are mixed from back to front, each over the last by its coverage, so the order of the mix
// lines decides what hides what: shoulders, head, visor, then the rim.
engine::TexturePtr riderPortrait(const glm::vec3& jacket, const glm::vec3& helmet) {
    return paint(256, 256, [&](glm::vec2 p) {
        const float disc = circle(p, {128, 128}, 124);
        const float headD = circle(p, {128, 100}, 40);
        const float visor = roundBox(p, {128, 106}, {30, 10}, 6);
        // Taking the max of two distances keeps their overlap: the shoulders are cut to a circle
        // of radius 122, just inside the disc's 124.
        const float shoulders = std::max(roundBox(p, {128, 208}, {74, 56}, 40), circle(p, {128, 128}, 122));
        glm::vec3 c = jacket * 0.55f + glm::vec3(0.05f);
        c = glm::mix(c, jacket, coverage(shoulders));
        c = glm::mix(c, helmet, coverage(headD));
        c = glm::mix(c, glm::vec3(0.08f, 0.08f, 0.1f), coverage(visor));
        // A band of half width 4 centred 4 pixels inside the edge, so the rim covers radii 116 to
        // 124 and ends exactly where the disc does.
        const float rim = coverage(std::abs(disc + 4.0f) - 4.0f);
        c = glm::mix(c, glm::vec3(1.0f), rim);
        return glm::vec4(c, coverage(disc));
    });
}

engine::TexturePtr bikePortrait(const glm::vec3& paintColor) {
    return paint(256, 256, [&](glm::vec2 p) {
        const float disc = circle(p, {128, 128}, 124);
        // Each tyre is a ring from radius 25 to 43. The frame and box are mixed in later and so
        // cover the tops of the wheels.
        const float wheels =
            std::min(std::abs(circle(p, {76, 162}, 34)) - 9.0f, std::abs(circle(p, {182, 162}, 34)) - 9.0f);
        const float frame =
            std::min(roundBox(p, {130, 130}, {46, 16}, 10), roundBox(p, {168, 112}, {8, 30}, 4));
        const float box = roundBox(p, {82, 106}, {26, 24}, 5);
        glm::vec3 c = glm::vec3(0.10f, 0.13f, 0.22f);
        c = glm::mix(c, glm::vec3(0.92f), coverage(wheels));
        c = glm::mix(c, paintColor, coverage(frame));
        c = glm::mix(c, glm::vec3(0.96f, 0.72f, 0.12f), coverage(box));
        const float rim = coverage(std::abs(disc + 4.0f) - 4.0f);
        c = glm::mix(c, paintColor, rim);
        return glm::vec4(c, coverage(disc));
    });
}

namespace {
engine::TexturePtr drawParcelPortrait(bool timed) {
    return paint(256, 256, [timed](glm::vec2 p) {
        const glm::vec3 ring = timed ? glm::vec3(0.98f, 0.55f, 0.15f) : glm::vec3(0.30f, 0.80f, 0.45f);
        const float disc = circle(p, {128, 128}, 124);
        // The box in three faces, lit from the top left, and a strip of tape over the lid.
        const float front = roundBox(p, {116, 150}, {62, 44}, 4);
        const float lid = roundBox(p, {128, 96}, {62, 14}, 4);
        const float side = roundBox(p, {186, 140}, {10, 46}, 3);
        // The inner min joins the strip on the front with the one on the lid; the max then trims
        // both to those faces, so the tape follows their rounded edges.
        const float tape =
            std::max(std::min(roundBox(p, {116, 150}, {10, 44}, 0), roundBox(p, {128, 96}, {10, 14}, 0)),
                     std::min(front, lid));
        glm::vec3 c(0.10f, 0.13f, 0.22f);
        // The side goes first because the front overlaps it by two pixels, x = 176 to 178, which
        // hides the seam.
        c = glm::mix(c, glm::vec3(0.62f, 0.43f, 0.24f), coverage(side));
        c = glm::mix(c, glm::vec3(0.80f, 0.58f, 0.34f), coverage(front));
        c = glm::mix(c, glm::vec3(0.90f, 0.70f, 0.44f), coverage(lid));
        c = glm::mix(c, glm::vec3(0.95f, 0.90f, 0.78f), coverage(tape));
        if (timed) {
            // The clock is mixed after the box so it sits over the lid's corner. Its light ring
            // covers radii 31 to 37 of a face of 40, leaving a coloured border outside.
            const float face = circle(p, {188, 68}, 40);
            const float hands =
                std::min(roundBox(p, {188, 56}, {4, 16}, 2), roundBox(p, {200, 68}, {14, 4}, 2));
            c = glm::mix(c, ring, coverage(face));
            c = glm::mix(c, glm::vec3(0.98f), coverage(std::abs(face + 6.0f) - 3.0f));
            c = glm::mix(c, glm::vec3(0.10f, 0.13f, 0.22f), coverage(hands));
        }
        // Drawn last, so the rim stays whole where the box or the clock comes near it; the alpha
        // then cuts everything to the disc.
        c = glm::mix(c, ring, coverage(std::abs(disc + 4.0f) - 4.0f));
        return glm::vec4(c, coverage(disc));
    });
}
}  // namespace

engine::TexturePtr parcelPortrait(bool timed) {
    // The flag picks between two lambdas that capture nothing, so each has its own fixed picture
    // and neither can be handed the other's flag.
    return timed ? engine::perEngine([] { return drawParcelPortrait(true); })
                 : engine::perEngine([] { return drawParcelPortrait(false); });
}

// Does nothing for an object without a RectTransform, so builders can call it on whatever they
// have just made.
void growsWithText(engine::SceneObject& o) {
    if (auto* rt = o.getComponent<engine::RectTransform>()) rt->growsWithText = true;
}

engine::SceneObject& group(engine::Scene& s, engine::SceneObject& parent, const std::string& name,
                           const UiPlace& place) {
    auto& g = engine::createPanel(s, parent, name, place);
    growsWithText(g);
    return g;
}

// The pivot is set to the middle as well as the anchor, so the offset runs from the parent's
// centre to this object's centre.
UiPlace centred(glm::vec2 size, glm::vec2 offset) {
    UiPlace p = UiPlace::at({0.5f, 0.5f}, size, offset);
    p.pivot = {0.5f, 0.5f};
    return p;
}

engine::Image& panel(engine::Scene& s, engine::SceneObject& parent, const std::string& name,
                     const UiPlace& place, const glm::vec4& color, float radius) {
    // A sliced sprite fits any size, so a panel that stretches over its parent is rounded too.
    const glm::vec2 size = place.stretch ? glm::vec2(2.0f * radius + 2.0f) : place.size;
    // A stretched place has no useful size, so 2 * radius + 2 stands in for it: for radius 9 that
    // is 20, whose half is 10, and the radius is not cut.
    engine::TexturePtr sprite = roundedSprite(size, radius);
    auto& image = engine::createImage(s, parent, name, place, color, sprite);
    growsWithText(image.object());
    return image;
}

engine::Text& label(engine::Scene& s, engine::SceneObject& parent, const std::string& name,
                    const UiPlace& place, const std::string& text, float size, TextAnchor anchor,
                    const glm::vec4& color, bool bold) {
    auto& t = engine::createText(s, parent, name, place, text, size, anchor, color);
    setBold(t, bold);
    growsWithText(t.object());
    return t;
}

engine::Button& button(engine::Scene& s, engine::SceneObject& parent, const std::string& name,
                       const UiPlace& place, const std::string& text, const glm::vec4& color,
                       float fontSize) {
    // Created with an empty caption; the menu's own label is added below so that it gets the bold
    // style, the insets and the best-fit range.
    auto& b = engine::createButton(s, parent, name, place, "", color);
    growsWithText(b.object());
    auto* face = b.object().getComponent<engine::Image>();
    // Half the height makes a pill of a low button, and 28 limits the rounding of a tall one: 40
    // high gives 20, 88 high gives 28.
    face->sprite = roundedSprite(place.size, std::min(place.size.y * 0.5f, 28.0f));
    // Weighted by how bright the eye finds each channel. Yellow (1, 1, 0) scores 0.89 and gets
    // dark text; pure blue scores 0.11 and gets light text.
    const bool light = color.r * 0.3f + color.g * 0.59f + color.b * 0.11f > 0.55f;
    auto& t = label(s, b.object(), "Text", UiPlace::fill(), text, fontSize, TextAnchor::MiddleCenter,
                    light ? palette::darkText : palette::text, true);
    t.object().getComponent<engine::RectTransform>()->stretch(16, 4, 16, 4);
    t.wrap = false;
    t.bestFit = true;
    // A long caption may shrink to 55 percent of its size but not below 20: size 40 can go down to
    // 22, while size 30 stops at 20 instead of 16.5.
    t.bestFitMinSize = std::max(20.0f, fontSize * 0.55f);
    t.bestFitMaxSize = fontSize;
    b.colors.pressed = {0.82f, 0.82f, 0.82f, 1.0f};
    b.colors.disabled = {0.55f, 0.55f, 0.6f, 0.75f};
    return b;
}

engine::SceneObject& backdrop(engine::Scene& s, engine::SceneObject& canvas) {
    auto& cam = s.create(names::kMainCamera);
    cam.setTag(tags::kMainCamera);
    auto& c = cam.addComponent<engine::Camera>();
    // The same colour as the gradient's lower end, so an area the backdrop does not cover still
    // matches it.
    c.clearColor = palette::skyBottom;
    c.skyGradient = false;
    auto& bg = engine::createImage(s, canvas, "Backdrop", UiPlace::fill(), glm::vec4(1.0f),
                                   verticalGradient(palette::skyTop, palette::skyBottom));
    // The backdrop covers the whole canvas, so it must not take pointer hits. The function returns
    // the camera object, not this image.
    bg.raycastTarget = false;
    return cam;
}

Header header(engine::Scene& s, engine::SceneObject& canvas, const std::string& title,
              const std::string& backName, bool cash) {
    Header h;
    // Back and the cash sit in a row under the top-left banner, the title between the banners.
    const float rowTop = -(kBannerZone.y + 12.0f);
    // One row that grows as a whole, so its pieces keep apart at any text size.
    auto& row = group(s, canvas, "HeaderRow", UiPlace::fill());
    {
        auto* rt = row.getComponent<engine::RectTransform>();
        rt->setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rt->pivot = {0.5f, 1.0f};
        // With the anchors spread across the top edge, width is a difference from the parent's:
        // -64 leaves 32 on each side, while the height is a plain 88.
        rt->sizeDelta = {-64.0f, 88.0f};
        rt->anchoredPosition = {0.0f, rowTop};
    }
    h.row = &row;
    // x is where the next piece starts. Back adds 180 + 24 and the cash pill 260 + 24, so both
    // give 488, the cash alone 284 and neither 0; it ends up as rowEnd and as the grown title's
    // left inset.
    float x = 0.0f;
    if (!backName.empty()) {
        h.back = &button(s, row, backName, UiPlace::at({0, 1}, {180, 88}, {x, 0}), "<  Back",
                         palette::secondary, 40);
        x += 204.0f;
    }
    if (cash) {
        auto& pill = panel(s, row, "Cash", UiPlace::at({0, 1}, {260, 88}, {x, 0}), {0, 0, 0, 0.45f}, 44);
        x += 284.0f;
        pill.raycastTarget = false;
        auto& coin =
            panel(s, pill.object(), "Coin", UiPlace::at({0, 0.5f}, {60, 60}, {14, 0}), palette::primary, 30);
        coin.raycastTarget = false;
        label(s, coin.object(), "CoinSign", UiPlace::fill(), "$", 40, TextAnchor::MiddleCenter,
              palette::darkText, true);
        auto& amount = label(s, pill.object(), "CashText", UiPlace::fill(), "0", 46, TextAnchor::MiddleRight,
                             palette::cash, true);
        // The left inset of 84 keeps the amount clear of the coin, which is 60 wide at offset 14.
        // Best fit then shrinks large sums into what is left.
        amount.object().getComponent<engine::RectTransform>()->stretch(84, 0, 22, 0);
        amount.bestFit = true;
        amount.bestFitMinSize = 28;
        amount.bestFitMaxSize = 46;
        auto& follow = amount.object().addComponent<JN_CashVariations>();
        follow.CashText = &amount;
        follow.cash = true;
    }
    h.rowEnd = x;
    if (!title.empty()) {
        auto& t = label(s, canvas, "Title", UiPlace::fill(), title, 76, TextAnchor::MiddleCenter,
                        palette::text, true);
        auto* rt = t.object().getComponent<engine::RectTransform>();
        rt->setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        // Both offsets hang from the canvas's top edge: the title fills the banners' height less 4
        // above and below, and stays 16 clear of the banner at each side.
        rt->setOffsets({kBannerZone.x + 16.0f, -kBannerZone.y + 4.0f}, {-(kBannerZone.x + 16.0f), -4.0f});
        t.wrap = false;
        t.bestFit = true;
        t.bestFitMinSize = 36;
        t.bestFitMaxSize = 54;
        h.title = &t;
        // Grown, it no longer fits the band between the banners: it takes the rest of the row.
        auto& arrange = t.object().addComponent<Arrangements>();
        // k is the text scale. The add below records the title's present rectangle as the normal
        // one, so it has to come after the anchors and offsets are set.
        arrange.compact = [](glm::vec2, float k) { return k > 1.0f; };
        arrange.add(t.object(), UiPlace::fill(), &row, {x, 0.0f, 0.0f, 0.0f});
    }
    return h;
}

// Nests the dimmed background, a clipping frame and the card, and returns the card for the caller
// to fill. It is the background that is inactive, so showing the dialogue means activating
// dialogueOf(card), not the card.
engine::SceneObject& modal(engine::Scene& s, engine::SceneObject& canvas, const std::string& name,
                           const std::string& title, glm::vec2 cardSize) {
    auto& dim = engine::createImage(s, canvas, name, UiPlace::fill(), {0.0f, 0.0f, 0.0f, 0.66f});
    // The card sits in a frame below the banners' band; a card grown past the frame (a large
    // text size on a short screen) is dragged to show the rest.
    auto& frame =
        engine::createImage(s, dim.object(), "CardFrame", UiPlace::fill(), {0.0f, 0.0f, 0.0f, 0.0f});
    frame.object().getComponent<engine::RectTransform>()->stretch(16, 16, 16, kBannerZone.y + 12.0f);
    frame.object().addComponent<engine::RectMask>();
    auto& scroll = frame.object().addComponent<engine::ScrollView>();
    auto& card = panel(s, frame.object(), "Card", centred(cardSize), palette::card, 32);
    auto& edge = panel(s, card.object(), "Accent", UiPlace::at({0.5f, 1.0f}, {cardSize.x - 64, 8}, {0, -14}),
                       palette::primary, 4);
    edge.raycastTarget = false;
    UiPlace tp = UiPlace::at({0.5f, 1.0f}, {cardSize.x - 80, 100}, {0, -34});
    tp.pivot = {0.5f, 1.0f};
    auto& t =
        label(s, card.object(), "Heading", tp, title, 64, TextAnchor::MiddleCenter, palette::text, true);
    t.bestFit = true;
    t.bestFitMinSize = 36;
    t.bestFitMaxSize = 64;
    // Created after the card under the same frame, so it is the later sibling and draws over it.
    auto& thumb = engine::createImage(s, frame.object(), "ScrollThumb",
                                      UiPlace::at({1, 1}, {10, 100}, {-4, 0}), palette::quietText);
    thumb.raycastTarget = false;
    scroll.content = card.object().getComponent<engine::RectTransform>();
    scroll.thumb = thumb.object().getComponent<engine::RectTransform>();
    dim.object().setActive(false);
    return card.object();
}

// Climbs the two levels modal builds, card to frame to background. A level added there has to be
// added here too. An object with too few parents is returned itself.
engine::SceneObject& dialogueOf(engine::SceneObject& card) {
    engine::SceneObject* frame = card.parent();
    engine::SceneObject* dim = frame ? frame->parent() : nullptr;
    return dim ? *dim : card;
}

engine::SceneObject& loadingPanel(engine::Scene& s, engine::SceneObject& canvas, const std::string& tip,
                                  float seconds) {
    auto& bg =
        engine::createImage(s, canvas, "LoadingScreen", UiPlace::fill(), glm::vec4(1.0f),
                            verticalGradient({0.05f, 0.09f, 0.18f, 1.0f}, {0.01f, 0.02f, 0.05f, 1.0f}));
    label(s, bg.object(), "LoadingText", centred({1000, 120}, {0, 60}), "Loading...", 84,
          TextAnchor::MiddleCenter, palette::text, true);
    auto& track = panel(s, bg.object(), "LoadingTrack", centred({640, 18}, {0, -30}), palette::barTrack, 9);
    track.raycastTarget = false;
    auto& fill = panel(s, track.object(), "LoadingFill", UiPlace::fill(), palette::primary, 9);
    fill.sprite = roundedSprite({640, 18}, 9);
    // The fill spans the whole track and is revealed from one side by fillAmount, so its rounded
    // end lines up with the track's; at 0 nothing shows.
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    fill.raycastTarget = false;
    // This behaviour gets the fill and the duration; the panel is returned inactive, for the
    // caller to show when loading starts.
    auto& bar = bg.object().addComponent<MenuLoadingBar>();
    bar.fill = &fill;
    bar.duration = seconds;
    auto& t = label(s, bg.object(), "LoadingTip", centred({1400, 120}, {0, -130}), tip, 38,
                    TextAnchor::MiddleCenter, palette::quietText);
    t.wrap = true;
    bg.object().setActive(false);
    return bg.object();
}

// Returns the fill, which alone carries the plain name; the row, caption and track add a suffix.
// It starts empty, and the caller shows a value by setting fillAmount between 0 and 1.
engine::Image& statBar(engine::Scene& s, engine::SceneObject& parent, const std::string& name,
                       const std::string& caption, float y, float width) {
    // y is measured from the parent's top edge to the row's top, so rows further down need more
    // negative values.
    UiPlace row = UiPlace::at({0.5f, 1.0f}, {width, 84}, {0, y});
    row.pivot = {0.5f, 1.0f};
    auto& group = engine::createPanel(s, parent, name + "Row", row);
    label(s, group, name + "Caption", UiPlace::at({0, 1}, {width, 40}), caption, 34, TextAnchor::MiddleLeft,
          palette::quietText, true);
    auto& track =
        panel(s, group, name + "Track", UiPlace::at({0, 0}, {width, 26}, {0, 6}), palette::barTrack, 13);
    track.raycastTarget = false;
    auto& fill = panel(s, track.object(), name, UiPlace::fill(), palette::barFill, 13);
    fill.sprite = roundedSprite({width, 26}, 13);
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    fill.raycastTarget = false;
    return fill;
}

// Returns the outer object, not the viewport. Put the content under scrollViewport(frame) and then
// call scrollContent; the ScrollView has no content before that.
engine::SceneObject& scrollFrame(engine::Scene& s, engine::SceneObject& parent, const std::string& name,
                                 const UiPlace& place) {
    auto& outer = group(s, parent, name, place);
    auto& view = engine::createImage(s, outer, "Viewport", UiPlace::fill(), {0.0f, 0.0f, 0.0f, 0.0f});
    view.object().addComponent<engine::RectMask>();
    auto& scroll = view.object().addComponent<engine::ScrollView>();
    auto& thumb = engine::createImage(s, view.object(), "ScrollThumb", UiPlace::at({1, 1}, {8, 100}),
                                      palette::quietText);
    thumb.raycastTarget = false;
    scroll.thumb = thumb.object().getComponent<engine::RectTransform>();
    return outer;
}

engine::SceneObject& scrollViewport(engine::SceneObject& frame) {
    // Finds the child by the name scrollFrame gives it, so the two strings must stay the same. For
    // another kind of object the frame itself is returned.
    engine::SceneObject* view = frame.child("Viewport");
    return view ? *view : frame;
}

// Call this after the content has been placed in the viewport: the thumb is moved to the last
// place among the children present now, and content added later would cover it. The thumb is
// itself a child, so the count is at least one and the subtraction cannot wrap.
void scrollContent(engine::SceneObject& frame, engine::SceneObject& content) {
    engine::SceneObject& view = scrollViewport(frame);
    if (auto* scroll = view.getComponent<engine::ScrollView>())
        scroll->content = content.getComponent<engine::RectTransform>();
    // The thumb draws over the content.
    if (engine::SceneObject* thumb = view.child("ScrollThumb"))
        thumb->transform().setSiblingIndex(view.transform().children().size() - 1);
}

void Arrangements::add(engine::SceneObject& o, const UiPlace& p, engine::SceneObject* parent,
                       glm::vec4 inset) {
    auto* rt = o.getComponent<engine::RectTransform>();
    if (!rt) return;
    // The roomy place is a snapshot of the rectangle and parent as they are now, so the object
    // must be fully placed before add is called.
    Place roomy{rt, o.parent(), rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
    // Without a given parent the object stays under its present one in both arrangements.
    Place tight{rt, parent ? parent : o.parent(), p.anchor, p.anchor, p.pivot, p.position, p.size};
    if (p.stretch) {
        tight.anchorMin = {0.0f, 0.0f};
        tight.anchorMax = {1.0f, 1.0f};
        tight.pivot = {0.5f, 0.5f};
        // With stretched anchors, size is the difference from the parent's and position is the
        // shift of the centre. A left inset of 488 and no others gives size -488 and position 488
        // - 244 = 244: the left edge lands at 488 and the right edge on the parent's.
        tight.size = {-(inset.x + inset.z), -(inset.y + inset.w)};
        tight.position = glm::vec2(inset.x, inset.y) + tight.size * 0.5f;
    }
    // Read at the time of the call, so set it before add. The compact size's y then counts as a
    // difference from the parent's height, not as a height.
    if (stretchY) {
        tight.anchorMin.y = 0.0f;
        tight.anchorMax.y = 1.0f;
    }
    places_.emplace_back(roomy, tight);
}

// Takes the compact anchors as they are, for places UiPlace cannot express. The parent does not
// change, and stretchY has no effect here.
void Arrangements::add(engine::SceneObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                       glm::vec2 position, glm::vec2 size) {
    auto* rt = o.getComponent<engine::RectTransform>();
    if (!rt) return;
    Place roomy{rt, o.parent(), rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
    places_.emplace_back(roomy, Place{rt, o.parent(), anchorMin, anchorMax, pivot, position, size});
}

void Arrangements::apply() {
    // The whole canvas's room at the player's text size.
    const engine::Canvas* canvas = object().getComponentInParent<engine::Canvas>();
    // Leaves applied_ unset, so the first call made under a canvas still does the work.
    if (!canvas) return;
    const engine::UiNodeLayout l = canvas->rootLayout();
    // With no compact test set, the roomy arrangement is used.
    const bool want = compact && compact(l.size, l.textScale);
    // The first call goes through even if the answer matches compact_'s starting value. Later
    // calls act on a change alone, so adjustments made to these rectangles in between are not
    // overwritten.
    if (applied_ && want == compact_) return;
    compact_ = want;
    applied_ = true;
    for (auto& [roomy, tight] : places_) {
        const Place& p = want ? tight : roomy;
        // An object that no longer exists is skipped, and the rest are still placed.
        if (engine::RectTransform* rt = p.rect.get()) {
            // The parent changes first because the anchors, position and size written next are
            // relative to it, and they replace whatever the move left behind. If the recorded
            // parent is gone, the object stays where it is.
            if (engine::SceneObject* to = p.parent.get(); to && rt->object().parent() != to)
                rt->object().transform().setParent(&to->transform(), false);
            rt->anchorMin = p.anchorMin;
            rt->anchorMax = p.anchorMax;
            rt->pivot = p.pivot;
            rt->anchoredPosition = p.position;
            rt->sizeDelta = p.size;
        }
    }
}

void KeepBelow::apply() {
    auto* rt = object().getComponent<engine::RectTransform>();
    const engine::SceneObject* parent = object().parent();
    const engine::Canvas* canvas = object().getComponentInParent<engine::Canvas>();
    if (!rt || !parent || !canvas) return;
    // The plain inset, used by a stretched object when there is nothing to keep below or `when`
    // says no, so it returns to its usual top.
    float inset = top;
    const engine::UiNodeLayout room = canvas->rootLayout();
    if (const engine::RectTransform* a = above.get(); a && (!when || when(room.size, room.textScale))) {
        const engine::UiNodeLayout p = engine::layoutOf(*parent);
        // Both rectangles are in window pixels with y running down. If the object above ends 160
        // pixels under the parent's top, at scale 2, growth 1 and gap 10, the inset is 160 / 2 +
        // 10 = 90. The tiny lower bound on the divisor avoids dividing by zero before the parent
        // has a scale.
        const engine::UiRect pr = p.windowRect(), ar = a->rect();
        // Window pixels to the parent's units before its growth, which its children's offsets are in.
        inset = (ar.y + ar.height - pr.y) / std::max(p.pixelScale().y * p.grow, 1e-6f) + gap;
    } else if (rt->anchorMin.y == rt->anchorMax.y)
        return;  // a fixed-height object is only moved while `when` holds
    if (rt->anchorMin.y == rt->anchorMax.y) {
        // Fixed height, hanging from the parent's top: moved, not resized.
        const float y = -inset + rt->sizeDelta.y * (rt->pivot.y - 1.0f);
        if (std::abs(rt->anchoredPosition.y - y) >= 0.01f) rt->anchoredPosition.y = y;
        return;
    }
    // A stretched object moves its top edge alone; the lower offset is written back unchanged, so
    // the height absorbs the difference.
    glm::vec2 lo = rt->offsetMin(), hi = rt->offsetMax();
    // A change below a hundredth of a unit is dropped, so rounding in the measured pixels does not
    // rewrite the layout on each call.
    if (std::abs(hi.y + inset) < 0.01f) return;
    hi.y = -inset;
    rt->setOffsets(lo, hi);
}

void KeepLeftOf::apply() {
    auto* rt = object().getComponent<engine::RectTransform>();
    const engine::SceneObject* parent = object().parent();
    // Once the text is larger than normal, besideGrown takes over if it is set and still exists;
    // otherwise beside stays the neighbour.
    const engine::RectTransform* b = beside.get();
    if (const engine::RectTransform* g = besideGrown.get(); g && engine::layoutOf(object()).textScale > 1.0f)
        b = g;
    if (!rt || !parent || !b) return;
    const engine::UiNodeLayout p = engine::layoutOf(*parent);
    // Measures from the parent's right edge back to the neighbour's left edge. With the parent
    // spanning 0 to 1000, the neighbour at 700, scale 2, growth 1 and gap 8, the inset is 300 / 2
    // + 8 = 158.
    const engine::UiRect pr = p.windowRect(), br = b->rect();
    const float inset = (pr.x + pr.width - br.x) / std::max(p.pixelScale().x * p.grow, 1e-6f) + gap;
    glm::vec2 lo = rt->offsetMin(), hi = rt->offsetMax();
    if (std::abs(hi.x + inset) < 0.01f) return;
    // Just the right edge moves; the left offset is kept, so the object narrows as its neighbour
    // spreads.
    hi.x = -inset;
    rt->setOffsets(lo, hi);
}

void onClick(engine::Button& button, engine::Behaviour& target, std::string operation,
             engine::OperationArg arg) {
    // The handler holds a Ref and tests it on each click, so a button that outlives its target
    // does nothing. The operation and argument are copied in because the parameters end with this
    // call. Each call adds another handler.
    engine::Ref<engine::Behaviour> t(&target);
    button.onClick.subscribe([t, operation, arg] {
        if (t) t->invoke(operation, arg);
    });
}

engine::Slider& slider(engine::Scene& s, engine::SceneObject& parent, const std::string& name,
                       const UiPlace& place, float value) {
    auto& sl = engine::createSlider(s, parent, name, place, 0.0f, 1.0f, value);
    const float h = place.size.y;
    // Background, fill and handle are each looked up and styled if present, so a slider lacking
    // one of them still works.
    if (auto* bg = sl.object().getComponent<engine::Image>()) {
        bg->color = palette::barTrack;
        bg->sprite = roundedSprite(place.size, h * 0.5f);
    }
    if (auto* fill = sl.object().child("Fill"))
        if (auto* img = fill->getComponent<engine::Image>()) {
            img->color = palette::primary;
            // Uses the track's size, not the fill's, so both ends get the same radius at any
            // value.
            img->sprite = roundedSprite(place.size, h * 0.5f);
        }
    if (auto* handle = sl.object().child("Handle")) {
        // The knob stands a little proud of the track, less than the gap to the next row.
        if (auto* rt = handle->getComponent<engine::RectTransform>()) rt->sizeDelta = {h * 1.3f, h * 0.3f};
        // The radius is half the side, which makes the knob a full circle: for a track 40 high the
        // sprite is asked for at 52 by 52 with radius 26.
        if (auto* img = handle->getComponent<engine::Image>())
            img->sprite = roundedSprite({h * 1.3f, h * 1.3f}, h * 0.65f);
    }
    return sl;
}

}  // namespace courier::content::menu

/*
 * Paints the city plan into one north-up texture and draws it as a UI graphic with the route, the
 * target and the rider on top. Each populate() call asks view() for a centre, an up direction and
 * a scale, and everything drawn goes through that View: toWorld() picks the part of the texture
 * under the box, toBox() places the markers and route corners. The rider comes from the boarding
 * system and the target from the navigation system, both read again on each draw, so the map keeps
 * no state of its own between frames. buildCityMaps() needs the HUD, the boarding system, the
 * navigation object and the pause card to be in the scene already, and gives both maps the same
 * texture and area.
 */
#include "content/hud/city_map.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/city/city_builder.h"
#include "content/ui/menu_style.h"
#include "content/ui/palette.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_draw_builder.h"
#include "engine/ui/ui_factory.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/controls/display_settings.h"
#include "game/navigation/bike_navigation_system.h"
#include "game/progress/zv_main_menu_setting_2.h"

namespace courier::content {

namespace {

using Rgb = glm::u8vec3;
constexpr Rgb kOpen{14, 18, 28};     // beyond the city
constexpr Rgb kRoad{112, 120, 138};  // kerb to kerb
constexpr Rgb kWalk{62, 70, 88};     // the sidewalk ring
constexpr Rgb kGround{36, 42, 58};   // a building block between its buildings
constexpr Rgb kBuilding{24, 28, 40};
constexpr Rgb kPark{40, 92, 56};
constexpr Rgb kPlaza{80, 80, 92};

}  // namespace

CityRect cityMapArea(const CityPlan& plan) {
    // A negative inset grows the rectangle. The map's texture coordinates are worked out from this
    // same area, so the painter and the CityMap must be given the same one.
    return plan.bounds.inset(-30.0f);
}

// The painter runs later than this call, so it holds its own copies of the fills, the area and the
// size and keeps no reference to the plan.
engine::TexturePtr paintCityMap(const CityPlan& plan, const CityRect& area, int pixels) {
    struct Fill {
        CityRect rect;
        Rgb colour;
    };
    // In painting order: the city's ground is road, blocks and buildings go over it.
    std::vector<Fill> fills{{plan.bounds, kRoad}};
    for (const CityBlock& b : plan.blocks) {
        // The interior is painted over the block's full area, so only the ring between the two
        // rectangles keeps the sidewalk colour.
        fills.push_back({b.area, kWalk});
        fills.push_back({b.interior, b.kind == BlockKind::Park    ? kPark
                                     : b.kind == BlockKind::Plaza ? kPlaza
                                                                  : kGround});
    }
    for (const Building& b : plan.buildings) fills.push_back({b.footprint, kBuilding});
    auto painter = [fills = std::move(fills), area, pixels](std::vector<uint8_t>& px) {
        // Each axis has its own scale, so an area that is not square is stretched onto the square
        // texture; populate() divides by width and depth separately, which undoes it.
        const float perX = float(pixels) / area.width(), perZ = float(pixels) / area.depth();
        auto paint = [&](const CityRect& r, Rgb c) {
            // Row 0 is the north edge (the largest Z).
            const int x0 = std::max(0, int(std::lround((r.minX - area.minX) * perX)));
            // The far edge is exclusive and rounds like the near one, so rectangles sharing an
            // edge meet without a gap or overlap. With 512 pixels over 200 m, an edge 50 m in
            // lands on pixel 128. Clamping keeps the writes inside the buffer.
            const int x1 = std::min(pixels, int(std::lround((r.maxX - area.minX) * perX)));
            const int y0 = std::max(0, int(std::lround((area.maxZ - r.maxZ) * perZ)));
            const int y1 = std::min(pixels, int(std::lround((area.maxZ - r.minZ) * perZ)));
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    uint8_t* p = &px[(size_t(y) * size_t(pixels) + size_t(x)) * 4];
                    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
                }
        };
        // This covers the whole texture, so pixels that no fill reaches still get a colour.
        paint(area, kOpen);
        for (const Fill& f : fills) paint(f.rect, f.colour);
    };
    auto t = std::make_shared<engine::Texture>(pixels, pixels, std::move(painter));
    t->repeat = false;  // beyond the edge is open ground, as the edge is
    t->filter = true;
    return t;
}

// Projects the offset from the centre onto the map's right and up axes; height is ignored. With up
// = (1, 0), right is (0, -1), so a point 10 m towards +X lands at (0, 10 * scale), straight up the
// map.
glm::vec2 CityMap::View::toBox(const glm::vec3& world) const {
    const glm::vec2 d = glm::vec2(world.x, world.z) - centre;
    const glm::vec2 right{up.y, -up.x};  // +X right of +Z, seen from above
    return glm::vec2(glm::dot(d, right), glm::dot(d, up)) * scale;
}

// The exact inverse of toBox() only while up has unit length, as right is then a unit vector
// square to it; scale must not be zero. view() keeps both rules.
glm::vec2 CityMap::View::toWorld(glm::vec2 box) const {
    const glm::vec2 right{up.y, -up.x};
    return centre + (box.x * right + box.y * up) / scale;
}

namespace {
// Which way the rider faces: a ridden bike (its controller sits on its root) turns its heading
// node, the Rotator, not its root. A plain lookup on the root: no walk through a figure's bones.
glm::vec3 facingOf(const engine::SceneObject& who) {
    if (const auto* bike = who.getComponent<VelmoraBikeController>())
        if (const engine::Transform* heading = bike->bikeReferences.Rotator.get()) return heading->forward();
    return who.transform().forward();
}
}  // namespace

engine::SceneObject* CityMap::rider() const {
    const BikeEnterExitSystem* b = boarding.get();
    if (!b) return nullptr;
    engine::SceneObject* o = b->IsPlayerOnBike() ? b->GetCurrentBike() : b->activePlayer();
    // An inactive rider counts as none, which leaves a map centred on the rider without a view.
    return o && o->activeInHierarchy() ? o : nullptr;
}

engine::SceneObject* CityMap::target() const {
    const BikeNavigationSystem* r = route.get();
    engine::SceneObject* t = r ? r->targetTransform.get() : nullptr;
    // An inactive target hides its marker and, through showsRoute(), the route as well.
    return t && t->activeInHierarchy() ? t : nullptr;
}

std::optional<CityMap::View> CityMap::view(glm::vec2 size) const {
    // These sizes become divisors or the scale itself, so an empty area or box gives no view.
    if (area.width() <= 0.0f || area.depth() <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) return std::nullopt;
    View v;
    // Handled before the rider is looked up, so the whole city shows even without one; up keeps
    // its default, north.
    if (wholeCity) {
        v.centre = area.centre();
        // The smaller ratio lets both sides fit: 800 by 500 m in a 400 by 400 box gives min(0.5,
        // 0.8) = 0.5 units per metre, with open bands above and below.
        v.scale = std::min(size.x / area.width(), size.y / area.depth());
        return v;
    }
    const engine::SceneObject* who = rider();
    if (!who) return std::nullopt;
    const glm::vec3 p = who->transform().position();
    v.centre = {p.x, p.z};
    // Half the shorter side covers span metres: a 284-unit box with a span of 130 gives 142 / 130,
    // about 1.09 units per metre. The floor of 1 avoids dividing by zero.
    v.scale = 0.5f * std::min(size.x, size.y) / std::max(span, 1.0f);
    const glm::vec3 f = facingOf(*who);
    // The heading is flattened to the ground first. When it points almost straight up or down
    // there is nothing to normalize, so north stays up.
    if (!northUp && glm::length(glm::vec2(f.x, f.z)) > 1e-4f) v.up = glm::normalize(glm::vec2(f.x, f.z));
    return v;
}

std::optional<CityMap::Marker> CityMap::riderMarker(glm::vec2 size) const {
    const engine::SceneObject* who = rider();
    const std::optional<View> v = view(size);
    if (!who || !v) return std::nullopt;
    const glm::vec3 f = facingOf(*who);
    const glm::vec3 p = who->transform().position();
    Marker m;
    m.at = v->toBox(p);
    // Projecting a point just ahead of the rider turns the heading along with the map: on a
    // heading-up map this gives (0, 1), on a north-up one the true compass direction.
    const glm::vec2 ahead = v->toBox(p + glm::vec3(f.x, 0.0f, f.z)) - m.at;
    if (glm::length(ahead) > 1e-6f) m.facing = glm::normalize(ahead);
    return m;
}

std::optional<glm::vec2> CityMap::targetMarker(glm::vec2 size) const {
    const engine::SceneObject* t = target();
    const std::optional<View> v = view(size);
    if (!t || !v) return std::nullopt;
    const glm::vec2 at = v->toBox(t->transform().position());
    // Nine tenths of the half size keeps a margin, so a diamond held at the edge is not cut
    // through its middle by the clip.
    const glm::vec2 half = size * 0.5f * 0.9f;
    // Beyond the box: on its edge, on the line from the middle to the target.
    const float over = std::max(std::abs(at.x) / half.x, std::abs(at.y) / half.y);
    // Dividing both coordinates by the larger overshoot keeps the direction. In a 200 by 200 box
    // half is 90, so (180, 45) gives over = 2 and ends at (90, 22.5).
    return over > 1.0f ? at / over : at;
}

bool CityMap::showsRoute() const {
    const BikeNavigationSystem* r = route.get();
    // One corner makes no segment, so at least two are needed. populate() relies on this check
    // before it reads through route.
    return r && target() && r->hasRoute() && r->routeCorners().size() >= 2;
}

void CityMap::populate(engine::UiDrawBuilder& out, const engine::UiNodeLayout& layout, float alpha) {
    const glm::vec4 tint = drawColor(alpha);
    if (tint.a <= 0.0f || layout.size.x <= 0.0f || layout.size.y <= 0.0f) return;
    const glm::vec2 size = layout.size;
    const glm::vec2 mid = layout.min + size * 0.5f;
    const std::optional<View> v = view(size);
    auto px = [&](glm::vec2 box) { return layout.toWindow(mid + box); };
    // The map is turned by turning these coordinates, not the quad. Without a view all corners
    // sample the area's centre, which fills the box with a single colour. The second coordinate is
    // flipped because row 0 is north.
    auto uv = [&](glm::vec2 box) {
        const glm::vec2 w = v ? v->toWorld(box) : area.centre();
        return glm::vec2((w.x - area.minX) / area.width(), (area.maxZ - w.y) / area.depth());
    };

    // Everything is cut to the box: a turned map and a route leaving it would spill over.
    const glm::vec2 a = px(-size * 0.5f), b = px(size * 0.5f);
    // The window's y may run against the box's, so the corners are sorted before the clip is made.
    const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    glm::ivec4 clip{int(std::floor(lo.x)), int(std::floor(lo.y)), int(std::ceil(hi.x - lo.x)),
                    int(std::ceil(hi.y - lo.y))};
    // A clip already in force is narrowed, not replaced, so the map stays inside whatever its
    // parent cuts to. It is kept to be put back at each exit after setClip().
    const glm::ivec4 outer = out.clip();
    if (outer.z > 0) {
        const int x0 = std::max(clip.x, outer.x), y0 = std::max(clip.y, outer.y);
        const int x1 = std::min(clip.x + clip.z, outer.x + outer.z),
                  y1 = std::min(clip.y + clip.w, outer.y + outer.w);
        // The last two components are a width and a height, not a far corner; rectangles that do
        // not meet would make them negative.
        clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        if (clip.z == 0) return;
    }
    out.setClip(clip);

    const glm::vec2 h = size * 0.5f;
    // Top left, top right, bottom right, bottom left with y up; the texture coordinates must
    // follow the same order.
    const glm::vec2 corners[4] = {{-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}, {-h.x, -h.y}};
    const glm::vec2 cornerPx[4] = {px(corners[0]), px(corners[1]), px(corners[2]), px(corners[3])};
    if (streets) {
        const glm::vec2 uvs[4] = {uv(corners[0]), uv(corners[1]), uv(corners[2]), uv(corners[3])};
        out.quad(streets, cornerPx, uvs, tint);
    }
    if (!v) {
        out.setClip(outer);
        return;
    }
    const glm::vec2 noUv[4] = {};
    const float unit = std::min(size.x, size.y);
    // Only the fade is taken from the tint, so tinting the streets leaves the marker colours
    // alone.
    auto colourOf = [&](glm::vec4 c) { return c * glm::vec4(1, 1, 1, tint.a); };
    // A segment as a quad `width` canvas units wide.
    auto segment = [&](glm::vec2 p, glm::vec2 q, float width, glm::vec4 c) {
        glm::vec2 d = q - p;
        const float len = glm::length(d);
        // Repeated route corners give a segment without a direction, and dividing by its length
        // would spoil the quad.
        if (len < 1e-4f) return;
        d /= len;
        const glm::vec2 n = glm::vec2(-d.y, d.x) * (width * 0.5f);
        p -= d * (width * 0.5f);  // the ends overlap, so corners close
        q += d * (width * 0.5f);
        const glm::vec2 quad[4] = {px(p + n), px(q + n), px(q - n), px(p - n)};
        out.quad(nullptr, quad, noUv, c);
    };
    auto triangle = [&](glm::vec2 p, glm::vec2 q, glm::vec2 r, glm::vec4 c) {
        out.triangle(nullptr, {px(p), {}, c}, {px(q), {}, c}, {px(r), {}, c});
    };
    auto diamond = [&](glm::vec2 at, float r, glm::vec4 c) {
        const glm::vec2 quad[4] = {px(at + glm::vec2(0, r)), px(at + glm::vec2(r, 0)),
                                   px(at + glm::vec2(0, -r)), px(at + glm::vec2(-r, 0))};
        out.quad(nullptr, quad, noUv, c);
    };
    const glm::vec4 dark = colourOf({0.02f, 0.03f, 0.06f, 0.9f});

    if (showsRoute()) {
        const auto& path = route->routeCorners();
        // Widths follow the box's shorter side, so the line keeps its proportion when the layout
        // resizes the map.
        const float w = unit * (wholeCity ? 0.018f : 0.035f);
        for (size_t i = 1; i < path.size(); ++i)
            segment(v->toBox(path[i - 1]), v->toBox(path[i]), w * 1.8f, dark);
        // The colour goes on in a second pass: in a single one, each segment's dark outline would
        // cover the end of the segment before it.
        for (size_t i = 1; i < path.size(); ++i)
            segment(v->toBox(path[i - 1]), v->toBox(path[i]), w, colourOf(routeColor));
    }
    if (const std::optional<glm::vec2> t = targetMarker(size)) {
        const float r = unit * (wholeCity ? 0.03f : 0.05f);
        diamond(*t, r * 1.4f, dark);
        diamond(*t, r, colourOf(targetColor));
    }
    // Drawn last, so the rider stays visible over the route and a target at the same spot.
    if (const std::optional<Marker> m = riderMarker(size)) {
        // An arrowhead with a notch at its back, pointing where the rider faces.
        const float r = unit * (wholeCity ? 0.035f : 0.075f);
        // s is the facing turned to its right: (0, 1) gives (1, 0).
        const glm::vec2 f = m->facing, s{f.y, -f.x};
        // Scales the shape by k about the rider's point, the larger dark copy forming the outline.
        // With r = 20 and k = 1 the tip is 24 ahead, the back corners 16 behind and 17 to each
        // side, the notch 7 behind. The notch makes the shape concave, hence two triangles split
        // from tip to notch.
        auto arrow = [&](float k, glm::vec4 c) {
            const glm::vec2 tip = m->at + f * (1.2f * r * k), notch = m->at - f * (0.35f * r * k);
            const glm::vec2 left = m->at - f * (0.8f * r * k) - s * (0.85f * r * k);
            const glm::vec2 right = m->at - f * (0.8f * r * k) + s * (0.85f * r * k);
            triangle(tip, left, notch, c);
            triangle(tip, notch, right, c);
        };
        arrow(1.45f, dark);
        arrow(1.0f, colourOf(riderColor));
    }
    out.setClip(outer);
}

void buildCityMaps(engine::Scene& s) {
    engine::SceneObject* hud = s.findAnywhere("HUD", true);
    if (!hud) {
        engine::log::warn("buildCityMaps: the play scene has no HUD");
        return;
    }
    const CityPlan& plan = cityPlan();
    const CityRect area = cityMapArea(plan);
    const engine::TexturePtr streets = paintCityMap(plan, area, 512);
    auto* boarding = s.findObjectOfType<BikeEnterExitSystem>(true);
    engine::SceneObject* routeObject = s.findAnywhere("BikeNavigation", true);
    auto* route = routeObject ? routeObject->getComponent<BikeNavigationSystem>() : nullptr;
    // Only a warning: the maps are still built, and the drawing code treats either missing system
    // as no rider or no route.
    if (!boarding || !route)
        engine::log::warn("buildCityMaps: no {} to follow", boarding ? "route" : "rider");
    // The palette's alpha is dropped; fading is left to the graphic's own tint.
    const glm::vec4 routeColour = glm::vec4(glm::vec3(currentPalette(s.engine()).route), 1.0f);
    auto mapIn = [&](engine::SceneObject& frame, const char* name) -> CityMap& {
        auto& o = engine::createPanel(s, frame, name, engine::UiPlace::fill());
        auto& map = o.addComponent<CityMap>();
        // The map must not take touches meant for the controls around it.
        map.raycastTarget = false;
        map.streets = streets;
        map.area = area;
        map.boarding = boarding;
        map.route = route;
        map.routeColor = routeColour;
        map.targetColor = palette::primary;
        return map;
    };

    // The minimap: a rounded frame the layout places, the map inside its border.
    engine::Image& frame = menu::panel(
        s, *hud, "Minimap", engine::UiPlace::at({1, 1}, {300, 300}, {-40, -250}), palette::panel, 18.0f);
    frame.raycastTarget = false;
    auto& inner = engine::createPanel(s, frame.object(), "MinimapInset", engine::UiPlace::fill());
    // Keeps the map 8 units inside the frame on each side, so a 300-unit frame leaves 284; the
    // inset stretches with the frame when the layout resizes it.
    if (auto* r = inner.getComponent<engine::RectTransform>()) r->setOffsets({8.0f, 8.0f}, {-8.0f, -8.0f});
    CityMap& mini = mapIn(inner, "MinimapView");
    // Read once, while the scene is built.
    mini.northUp = ZV_MainMenu_Setting_2::MapNorthUp();

    // The whole city on the pause card, beside its buttons.
    if (engine::SceneObject* pause = s.findAnywhere("PauseMenu", true))
        if (engine::Transform* card = pause->transform().find("Card")) {
            engine::UiPlace place = engine::UiPlace::at({1.0f, 0.0f}, {400, 400}, {-40, 40});
            engine::Image& back = menu::panel(s, card->object(), "PauseMap", place, palette::card, 14.0f);
            back.raycastTarget = false;
            auto& in = engine::createPanel(s, back.object(), "PauseMapInset", engine::UiPlace::fill());
            if (auto* r = in.getComponent<engine::RectTransform>())
                r->setOffsets({6.0f, 6.0f}, {-6.0f, -6.0f});
            // Set after mapIn() returns, as the two maps differ only in their view mode; span and
            // northUp have no effect here.
            mapIn(in, "PauseMapView").wholeCity = true;
        }
}

}  // namespace courier::content

#include "content/hud/hud_layout.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

#include "content/ui/menu_style.h"
#include "content/ui/screen_common.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "engine/widgets/navigation_marker.h"

namespace courier::content {

const HudBox* HudRoom::box(const std::string& name) const {
    for (const auto& [n, b] : placed)
        if (n == name) return &b;
    return nullptr;
}

HudBox HudLayout::boxAt(const HudSpot& spot, glm::vec2 canvas, float k) {
    const glm::vec2 extent = spot.size * k;
    const glm::vec2 min = spot.anchor * canvas + spot.offset - spot.anchor * extent;
    return {min, min + extent};
}

namespace {

bool together(HudLayout::Page a, HudLayout::Page b) {
    using P = HudLayout::Page;
    return a == P::Always || b == P::Always || a == b;
}

void put(engine::RectTransform& r, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    r.growsWithText = true;
    r.anchorMin = r.anchorMax = r.pivot = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
}

}  // namespace

void HudLayout::apply() {
    engine::Canvas* canvas = nullptr;
    for (const Piece& p : pieces)
        if (p.rect && (canvas = p.rect->canvas())) break;
    if (!canvas) return;
    auto* ui = engine().system<engine::UiSystem>();
    HudRoom room;
    room.canvas = canvas->size();
    room.k = ui ? ui->textScale() : 1.0f;
    room.riding = ridingPage && ridingPage->activeInHierarchy();
    std::vector<bool> shown;
    for (const Piece& p : pieces)
        shown.push_back(p.rect && (p.shown ? p.shown() : p.rect->object().activeInHierarchy()));
    std::vector<int> watched;
    for (const auto& w : watches) watched.push_back(w ? w() : 0);
    // Laid out again only when the room or what shows changed.
    if (applied_ && room.canvas == lastCanvas_ && room.k == lastScale_ && room.riding == lastRiding_ &&
        shown == lastShown_ && watched == lastWatched_)
        return;
    lastWatched_ = watched;
    applied_ = true;
    lastCanvas_ = room.canvas;
    lastScale_ = room.k;
    lastRiding_ = room.riding;
    lastShown_ = shown;

    const Page current = room.riding ? Page::Riding : Page::OnFoot;
    const glm::vec2 c = room.canvas;
    const glm::vec2 corner = menu::kBannerZone;
    const HudBox banners[] = {{{0.0f, c.y - corner.y}, {corner.x, c.y}},
                              {{c.x - corner.x, c.y - corner.y}, {c.x, c.y}}};
    std::vector<std::optional<HudSpot>> chosen(pieces.size());
    std::vector<Page> pages;  // of the boxes in room.placed
    int budget = 50000;       // spots tried before settling for the first that fits, piece by piece
    // Each piece at the first of its spots that leaves every later piece a clear spot too; with
    // `greedy`, at the first clear spot (or its last spot) without looking ahead.
    std::function<bool(size_t, bool)> search = [&](size_t i, bool greedy) -> bool {
        if (i == pieces.size()) return true;
        Piece& p = pieces[i];
        chosen[i].reset();
        if (!p.rect || !p.spots) return search(i + 1, greedy);
        const std::vector<HudSpot> spots = p.spots(room);
        if (spots.empty()) return search(i + 1, greedy);
        const Page page = p.page == Page::Current ? current : p.page;
        if (page != Page::Always && page != current) return search(i + 1, greedy);  // placed when it shows
        const bool takesRoom = !p.over && (p.roomWhileHidden || shown[i]);
        auto inside = [&](const HudBox& b) {
            return b.min.x >= -0.5f && b.min.y >= -0.5f && b.max.x <= c.x + 0.5f && b.max.y <= c.y + 0.5f;
        };
        if (!takesRoom) {
            // A card over the rest, or a piece that is not up: where it fits the window.
            chosen[i] = spots.back();
            if (p.over)
                for (const HudSpot& s : spots)
                    if (inside(boxAt(s, c, room.k))) {
                        chosen[i] = s;
                        break;
                    }
            if (!p.over) chosen[i] = spots.front();
            return search(i + 1, greedy);
        }
        for (const HudSpot& s : spots) {
            if (!greedy && --budget < 0) return false;
            const HudBox b = boxAt(s, c, room.k);
            bool clear = inside(b);
            for (const HudBox& z : banners) clear = clear && !b.overlaps(z);
            for (size_t j = 0; clear && j < room.placed.size(); ++j)
                clear = !together(page, pages[j]) || !b.overlaps(room.placed[j].second);
            if (!clear) continue;
            chosen[i] = s;
            room.placed.emplace_back(p.name, b);
            pages.push_back(page);
            if (search(i + 1, greedy)) return true;
            room.placed.pop_back();
            pages.pop_back();
            if (budget < 0) return false;
        }
        chosen[i].reset();
        if (p.waitsForRoom) return search(i + 1, greedy);
        if (!greedy) return false;
        chosen[i] = spots.back();
        room.placed.emplace_back(p.name, boxAt(spots.back(), c, room.k));
        pages.push_back(page);
        return search(i + 1, greedy);
    };
    const bool found = search(0, false);
    if (!found) {
        room.placed.clear();
        pages.clear();
        search(0, true);
    }

    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& p = pieces[i];
        if (!p.rect) continue;
        if (p.waitsForRoom) {
            auto* group = p.rect->object().getComponent<engine::CanvasGroup>();
            if (!group) group = &p.rect->object().addComponent<engine::CanvasGroup>();
            group->alpha = chosen[i] ? 1.0f : 0.0f;
            group->blocksRaycasts = chosen[i].has_value();
        }
        if (!chosen[i]) continue;
        const HudSpot& s = *chosen[i];
        put(*p.rect, s.anchor, s.offset, s.size);
        for (auto& f : p.followers)
            if (f) put(*f, s.anchor, s.offset, s.size);
        if (size_t(s.arrangement) < p.arrangements.size())
            for (const ChildPlace& cp : p.arrangements[size_t(s.arrangement)])
                if (cp.rect) {
                    put(*cp.rect, cp.anchor, cp.position, cp.size);
                    cp.rect->growsWithText = false;  // grows with its cluster
                }
    }
}

void HudLayout::keepMarkersClear() {
    // Markers come and go with the missions: looked for again a few times a second.
    const long frame = engine().time().frameCount;
    if (frame - markersFrame_ >= 15 || frame < markersFrame_) {
        markersFrame_ = frame;
        markers_.clear();
        for (engine::NavigationMarker* m : engine().findObjectsOfType<engine::NavigationMarker>(true))
            markers_.emplace_back(m);
    }
    std::vector<engine::UiRect> rects;
    for (const Piece& p : pieces) {
        if (!p.rect || !p.rect->object().activeInHierarchy() || (p.shown && !p.shown())) continue;
        if (auto* group = p.rect->object().getComponent<engine::CanvasGroup>(); group && group->alpha <= 0.0f)
            continue;
        rects.push_back(p.rect->rect());
    }
    for (const auto& m : markers_)
        if (m) m->keepClearOf = rects;
}

namespace {

using engine::Scene;
using engine::SceneObject;
using Page = HudLayout::Page;
using Spots = std::vector<HudSpot>;

constexpr float kEdge = 40.0f;  // from the window's edges
constexpr float kGap = 20.0f;   // between pieces

HudSpot spot(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, int arrangement = 0) {
    return {anchor, offset, size, arrangement};
}
// At a box's bottom-left corner, in canvas units from the canvas's bottom-left.
HudSpot spotAt(glm::vec2 min, glm::vec2 size, int arrangement = 0) {
    return {{0.0f, 0.0f}, min, size, arrangement};
}

// The lowest edge, from the canvas top, of the placed boxes at the top of the screen.
float topRowsBottom(const HudRoom& r, std::initializer_list<const char*> names) {
    float bottom = kHudRowTop;
    for (const char* n : names)
        if (const HudBox* b = r.box(n)) bottom = std::max(bottom, r.canvas.y - b->min.y);
    return bottom;
}

// Where the ridden bike shows, below the middle of the screen behind the riding camera: the
// riding controls keep off it.
HudBox bikeZone(const HudRoom& r) {
    // The camera's view is set by its height, so the bike's width follows the canvas height.
    const float half = 0.08f * r.canvas.y;
    return {{0.5f * r.canvas.x - half, 0.12f * r.canvas.y}, {0.5f * r.canvas.x + half, 0.5f * r.canvas.y}};
}

engine::RectTransform* rectOf(Scene& s, const char* name) {
    SceneObject* o = s.findAnywhere(name, true);
    auto* r = o ? o->getComponent<engine::RectTransform>() : nullptr;
    if (!r) engine::log::warn("buildHudLayout: no object named '{}' to place", name);
    return r;
}

// Puts `names` (found under the play scene) into a new cluster under `parent`: the cluster fills
// the parent and its controls keep their places until the layout arranges them.
SceneObject* cluster(Scene& s, SceneObject& parent, const char* name,
                     std::initializer_list<const char*> names) {
    SceneObject& g = engine::createPanel(s, parent, name, engine::UiPlace::fill());
    for (const char* n : names)
        if (engine::RectTransform* r = rectOf(s, n)) r->object().transform().setParent(&g.transform(), false);
    return &g;
}

}  // namespace

void buildHudLayout(Scene& s) {
    SceneObject* riding = s.findAnywhere("RidingControls", true);
    if (!riding) {
        engine::log::warn("buildHudLayout: the play scene has no riding controls");
        return;
    }
    auto& layout = s.create("HudLayout").addComponent<HudLayout>();
    layout.ridingPage = riding;
    // The piece is valid until the next one is added.
    auto addPiece = [&](const std::string& name, engine::RectTransform* rect, Page page,
                        std::function<Spots(const HudRoom&)> spots) -> HudLayout::Piece* {
        if (!rect) return nullptr;
        HudLayout::Piece p;
        p.name = name;
        p.rect = rect;
        p.page = page;
        p.spots = std::move(spots);
        layout.pieces.push_back(std::move(p));
        return &layout.pieces.back();
    };
    auto add = [&](const char* name, Page page, std::function<Spots(const HudRoom&)> spots) {
        return addPiece(name, rectOf(s, name), page, std::move(spots));
    };
    auto child = [&](const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        return HudLayout::ChildPlace{rectOf(s, name), anchor, position, size};
    };

    // The top row: the cash at the left, pause, get off and the camera at the right; the
    // countdown between them in the band the banners leave.
    add("Cash", Page::Always, [](const HudRoom&) {
        return Spots{spot({0, 1}, {kEdge, -kHudRowTop}, {360, 90})};
    });
    add("PauseButton", Page::Always, [](const HudRoom&) {
        return Spots{spot({1, 1}, {-kEdge, -kHudRowTop}, {120, 120})};
    });
    add("ExitButtonUI", Page::Riding, [](const HudRoom& r) {
        return Spots{spot({1, 1}, {-kEdge - 150 * r.k, -kHudRowTop}, {300, 120})};
    });
    add("SwitchCameraButton", Page::Riding, [](const HudRoom& r) {
        const glm::vec2 size{140, 120};
        return Spots{spot({1, 1}, {-kEdge - 480 * r.k, -kHudRowTop}, size),
                     spot({0, 1}, {kEdge + 390 * r.k, -kHudRowTop}, size),
                     spot({1, 1}, {-kEdge, -kHudRowTop - 140 * r.k}, size)};
    });
    // The countdown at the top centre; where the buttons leave it no room (a narrow window, large
    // text), under the cash.
    if (auto* timer = add("Timer", Page::Always, [](const HudRoom& r) {
            const glm::vec2 size{300, 110};
            return Spots{spot({0.5f, 1}, {0, -40}, size),
                         spot({0, 1}, {kEdge, -topRowsBottom(r, {"Cash"}) - kGap}, size)};
        }))
        timer->roomWhileHidden = false;
    // Riding: throttle, brakes, wheelie and nitro at the bottom right, steering and the engine start
    // at the bottom left; lower where the window is short, stacked where it is narrow.
    SceneObject* right =
        cluster(s, *riding, "RideRightCluster",
                {"AccelerateButton", "ReverseButton", "HandBrakeButton", "WheelieButton", "NitroButton"});
    SceneObject* left =
        cluster(s, *riding, "RideLeftCluster", {"SteerLeftButton", "SteerRightButton", "RaceButton"});
    const glm::vec2 br{1, 0}, bl{0, 0};
    const glm::vec2 go{180, 240}, brake{170, 170}, hand{150, 130}, wheelie{170, 120}, nitro{190, 120};
    // Roomy, lower, stacked where narrow, and short and narrow (clear of the bike on a short window
    // under large text).
    const glm::vec2 rightSizes[] = {{710, 430}, {650, 325}, {450, 490}, {555, 395}};
    const glm::vec2 leftSizes[] = {{470, 390}, {590, 190}, {400, 320}};
    if (auto* p = add("RideRightCluster", Page::Riding, [rightSizes, leftSizes](const HudRoom& r) {
            Spots out;
            for (int i : {0, 1, 3, 2}) {
                const HudSpot at = spot({1, 0}, {0, 0}, rightSizes[i], i);
                if (i == 2 || ((rightSizes[i].x + leftSizes[2].x) * r.k + kGap <= r.canvas.x &&
                               !HudLayout::boxAt(at, r.canvas, r.k).overlaps(bikeZone(r))))
                    out.push_back(at);
            }
            return out;
        })) {
        (void)right;
        p->arrangements = {
            {child("AccelerateButton", br, {-90, 170}, go), child("ReverseButton", br, {-300, 110}, brake),
             child("HandBrakeButton", br, {-500, 100}, hand),
             child("WheelieButton", br, {-300, 310}, wheelie), child("NitroButton", br, {-520, 310}, nitro)},
            {child("AccelerateButton", br, {-50, 20}, go), child("ReverseButton", br, {-250, 20}, brake),
             child("HandBrakeButton", br, {-440, 20}, hand), child("WheelieButton", br, {-250, 205}, wheelie),
             child("NitroButton", br, {-460, 205}, nitro)},
            {child("AccelerateButton", br, {-60, 40}, go), child("ReverseButton", br, {-270, 40}, brake),
             child("HandBrakeButton", br, {-75, 300}, hand), child("WheelieButton", br, {-270, 230}, wheelie),
             child("NitroButton", br, {-260, 370}, nitro)},
            {child("AccelerateButton", br, {-20, 15}, go), child("ReverseButton", br, {-215, 15}, brake),
             child("HandBrakeButton", br, {-395, 15}, hand), child("WheelieButton", br, {-215, 195}, wheelie),
             child("NitroButton", br, {-10, 270}, nitro)}};
    }
    if (auto* p = add("RideLeftCluster", Page::Riding, [leftSizes](const HudRoom&) {
            Spots out;
            for (int i = 0; i < 3; ++i) out.push_back(spot({0, 0}, {0, 0}, leftSizes[i], i));
            return out;
        })) {
        (void)left;
        const glm::vec2 steer{170, 170}, start{170, 90};
        p->arrangements = {
            {child("SteerLeftButton", bl, {90, 110}, steer), child("SteerRightButton", bl, {300, 110}, steer),
             child("RaceButton", bl, {195, 300}, start)},
            {child("SteerLeftButton", bl, {40, 20}, steer), child("SteerRightButton", bl, {230, 20}, steer),
             child("RaceButton", bl, {420, 20}, start)},
            {child("SteerLeftButton", bl, {40, 40}, steer), child("SteerRightButton", bl, {230, 40}, steer),
             child("RaceButton", bl, {40, 230}, start)}};
    }
    // The message strip under the top row, no wider than the window (narrower, it takes more
    // lines); beside a countdown that went under the cash. It takes room only while a message
    // shows. The gauges come later and keep clear of it.
    if (auto* p = add("TaskImage", Page::Always, [](const HudRoom& r) {
            const float top =
                topRowsBottom(r, {"Cash", "Timer", "PauseButton", "ExitButtonUI", "SwitchCameraButton"});
            const float buttons = topRowsBottom(r, {"PauseButton", "ExitButtonUI", "SwitchCameraButton"});
            auto sized = [&](float room) {
                const float width = std::min(1100.0f, room / r.k);
                return glm::vec2{width, 90.0f * std::min(2.0f, 1100.0f / width)};
            };
            Spots out{spot({0.5f, 1}, {0, -top - 18}, sized(r.canvas.x - 2 * kEdge))};
            if (const HudBox* t = r.box("Timer"); t && t->min.x < r.canvas.x * 0.25f)
                out.insert(out.begin(), spot({1, 1}, {-kEdge, -buttons - 18},
                                             sized(r.canvas.x - kEdge - t->max.x - kGap)));
            return out;
        })) {
        p->roomWhileHidden = false;
        if (auto* image = p->rect->object().getComponent<engine::Image>()) {
            engine::Ref<engine::Image> strip = image;
            p->shown = [strip] { return strip && strip->isActiveAndEnabled(); };
        }
    }

    // Skipping a cut-in: under the top row and the message strip, else smaller under the cash or
    // in the top row right of it, else at the bottom middle. It takes room only while a cut-in plays.
    if (auto* p = add("SkipCutsceneButton", Page::Always, [](const HudRoom& r) {
            const glm::vec2 size{300, 100}, small{210, 90};
            const float below = topRowsBottom(
                r, {"Cash", "Timer", "PauseButton", "ExitButtonUI", "SwitchCameraButton", "TaskImage"});
            Spots out{spot({0.5f, 1}, {0, -below - kGap}, size),
                      spot({0, 1}, {kEdge, -topRowsBottom(r, {"Cash", "Timer"}) - kGap}, small)};
            if (const HudBox* cash = r.box("Cash"))
                out.push_back(spotAt({cash->max.x + kGap, cash->max.y - small.y * r.k}, small));
            out.push_back(spot({0.5f, 0}, {0, 40}, size));
            return out;
        }))
        p->roomWhileHidden = false;

    // The minimap at the top right under the buttons there (under the message strip too where the
    // strip reaches that far) where it leaves the order button its first place, else left of that
    // place, else at the top right all the same, else at the left under the gauges, each smaller in
    // turn, else at the bottom beside the ridden bike. A map, not text: it
    // keeps its size whatever the text size. It waits where none of them is clear.
    if (auto* p = add("Minimap", Page::Always, [](const HudRoom& r) {
            const float buttons = topRowsBottom(r, {"PauseButton", "ExitButtonUI", "SwitchCameraButton"});
            const float strip =
                topRowsBottom(r, {"PauseButton", "ExitButtonUI", "SwitchCameraButton", "TaskImage"});
            const float underGauges = topRowsBottom(r, {"Cash", "Timer", "RideStatus"});
            // Riding, clear of the order button's first place where it can be, so that one keeps it.
            const HudBox order = HudLayout::boxAt(spot({1, 0.5f}, {-60, 60}, {340, 150}), r.canvas, r.k);
            Spots out;
            for (float side : {240.0f, 200.0f, 160.0f}) {
                const glm::vec2 size = glm::vec2(side) / r.k;
                for (const HudSpot& at : {spot({1, 1}, {-kEdge, -buttons - kGap}, size),
                                          spot({1, 1}, {-kEdge, -strip - kGap}, size)})
                    if (!r.riding || !HudLayout::boxAt(at, r.canvas, r.k).overlaps(order)) out.push_back(at);
                if (r.riding)
                    out.push_back(
                        spotAt({order.min.x - kGap - side, r.canvas.y - buttons - kGap - side}, size));
                out.push_back(spot({1, 1}, {-kEdge, -buttons - kGap}, size));
                out.push_back(spot({1, 1}, {-kEdge, -strip - kGap}, size));
                out.push_back(spot({0, 1}, {kEdge, -underGauges - kGap}, size));
            }
            // At the bottom beside the ridden bike, on a wide screen at large text.
            const HudBox bike = bikeZone(r);
            const float side = 160.0f;
            out.push_back(spotAt({bike.max.x + kGap, kEdge}, glm::vec2(side) / r.k));
            out.push_back(spotAt({bike.min.x - kGap - side, kEdge}, glm::vec2(side) / r.k));
            return out;
        }))
        p->waitsForRoom = true;

    // The order button (or, before an offer, the no-order button) at the right middle, else over
    // the riding controls, beside them, above the steering or in the top row. Each takes room only
    // while it shows.
    auto orderSpots = [](glm::vec2 size) {
        return [size](const HudRoom& r) {
            Spots out{spot({1, 0.5f}, {-60, 60}, size), spot({1, 0.5f}, {-60, 0}, size)};
            if (const HudBox* c = r.box("RideRightCluster")) {
                out.push_back(spot({1, 0}, {-60, c->max.y + kGap}, size));
                out.push_back(spotAt({c->min.x - kGap - size.x * r.k, 40}, size));
            }
            if (const HudBox* c = r.box("RideLeftCluster"))
                out.push_back(spotAt({kEdge, c->max.y + kGap}, size));
            // In the top row between the cash and the buttons at the right (an offer never comes
            // while a countdown runs).
            if (const HudBox* cash = r.box("Cash"))
                out.push_back(spotAt({cash->max.x + kGap, r.canvas.y - kHudRowTop - size.y * r.k}, size));
            const float below =
                topRowsBottom(r, {"PauseButton", "ExitButtonUI", "SwitchCameraButton", "TaskImage"});
            out.push_back(spot({1, 1}, {-kEdge, -below - kGap}, size));
            out.push_back(spot({0.5f, 0}, {0, 40}, size));
            return out;
        };
    };
    // The order button keeps its place while hidden: a tap meant for an order that has just
    // gone must not land on another control there.
    add("OrderButton", Page::Riding, orderSpots({340, 150}));

    // Beside the order button's place.
    if (auto* p = add("NoOrderButton", Page::Riding, [orderSpots](const HudRoom& r) {
            const glm::vec2 size{260, 90};
            const glm::vec2 e = size * r.k;
            Spots out;
            if (const HudBox* o = r.box("OrderButton")) {
                out.push_back(spotAt({o->min.x - kGap - e.x, o->max.y - e.y}, size));
                out.push_back(spotAt({o->max.x - e.x, o->min.y - kGap - e.y}, size));
                out.push_back(spotAt({o->max.x - e.x, o->max.y + kGap}, size));
                out.push_back(spotAt({o->max.x + kGap, o->max.y - e.y}, size));
            }
            const Spots alone = orderSpots(size)(r);
            out.insert(out.end(), alone.begin(), alone.end());
            return out;
        }))
        p->roomWhileHidden = false;
    // The gauges under the cash, else at the left middle or beside the steering.
    if (auto* p = add("RideStatus", Page::Riding, [](const HudRoom& r) {
            const glm::vec2 size{340, 300};
            Spots out{spot({0, 1}, {kEdge, -topRowsBottom(r, {"Cash", "Timer"}) - kGap}, size),
                      spot({0, 0.5f}, {kEdge, 60}, size)};
            if (const HudBox* c = r.box("RideLeftCluster")) {
                out.push_back(spotAt({kEdge, c->max.y + kGap}, size));
                out.push_back(spotAt({c->max.x + kGap, 40}, size));
            }
            out.push_back(spot({0.5f, 1}, {0, -topRowsBottom(r, {"TaskImage"}) - kGap}, size));
            return out;
        }))
        p->waitsForRoom = true;  // on a small screen at large text, while an offer or a message is up

    // On foot: the stick at the bottom left, getting on at the bottom right, the first-ride hint
    // between them at the bottom, and the parcel prompts above.
    add("Joystick", Page::OnFoot, [](const HudRoom&) {
        const glm::vec2 size{320, 320};
        return Spots{spot({0, 0}, {90, 90}, size), spot({0, 0}, {kEdge, kEdge}, size)};
    });
    add("EnterButtonUI", Page::OnFoot, [](const HudRoom&) {
        const glm::vec2 size{420, 260};
        return Spots{spot({1, 0}, {-60, 220}, size), spot({1, 0}, {-kEdge, kEdge}, size),
                     spot({1, 0.5f}, {-kEdge, 0}, size)};
    });
    auto sides = [](const HudRoom& r) {
        float side = kEdge;
        if (const HudBox* j = r.box("Joystick")) side = std::max(side, j->max.x);
        if (const HudBox* e = r.box("EnterButtonUI")) side = std::max(side, r.canvas.x - e->min.x);
        return side;
    };
    add("BoardingHint", Page::OnFoot, [sides](const HudRoom& r) {
        const float between = std::min(800.0f, (r.canvas.x - 2 * (sides(r) + kGap)) / r.k);
        float above = 0.0f;
        for (const char* n : {"Joystick", "EnterButtonUI"})
            if (const HudBox* b = r.box(n)) above = std::max(above, b->max.y);
        const float wide = std::min(800.0f, (r.canvas.x - 2 * kEdge) / r.k);
        Spots out;
        if (between >= 500.0f) out.push_back(spot({0.5f, 0}, {0, 36}, {between, 110 * 800.0f / between}));
        out.push_back(spot({0.5f, 0}, {0, above + kGap}, {wide, 110 * std::min(2.0f, 800.0f / wide)}));
        return out;
    });
    if (auto* p = add("TakeParcelButton", Page::OnFoot, [](const HudRoom& r) {
            const glm::vec2 size{460, 130};
            float above = 0.0f;
            for (const char* n : {"Joystick", "EnterButtonUI", "BoardingHint"})
                if (const HudBox* b = r.box(n)) above = std::max(above, b->max.y);
            return Spots{spot({0.5f, 0}, {0, 220}, size), spot({0.5f, 0}, {0, above + kGap}, size)};
        }))
        for (const char* n : {"StowParcelButton", "TakeOutParcelButton", "PickupRingHint"})
            if (engine::RectTransform* f = rectOf(s, n)) p->followers.emplace_back(f);

    // Cards over the screen grow in the middle; where the window is too short for them, they
    // take a lower arrangement.
    auto over = [&](const std::string& name, engine::RectTransform* rect,
                    std::function<Spots(const HudRoom&)> spots) {
        HudLayout::Piece* p = addPiece(name, rect, Page::Always, std::move(spots));
        if (p) p->over = true;
        return p;
    };
    auto cardOf = [&](const char* dim) -> engine::Transform* {
        SceneObject* o = s.findAnywhere(dim, true);
        engine::Transform* card = o ? o->transform().find("Card") : nullptr;
        if (!card) engine::log::warn("buildHudLayout: no card in '{}' to place", dim);
        return card;
    };
    for (auto [name, size] :
         {std::pair{"PauseMenu", glm::vec2(1000, 600)}, std::pair{"MissionLose", glm::vec2(1100, 520)}})
        if (engine::Transform* card = cardOf(name))
            over(name, card->object().getComponent<engine::RectTransform>(), [size](const HudRoom&) {
                return Spots{spot({0.5f, 0.5f}, {0, 0}, size)};
            });
    if (engine::Transform* card = cardOf("MissionAccomplish"))
        if (auto* p = over("MissionAccomplish", card->object().getComponent<engine::RectTransform>(),
                           [](const HudRoom&) {
                               return Spots{spot({0.5f, 0.5f}, {0, 0}, {1100, 760}, 0),
                                            spot({0.5f, 0.5f}, {0, 0}, {1100, 620}, 1)};
                           })) {
            const glm::vec2 mid{0.5f, 0.5f}, row{300, 110};
            p->arrangements = {
                {child("RewardCoins", mid, {0, 90}, {900, 200}),
                 child("DoubleYourReward", mid, {0, -50}, {520, 90}),
                 child("RestartButton", mid, {-330, -190}, row), child("NextButton", mid, {0, -190}, row),
                 child("MenuButton", mid, {330, -190}, row)},
                {child("RewardCoins", mid, {0, 50}, {900, 200}),
                 child("DoubleYourReward", mid, {-200, -105}, {520, 90}),
                 child("RestartButton", mid, {-330, -225}, row), child("NextButton", mid, {0, -225}, row),
                 child("MenuButton", mid, {330, -225}, row)}};
            if (engine::Transform* cash = card->find("Cash")) {
                auto* r = cash->object().getComponent<engine::RectTransform>();
                p->arrangements[0].push_back({r, mid, {0, -310}, {360, 80}});
                p->arrangements[1].push_back({r, mid, {290, -105}, {360, 80}});
            }
        }
    for (auto [name, roomy, low] : {std::tuple{"MissionPanel", glm::vec2(1100, 660), glm::vec2(1100, 600)},
                                    std::tuple{"NoOrderPanel", glm::vec2(820, 320), glm::vec2(820, 320)}})
        over(name, rectOf(s, name), [roomy, low](const HudRoom&) {
            return Spots{spot({0.5f, 0.5f}, {0, 0}, roomy), spot({0.5f, 0.5f}, {0, 0}, low)};
        });
    over("LowFuelPanel", rectOf(s, "LowFuelPanel"), [](const HudRoom&) {
        return Spots{spot({0.5f, 0.5f}, {0, 90}, {700, 360}), spot({0.5f, 0.5f}, {0, 0}, {700, 360})};
    });
    over("CrashPanel", rectOf(s, "CrashPanel"), [](const HudRoom&) {
        return Spots{spot({0.5f, 1}, {0, -170}, {600, 230}), spot({0.5f, 0.5f}, {0, 0}, {600, 230})};
    });

    // On foot the first-ride marker points at the bike: the card takes the other side of the
    // screen, so it hides neither (-1: the marker is in the left half, 1: the right, 0: none).
    engine::Ref<engine::RectTransform> marker = rectOf(s, "BikeMarker");
    auto markerSide = [marker]() -> int {
        if (!marker || !marker->object().activeInHierarchy()) return 0;
        const engine::UiRect m = marker->rect();
        return m.x + m.width * 0.5f < marker->engine().input().windowSize.x * 0.5f ? -1 : 1;
    };
    layout.watches.push_back(markerSide);
    // The how-to-play card under the gauges or the cash, else at the left middle. On foot, with the
    // first-ride marker up, only on the half of the screen away from it: where neither half has
    // room, the card waits.
    if (auto* card = add("HowToPlayHint", Page::Current, [markerSide](const HudRoom& r) {
            const glm::vec2 size{620, 330};
            const float below =
                r.riding ? topRowsBottom(r, {"Cash", "RideStatus"}) : topRowsBottom(r, {"Cash"});
            const float underStrip = topRowsBottom(r, {"TaskImage", "Timer", "Cash"}) + kGap;
            const Spots leftSpots{spot({0, 1}, {kEdge, -below - kGap}, size),
                                  spot({0, 0.5f}, {kEdge, 110}, size)};
            const int side = r.riding ? 0 : markerSide();
            if (side > 0) return leftSpots;
            if (side < 0) {
                // Under the pause button, else just over the get-on control, else in the top row.
                const float belowButtons = topRowsBottom(r, {"PauseButton", "TaskImage", "Timer"});
                Spots rightSpots{spot({1, 1}, {-kEdge, -belowButtons - kGap}, size)};
                if (const HudBox* m = r.box("Minimap"))
                    rightSpots.push_back(
                        spotAt({m->min.x - kGap - size.x * r.k, m->max.y - size.y * r.k}, size));
                if (const HudBox* e = r.box("EnterButtonUI"))
                    rightSpots.push_back(spotAt({r.canvas.x - kEdge - size.x * r.k, e->max.y + kGap}, size));
                if (const HudBox* pause = r.box("PauseButton"))
                    rightSpots.push_back(
                        spotAt({pause->min.x - kGap - size.x * r.k, pause->max.y - size.y * r.k}, size));
                return rightSpots;
            }
            Spots out = leftSpots;
            // Beside the gauges, under the message strip; else at the bottom between the clusters.
            if (const HudBox* g = r.riding ? r.box("RideStatus") : nullptr) {
                out.push_back(spot({0, 1}, {g->max.x + kGap, -underStrip}, size));
                if (const HudBox* c = r.box("RideLeftCluster"))
                    out.push_back(spotAt({c->max.x + kGap, 40}, size));
            }
            out.push_back(spot({0.5f, 1}, {0, -underStrip}, size));
            return out;
        }))
        card->waitsForRoom = true;

    // The cards over the screen draw over the HUD's other pieces, the loading panels over everything.
    if (SceneObject* hud = s.findAnywhere("HUD", true))
        for (const char* name : {"MissionAccomplishText", "MissionLoseText", "PauseMenu", "MissionAccomplish",
                                 "MissionLose", "LoadingScreen", "FakeLoadingPanel"})
            if (engine::RectTransform* r = rectOf(s, name))
                if (r->object().parent() == hud)
                    r->object().transform().setSiblingIndex(hud->transform().childCount() - 1);
}

}  // namespace courier::content

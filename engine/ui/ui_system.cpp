/*
 * Turns the frame's pointer events into handler calls and the canvas trees into a draw list. Both
 * jobs walk the root canvases in the order `canvases()` gives, parents before children, so the
 * graphic drawn last is also the one a pointer hits. A press is bound to one object in
 * `pointers_`; drags and the release go to that object wherever the pointer has moved, and a click
 * follows only if the pointer is still over it. Selection follows presses, and `beginFrame`
 * updates the selected control after the events are routed.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_draw_builder.h"

namespace engine {

namespace {

// Intersection of two rects, each as (x, y, w, h); zero width stands for "no clip".
UiRect clipTo(const UiRect& clip, const UiRect& r) {
    glm::vec2 lo = glm::max(clip.min(), r.min()), hi = glm::min(clip.max(), r.max());
    // Rects that don't meet would give a negative size. With x ranges 0..100 and 150..200, lo is
    // 150 and hi is 100, raised to 150: an empty rect, which contains no point.
    hi = glm::max(hi, lo);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Rounds outward so partly covered edge pixels are kept: x from 10.4 to 20.2 becomes 10 to 21,
// width 11. The size is at least 1 because the builder reads zero width as no scissor, which would
// show everything an empty clip should hide.
glm::ivec4 toScissor(const UiRect& r) {
    glm::ivec2 lo = glm::ivec2(glm::floor(r.min())), hi = glm::ivec2(glm::ceil(r.max()));
    return {lo.x, lo.y, std::max(1, hi.x - lo.x), std::max(1, hi.y - lo.y)};
}

// The nearest object at or above `o` with an active pointer handler.
SceneObject* handlerObject(SceneObject* o) {
    for (; o; o = o->parent())
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return o;
    return nullptr;
}

// Handlers are collected first: a handler may switch panels or destroy objects while it runs.
std::vector<Ref<Component>> handlersOf(SceneObject* o) {
    std::vector<Ref<Component>> out;
    if (!o) return out;
    for (auto& c : o->components())
        if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) out.emplace_back(c.get());
    return out;
}

// Calls `f` on the handlers of `o`, or on none when `o` is null. Each ref is checked again just
// before its call, since an earlier handler may have destroyed or disabled that component.
template <class F>
void deliver(SceneObject* o, F&& f) {
    for (auto& ref : handlersOf(o))
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) f(*dynamic_cast<PointerHandler*>(c));
}

// Every match overwrites `hit`, so the last one in draw order wins. `blocked` and the clip are
// passed by value, so they affect an object and its descendants but not its siblings.
struct HitWalk {
    glm::vec2 point;
    Graphic* hit = nullptr;
    void walk(SceneObject& o, const UiNodeLayout& layout, bool blocked, bool clipped, UiRect clip) {
        for (const CanvasGroup* g : o.getComponents<CanvasGroup>())
            if (g->enabled() && !g->blocksRaycasts) blocked = true;
        const UiRect r = layout.windowRect();
        if (const RectMask* m = o.getComponent<RectMask>(); m && m->enabled()) {
            clip = clipped ? clipTo(clip, r) : r;
            clipped = true;
        }
        // Only this object's graphics depend on the point being inside its rect; children are
        // walked regardless, as they may reach outside their parent.
        if (!blocked && (!clipped || clip.contains(point)) && r.contains(point))
            for (Graphic* g : o.getComponents<Graphic>())
                if (g->raycastTarget && g->isActiveAndEnabled()) hit = g;
        for (Transform* t : o.transform().children()) {
            SceneObject& child = t->object();
            if (child.activeSelf()) walk(child, layoutChild(layout, child), blocked, clipped, clip);
        }
    }
};

struct DrawWalk {
    UiDrawBuilder& out;
    void walk(SceneObject& o, const UiNodeLayout& layout, float alpha, bool clipped, UiRect clip) {
        // Group alphas multiply down the tree: 0.5 inside 0.5 draws at 0.25.
        for (const CanvasGroup* g : o.getComponents<CanvasGroup>())
            if (g->enabled()) alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        if (const RectMask* m = o.getComponent<RectMask>(); m && m->enabled()) {
            clip = clipped ? clipTo(clip, layout.windowRect()) : layout.windowRect();
            clipped = true;
        }
        // Set for each object, masked or not, because the builder still holds the clip of whatever
        // subtree was walked before.
        out.setClip(clipped ? toScissor(clip) : glm::ivec4(0));
        for (Selectable* s : o.getComponents<Selectable>()) s->refreshTint();
        for (Graphic* g : o.getComponents<Graphic>())
            if (g->isActiveAndEnabled()) g->populate(out, layout, alpha);
        for (Transform* t : o.transform().children()) {
            SceneObject& child = t->object();
            if (child.activeSelf()) walk(child, layoutChild(layout, child), alpha, clipped, clip);
        }
    }
};

}  // namespace

std::vector<Canvas*> UiSystem::canvases(Engine& engine) const {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvas::activeCanvases(engine))
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // Stable, so canvases with equal sortOrder keep their order from `activeCanvases` and don't
    // swap between frames.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

Graphic* UiSystem::raycast(Engine& engine, glm::vec2 p) const {
    HitWalk w{p};
    for (Canvas* c : canvases(engine)) w.walk(c->object(), c->rootLayout(), false, false, {});
    return w.hit;
}

SceneObject* UiSystem::pressObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.pressObject.get();
}

void UiSystem::setSelected(Selectable* s) {
    Selectable* old = selected_.get();
    if (old == s) return;
    // Stored before the callbacks, so code they run already finds the new selection here.
    selected_ = s;
    if (old) old->deselect();
    if (s) s->select();
}

void UiSystem::pointerDown(Engine& engine, int id, glm::vec2 p) {
    // A second Down for a pointer already held counts as a move, so the first press keeps its
    // object and still gets its release.
    if (pointers_.count(id)) {
        pointerMove(id, p);
        return;
    }
    Graphic* g = raycast(engine, p);
    SceneObject* target = g ? handlerObject(&g->object()) : nullptr;
    pointers_[id] = PointerState{target, p, p};

    Selectable* sel = target ? target->getComponent<Selectable>() : nullptr;
    // A press on empty space or on a control that can't be used clears the selection, which is how
    // a press elsewhere ends a text edit.
    setSelected(sel && sel->isActiveAndEnabled() && sel->isInteractable() ? sel : nullptr);

    PointerEventData e{id, p, p, {0.0f, 0.0f}};
    deliver(target, [&](PointerHandler& h) { h.onPointerDown(e); });
}

void UiSystem::pointerMove(int id, glm::vec2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;  // hover only
    PointerEventData e{id, p, it->second.pressPosition, p - it->second.lastPosition};
    // Updated before delivery so deltas don't overlap: x going 10, 14, 20 gives 4, then 6.
    it->second.lastPosition = p;
    deliver(it->second.pressObject.get(), [&](PointerHandler& h) { h.onPointerDrag(e); });
}

void UiSystem::pointerUp(Engine& engine, int id, glm::vec2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Copied and erased before any handler runs, so during the release and click the pointer no
    // longer counts as down.
    PointerState st = it->second;
    pointers_.erase(it);
    SceneObject* target = st.pressObject.get();
    if (!target) return;
    PointerEventData e{id, p, st.pressPosition, p - st.lastPosition};
    deliver(target, [&](PointerHandler& h) { h.onPointerUp(e); });
    // Cast after the release handlers, so a panel they hid or opened decides whether the click
    // still lands.
    Graphic* g = raycast(engine, p);
    if (g && handlerObject(&g->object()) == target)
        deliver(target, [&](PointerHandler& h) { h.onPointerClick(e); });
}

void UiSystem::beginFrame(Engine& engine) {
    // Copied: a handler may load a scene or touch the input while we walk.
    const std::vector<PointerEvent> events = engine.input().pointerEvents();
    for (const PointerEvent& ev : events) {
        switch (ev.type) {
            case PointerEventType::Down:
                pointerDown(engine, ev.id, ev.position);
                break;
            case PointerEventType::Move:
                pointerMove(ev.id, ev.position);
                break;
            case PointerEventType::Up:
                pointerUp(engine, ev.id, ev.position);
                break;
        }
    }
    Selectable* s = selected_.get();
    // A selected control can be switched off or lose its flag without a new press; it is dropped
    // here so it gets no update.
    if (s && (!s->isSelected() || !s->isActiveAndEnabled())) {
        s->deselect();
        selected_ = nullptr;
        s = nullptr;
    }
    if (s) s->updateSelected(engine);
}

void UiSystem::render(Engine& engine) {
    // Clears the list first, so a second run replaces the first result instead of adding to it.
    auto build = [&] {
        list_.clear();
        UiDrawBuilder builder(list_, atlas_);
        DrawWalk w{builder};
        for (Canvas* c : canvases(engine)) w.walk(c->object(), c->rootLayout(), 1.0f, false, {});
    };
    const uint64_t generation = atlas_.generation();
    build();
    // A full atlas is cleared mid-build; glyphs placed before that point at stale pixels.
    if (atlas_.generation() != generation) build();
    if (auto* r = engine.system<RenderSystem>()) r->submitUi(list_);
}

}  // namespace engine

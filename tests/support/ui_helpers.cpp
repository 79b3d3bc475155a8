/*
 * Turns test calls into input callbacks held in a list, which a system added on demand plays into
 * the engine's input as the next frame begins. The queue functions only store an event, so nothing
 * happens until a frame is stepped; the other input helpers queue and step frames themselves.
 * Button helpers look the button up by name and ray cast at its centre first, but a covered button
 * changes only their result, not whether the event is sent.
 */
#include "ui_helpers.h"

#include <functional>
#include <vector>

#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_lookup.h"

namespace courier::test {

namespace {

// Runs first among the systems' input hooks, so the UI sees what it adds in the same frame.
class InputInjector : public engine::EngineSystem {
  public:
    engine::SystemOrder order() const override { return engine::SystemOrder::InjectedInput; }
    void beginFrame(engine::Engine& engine) override {
        // The list is taken out before it runs, so a callback that queues more input adds it for
        // the next frame instead of growing the vector being looped over.
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& f : pending) f(engine.input());
    }
    std::vector<std::function<void(engine::Input&)>> pending_;
};

// One injector for each engine, added on first use, so events from all the queue functions share
// one list and play in the order they were queued.
InputInjector& injector(engine::Engine& engine) {
    if (auto* i = engine.system<InputInjector>()) return *i;
    return engine.addSystem<InputInjector>();
}

glm::vec2 lastPosition(engine::Engine& engine, int id) {
    for (const engine::Pointer& p : engine.input().pointers())
        if (p.id == id) return p.position;
    // No pointer with this id is known, so the mouse position stands in.
    return engine.input().mousePosition();
}

// The button's centre, and whether a pointer there reaches this button.
bool locate(engine::Engine& engine, std::string_view name, glm::vec2* centre) {
    // When no button is found, `centre` is left unset, so callers must not use it in that case.
    engine::Button* b = engine::findButton(engine, name);
    if (!b) {
        engine::log::warn("ui_helpers: no active button named '{}'", name);
        return false;
    }
    *centre = b->rectCenter();
    engine::Graphic* hit = ensureUi(engine).raycast(engine, *centre);
    // The ray may hit a child of the button, such as its label, so the walk goes up the parents
    // until it meets the button. With no hit the loop is skipped and the button counts as covered.
    for (engine::SceneObject* o = hit ? &hit->object() : nullptr; o; o = o->parent())
        if (o == &b->object()) return true;
    engine::log::warn("ui_helpers: button '{}' is covered at its centre", name);
    return false;
}

}  // namespace

engine::UiSystem& ensureUi(engine::Engine& engine) {
    if (auto* ui = engine.system<engine::UiSystem>()) return *ui;
    return engine.addSystem<engine::UiSystem>();
}

void queuePointer(engine::Engine& engine, engine::PointerEventType type, int id, glm::vec2 p) {
    ensureUi(engine);
    // Captures by value, because the callback runs in a later frame, after these arguments are
    // gone.
    injector(engine).pending_.push_back([=](engine::Input& in) {
        switch (type) {
            case engine::PointerEventType::Down:
                in.pointerDown(id, p);
                break;
            case engine::PointerEventType::Move:
                in.pointerMove(id, p);
                break;
            case engine::PointerEventType::Up:
                in.pointerUp(id, p);
                break;
        }
    });
}

void queueKey(engine::Engine& engine, engine::Key key, bool down) {
    injector(engine).pending_.push_back([=](engine::Input& in) { in.setKey(key, down); });
}

void queueText(engine::Engine& engine, std::string utf8) {
    injector(engine).pending_.push_back([t = std::move(utf8)](engine::Input& in) { in.addText(t); });
}

void tap(engine::Engine& engine, glm::vec2 p, int pointerId, double dt) {
    queuePointer(engine, engine::PointerEventType::Down, pointerId, p);
    engine.frame(dt);
    queuePointer(engine, engine::PointerEventType::Up, pointerId, p);
    engine.frame(dt);
}

bool pressButton(engine::Engine& engine, std::string_view name, int pointerId, double dt) {
    glm::vec2 centre;
    bool reachable = locate(engine, name, &centre);
    // locate returns false both for a missing and for a covered button, so a second lookup tells
    // them apart: covered is still tapped, missing steps no frame.
    if (engine::findButton(engine, name)) tap(engine, centre, pointerId, dt);
    return reachable;
}

bool holdButton(engine::Engine& engine, std::string_view name, int pointerId, double dt) {
    glm::vec2 centre;
    bool reachable = locate(engine, name, &centre);
    // A missing button returns here with no pointer down and no frame stepped. A covered one also
    // gives false, but its pointer is down and still needs releasePointer.
    if (!engine::findButton(engine, name)) return false;
    queuePointer(engine, engine::PointerEventType::Down, pointerId, centre);
    engine.frame(dt);
    return reachable;
}

void releasePointer(engine::Engine& engine, int pointerId, double dt) {
    // The position is read before the event is queued, so the pointer goes up where it last was,
    // even if it moved after the press.
    queuePointer(engine, engine::PointerEventType::Up, pointerId, lastPosition(engine, pointerId));
    engine.frame(dt);
}

void typeKey(engine::Engine& engine, engine::Key key, double dt) {
    queueKey(engine, key, true);
    engine.frame(dt);
    queueKey(engine, key, false);
    engine.frame(dt);
}

void typeText(engine::Engine& engine, std::string utf8, double dt) {
    queueText(engine, std::move(utf8));
    engine.frame(dt);
}

}  // namespace courier::test

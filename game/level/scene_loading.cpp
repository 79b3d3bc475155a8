/*
 * Starts scene loads through the current engine and supplies the timed routines that lead up to
 * them. A hand-over opens its panel, waits, and then goes through load, which returns false when
 * no engine is running.
 */
#include "game/level/scene_loading.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace SceneLoading {

namespace {
engine::Engine* running(std::string_view what) {
    engine::Engine* e = engine::Engine::current();
    if (!e) engine::log::warn("SceneLoading: no engine is running; '{}' is not loaded", what);
    return e;
}
}  // namespace

bool load(Scenes scene, SceneLoadMode mode) {
    std::string_view name = sceneName(scene);
    engine::Engine* e = running(name);
    if (!e) return false;
    if (mode == SceneLoadMode::AtOnce) return e->loadScene(name);
    // Activation is left allowed: the scene switches on the frame its last stage is built.
    return e->loadSceneInBackground(name) != nullptr;
}

bool loadBuildIndex(int index) {
    engine::Engine* e = running("build position " + std::to_string(index));
    return e && e->loadScene(index);
}

// The parameters are taken by value because the routine lives on after the call returns;
// references could dangle once the wait begins. The time scale is reset after beforeLoad, so
// whatever that callback does to it, the load starts at normal speed.
engine::Routine handOver(engine::Ref<engine::SceneObject> panel, double delay, Scenes target,
                         SceneLoadMode mode, std::function<void()> beforeLoad) {
    if (panel) panel->setActive(true);
    co_await engine::waitGameTime(delay);
    if (beforeLoad) beforeLoad();
    if (engine::Engine* e = engine::Engine::current()) e->setTimeScale(1.0f);
    load(target, mode);
}

engine::Routine showPanelFor(engine::Ref<engine::SceneObject> panel, double seconds) {
    if (panel) panel->setActive(true);
    co_await engine::waitGameTime(seconds);
    if (panel) panel->setActive(false);
}

}  // namespace SceneLoading

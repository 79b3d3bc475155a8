#pragma once
// The play scene as the game runs it headless: every engine service, the null renderer, the
// scene catalogue. Shared by the play scene benchmarks.
#include "content/scenes/catalogue.h"
#include "content/setup/game_systems.h"
#include "engine/core/engine.h"
#include "engine/render/null_render_system.h"

namespace courier::bench {

inline void installPlayServices(engine::Engine& e) {
    content::installGameSystems(e, false);
    e.addSystem<engine::NullRenderSystem>(glm::ivec2(1280, 720));
    content::registerScenes(e, 1);
}

}  // namespace courier::bench

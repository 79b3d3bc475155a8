#include "content/scenes/catalogue.h"

#include "engine/core/engine.h"

namespace courier::content {

void registerScenes(engine::Engine& engine, unsigned /*seed*/) {
    // The game's scenes are added here in build order as they are built.
    (void)engine;
}

}  // namespace courier::content

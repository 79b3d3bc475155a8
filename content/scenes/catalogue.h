#pragma once
namespace engine {
class Engine;
}

namespace courier::content {

// Registers every scene of the game with the engine's catalogue, in build order.
void registerScenes(engine::Engine& engine, unsigned seed);

}  // namespace courier::content

/*
 * Simulates first, so draw sees the particles already moved to this frame.
 */
#include "engine/render/render_system.h"

#include "engine/render/particle_emitter.h"

namespace engine {

void RenderSystem::render(Engine& engine) {
    ParticleEmitter::simulateAll(engine);
    draw(engine);
}

}  // namespace engine

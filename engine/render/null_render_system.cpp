#include "engine/render/null_render_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/quality.h"

namespace engine {

NullRenderSystem::NullRenderSystem(glm::ivec2 size) : size_(glm::max(size, glm::ivec2(1))) {}

void NullRenderSystem::setFramebufferSize(glm::ivec2 size) {
    size_ = glm::max(size, glm::ivec2(1));
    // The new size reaches the input at the next pollInput, which writes it once per change.
    sizeApplied_ = false;
}

void NullRenderSystem::beginFrame(Engine& engine) {
    // Like a window: the UI lays itself out for the size drawn into.
    if (sizeApplied_) return;
    engine.input().windowSize = glm::vec2(size_);
    sizeApplied_ = true;
}

void NullRenderSystem::draw(Engine&) {
    ++frames_;
}

void NullRenderSystem::setQualityLevel(int level) {
    quality_ = std::clamp(level, 0, kMaxQualityLevel);
}

}  // namespace engine

/*
 * Holds one list of references to virtual cameras, which directors first update and then search. A
 * reference can turn null, so the loops over the list test for that, and remove() also sweeps out
 * such entries.
 */
#include "engine/camera/camera_system.h"

#include <algorithm>

#include "engine/camera/virtual_camera.h"

namespace engine {

CameraSystem& CameraSystem::of(Engine& engine) {
    if (auto* s = engine.system<CameraSystem>()) return *s;
    return engine.addSystem<CameraSystem>();
}

// Adding twice has no effect; a duplicate would be updated twice in a frame by updateLive() and
// counted twice by liveCount().
void CameraSystem::add(VirtualCamera& camera) {
    for (auto& c : cameras_)
        if (c.get() == &camera) return;
    cameras_.emplace_back(&camera);
}

void CameraSystem::remove(VirtualCamera& camera) {
    cameras_.erase(std::remove_if(cameras_.begin(), cameras_.end(),
                                  [&](const auto& c) { return !c || c.get() == &camera; }),
                   cameras_.end());
}

void CameraSystem::updateLive(float dt) {
    // Copies: a camera's update touches only itself, but stay safe against removal.
    auto live = cameras_;
    for (auto& c : live)
        if (c && c->isLive()) c->updateState(dt);
}

VirtualCamera* CameraSystem::best() const {
    VirtualCamera* out = nullptr;
    for (const auto& ref : cameras_) {
        VirtualCamera* c = ref.get();
        if (!c || !c->isLive()) continue;
        // With priorities 10, 10 and 5 and activations 3, 5 and 9, the second wins: activation
        // counts only between equal priorities.
        if (!out || c->priority > out->priority ||
            (c->priority == out->priority && c->activation() > out->activation()))
            out = c;
    }
    return out;
}

size_t CameraSystem::liveCount() const {
    return size_t(
        std::count_if(cameras_.begin(), cameras_.end(), [](const auto& c) { return c && c->isLive(); }));
}

}  // namespace engine

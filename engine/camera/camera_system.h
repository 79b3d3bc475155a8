#pragma once
// Keeps the live virtual cameras so directors need not search the scene every frame. Created by
// the first virtual camera that goes live; it has no frame work of its own.
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class VirtualCamera;

class CameraSystem : public EngineSystem {
  public:
    static CameraSystem& of(Engine& engine);

    void add(VirtualCamera& camera);
    void remove(VirtualCamera& camera);
    unsigned long nextActivation() { return ++activations_; }

    // Brings every live camera up to this frame (each once a frame, whichever director asks).
    void updateLive(float dt);
    // The highest priority live camera; ties go to the one that went live last. Null when none.
    VirtualCamera* best() const;
    size_t liveCount() const;

  private:
    std::vector<Ref<VirtualCamera>> cameras_;
    unsigned long activations_ = 0;
};

}  // namespace engine

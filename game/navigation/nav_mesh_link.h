#pragma once
// The navigation mesh a route display plans on, handed over by the scene with the object that
// owns it: it reads as no mesh once that object is gone.
#include <memory>

#include "engine/core/object.h"

namespace engine {
class NavMesh;
}

class NavMeshLink {
  public:
    void set(const engine::NavMesh* mesh, const engine::Object& owner) {
        mesh_ = mesh;
        owner_ = owner.lifeToken();
    }
    const engine::NavMesh* get() const { return owner_.expired() ? nullptr : mesh_; }

  private:
    const engine::NavMesh* mesh_ = nullptr;
    std::weak_ptr<char> owner_;
};

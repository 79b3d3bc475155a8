#pragma once
// Triangle-mesh collider for static scenery (roads, buildings). On a kinematic body it moves
// as it is; on a moving (non-kinematic) body, or with convex() set, it collides as the convex
// hull of its vertices, since a hollow triangle soup has no volume to push with.
#include "engine/physics/collider.h"
#include "engine/physics/collision_mesh.h"

namespace engine {

class MeshCollider final : public Collider {
  public:
    // Builds the mesh's bounding volume tree now and keeps it while the engine lives, for scenery
    // that every load of a scene shows: the tree of a city takes a good part of a load to build.
    static void keepTree(Engine& engine, const CollisionMeshPtr& mesh);

    const CollisionMeshPtr& mesh() const { return mesh_; }
    void setMesh(CollisionMeshPtr mesh);
    bool convex() const { return convex_; }
    void setConvex(bool convex);

  private:
    detail::ShapeBuild makeShape(const glm::vec3& scale, bool forDynamicBody) const override;
    float volume(const glm::vec3& scale) const override;
    CollisionMeshPtr mesh_;
    bool convex_ = false;
};

}  // namespace engine

/*
 * Turns a collision mesh into a Bullet shape: a convex hull when convex is set or the body is
 * dynamic, otherwise a triangle tree that colliders of one mesh share through a per-engine cache.
 * The cache holds weak references, so a tree lives while a shape's keepAlive or the kept list
 * holds it. The triangle path checks the indices first, because Bullet reads the mesh's own arrays
 * through them.
 */
#include "engine/physics/mesh_collider.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/hull.h"

namespace engine {

namespace {

// One bounding volume tree per mesh, shared by every collider showing it at any scale.
struct MeshTree {
    CollisionMeshPtr mesh;  // the arrays the tree points into
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// The engine's trees, by mesh.
struct MeshTrees {
    std::unordered_map<const CollisionMesh*, std::weak_ptr<MeshTree>> byMesh;
    std::vector<std::shared_ptr<MeshTree>> kept;  // see MeshCollider::keepTree
};

std::shared_ptr<MeshTree> treeFor(Engine& engine, const CollisionMeshPtr& mesh) {
    auto& cache = engine.shared<MeshTrees>().byMesh;
    auto& slot = cache[mesh.get()];
    // The key is a bare address, yet a live entry cannot be stale: its tree holds the mesh, so the
    // address is not reused before the entry expires.
    if (auto t = slot.lock()) return t;
    auto t = std::make_shared<MeshTree>();
    t->mesh = mesh;
    static_assert(sizeof(int) == sizeof(std::uint32_t) && sizeof(glm::vec3) == 3 * sizeof(btScalar));
    t->arrays = std::make_unique<btTriangleIndexVertexArray>(
        int(mesh->triangleCount()), reinterpret_cast<int*>(const_cast<std::uint32_t*>(mesh->indices.data())),
        int(3 * sizeof(std::uint32_t)), int(mesh->positions.size()),
        reinterpret_cast<btScalar*>(const_cast<glm::vec3*>(mesh->positions.data())), int(sizeof(glm::vec3)));
    t->shape = std::make_unique<btBvhTriangleMeshShape>(t->arrays.get(), true, true);
    // Must come before the sweep below, which would otherwise erase this new, still empty slot.
    slot = t;
    // Forget meshes nobody shows any more.
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.expired() ? cache.erase(it) : std::next(it);
    return t;
}

bool valid(const CollisionMesh& m) {
    if (m.indices.size() < 3 || m.indices.size() % 3 != 0) return false;
    for (std::uint32_t i : m.indices)
        if (i >= m.positions.size()) return false;
    return true;
}

}  // namespace

void MeshCollider::keepTree(Engine& engine, const CollisionMeshPtr& mesh) {
    if (!mesh || !valid(*mesh)) return;
    auto t = treeFor(engine, mesh);
    auto& kept = engine.shared<MeshTrees>().kept;
    // Comparing pointers keeps a repeated call for one mesh from adding a second entry.
    if (std::find(kept.begin(), kept.end(), t) == kept.end()) kept.push_back(std::move(t));
}

void MeshCollider::setMesh(CollisionMeshPtr mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    if (convex == convex_) return;
    convex_ = convex;
    shapeChanged();
}

detail::ShapeBuild MeshCollider::makeShape(const glm::vec3& scale, bool forDynamicBody) const {
    if (!mesh_ || mesh_->positions.empty()) {
        log::warn("MeshCollider: no mesh on '{}'", object().name());
        return {};
    }
    if (convex_ || forDynamicBody) return detail::makeHull(mesh_->positions, scale);
    if (!valid(*mesh_)) {
        log::warn("MeshCollider: the mesh on '{}' has a bad index list", object().name());
        return {};
    }
    detail::ShapeBuild b;
    auto tree = treeFor(engine(), mesh_);
    // At scale 1 the shared shape is used directly and owned stays empty; any other scale adds a
    // wrapper around the same tree.
    if (scale == glm::vec3(1.0f)) {
        b.shape = tree->shape.get();
    } else {
        auto scaled = std::make_unique<btScaledBvhTriangleMeshShape>(tree->shape.get(), detail::toBt(scale));
        b.shape = scaled.get();
        b.owned.push_back(std::move(scaled));
    }
    // Both branches point into the tree, so the result has to hold it for as long as its shape is
    // used.
    b.keepAlive = std::move(tree);
    return b;
}

float MeshCollider::volume(const glm::vec3& scale) const {
    return mesh_ ? detail::boxVolume(mesh_->positions, scale) : 0.0f;
}

}  // namespace engine

#pragma once
// Lays a row of arrows along the route from the player to a target, pointing along it. Each
// arrow the player comes within removeDistance of disappears; a player who strays more than
// offPathDistance from the route gets a new row from where they stand. Once every arrow is
// collected it stays idle. Activating the object again lays a fresh row.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/log/log.h"
#include "engine/navigation/nav_types.h"
#include "game/navigation/nav_mesh_link.h"

class NavMeshArrowPath : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::SceneObject> target;
    // The name of the engine template copied for each arrow.
    std::string arrowTemplate;
    engine::Ref<engine::SceneObject> arrowParent;
    float arrowSpacing = 2.0f;
    float arrowHeight = 0.05f;
    float removeDistance = 1.5f;
    float offPathDistance = 4.0f;

  private:
    engine::NavPath navPath;
    std::vector<engine::Ref<engine::SceneObject>> spawnedArrows;
    std::vector<glm::vec3> corners;

  public:
    void setNavMesh(const engine::NavMesh* mesh, const engine::Object& owner) { mesh_.set(mesh, owner); }

    void onStart() override;
    void onActivate() override;
    void onFrame() override;

    void BuildPath();
    void SpawnArrows();
    void ClearArrows();
    float DistanceFromPath(const glm::vec3& point) const;
    static glm::vec3 ClosestPointOnLine(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p);

    // The arrows in place, in the order they were laid (tests and autoplay).
    std::vector<engine::SceneObject*> arrows() const;
    const std::vector<glm::vec3>& routeCorners() const { return corners; }
    int buildCount() const { return buildCount_; }

  private:
    NavMeshLink mesh_;
    int buildCount_ = 0;
    engine::log::Once once_;
};

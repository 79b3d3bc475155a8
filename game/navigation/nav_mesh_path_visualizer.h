#pragma once
// A lighter route display: the whole route between two scene points drawn as a line lying on
// the road, over every navigation area, with no width control or length limit. It re-plans when
// the target moves or the current point strays from the route, and otherwise redraws from the
// current point's nearest route position every checkInterval. The line renderer on the same
// object keeps the width, material and colour the scene gives it.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/navigation/nav_types.h"
#include "engine/physics/physics_types.h"
#include "game/navigation/nav_mesh_link.h"

namespace engine {
class LineRenderer;
}

class NavMeshPathVisualizer : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> currentPoint;
    engine::Ref<engine::SceneObject> targetPoint;
    float pointSpacing = 1.0f;
    float lineHeightOffset = 0.05f;
    float surfaceRaycastDistance = 10.0f;
    engine::LayerMask roadLayerMask = 0;
    float offPathDistance = 5.0f;
    float checkInterval = 0.2f;
    float navSampleRadius = 5.0f;

  private:
    engine::Ref<engine::LineRenderer> line;
    engine::NavPath navPath;
    float checkTimer = 0.0f;
    glm::vec3 lastTargetPos{0.0f};
    std::vector<glm::vec3> cachedPathCorners;
    std::vector<glm::vec3> roadSurfacePoints;
    bool pathCalculated = false;

  public:
    void setNavMesh(const engine::NavMesh* mesh, const engine::Object& owner) { mesh_.set(mesh, owner); }

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    void CalculateAndDrawPath();
    void UpdatePathFromCurrentPosition();
    bool IsCurrentPointFarFromPath() const;
    glm::vec3 GetNearestNavMeshPoint(const glm::vec3& position) const;
    glm::vec3 GetRoadSurfacePosition(const glm::vec3& position) const;
    static glm::vec3 ClosestPointOnLine(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p);

    bool hasRoute() const { return pathCalculated; }
    const std::vector<glm::vec3>& routeCorners() const { return cachedPathCorners; }
    int planCount() const { return planCount_; }
    int drawCount() const { return drawCount_; }

  private:
    void clearLine();

    NavMeshLink mesh_;
    int planCount_ = 0;
    int drawCount_ = 0;
};

#pragma once
// Shows the rider the way: a route over the navigation mesh from the bike to the target, kept to
// one named area (the roads), drawn as a ribbon lying on the road from the point of the route
// beside the bike to a fixed distance ahead. It re-plans when the target moves or the bike strays
// from the route, and otherwise redraws the ribbon from where the bike is as it advances. The
// ribbon narrows where the roads are narrower than its width. The scene may give a shape for the
// drawn path (the city puts it on a lane); the route's corners stay as planned either way. Where
// the drawn path next turns, a few arrows on the road before the turn point the way.
//
// The bike is looked for again at every check while it is missing or inactive: riding bikes are
// switched on only when the player gets on, long after the scene started.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/log/log.h"
#include "engine/navigation/nav_types.h"
#include "engine/physics/physics_types.h"

namespace engine {
class LineRenderer;
class NavMesh;
class Transform;
}  // namespace engine

// Where a ray cast down from 5 m above `position` meets a collider whose object's name says it is
// a road ("road", "street", "asphalt" or "pavement"), on the layers of `mask`; none when the mask
// is empty or there is no physics world.
std::optional<glm::vec3> roadHitBelow(engine::Engine& engine, const glm::vec3& position, float distance,
                                      engine::LayerMask mask);

class BikeNavigationSystem : public engine::Behaviour {
  public:
    // ---- configuration, set by the scene ----
    // The bike; when unset (or switched off) the first active VelmoraBikeController's object.
    engine::Ref<engine::SceneObject> bikeTransform;
    engine::Ref<engine::SceneObject> targetTransform;
    std::string navMeshLayerName = "DriveAble";
    float navSampleRadius = 5.0f;
    float pointSpacing = 1.0f;
    float pathHeightOffset = 0.05f;
    float roadWidth = 8.0f;
    bool clipWidthToDriveAble = true;
    float minRoadWidth = 2.0f;
    float maxLookaheadDistance = 100.0f;
    float pathDeviationThreshold = 5.0f;
    float checkInterval = 0.3f;
    float minMovementThreshold = 0.5f;
    float surfaceRaycastDistance = 10.0f;
    // Layers the surface ray hits; empty: every ribbon point is a navigation-mesh sample.
    engine::LayerMask roadLayerMask = 0;
    bool freezeWhenOffNavMesh = true;
    // The drawn path made from the route's sampled points (`reachesTarget`: the last is the
    // route's end); unset: the samples themselves. A shaped path keeps roadWidth, unclipped.
    std::function<std::vector<glm::vec3>(const std::vector<glm::vec3>& points, bool reachesTarget)>
        shapeRibbon;
    // Arrows before the next turn of the drawn path: a turn is a change of heading of more than
    // turnAngleDegrees within turnWindow metres; the arrows stand turnArrowSpacing apart before it.
    int turnArrowCount = 3;
    float turnAngleDegrees = 30.0f;
    float turnWindow = 16.0f;
    float turnArrowSpacing = 5.0f;
    float turnArrowSize = 2.4f;
    glm::vec4 turnArrowColour{1.0f, 1.0f, 1.0f, 0.9f};

  private:
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::NavPath navPath;
    engine::NavAreaMask driveAbleAreaMask = engine::kNavAllAreas;
    std::vector<glm::vec3> cachedPathCorners;
    std::vector<glm::vec3> roadSurfacePoints;
    std::vector<glm::vec3> lastValidRoadSurfacePoints;
    bool pathCalculated = false;
    float checkTimer = 0.0f;
    glm::vec3 lastBikePosition{0.0f};
    glm::vec3 lastTargetPosition{0.0f};

  public:
    // The mesh routes are planned on. The scene hands it over with the object that owns it; the
    // route reads as having no mesh once that object is gone.
    void setNavMesh(const engine::NavMesh* mesh, const engine::Object& owner);
    const engine::NavMesh* navMesh() const;

    // ---- lifecycle, in engine order ----
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    // ---- operations ----
    void SetTarget(engine::SceneObject* target);
    void SetTarget(const glm::vec3& position);
    // Forgets the target and takes the ribbon away (a target that is switched off).
    void ClearTarget();
    void CalculatePath();
    void UpdatePathFromCurrentPosition();
    bool IsBikeFarFromPath() const;
    bool TryGetNearestNavMeshPoint(const glm::vec3& position, glm::vec3& point) const;
    glm::vec3 GetRoadSurfacePosition(const glm::vec3& position) const;
    static glm::vec3 ClosestPointOnLine(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p);
    void ApplyLinePositions(const std::vector<glm::vec3>& points);
    float CalculateClippedWidth(const std::vector<glm::vec3>& points, float desiredWidth) const;

    // ---- read by the HUD, the autoplay driver and tests ----
    bool hasRoute() const { return pathCalculated; }
    const std::vector<glm::vec3>& routeCorners() const { return cachedPathCorners; }
    // The points the ribbon shows now (empty when there is none), without the height offset.
    const std::vector<glm::vec3>& ribbonPoints() const { return shownPoints_; }
    float ribbonWidth() const { return shownWidth_; }
    engine::SceneObject* bike() const { return bikeTransform.get(); }
    engine::LineRenderer* line() const { return lineRenderer.get(); }
    // The arrows standing before the next turn, nearest first (none on a straight).
    struct TurnArrow {
        glm::vec3 position;   // on the road, without the height offset
        glm::vec3 direction;  // level, unit length
    };
    const std::vector<TurnArrow>& turnArrows() const { return arrows_; }
    // Where the drawn path next turns (the first point of the turn), when it does.
    std::optional<glm::vec3> nextTurn() const { return nextTurn_; }
    // Shows or hides the arrows' drawing (the ribbon's display choice).
    void showArrows(bool shown);
    // Route plannings and ribbon rebuilds so far (tests check what moved them).
    int planCount() const { return planCount_; }
    int rebuildCount() const { return rebuildCount_; }

    const engine::OperationTable& operations() const override;

  private:
    // True when the bike reference is usable, looking it up again first when it is not.
    bool refreshBike();
    bool bikeUsable() const;
    void lookUpAreaMask();
    void clearLine();
    // onMesh (may be null): which points are drivable-area samples.
    void drawPoints(const std::vector<glm::vec3>& points, const std::vector<std::uint8_t>* onMesh);
    float clippedWidth(const std::vector<glm::vec3>& points, const std::vector<std::uint8_t>* onMesh,
                       float desiredWidth) const;
    // The nearest drivable mesh point as TryGetNearestNavMeshPoint finds it, with its polygon.
    std::optional<engine::NavHit> nearestHit(const glm::vec3& position) const;
    glm::vec3 surfacePoint(const glm::vec3& position, bool& onMesh) const;
    // As surfacePoint, but a mesh sample comes from the cached route's corridor where it can
    // (`cursor` walks along it), and from the nearest-point search only where it cannot.
    glm::vec3 surfacePointOnRoute(const glm::vec3& position, engine::NavPathCursor& cursor,
                                  bool& onMesh) const;
    // Puts roadSurfacePoints from `first` on as surfacePointOnRoute does, setting
    // roadSurfaceOnMesh_ beside them. `corridor`: the road ray is not asked and the cached
    // corridor belongs to the mesh, so runs of points are answered by the corridor at once.
    void placeOnSurface(std::size_t first, engine::NavPathCursor& cursor, bool corridor);
    // The ray onto the road layer; nullopt when it finds no road.
    std::optional<glm::vec3> roadHit(const glm::vec3& position) const;
    bool sampleSucceeds(const glm::vec3& position) const;
    // Finds the next turn of the shown points and places the arrows before it.
    void placeTurnArrows();

    const engine::NavMesh* mesh_ = nullptr;
    std::weak_ptr<char> meshOwner_;
    bool meshOwned_ = false;
    const engine::NavMesh* maskMesh_ = nullptr;      // the mesh driveAbleAreaMask was looked up on
    engine::Ref<engine::SceneObject> ownTarget_;     // made by SetTarget(position)
    std::vector<std::uint8_t> roadSurfaceOnMesh_;    // beside roadSurfacePoints, 1: a mesh sample
    std::vector<std::uint32_t> cachedCorridor_;      // the polygons cachedPathCorners run through
    const engine::NavMesh* corridorMesh_ = nullptr;  // the mesh they belong to
    std::vector<std::uint8_t> lastValidOnMesh_;      // beside lastValidRoadSurfacePoints
    std::vector<glm::vec3> shownPoints_;
    float shownWidth_ = 0.0f;
    std::vector<TurnArrow> arrows_;
    std::optional<glm::vec3> nextTurn_;
    std::vector<engine::Ref<engine::LineRenderer>> arrowLines_;
    bool arrowsShown_ = true;
    bool ribbonReachesEnd_ = false;  // the latest sampled points run to the route's end
    int planCount_ = 0;
    int rebuildCount_ = 0;
    engine::log::Once warnings_;
};

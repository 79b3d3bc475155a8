#pragma once
// Draws the raw route (its corners only) from this object to a destination as a line, planned
// again every recalculationTime during the physics steps. Scene events can redraw it at once
// (Draw) or stop it (Stop); a new destination is only given from code (SetDestination).
#include "engine/core/behaviour.h"
#include "engine/navigation/nav_types.h"
#include "game/navigation/nav_mesh_link.h"

namespace engine {
class LineRenderer;
}

class NavmeshPathDraw : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> destination;
    bool recalculatePath = true;
    float recalculationTime = 0.1f;

  private:
    engine::NavPath path;
    engine::Ref<engine::LineRenderer> lr;
    float time = 0.0f;
    bool stopped = false;

  public:
    void setNavMesh(const engine::NavMesh* mesh, const engine::Object& owner) { mesh_.set(mesh, owner); }

    void onCreate() override;
    void onFixedStep() override;

    void SetDestination(engine::SceneObject* t);
    void Draw();
    void Stop();
    bool isStopped() const { return stopped; }

    const engine::OperationTable& operations() const override;

  private:
    void SafeDrawPath() { drawWithin(10.0f, false); }
    void drawWithin(float radius, bool stopOnFailure);

    NavMeshLink mesh_;
};

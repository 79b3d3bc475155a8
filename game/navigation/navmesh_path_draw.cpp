/*
 * Plans from this object to the destination and hands the corners straight to a line renderer.
 * SetDestination, Draw and the timed physics step all end in drawWithin and differ in the snap
 * radius and in what a failure does: Draw stops the display, while the others clear the line and
 * let later steps try again.
 */
#include "game/navigation/navmesh_path_draw.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/render/line_renderer.h"

// The corners are world positions, hence useWorldSpace. No renderer is added here; without one
// nothing is drawn.
void NavmeshPathDraw::onCreate() {
    lr = getComponent<engine::LineRenderer>();
    if (engine::LineRenderer* l = lr.get()) {
        l->useWorldSpace = true;
        // Without a material of its own the line is drawn plain white and blended.
        if (!l->sharedMaterial()) l->setSharedMaterial(engine::LineRenderer::defaultMaterial(engine()));
    }
}

void NavmeshPathDraw::onFixedStep() {
    if (stopped || !destination || !lr || !recalculatePath) return;
    time += engine().time().fixedDeltaTime;
    if (time >= recalculationTime) {
        time = 0.0f;
        SafeDrawPath();
    }
}

void NavmeshPathDraw::SetDestination(engine::SceneObject* t) {
    if (!t) {
        Stop();
        return;
    }
    destination = t;
    stopped = false;
    SafeDrawPath();
}

void NavmeshPathDraw::Draw() {
    drawWithin(2.0f, true);
}

// Forgetting the destination means a later Draw does nothing until a new one is set.
void NavmeshPathDraw::Stop() {
    destination.reset();
    stopped = true;
    if (engine::LineRenderer* l = lr.get()) l->clear();
}

void NavmeshPathDraw::drawWithin(float radius, bool stopOnFailure) {
    engine::SceneObject* d = destination.get();
    engine::LineRenderer* l = lr.get();
    if (!d || !l) return;
    // Cleared before planning so that a successful Draw lets the timed updates resume; Stop sets
    // it again on failure.
    stopped = false;
    const engine::NavMesh* mesh = mesh_.get();
    auto from = mesh ? mesh->nearestPoint(transform().position(), radius) : std::nullopt;
    auto to = mesh ? mesh->nearestPoint(d->transform().position(), radius) : std::nullopt;
    if (from && to) {
        mesh->findPath(from->position, to->position, engine::kNavAllAreas, path);
        if (path.found() && !path.corners.empty()) {
            l->setPositions(path.corners);
            return;
        }
    }
    if (stopOnFailure)
        Stop();
    else
        l->clear();
}

const engine::OperationTable& NavmeshPathDraw::operations() const {
    using N = NavmeshPathDraw;
    static const engine::OperationTable t =
        engine::OperationTable::of<N>().add("Draw", &N::Draw).add("Stop", &N::Stop);
    return t;
}

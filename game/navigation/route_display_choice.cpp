/*
 * Each frame, shows either the ribbon with its arrows or the light route, whichever the flag
 * selects, and feeds the light route the ribbon system's own bike and target.
 */
#include "game/navigation/route_display_choice.h"

#include "engine/core/scene_object.h"
#include "engine/render/line_renderer.h"
#include "game/navigation/bike_navigation_system.h"
#include "game/navigation/nav_mesh_path_visualizer.h"

void RouteDisplayChoice::onFrame() {
    BikeNavigationSystem* main = ribbon.get();
    NavMeshPathVisualizer* light = lightRoute.get();
    if (main) {
        // Only the drawing is switched off; the ribbon system itself stays active, and its bike is
        // read below. With no light route the ribbon shows whatever the flag says.
        if (engine::LineRenderer* l = main->line()) l->setEnabled(!useLightRoute || !light);
        main->showArrows(!useLightRoute || !light);
    }
    if (!light) return;
    engine::SceneObject* bike = main ? main->bike() : nullptr;
    engine::SceneObject* target = main ? main->targetTransform.get() : nullptr;
    const bool show =
        useLightRoute && bike && bike->activeInHierarchy() && target && target->activeInHierarchy();
    // Both ends are set before the object is switched on, so it never wakes with stale ones.
    if (show) {
        light->currentPoint = bike;
        light->targetPoint = target;
    }
    if (light->object().activeSelf() != show) light->object().setActive(show);
}

const engine::OperationTable& RouteDisplayChoice::operations() const {
    static const engine::OperationTable t = engine::OperationTable::of<RouteDisplayChoice>()
                                                .add("ShowRibbon", &RouteDisplayChoice::ShowRibbon)
                                                .add("ShowLightRoute", &RouteDisplayChoice::ShowLightRoute);
    return t;
}

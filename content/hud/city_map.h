#pragma once
// A map of the city drawn from its plan: the streets as one texture painted from the plan, with
// the route, the target and the rider drawn over it each frame. Around the rider (the minimap),
// turning with the rider's heading or kept north-up (+Z up, +X right), or the whole city
// north-up (the pause map). Nothing is allocated per frame: the route's corners are read where
// they are.
#include <glm/glm.hpp>

#include <optional>

#include "content/city/city_plan.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

class BikeEnterExitSystem;
class BikeNavigationSystem;

namespace engine {
class Scene;
}

namespace courier::content {

// The streets of `plan` painted north-up over `area` (world X/Z), `pixels` a side; painted on
// first use, so a run that draws nothing never paints it.
engine::TexturePtr paintCityMap(const CityPlan& plan, const CityRect& area, int pixels);
// The plan's bounds with a margin of open ground round them, so a map edge never shows the
// texture's last row smeared out.
CityRect cityMapArea(const CityPlan& plan);

class CityMap : public engine::Graphic {
  public:
    engine::TexturePtr streets;
    CityRect area;           // what `streets` covers
    bool wholeCity = false;  // the whole area fitted in the box, north-up
    bool northUp = false;    // around the rider: keep north up instead of the heading
    float span = 130.0f;     // around the rider: metres from the middle to the nearer box edge
    engine::Ref<BikeEnterExitSystem> boarding;  // who the rider is (on foot or on a bike)
    engine::Ref<BikeNavigationSystem> route;    // the route and its target
    glm::vec4 routeColor{0.25f, 0.62f, 1.0f, 1.0f};
    glm::vec4 targetColor{0.99f, 0.75f, 0.16f, 1.0f};
    glm::vec4 riderColor{1.0f};

    // Where the map is looked at from: the world point at the box's middle, the world direction
    // that points up on the map (X/Z) and canvas units per metre for a box of `size`.
    struct View {
        glm::vec2 centre{0.0f};
        glm::vec2 up{0.0f, 1.0f};
        float scale = 1.0f;
        // A world point in canvas units from the box's middle, y up.
        glm::vec2 toBox(const glm::vec3& world) const;
        // Back to world X/Z.
        glm::vec2 toWorld(glm::vec2 box) const;
    };
    // None while there is neither a rider nor a whole city to show.
    std::optional<View> view(glm::vec2 size) const;
    // The rider's marker: where, in canvas units from the box's middle, and which way it points
    // (a unit vector, (0, 1) straight up the map).
    struct Marker {
        glm::vec2 at{0.0f};
        glm::vec2 facing{0.0f, 1.0f};
    };
    std::optional<Marker> riderMarker(glm::vec2 size) const;
    // The target, kept inside the box (at its edge, towards the target, when it lies beyond).
    std::optional<glm::vec2> targetMarker(glm::vec2 size) const;
    // Whether a route to a shown target is drawn.
    bool showsRoute() const;

    void populate(engine::UiDrawBuilder& out, const engine::UiNodeLayout& layout, float alpha) override;

  private:
    engine::SceneObject* rider() const;
    engine::SceneObject* target() const;
};

// The minimap in the play HUD ("Minimap", placed by the HUD layout) and the whole city on the
// pause card ("PauseMap"), both following the scene's boarding system and route; north-up for
// the minimap as the settings panel stored it.
void buildCityMaps(engine::Scene& scene);

}  // namespace courier::content

#pragma once
// Holds the play scene's baked navigation mesh for as long as the scene lives: buildCity loads it
// from the baked file onto the object "CityNavMesh". Route finding reads it from there.
#include "engine/core/component.h"
#include "engine/navigation/nav_mesh.h"

namespace courier::content {

class CityNavigation : public engine::Component {
  public:
    engine::NavMesh mesh;
    bool loaded() const { return mesh.loaded(); }
};

}  // namespace courier::content

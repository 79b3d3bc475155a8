#pragma once
// The 3D side of the menus: a studio stage (floor fading into the dark, a sun, a lit turntable
// disc) and the riders and bikes shown on it, built from the roster's own models.
#include <glm/glm.hpp>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace courier::content {

struct RiderLook;

namespace menu {

struct Stage {
    engine::SceneObject* camera = nullptr;
    engine::SceneObject* turntable = nullptr;  // turns with a MenuTurntable; showpieces go under it
};

// The camera looks at `focus` from `distance` metres, `height` above the floor; the turntable
// stands at the origin. `screenShift` moves the view sideways (metres) so the piece sits left of
// the middle where a card fills the right.
Stage buildStage(engine::Scene& s, const glm::vec3& focus, float distance, float height, float screenShift,
                 float fieldOfView = 38.0f);

// A bike in the roster's paint, facing +Z, wheels on the floor; `withRider` keeps the seated figure.
engine::SceneObject& buildBikeShowpiece(engine::Scene& s, engine::SceneObject& parent, const char* name,
                                        const glm::vec3& paint, bool withRider);
engine::SceneObject& buildRiderShowpiece(engine::Scene& s, engine::SceneObject& parent, const char* name,
                                         const RiderLook& look);

}  // namespace menu
}  // namespace courier::content

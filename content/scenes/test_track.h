#pragma once
// "TestTrack": a proving ground for the bike. Flat asphalt with a long straight, hills of 10, 20
// and 30 degrees, speed bumps, kerbs, a kicker ramp and a banked turn, the courier bike at the
// start with its cameras, and on-screen controls beside the keys.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace courier::content {

void buildTestTrack(engine::Scene& scene);

// ---- track pieces, each a static drivable surface (also used by the bike's tests) ----

// The ground: a flat box whose top is at y = 0, centred on `centre` (x, z).
engine::SceneObject& addGround(engine::Scene& scene, glm::vec2 centre, glm::vec2 size);
// A hill along +Z starting at `start`: up at `degrees`, a flat top, and down again at the same
// angle (plateau < 0: no way down, it ends in a wall).
engine::SceneObject& addHill(engine::Scene& scene, const std::string& name, glm::vec3 start, float degrees,
                             float height, float plateau, float width);
// A round-topped speed bump across the way, `height` high and `length` long along Z.
engine::SceneObject& addBump(engine::Scene& scene, const std::string& name, glm::vec3 at, float height,
                             float length, float width);
// A square kerb across the way.
engine::SceneObject& addKerb(engine::Scene& scene, const std::string& name, glm::vec3 at, float height,
                             float length, float width);
// A kicker: rises along +Z to `height` over `length`, then drops vertically.
engine::SceneObject& addRamp(engine::Scene& scene, const std::string& name, glm::vec3 start, float height,
                             float length, float width);
// A half turn to the right around `centre`, entered heading +Z at x = centre.x - (inner+outer)/2;
// the bank rises towards the outside, up to `bankDegrees` halfway round.
engine::SceneObject& addBankedTurn(engine::Scene& scene, const std::string& name, glm::vec3 centre,
                                   float inner, float outer, float bankDegrees);

// Surface profile along Z (z, y) pairs, extruded across X; shared by hills, bumps and ramps.
engine::SceneObject& addProfile(engine::Scene& scene, const std::string& name, glm::vec3 origin,
                                const std::vector<glm::vec2>& profile, float width, const glm::vec4& colour);

}  // namespace courier::content

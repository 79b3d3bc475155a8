#pragma once
// "Showroom": a small lit stage that shows what the renderer and the UI can do — a checker floor
// with soft shadows and fog, shapes in different materials, a spark fountain, a ribbon on the
// floor, a title and a button that counts its presses. `courier --scene Showroom`.
#include <glm/glm.hpp>

namespace engine {
class Scene;
}

namespace courier::content {

inline constexpr const char* kShowroomScene = "Showroom";

// Where things stand, for tests that look at the picture.
namespace showroom {
inline constexpr glm::vec3 kCameraPosition{0.0f, 4.4f, -9.5f};
inline constexpr glm::vec3 kCameraTarget{0.0f, 0.7f, 1.2f};
inline constexpr float kCameraFieldOfView = 55.0f;
// The sun shines from here towards the origin.
inline constexpr glm::vec3 kSunPosition{-9.0f, 7.0f, 1.5f};
inline constexpr glm::vec3 kRedSphere{-1.2f, 0.9f, 0.4f};
inline constexpr glm::vec4 kRedSphereColor{0.86f, 0.16f, 0.13f, 1.0f};
inline constexpr glm::vec4 kButtonColor{0.98f, 0.56f, 0.16f, 1.0f};
// The HUD in canvas units (1920x1080 reference), each placed at a corner of the screen: the
// anchor, the size and the offset from that corner.
inline constexpr glm::vec2 kButtonAnchor{1.0f, 0.0f};
inline constexpr glm::vec2 kButtonSize{340.0f, 120.0f};
inline constexpr glm::vec2 kButtonOffset{-48.0f, 48.0f};
inline constexpr glm::vec2 kPanelAnchor{0.0f, 1.0f};
inline constexpr glm::vec2 kPanelSize{620.0f, 170.0f};
inline constexpr glm::vec2 kPanelOffset{40.0f, -40.0f};
// The status line sits in the panel's lower part, the title in its upper part.
inline constexpr const char* kStatusBefore = "Press the button";
inline constexpr float kFloorCell = 1.0f;  // metres per checker square
inline constexpr glm::vec4 kFloorLight{0.90f, 0.88f, 0.83f, 1.0f};
inline constexpr glm::vec4 kFloorDark{0.56f, 0.60f, 0.66f, 1.0f};
}  // namespace showroom

void buildShowroom(engine::Scene& scene);

}  // namespace courier::content

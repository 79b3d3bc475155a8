#pragma once
// The real camera that renders the scene. Virtual cameras (engine/camera) drive its transform
// and field of view; the renderer draws from the main camera.
#include <glm/glm.hpp>

#include <cstdint>

#include "engine/core/component.h"

namespace engine {

class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    glm::vec4 clearColor{0.45f, 0.62f, 0.85f, 1.0f};
    bool skyGradient = true;
    int depth = 0;  // higher draws later
    // Object layers this camera draws: bit n set draws layer n.
    uint32_t cullingMask = 0xffffffffu;

    // The camera tagged "MainCamera", else the first active camera; null when there is none.
    static Camera* main(Engine& engine);

    // Left-handed view looking down +Z of the camera's transform.
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
    // Window pixels (origin top-left) and depth in metres along the view; z < 0 when behind.
    glm::vec3 worldToScreen(const glm::vec3& world, glm::vec2 screenSize) const;
    // A ray from the camera through a window pixel: origin and unit direction.
    void screenRay(glm::vec2 pixel, glm::vec2 screenSize, glm::vec3& origin, glm::vec3& direction) const;
};

}  // namespace engine

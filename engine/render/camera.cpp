/*
 * Finds the camera to draw with and converts between world space, the view and window pixels.
 * worldToScreen and screenRay both build on viewMatrix and projectionMatrix, so they follow the
 * component's own clip distances and field of view.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"

namespace engine {

Camera* Camera::main(Engine& engine) {
    for (SceneObject* o : engine.findAllWithTag("MainCamera"))
        if (auto* c = o->getComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    for (Camera* c : engine.findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    glm::vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.0f, nearClip, farClip);
}

glm::vec3 Camera::worldToScreen(const glm::vec3& world, glm::vec2 size) const {
    glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix(size.x / size.y) * view;
    // For a point behind the camera w is negative, so the division flips both axes; the negation
    // below flips them back, and a point on the right stays on the right.
    float w = clip.w != 0 ? clip.w : 1e-6f;
    glm::vec2 ndc(clip.x / w, clip.y / w);
    if (view.z < 0) ndc = -ndc;  // mirrored behind the camera, so edge markers point the right way
    return {(ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y, view.z};
}

void Camera::screenRay(glm::vec2 pixel, glm::vec2 size, glm::vec3& origin, glm::vec3& direction) const {
    // Pixel x 320 in a window 1280 wide gives ndc.x -0.5. The ray found below starts on the near
    // plane, not at the eye.
    glm::vec2 ndc(pixel.x / size.x * 2.0f - 1.0f, 1.0f - pixel.y / size.y * 2.0f);
    glm::mat4 inv = glm::inverse(projectionMatrix(size.x / size.y) * viewMatrix());
    glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
    origin = glm::vec3(a) / a.w;
    direction = glm::normalize(glm::vec3(b) / b.w - origin);
}

}  // namespace engine

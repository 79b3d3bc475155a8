#pragma once
// Eases a real camera in from another view when the boarding system switches cameras, so getting
// on the bike does not cut. It sits on the camera's object, added after whatever drives that
// camera (the camera director, a follow camera), so its onPostFrame runs last and mixes the
// driven pose with the old view for a moment.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/behaviour.h"

class CameraHandOverBlend : public engine::Behaviour {
  public:
    void start(const glm::vec3& position, const glm::quat& rotation, float seconds);
    bool blending() const { return length_ > 0.0f; }

    void onPostFrame() override;
    void onDeactivate() override { length_ = 0.0f; }

  private:
    glm::vec3 from_{0.0f};
    glm::quat fromRotation_{1, 0, 0, 0};
    float elapsed_ = 0.0f, length_ = 0.0f;
};

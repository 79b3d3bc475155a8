#pragma once
// A diagnostic: logs every mouse click and first touch with what lies under it, and says so
// when this object (or a child) is the one hit. Scenes add it behind a setting.
#include <glm/glm.hpp>

#include "engine/core/behaviour.h"

namespace engine {
class Camera;
}

class UniversalClickHello : public engine::Behaviour {
    engine::Ref<engine::Camera> cam;

  public:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    void RaycastAllCheck(glm::vec2 screenPos);
};

#pragma once
// The camera of a cutscene: while its object is active it flies along a path of points, easing in
// and out over `duration` seconds of game time, and keeps looking at a target. The object carries
// a virtual camera (for the bike's camera director) and a camera of its own (on foot no other one
// is live during a cutscene); both cut in at once rather than blending.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"

class CutsceneCameraPath : public engine::Behaviour {
  public:
    std::vector<glm::vec3> points;  // world positions; one point holds still
    engine::Ref<engine::SceneObject> lookAt;
    glm::vec3 lookOffset{0.0f, 1.0f, 0.0f};
    float duration = 5.0f;

    void onActivate() override;
    void onFrame() override;

    // The point on the path at a fraction of it (0..1), through every point.
    glm::vec3 pointAt(float fraction) const;

  private:
    void place();
    float elapsed_ = 0.0f;
};

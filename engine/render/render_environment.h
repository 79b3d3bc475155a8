#pragma once
// A scene's lighting surroundings: ambient light (sky above, ground below) and distance fog.
// One per scene; without one the renderer uses these defaults.
#include <glm/glm.hpp>

#include <vector>

#include "engine/core/component.h"
#include "engine/render/live_list.h"

namespace engine {

struct EnvironmentSettings {
    glm::vec3 ambientSky{0.52f, 0.58f, 0.68f};
    glm::vec3 ambientGround{0.32f, 0.30f, 0.27f};
    float ambientIntensity = 1.0f;
    bool fog = true;
    // Fog takes the sky's horizon colour unless fogFromSky is off.
    bool fogFromSky = true;
    glm::vec3 fogColor{0.72f, 0.80f, 0.90f};
    float fogStart = 60.0f;
    float fogEnd = 400.0f;
    // Shadows reach this far from the camera (metres).
    float shadowDistance = 60.0f;
};

class RenderEnvironment : public Component {
  public:
    ~RenderEnvironment() override;
    EnvironmentSettings settings;

    // The first live environment's settings, or the defaults.
    static EnvironmentSettings current(const Engine& engine);

  protected:
    void componentActivated() override;
    void componentDeactivated() override;
    void componentDestroyed() override { componentDeactivated(); }

  private:
    LiveSlot slot_;
};

}  // namespace engine

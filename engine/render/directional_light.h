#pragma once
// The sun: shines along its object's forward (+Z) axis. The renderer lights with the brightest
// active one; the others are ignored.
#include <glm/glm.hpp>

#include <vector>

#include "engine/core/component.h"
#include "engine/render/live_list.h"

namespace engine {

enum class LightShadows { None, Hard, Soft };

class DirectionalLight : public Component {
  public:
    ~DirectionalLight() override;

    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.8f;    // 0: no darkening, 1: only ambient in shadow
    float shadowBias = 0.05f;       // metres along the light
    float shadowNormalBias = 0.4f;  // shadow texels along the surface normal

    glm::vec3 direction() const;
    static const std::vector<DirectionalLight*>& live(const Engine& engine) {
        return LiveList<DirectionalLight>::of(engine);
    }
    // The brightest live light, or null.
    static DirectionalLight* main(const Engine& engine);

  protected:
    void componentActivated() override;
    void componentDeactivated() override;
    void componentDestroyed() override { componentDeactivated(); }

  private:
    LiveSlot slot_;
};

}  // namespace engine

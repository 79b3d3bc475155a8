#pragma once
// A box of size() (full edge lengths) around center().
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
  public:
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& s);

  private:
    detail::ShapeBuild makeShape(const glm::vec3& scale, bool forDynamicBody) const override;
    float volume(const glm::vec3& scale) const override;
    glm::vec3 size_{1.0f};
};

}  // namespace engine

#pragma once
// Weighted average of source poses for the multi-source constraints.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SourceBlend {
  public:
    void add(const glm::vec3& position, const glm::quat& rotation, float weight) {
        if (!(weight > 0.0f)) return;
        if (total_ == 0.0f) first_ = rotation;
        // Quaternions on opposite hemispheres describe the same turn; align before summing.
        glm::quat q = glm::dot(first_, rotation) < 0.0f ? -rotation : rotation;
        position_ += position * weight;
        rotation_ += q * weight;
        total_ += weight;
    }
    bool any() const { return total_ > 0.0f; }
    glm::vec3 position() const { return position_ / total_; }
    glm::quat rotation() const { return glm::normalize(rotation_); }

  private:
    glm::vec3 position_{0.0f};
    glm::quat rotation_{0.0f, 0.0f, 0.0f, 0.0f};
    glm::quat first_{1.0f, 0.0f, 0.0f, 0.0f};
    float total_ = 0.0f;
};

}  // namespace engine

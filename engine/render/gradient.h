#pragma once
// Colour keys over 0..1 with straight lines between them; held flat outside the keys.
#include <glm/glm.hpp>

#include <initializer_list>
#include <vector>

namespace engine {

class Gradient {
  public:
    struct Key {
        float time;
        glm::vec4 color;
    };
    Gradient() = default;
    Gradient(std::initializer_list<Key> keys);
    void addKey(float time, const glm::vec4& color);
    // White when there are no keys.
    glm::vec4 evaluate(float t) const;
    const std::vector<Key>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

  private:
    std::vector<Key> keys_;
};

}  // namespace engine

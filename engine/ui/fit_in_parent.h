#pragma once
// Shrinks a fixed-size UI object (and everything under it) so it fits inside its parent's rect
// less the given margins, keeping its proportions; it never grows past its own size. Lets one
// layout built for 16:9 hold on a 4:3 screen without reflowing its children.
#include <glm/glm.hpp>

#include "engine/core/behaviour.h"

namespace engine {

class FitInParent : public Behaviour {
  public:
    // Canvas units kept free inside the parent: left, bottom, right, top.
    glm::vec4 margins{0.0f};

    // The scale that fits now (1 when the object already fits or has no size).
    float fitScale() const;
    void apply();

    void onStart() override { apply(); }
    void onFrame() override { apply(); }
};

}  // namespace engine

#pragma once
// A group of rig constraints (the components on this object and below it) with one weight.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class DrivenPose;
class RigConstraint;

class Rig : public Component {
  public:
    float weight = 1.0f;

    // Live constraints in hierarchy order (parents first), each at its weight × this weight.
    void evaluate(DrivenPose& pose);
    // Looks for the constraints again; done by itself when one of them was destroyed.
    void rebuild() { built_ = false; }
    size_t constraintCount();

  private:
    void collect();
    std::vector<Ref<RigConstraint>> constraints_;
    bool built_ = false;
};

}  // namespace engine

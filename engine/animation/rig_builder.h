#pragma once
// Sits on the rig root next to the Animator and evaluates its Rigs after the animator's IK each
// frame (on its own when there is no animator).
#include <vector>

#include "engine/animation/driven_pose.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Rig;

class RigBuilder : public Component {
  public:
    // Evaluated in this order; when left empty, every Rig below this object, in hierarchy order.
    std::vector<Ref<Rig>> layers;

    void evaluate(DrivenPose& pose);
    // Finds the rigs and their constraints again, and retakes the constraints' offsets.
    void build();
    // The animator's pose memory when there is an animator on this object, else its own.
    DrivenPose& drivenPose();

  protected:
    void componentActivated() override;
    void componentDeactivated() override;
    void componentDestroyed() override;

  private:
    std::vector<Ref<Rig>> found_;
    bool built_ = false;
    DrivenPose ownPose_;
};

}  // namespace engine

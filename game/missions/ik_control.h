#pragma once
// Pins the on-foot character's hands (and, when set, its feet and gaze) to target points during
// the animation system's IK pass while ikActive is on, so the hands hold the parcel whatever the
// walk does. Sits on the character model next to its Animator.
#include "engine/core/behaviour.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

class IKControl : public engine::Behaviour {
  protected:
    engine::Ref<engine::Animator> animator;

  public:
    bool ikActive = false;
    engine::Ref<engine::SceneObject> rightHandObj;
    engine::Ref<engine::SceneObject> leftHandObj;
    engine::Ref<engine::SceneObject> leftFootObj;
    engine::Ref<engine::SceneObject> RightFootObj;
    engine::Ref<engine::SceneObject> lookObj;

    void onStart() override;
    void onIkPass(int layer) override;

    void IKActive(bool i) { ikActive = i; }

    const engine::OperationTable& operations() const override;
};

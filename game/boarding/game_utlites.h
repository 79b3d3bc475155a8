#pragma once
// Operations for scene events: teleporting this object, releasing its kinematic rigid body two
// seconds later, showing or hiding the bike's bag trigger, and the time scale.
#include <string_view>

#include "engine/core/behaviour.h"

namespace engine {
class Transform;
}

class GameUtlites : public engine::Behaviour {
  public:
    // The bike's bag trigger; found below this object's root by name when unset.
    engine::Ref<engine::SceneObject> BikeBag;

    void Teleport(engine::SceneObject* destination);
    void DeactiveRigibody();
    void DeactiveRB();
    void BagParcel(bool isActive);
    // The parent or its first descendant (inactive ones too, depth first) named `name`.
    static engine::SceneObject* FindInChildrenByName(engine::Transform& parent, std::string_view name);
    void TimeScale1();
    void TimeScale0();

    const engine::OperationTable& operations() const override;
};

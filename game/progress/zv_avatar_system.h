#pragma once
// The player's avatar: one of a row of pictures, each with its selection frame. The choice is
// stored at once ("SetImage", one-based, 0 for none) and applied again whenever this activates.
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

class ZV_AvatarSystem : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> AvaPannel;
    std::vector<engine::Ref<engine::SceneObject>> AvaImages;
    std::vector<engine::Ref<engine::SceneObject>> box;
    static constexpr std::string_view avatarKey = "SetImage";

    void onActivate() override;
    const engine::OperationTable& operations() const override;

    void SetAvatar(int index);
    void LoadAvatar();
    void ClosePanel();
};

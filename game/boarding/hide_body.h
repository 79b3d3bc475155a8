#pragma once
// While its object is active, hides every body part tagged "BodyHide" (its renderer is switched
// off) and makes every part tagged "BodyFade" see-through (its own material goes to a blended
// mode at 90/255 opacity); deactivation undoes both exactly. Which parts carry the tags is the
// scene's. The figures here are rigid parts on bones, so plain mesh renderers are all there is
// to switch off.
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

class HideBody : public engine::Behaviour {
    std::vector<engine::Ref<engine::MeshRenderer>> hiddenMesh;
    std::vector<std::weak_ptr<engine::Material>> fadedMaterials;
    bool hasExecuted = false;

  public:
    static constexpr float kFadeAlpha = 90.0f / 255.0f;

    void onStart() override;
    void onActivate() override;
    void onDeactivate() override;

    void ExecuteHideBody();
    engine::Routine ExecuteHideBodyDelayed();
    static void SetFade(engine::Material& material, float alpha);
    static void SetOpaque(engine::Material& material);

    bool executed() const { return hasExecuted; }
    size_t hiddenCount() const { return hiddenMesh.size(); }
    size_t fadedCount() const { return fadedMaterials.size(); }

    const engine::OperationTable& operations() const override;
};

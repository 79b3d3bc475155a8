/*
 * Computes the uniform scale that fits the object's rect into its parent's, and apply() writes it
 * to the transform.
 */
#include "engine/ui/fit_in_parent.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float FitInParent::fitScale() const {
    const auto* rt = object().getComponent<RectTransform>();
    SceneObject* parent = object().parent();
    const auto* parentRt = parent ? parent->getComponent<RectTransform>() : nullptr;
    if (!rt || !parentRt) return 1.0f;
    const glm::vec2 own = rt->size();
    const glm::vec2 room = parentRt->size() - glm::vec2(margins.x + margins.z, margins.y + margins.w);
    if (own.x <= 0.0f || own.y <= 0.0f) return 1.0f;
    // A 1920x1080 object in 1440x1080 of room gets min(0.75, 1) = 0.75. The lower bound keeps the
    // scale positive when margins exceed the parent.
    return std::clamp(std::min(room.x / own.x, room.y / own.y), 0.05f, 1.0f);
}

void FitInParent::apply() {
    const float k = fitScale();
    const glm::vec3 s = object().transform().localScale();
    if (s.x != k || s.y != k) object().transform().setLocalScale({k, k, s.z});
}

}  // namespace engine

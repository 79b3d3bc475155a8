/*
 * Looks up a graphic's transform and window rect afresh on each call, so neither is cached here.
 */
#include "engine/ui/graphic.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return object().getComponent<RectTransform>();
}

UiRect Graphic::rect() const {
    return layoutOf(object()).windowRect();
}

}  // namespace engine

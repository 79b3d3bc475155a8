#pragma once
// Builders for the usual UI objects, so scene code reads as a layout. Each creates the object
// under `parent` with a RectTransform placed by `place` and returns its main component.
#include <glm/glm.hpp>

#include <string>

#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Scene;
class SceneObject;
class Canvas;
class Image;
class Text;
class Button;
class Slider;
class Toggle;
class TextField;

// Where a new object sits in its parent, canvas units, anchors in the bottom-left convention.
struct UiPlace {
    glm::vec2 anchor{0.5f, 0.5f};  // one point of the parent
    glm::vec2 size{200.0f, 80.0f};
    glm::vec2 position{0.0f, 0.0f};  // from the anchor to the pivot
    glm::vec2 pivot{0.5f, 0.5f};
    bool stretch = false;  // fill the parent instead (anchor, size and position unused)

    static UiPlace fill() {
        UiPlace p;
        p.stretch = true;
        return p;
    }
    static UiPlace at(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0}) {
        UiPlace p;
        p.anchor = anchor;
        p.size = size;
        p.position = position;
        p.pivot = anchor;  // a corner anchor keeps the object inside that corner
        return p;
    }
};

Canvas& createCanvas(Scene& scene, const std::string& name, int sortOrder = 0, SceneObject* parent = nullptr);
// An object with only a RectTransform: a panel to switch on and off, or a group.
SceneObject& createPanel(Scene& scene, SceneObject& parent, const std::string& name, const UiPlace& place);
Image& createImage(Scene& scene, SceneObject& parent, const std::string& name, const UiPlace& place,
                   const glm::vec4& color = glm::vec4(1.0f), TexturePtr sprite = nullptr);
Text& createText(Scene& scene, SceneObject& parent, const std::string& name, const UiPlace& place,
                 const std::string& text, float fontSize = 36.0f,
                 TextAnchor alignment = TextAnchor::MiddleCenter, const glm::vec4& color = glm::vec4(1.0f));
// A button with a background image and, when `label` is not empty, a centred child "Text".
Button& createButton(Scene& scene, SceneObject& parent, const std::string& name, const UiPlace& place,
                     const std::string& label = "", const glm::vec4& color = glm::vec4(1.0f),
                     const glm::vec4& labelColor = glm::vec4(0, 0, 0, 1));
// Background, a "Fill" child and a "Handle" child.
Slider& createSlider(Scene& scene, SceneObject& parent, const std::string& name, const UiPlace& place,
                     float minValue = 0.0f, float maxValue = 1.0f, float value = 0.0f);
// A box with a "Checkmark" child, and a "Label" child when `label` is not empty.
Toggle& createToggle(Scene& scene, SceneObject& parent, const std::string& name, const UiPlace& place,
                     const std::string& label = "", bool isOn = false);
// A box with a "Text" child and a "Placeholder" child.
TextField& createTextField(Scene& scene, SceneObject& parent, const std::string& name, const UiPlace& place,
                           const std::string& placeholder = "", int characterLimit = 0);

}  // namespace engine

/*
 * Assembles each control from plain objects: a placed root, child objects for its visible parts,
 * then the control component, which is handed references to those parts. Colours, margins and font
 * sizes are derived here from the requested height, or from fixed defaults when the object
 * stretches and its height is not known from the place. Sizes are computed once, so later resizing
 * does not update them.
 */
#include "engine/ui/ui_factory.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "engine/ui/toggle.h"

namespace engine {

namespace {

// Every builder except the canvas one places its objects through here, so each has a RectTransform
// that callers can fetch and adjust without a null check.
SceneObject& makeObject(Scene& scene, SceneObject& parent, const std::string& name, const UiPlace& place) {
    SceneObject& o = scene.create(name, &parent);
    auto& rt = o.addComponent<RectTransform>();
    if (place.stretch)
        rt.stretch();
    else
        rt.place(place.anchor, place.size, place.position, place.pivot);
    return o;
}

Text& makeLabel(Scene& scene, SceneObject& parent, const std::string& name, const std::string& text,
                float fontSize, TextAnchor alignment, const glm::vec4& color, const UiPlace& place) {
    SceneObject& o = makeObject(scene, parent, name, place);
    auto& t = o.addComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = alignment;
    t.color = color;
    return t;
}

}  // namespace

Canvas& createCanvas(Scene& scene, const std::string& name, int sortOrder, SceneObject* parent) {
    SceneObject& o = scene.create(name, parent);
    o.addComponent<RectTransform>();
    auto& c = o.addComponent<Canvas>();
    c.sortOrder = sortOrder;
    return c;
}

// With no Graphic of its own the panel draws nothing and the hit test passes over it; only its
// children can be hit.
SceneObject& createPanel(Scene& scene, SceneObject& parent, const std::string& name, const UiPlace& place) {
    return makeObject(scene, parent, name, place);
}

Image& createImage(Scene& scene, SceneObject& parent, const std::string& name, const UiPlace& place,
                   const glm::vec4& color, TexturePtr sprite) {
    auto& img = makeObject(scene, parent, name, place).addComponent<Image>();
    img.color = color;
    img.sprite = std::move(sprite);
    return img;
}

Text& createText(Scene& scene, SceneObject& parent, const std::string& name, const UiPlace& place,
                 const std::string& text, float fontSize, TextAnchor alignment, const glm::vec4& color) {
    return makeLabel(scene, parent, name, text, fontSize, alignment, color, place);
}

Button& createButton(Scene& scene, SceneObject& parent, const std::string& name, const UiPlace& place,
                     const std::string& label, const glm::vec4& color, const glm::vec4& labelColor) {
    SceneObject& o = makeObject(scene, parent, name, place);
    // The image is also the hit area: the hit test looks for graphics and then climbs to a
    // handler, so without it the button's own rect would not be found.
    o.addComponent<Image>().color = color;
    auto& b = o.addComponent<Button>();
    if (!label.empty()) {
        // A height of 80 gives a 36 unit font; a height of 20 would give 9 and is raised to 12.
        // When stretching, place.size is unused, hence the fixed 36.
        const float size = place.stretch ? 36.0f : std::max(12.0f, place.size.y * 0.45f);
        Text& t =
            makeLabel(scene, o, "Text", label, size, TextAnchor::MiddleCenter, labelColor, UiPlace::fill());
        // A label shrinks until every word fits whole (it may take a second line at a space).
        t.object().getComponent<RectTransform>()->stretch(6, 4, 6, 4);
        t.bestFit = true;
        t.bestFitMaxSize = size;
        // On a small button the starting size can be under 18, so the minimum follows it down and
        // the range never turns upside down: size 12 gives 12 to 12.
        t.bestFitMinSize = std::min(size, 18.0f);
    }
    return b;
}

Slider& createSlider(Scene& scene, SceneObject& parent, const std::string& name, const UiPlace& place,
                     float minValue, float maxValue, float value) {
    SceneObject& o = makeObject(scene, parent, name, place);
    o.addComponent<Image>().color = {0.25f, 0.25f, 0.25f, 1.0f};
    auto& fill = makeObject(scene, o, "Fill", UiPlace::fill());
    fill.addComponent<Image>().color = {0.3f, 0.7f, 1.0f, 1.0f};
    UiPlace handlePlace;
    handlePlace.size = {place.size.y, 0.0f};
    // Made after the fill so that it is drawn over it, since siblings are drawn in child order.
    auto& handle = makeObject(scene, o, "Handle", handlePlace);
    // The handle is as wide as the bar is high, or 40 when the bar stretches and place.size says
    // nothing about its height.
    handle.getComponent<RectTransform>()->sizeDelta = {place.stretch ? 40.0f : place.size.y, 20.0f};
    handle.addComponent<Image>().color = {1.0f, 1.0f, 1.0f, 1.0f};
    auto& s = o.addComponent<Slider>();
    s.targetGraphic = handle.getComponent<Image>();
    s.fillRect = fill.getComponent<RectTransform>();
    s.handleRect = handle.getComponent<RectTransform>();
    s.minValue = minValue;
    s.maxValue = maxValue;
    // The value comes last, once the range and the fill and handle that go with it are set.
    s.setValueWithoutNotify(value);
    return s;
}

Toggle& createToggle(Scene& scene, SceneObject& parent, const std::string& name, const UiPlace& place,
                     const std::string& label, bool isOn) {
    SceneObject& o = makeObject(scene, parent, name, place);
    // The other measures scale from the box side. A height of 50 gives a 50 by 50 frame, a check
    // mark inset by 10 on each side, and a label at font size 30 that starts 65 from the left, 15
    // past the frame.
    float box = place.stretch ? 60.0f : place.size.y;
    // at() uses the anchor as the pivot too, so the frame's left edge sits on the toggle's left
    // edge, centred vertically.
    auto& frame = createImage(scene, o, "Background", UiPlace::at({0.0f, 0.5f}, {box, box}), {1, 1, 1, 1});
    UiPlace inner = UiPlace::fill();
    auto& check = createImage(scene, frame.object(), "Checkmark", inner, {0.1f, 0.6f, 0.2f, 1.0f});
    check.object().getComponent<RectTransform>()->stretch(box * 0.2f, box * 0.2f, box * 0.2f, box * 0.2f);
    if (!label.empty()) {
        auto& t = makeLabel(scene, o, "Label", label, box * 0.6f, TextAnchor::MiddleLeft, {1, 1, 1, 1},
                            UiPlace::fill());
        t.object().getComponent<RectTransform>()->stretch(box * 1.3f, 0, 0, 0);
    }
    auto& t = o.addComponent<Toggle>();
    t.targetGraphic = &frame;
    t.graphic = &check;
    t.setIsOnWithoutNotify(isOn);
    // A toggle takes pointers over its whole rect, label included.
    auto& hit = o.addComponent<Image>();
    // The hit test does not look at colour, so with alpha 0 this still takes pointers while
    // showing nothing.
    hit.color = {0, 0, 0, 0};
    return t;
}

TextField& createTextField(Scene& scene, SceneObject& parent, const std::string& name, const UiPlace& place,
                           const std::string& placeholder, int characterLimit) {
    SceneObject& o = makeObject(scene, parent, name, place);
    o.addComponent<Image>().color = {1, 1, 1, 1};
    // Half the height, but at least 12: a height of 80 gives 40, and one of 20 gives 12 rather
    // than 10.
    float size = place.stretch ? 36.0f : std::max(12.0f, place.size.y * 0.5f);
    auto& hint = makeLabel(scene, o, "Placeholder", placeholder, size, TextAnchor::MiddleLeft,
                           {0.5f, 0.5f, 0.5f, 1}, UiPlace::fill());
    hint.object().getComponent<RectTransform>()->stretch(16, 0, 16, 0);
    hint.wrap = false;
    auto& text = makeLabel(scene, o, "Text", "", size, TextAnchor::MiddleLeft, {0, 0, 0, 1}, UiPlace::fill());
    // The same margins, font size and alignment as the placeholder, so typed text starts exactly
    // where the hint did.
    text.object().getComponent<RectTransform>()->stretch(16, 0, 16, 0);
    text.wrap = false;
    auto& f = o.addComponent<TextField>();
    f.textComponent = &text;
    f.placeholder = &hint;
    f.characterLimit = characterLimit;
    f.setTextWithoutNotify("");
    return f;
}

}  // namespace engine

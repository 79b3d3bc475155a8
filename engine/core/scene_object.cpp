/*
 * Ties an object's transform, components and active flag to its scene. Parent and child lookups go
 * through the transform. Changes to activity, parentage or components are stored first and then
 * passed to the engine, but only in a live scene; before that they change stored data alone.
 */
#include "engine/core/scene_object.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Components go before the transform; detach from the parent and orphan any children left.
    components_.clear();
    // Iterates over a copy, because setParent removes each child from the very list being walked.
    for (Transform* c : std::vector<Transform*>(transform_.children())) c->setParent(nullptr, false);
    if (transform_.parent()) transform_.setParent(nullptr, false);
}

Engine& SceneObject::engine() const {
    return scene_->engine();
}

SceneObject* SceneObject::parent() const {
    return transform_.parent() ? &transform_.parent()->object() : nullptr;
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        log::warn("SceneObject: layer {} of '{}' is outside 0..31", layer, name_);
        return;
    }
    layer_ = layer;
}

bool SceneObject::activeInHierarchy() const {
    // One inactive ancestor is enough to make the result false, even when this object's own flag
    // is true.
    for (const SceneObject* o = this; o; o = o->parent())
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (scene_->live()) engine().refreshActivity(*this);
}

void SceneObject::hierarchyChanged() {
    // Moving between scenes' objects is the engine's business; here only activity can change.
    if (scene_->live()) engine().refreshActivity(*this);
}

SceneObject* SceneObject::child(std::string_view path) const {
    Transform* t = transform_.find(path);
    return t ? &t->object() : nullptr;
}

SceneObject* SceneObject::findDeep(std::string_view name) const {
    Transform* t = transform_.findDeep(name);
    return t ? &t->object() : nullptr;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    // The owner is set before refreshComponent, so the engine sees a component already linked to
    // its object.
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (scene_->live()) engine().refreshComponent(ref);
}

}  // namespace engine

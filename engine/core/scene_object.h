/*
 * Holds one object's identity, its transform and the components it owns, with typed lookups over
 * them. addComponent builds a component and hands it to attach, which links it to the object and,
 * in a live scene, tells the engine. Lookups match by dynamic_cast, so a base class finds its
 * derived components, and they skip components pending destruction. The child and parent variants
 * walk the tree through the transforms.
 */
#pragma once
// A named thing in a scene: tag, layer, active flag, transform and components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class Engine;

class SceneObject final : public Object {
  public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const;

    // The object's own flag, and whether it and every ancestor are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    Scene& scene() const { return *scene_; }
    Engine& engine() const;
    bool pendingDestroy() const { return pendingDestroy_; }

    template <class T, class... A>
    T& addComponent(A&&... args) {
        // T's constructor runs before attach sets object_, so it cannot reach its owner through
        // that pointer yet. In a live scene the engine's refresh also happens before the caller
        // gets the reference.
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        // Goes in list order and ignores the enabled flag, so a disabled component can be
        // returned.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) out.push_back(t);
        return out;
    }
    // Depth first, this object included; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search for its whole subtree, since its descendants cannot
        // be active in the hierarchy either.
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->object().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        // Starts with this object itself and does not check whether the objects on the way up are
        // active.
        for (const SceneObject* o = this; o; o = o->parent())
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Child by name or "A/B" path (inactive children included, as a scene author expects).
    SceneObject* child(std::string_view nameOrPath) const;
    SceneObject* findDeep(std::string_view name) const;

    // Called by Transform when the parent changes: activity may change with it.
    void hierarchyChanged();

  private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) out.push_back(t);
        // Each level appends to the same vector, which puts parents before their children without
        // merging lists.
        for (Transform* c : transform_.children()) c->object().collectInChildren<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> c);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    bool everActive_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Defined here because it needs the full SceneObject; the component must already be attached, as
// object_ is dereferenced.
template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace engine

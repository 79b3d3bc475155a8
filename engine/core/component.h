#pragma once
// Components attach to scene objects. Engine components (bodies, renderers, sources) use the
// internal activation hooks; game code derives from Behaviour (behaviour.h).
#include "engine/core/object.h"

namespace engine {

class SceneObject;
class Transform;
class Engine;
class Scene;

class Component : public Object {
  public:
    ~Component() override = default;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, in a scene that has gone live.
    bool isActiveAndEnabled() const { return effectiveActive_; }

    template <class T>
    T* getComponent() const;

  protected:
    // Called by the engine when isActiveAndEnabled changes, and once before the component goes away.
    virtual void componentActivated() {}
    virtual void componentDeactivated() {}
    virtual void componentDestroyed() {}

  private:
    friend class SceneObject;
    friend class Engine;
    friend class Scene;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool effectiveActive_ = false;
    bool pendingDestroy_ = false;
    bool isBehaviour_ = false;

  protected:
    void markBehaviour() { isBehaviour_ = true; }
};

}  // namespace engine

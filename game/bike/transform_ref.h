#pragma once
// A scene-supplied link to a transform that reads as null once its object is gone. Transforms
// are members of their scene objects, so the weak handle is kept to the object.
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

class TransformRef {
  public:
    TransformRef() = default;
    TransformRef(std::nullptr_t) {}
    TransformRef(engine::Transform* t) : object_(t ? &t->object() : nullptr) {}
    TransformRef(engine::Transform& t) : object_(&t.object()) {}
    TransformRef(engine::SceneObject* o) : object_(o) {}

    engine::Transform* get() const {
        engine::SceneObject* o = object_.get();
        return o ? &o->transform() : nullptr;
    }
    engine::Transform* operator->() const { return get(); }
    engine::Transform& operator*() const { return *get(); }
    explicit operator bool() const { return object_.get() != nullptr; }
    bool operator==(const TransformRef& o) const { return get() == o.get(); }

  private:
    engine::Ref<engine::SceneObject> object_;
};

#pragma once
// A scene owns its objects. The engine holds the active scene and the persistent set, which
// survives scene switches.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class Engine;

class Scene {
  public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    // Objects of a scene that is still being built get no lifecycle calls until it goes live.
    bool live() const { return live_; }

    SceneObject& create(std::string name, SceneObject* parent = nullptr);

    // Root object by name, or a "Root/Child" path; active objects only unless asked.
    SceneObject* find(std::string_view nameOrPath, bool includeInactive = false) const;
    // Any object in the scene by name (depth first over roots in creation order).
    SceneObject* findAnywhere(std::string_view name, bool includeInactive = false) const;
    SceneObject* findWithTag(std::string_view tag, bool includeInactive = false) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag, bool includeInactive = false) const;

    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->pendingDestroy() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (auto& c : o->components())
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    if (includeInactive || c->enabled()) return t;
                }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->pendingDestroy() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (auto& c : o->components())
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    if (includeInactive || c->enabled()) out.push_back(t);
                }
        }
        return out;
    }

    std::vector<SceneObject*> roots() const;
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    size_t objectCount() const { return objects_.size(); }

  private:
    friend class Engine;
    friend class SceneObject;
    Engine* engine_;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

}  // namespace engine

/*
 * Keeps a scene's objects in one flat vector, parents and children alike, and answers lookups by
 * scanning it. New objects are appended at the end, and the destructor pops from the end. The
 * scans pass over entries marked pendingDestroy, and the single-result lookups return the first
 * match. The hierarchy is not stored here; it lives in the transforms, which roots and find
 * consult.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Children first, so no transform points at a freed parent.
    while (!objects_.empty()) objects_.pop_back();
}

SceneObject& Scene::create(std::string name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& o = *objects_.back();
    // The new object keeps its local pose, now read relative to the parent. The reference o stays
    // good when objects_ grows, since that moves only the owning pointers.
    if (parent) o.transform().setParent(&parent->transform(), false);
    return o;
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->pendingDestroy()) out.push_back(o.get());
    return out;
}

SceneObject* Scene::find(std::string_view path, bool includeInactive) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->transform().parent() || o->pendingDestroy() || o->name() != head) continue;
        SceneObject* found = o.get();
        // With the path "A/B/C", head is "A" and that root is asked for "B/C". If it has no such
        // child, the scan goes on to the next root named "A".
        if (slash != std::string_view::npos) found = o->child(path.substr(slash + 1));
        if (found && (includeInactive || found->activeInHierarchy())) return found;
    }
    return nullptr;
}

SceneObject* Scene::findAnywhere(std::string_view name, bool includeInactive) const {
    for (auto& o : objects_)
        if (!o->pendingDestroy() && o->name() == name && (includeInactive || o->activeInHierarchy()))
            return o.get();
    return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag, bool includeInactive) const {
    for (auto& o : objects_)
        if (!o->pendingDestroy() && o->tag() == tag && (includeInactive || o->activeInHierarchy()))
            return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag, bool includeInactive) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->pendingDestroy() && o->tag() == tag && (includeInactive || o->activeInHierarchy()))
            out.push_back(o.get());
    return out;
}

}  // namespace engine

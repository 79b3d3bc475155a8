/*
 * Stores scene recipes in a vector whose positions serve as build indices, and looks names up by
 * linear scan.
 */
#include "engine/core/scene_catalogue.h"

namespace engine {

int SceneCatalogue::add(std::string name, std::vector<SceneStage> stages) {
    for (size_t i = 0; i < recipes_.size(); ++i) {
        if (recipes_[i].name == name) {
            // Replacing keeps the position, so an index handed out earlier still names the same
            // scene.
            recipes_[i].stages = std::move(stages);
            return int(i);
        }
    }
    recipes_.push_back({std::move(name), std::move(stages)});
    return int(recipes_.size()) - 1;
}

int SceneCatalogue::indexOf(std::string_view name) const {
    for (size_t i = 0; i < recipes_.size(); ++i)
        if (recipes_[i].name == name) return int(i);
    return -1;
}

// An unknown name arrives here as -1 and yields null. A returned pointer can dangle once add
// appends and the vector grows.
const SceneRecipe* SceneCatalogue::byIndex(int index) const {
    return index >= 0 && index < count() ? &recipes_[size_t(index)] : nullptr;
}

const SceneRecipe* SceneCatalogue::byName(std::string_view name) const {
    return byIndex(indexOf(name));
}

std::vector<std::string> SceneCatalogue::names() const {
    std::vector<std::string> out;
    for (auto& r : recipes_) out.push_back(r.name);
    return out;
}

}  // namespace engine

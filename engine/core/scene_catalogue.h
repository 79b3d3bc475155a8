#pragma once
// The scenes the game can load, by name and build position, each a list of builder stages.
// Loading at once runs every stage in one frame; loading in the background runs one per frame.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scene;

using SceneStage = std::function<void(Scene&)>;

struct SceneRecipe {
    std::string name;
    std::vector<SceneStage> stages;
};

class SceneCatalogue {
  public:
    // Appends at the next build position; returns it. A name already present is replaced in place.
    int add(std::string name, SceneStage builder) {
        return add(std::move(name), std::vector<SceneStage>{std::move(builder)});
    }
    int add(std::string name, std::vector<SceneStage> stages);

    int count() const { return int(recipes_.size()); }
    int indexOf(std::string_view name) const;
    const SceneRecipe* byIndex(int index) const;
    const SceneRecipe* byName(std::string_view name) const;
    std::vector<std::string> names() const;

  private:
    std::vector<SceneRecipe> recipes_;
};

// Progress of a background load. Activation is held until allowActivation is set; progress
// stops at 0.9 until then, and isDone turns true once the scene is active.
struct SceneLoad {
    std::string name;
    int buildIndex = -1;
    float progress = 0.0f;
    bool allowActivation = true;
    bool isDone = false;
    size_t stagesDone = 0;
};

}  // namespace engine

#pragma once
// The engine's quality levels 0..4, handed to the renderer as they are: five pictures that rise
// with the number (engine/render/quality.h). The game's two choosers pick different levels (a
// settings panel 0, 1, 2; a tier switcher 1, 3, 4), so each choice of either looks different
// from its other two, and whichever chooser acts last decides.
#include "engine/core/engine.h"

namespace engine {

class QualitySettings final : public EngineSystem {
  public:
    static constexpr int kLevels = 5;
    static constexpr const char* kNames[kLevels] = {"Very Low", "Low", "Medium", "High", "Ultra"};

    int level() const { return level_; }
    // The renderer's level: the same number.
    int renderTier() const { return level_; }
    // Out-of-range levels are clamped, as the engine's own quality switch does.
    void setLevel(Engine& engine, int level);

    static QualitySettings& of(Engine& engine);

  private:
    int level_ = 2;
};

}  // namespace engine

#pragma once
// The engine's quality levels 0..4, each mapped onto what the renderer can do (its tiers 0..2:
// resolution scale, shadows, draw distance). Two choosers in the game number them differently
// (a settings panel uses 0, 1, 2 for low, medium, high; a tier switcher uses 1, 3, 4), so the
// table below gives each of those numbers the tier its chooser means.
#include "engine/core/engine.h"

namespace engine {

class QualitySettings final : public EngineSystem {
  public:
    static constexpr int kLevels = 5;
    static constexpr int kRenderTier[kLevels] = {0, 0, 2, 1, 2};
    static constexpr const char* kNames[kLevels] = {"Very Low", "Low", "High", "Medium", "Ultra"};

    int level() const { return level_; }
    int renderTier() const { return kRenderTier[level_]; }
    // Out-of-range levels are clamped, as the engine's own quality switch does.
    void setLevel(Engine& engine, int level);

    static QualitySettings& of(Engine& engine);

  private:
    int level_ = 2;
};

}  // namespace engine

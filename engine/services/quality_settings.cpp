/*
 * Clamps the requested level, so 7 becomes 4, keeps it and passes it to the renderer if the engine
 * has one; of() adds the system on first use.
 */
#include "engine/services/quality_settings.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/render/render_system.h"

namespace engine {

void QualitySettings::setLevel(Engine& engine, int level) {
    level_ = std::clamp(level, 0, kLevels - 1);
    if (auto* r = engine.system<RenderSystem>()) r->setQualityLevel(renderTier());
    log::info("Quality: level {} ({})", level_, kNames[level_]);
}

QualitySettings& QualitySettings::of(Engine& engine) {
    if (auto* q = engine.system<QualitySettings>()) return *q;
    return engine.addSystem<QualitySettings>();
}

}  // namespace engine

/*
 * Fills an Engine with the systems the scenes draw on, in one pass and ahead of use. Physics, UI
 * and audio are looked up first and added only when absent, so a repeated call, or one made after
 * a caller has added its own, leaves those three alone.
 */
#include "content/setup/game_systems.h"

#include "engine/animation/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/camera/camera_system.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/services/ads_service.h"
#include "engine/services/analytics.h"
#include "engine/services/quality_settings.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"

namespace courier::content {

void installGameSystems(engine::Engine& engine, bool soundDevice) {
    // Created up front: a system created lazily from inside another system's hook would only
    // join the frame after.
    if (!engine.system<engine::PhysicsWorld>()) engine.addSystem<engine::PhysicsWorld>();
    engine::AnimationSystem::of(engine);
    engine::CameraSystem::of(engine);
    engine::TweenSystem::of(engine);
    if (!engine.system<engine::UiSystem>()) engine.addSystem<engine::UiSystem>();
    // soundDevice counts only while no audio system is there; an existing one keeps the backend it
    // was made with.
    if (!engine.system<engine::AudioSystem>())
        engine.addSystem<engine::AudioSystem>(soundDevice ? engine::AudioBackendKind::Auto
                                                          : engine::AudioBackendKind::Null);
    engine::AdsService::of(engine);
    engine::Analytics::of(engine);
    engine::QualitySettings::of(engine);
}

}  // namespace courier::content

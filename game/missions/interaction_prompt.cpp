/*
 * Each frame measures the distance from the on-foot player to this object and shows or hides the
 * control to match; a rider counts as out of reach.
 */
#include "game/missions/interaction_prompt.h"

#include "engine/core/scene_object.h"
#include "game/boarding/bike_enter_exit_system.h"

bool InteractionPrompt::playerInReach() const {
    BikeEnterExitSystem* boarding = BikeEnterExitSystem::instance.get();
    if (!boarding || boarding->IsPlayerOnBike()) return false;
    engine::Transform* player = boarding->GetPlayerTransform();
    return player && glm::distance(player->position(), transform().position()) <= reach;
}

void InteractionPrompt::onFrame() {
    if (releaseBeyond > 0.0f) {
        BikeEnterExitSystem* boarding = BikeEnterExitSystem::instance.get();
        engine::Transform* player =
            boarding && !boarding->IsPlayerOnBike() ? boarding->GetPlayerTransform() : nullptr;
        // Without a known player on foot the distance is not tested, so a ride does not switch the
        // prompt off.
        if (player && glm::distance(player->position(), transform().position()) > releaseBeyond) {
            object().setActive(false);
            return;
        }
    }
    engine::SceneObject* c = control.get();
    if (!c) return;
    const bool show = playerInReach();
    // Written only on a change, so the control is not switched again every frame.
    if (c->activeSelf() != show) c->setActive(show);
}

void InteractionPrompt::onDeactivate() {
    if (engine::SceneObject* c = control.get()) c->setActive(false);
}

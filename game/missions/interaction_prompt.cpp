/*
 * Each frame turns the distance between the on-foot player and this object into one of three
 * displays: the control, the waiting hint or neither. The switch-off by distance is tested first
 * and ends the frame. Switching the object off puts both displays away.
 */
#include "game/missions/interaction_prompt.h"

#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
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
        if (player && glm::distance(player->position(), transform().position()) > releaseBeyond) {
            object().setActive(false);
            return;
        }
    }
    const bool inReach = playerInReach();
    // An unset condition counts as begun, so reach alone then decides.
    const bool begun = !stepBegun || stepBegun();
    if (engine::SceneObject* c = control.get(); c && c->activeSelf() != (inReach && begun))
        c->setActive(inReach && begun);
    showHint(inReach && !begun);
}

void InteractionPrompt::showHint(bool on) {
    engine::SceneObject* hint = waitingHint.get();
    if (!hint) return;
    std::string line = on && waitingLine ? waitingLine() : std::string();
    if (line.empty()) {
        if (hint->activeSelf()) hint->setActive(false);
        return;
    }
    // The words are set before the hint is switched on, so it does not appear with old ones.
    if (engine::Text* t = waitingText.get(); t && t->text != line) t->setText(line);
    if (!hint->activeSelf()) hint->setActive(true);
}

// No onFrame follows to hide these two, so they are put away here.
void InteractionPrompt::onDeactivate() {
    if (engine::SceneObject* c = control.get()) c->setActive(false);
    if (engine::SceneObject* hint = waitingHint.get()) hint->setActive(false);
}

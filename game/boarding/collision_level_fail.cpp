/*
 * Routes contacts, trigger entries and the TryLevelFail operation into one method that fails the
 * level through the level manager.
 */
#include "game/boarding/collision_level_fail.h"

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "game/level/zv_game_manger.h"

void CollisionLevelFail::TryLevelFail() {
    if (triggerOnce && alreadyTriggered) return;
    ZV_GameManger* manager = ZV_GameManger::instance.get();
    if (!manager) return;
    // Set only after a manager is found, and before LevelFail runs, so that with triggerOnce a
    // touch during that call is ignored.
    alreadyTriggered = true;
    engine::log::info("CollisionLevelFail: {} failed the level", object().name());
    manager->LevelFail();
}

const engine::OperationTable& CollisionLevelFail::operations() const {
    using C = CollisionLevelFail;
    static const engine::OperationTable t =
        engine::OperationTable::of<C>().add("TryLevelFail", &C::TryLevelFail);
    return t;
}

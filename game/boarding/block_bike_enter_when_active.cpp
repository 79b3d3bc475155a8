/*
 * Reports whether a marker is in force by collecting them all and stopping at the first whose
 * object is active in the hierarchy.
 */
#include "game/boarding/block_bike_enter_when_active.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

bool BlockBikeEnterWhenActive::IsAnyBlockerActive(const engine::Engine& engine) {
    for (BlockBikeEnterWhenActive* b : engine.findObjectsOfType<BlockBikeEnterWhenActive>(true))
        if (b->object().activeInHierarchy()) return true;
    return false;
}

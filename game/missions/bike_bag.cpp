/*
 * Hands one set of tags from bag to bag: the activated bag first untags the others it finds, then
 * tags its own objects. The tags themselves are the only record of which bag is in use, and
 * current() reads that record back.
 */
#include "game/missions/bike_bag.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/contracts/scene_names.h"

namespace {

engine::SceneObject* glowOf(engine::SceneObject* holder) {
    engine::Transform* first = holder ? holder->transform().child(0) : nullptr;
    return first ? &first->object() : nullptr;
}

}  // namespace

bool BikeBag::current() const {
    return animatedBag && animatedBag->tag() == tags::kBagPlay;
}

void BikeBag::onActivate() {
    bool glowing = false;
    for (BikeBag* other : engine().findObjectsOfType<BikeBag>(true)) {
        if (other == this) continue;
        if (engine::SceneObject* bag = other->animatedBag.get()) bag->setTag(tags::kUntagged);
        if (engine::SceneObject* lid = other->closedLid.get()) lid->setTag(tags::kUntagged);
        if (engine::SceneObject* holder = other->glowHolder.get()) {
            // The tag must be read before it is cleared below: a lit glow is passed on only from
            // the holder that was tagged until now.
            if (holder->tag() == tags::kBag)
                if (engine::SceneObject* glow = glowOf(holder); glow && glow->activeSelf()) {
                    glowing = true;
                    glow->setActive(false);
                }
            holder->setTag(tags::kUntagged);
        }
    }
    if (engine::SceneObject* bag = animatedBag.get()) bag->setTag(tags::kBagPlay);
    if (engine::SceneObject* lid = closedLid.get()) lid->setTag(tags::kBagOff);
    if (engine::SceneObject* holder = glowHolder.get()) {
        holder->setTag(tags::kBag);
        // If no glow was taken over, this bag's own glow stays as it is.
        if (engine::SceneObject* glow = glowOf(holder); glow && glowing) glow->setActive(true);
    }
}

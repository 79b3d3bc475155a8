#include "game/missions/bike_bag.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace {

engine::SceneObject* glowOf(engine::SceneObject* holder) {
    engine::Transform* first = holder ? holder->transform().child(0) : nullptr;
    return first ? &first->object() : nullptr;
}

}  // namespace

bool BikeBag::current() const {
    return animatedBag && animatedBag->tag() == "BagPlay";
}

void BikeBag::onActivate() {
    bool glowing = false;
    for (BikeBag* other : engine().findObjectsOfType<BikeBag>(true)) {
        if (other == this) continue;
        if (engine::SceneObject* bag = other->animatedBag.get()) bag->setTag("Untagged");
        if (engine::SceneObject* lid = other->closedLid.get()) lid->setTag("Untagged");
        if (engine::SceneObject* holder = other->glowHolder.get()) {
            if (holder->tag() == "Bag")
                if (engine::SceneObject* glow = glowOf(holder); glow && glow->activeSelf()) {
                    glowing = true;
                    glow->setActive(false);
                }
            holder->setTag("Untagged");
        }
    }
    if (engine::SceneObject* bag = animatedBag.get()) bag->setTag("BagPlay");
    if (engine::SceneObject* lid = closedLid.get()) lid->setTag("BagOff");
    if (engine::SceneObject* holder = glowHolder.get()) {
        holder->setTag("Bag");
        if (engine::SceneObject* glow = glowOf(holder); glow && glowing) glow->setActive(true);
    }
}

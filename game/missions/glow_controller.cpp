/*
 * Four named operations switch the first child of the objects found by a tag on or off, two for
 * the bike tag and two for the bag tag, all through one helper.
 */
#include "game/missions/glow_controller.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/contracts/scene_names.h"

namespace {

// Only the first child changes; the holder keeps its own state, and a holder without children is
// passed over.
void setFirstChildren(engine::Engine& engine, const char* tag, bool active) {
    for (engine::SceneObject* holder : engine.findAllWithTag(tag))
        if (engine::Transform* first = holder->transform().child(0)) first->object().setActive(active);
}

}  // namespace

void GlowController::GlowEnableBike() {
    setFirstChildren(engine(), tags::kGlow, true);
}
void GlowController::GlowDisableBike() {
    setFirstChildren(engine(), tags::kGlow, false);
}
void GlowController::GlowEnableBag() {
    setFirstChildren(engine(), tags::kBag, true);
}
void GlowController::GlowDisableBag() {
    setFirstChildren(engine(), tags::kBag, false);
}

const engine::OperationTable& GlowController::operations() const {
    using G = GlowController;
    // Built once on the first call and shared by all controllers; the name strings do not follow a
    // renamed method.
    static const engine::OperationTable t = engine::OperationTable::of<G>()
                                                .add("GlowEnableBike", &G::GlowEnableBike)
                                                .add("GlowDisableBike", &G::GlowDisableBike)
                                                .add("GlowEnableBag", &G::GlowEnableBag)
                                                .add("GlowDisableBag", &G::GlowDisableBag);
    return t;
}

/*
 * Small scene actions, most of them published by name through operations(): releasing a body after
 * a delay, switching the bag marker and setting the time scale. Teleport and FindInChildrenByName
 * are called from code only. The bag lookup is done once and then kept in BikeBag.
 */
#include "game/boarding/game_utlites.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/physics/rigid_body.h"
#include "game/contracts/scene_names.h"

void GameUtlites::Teleport(engine::SceneObject* destination) {
    if (!destination) {
        engine::log::warn("GameUtlites: Teleport without a destination on {}", object().name());
        return;
    }
    // Takes the destination's rotation as well as its position; a rigid body's velocity is not
    // touched here.
    transform().setPositionAndRotation(destination->transform().position(),
                                       destination->transform().rotation());
}

void GameUtlites::DeactiveRigibody() {
    // DeactiveRB is run two seconds later, by name, so the string must match the method's
    // registered name.
    callLater("DeactiveRB", 2.0);
}

void GameUtlites::DeactiveRB() {
    // Makes the body non-kinematic, so forces and gravity act on it again; an object without a
    // body is left alone.
    if (auto* body = getComponent<engine::RigidBody>()) body->setKinematic(false);
}

void GameUtlites::BagParcel(bool isActive) {
    // The search starts at the hierarchy's root, so the bag may sit on any branch, not just below
    // this object. A failed search is repeated on the next call.
    if (!BikeBag) BikeBag = FindInChildrenByName(transform().root(), names::kTriggerEnterBag);
    if (engine::SceneObject* bag = BikeBag.get())
        bag->setActive(isActive);
    else
        engine::log::warn("BikeBag not found!");
}

engine::SceneObject* GameUtlites::FindInChildrenByName(engine::Transform& parent, std::string_view name) {
    // Depth first, with the parent itself tested before its children, so the first match in that
    // order wins when names repeat. Activity is not checked, which lets BagParcel find a bag that
    // is switched off.
    if (parent.object().name() == name) return &parent.object();
    for (size_t i = 0; i < parent.childCount(); ++i)
        if (engine::SceneObject* found = FindInChildrenByName(*parent.child(i), name)) return found;
    return nullptr;
}

void GameUtlites::TimeScale1() {
    engine().setTimeScale(1.0f);
}

void GameUtlites::TimeScale0() {
    engine().setTimeScale(0.0f);
}

const engine::OperationTable& GameUtlites::operations() const {
    using G = GameUtlites;
    static const engine::OperationTable t = engine::OperationTable::of<G>()
                                                .add("DeactiveRigibody", &G::DeactiveRigibody)
                                                .add("DeactiveRB", &G::DeactiveRB)
                                                .add("BagParcel", &G::BagParcel)
                                                .add("TimeScale1", &G::TimeScale1)
                                                .add("TimeScale0", &G::TimeScale0);
    return t;
}

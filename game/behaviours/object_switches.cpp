/*
 * Small activation handlers that pass a switch on to other objects, found by name or through
 * references. A reference that resolves to null is skipped.
 */
#include "game/behaviours/object_switches.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "game/missions/glow_controller.h"

void DisableButton::setOpenMobile(bool enabled) {
    // The lookup runs again on each switch, so no pointer is kept between calls. Only the Button
    // component is enabled or disabled, not its object.
    if (engine::SceneObject* o = engine().findAnywhere("OpenMobile"))
        if (auto* b = o->getComponent<engine::Button>()) b->setEnabled(enabled);
}

void DisbaleWhenThisEnable::onActivate() {
    if (engine::SceneObject* o = Obj_.get()) o->setActive(false);
}

void EnableAndDisableSame::onActivate() {
    if (engine::SceneObject* o = ObjectMatch_.get()) o->setActive(true);
}

void EnableAndDisableSame::onDeactivate() {
    if (engine::SceneObject* o = ObjectMatch_.get()) o->setActive(false);
}

void SomeExtraSettingSecond::onActivate() {
    if (GlowController* g = GlowController_.get()) g->GlowEnableBag();
    for (const auto& t : TriggerSecond_)
        if (engine::SceneObject* o = t.get()) o->setActive(true);
}

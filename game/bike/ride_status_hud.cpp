/*
 * Shows the state of the ridden bike each frame and lets the panels act on that bike. onFrame
 * settles on the bike, carries its crash state into the panel and the hidden controls, then fills
 * the gauges from the bike's own nitro and wheelie components. The panel operations reach the bike
 * through current_, so they do nothing until onFrame has found one. Ending a crash only asks the
 * RagdollActivator; the hidden controls come back in the frame where crashed() first reads false.
 */
#include "game/bike/ride_status_hud.h"

#include <fmt/format.h>

#include <limits>

#include "engine//core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/bike/bike_fuel_system.h"
#include "game/bike/fuel_station.h"
#include "game/bike/nitro_system.h"
#include "game/bike/ragdoll_activator.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/bike/wheelie_cooldown_system.h"

namespace {

RagdollActivator* crashOf(VelmoraBikeController* bike) {
    return bike ? bike->bikeReferences.ragdollActivator.get() : nullptr;
}

}  // namespace

void RideStatusHud::onFrame() {
    // The ridden bike is the active one; a crashed bike is inactive but still the one ridden.
    for (const auto& b : bikes)
        if (VelmoraBikeController* bike = b.get(); bike && bike->object().activeInHierarchy()) {
            // The first active bike in the list wins. With none active current_ keeps its value,
            // which is how a crashed bike stays the current one.
            current_ = bike;
            break;
        }
    VelmoraBikeController* bike = current_.get();
    RagdollActivator* crash = crashOf(bike);
    const bool crashed = crash && crash->crashed();
    if (engine::SceneObject* p = crashPanel.get(); p && p->activeSelf() != crashed) p->setActive(crashed);
    // Acts only on the change, so a control that something else shows or hides during the crash is
    // not overruled every frame.
    if (crashed != wasCrashed_) {
        wasCrashed_ = crashed;
        if (crashed) {
            hidden_.clear();
            // Only controls that were showing are recorded, so one that was already off stays off
            // after the crash.
            for (const auto& r : hideWhileCrashed)
                if (engine::SceneObject* o = r.get(); o && o->activeSelf()) {
                    o->setActive(false);
                    hidden_.emplace_back(o);
                }
        } else {
            for (const auto& r : hidden_)
                if (engine::SceneObject* o = r.get()) o->setActive(true);
            hidden_.clear();
        }
    }
    if (crashed) {
        crashedFor_ += engine().time().deltaTime;
        // BackOnBike zeroes the clock first, so a bike that stays crashed is asked again after
        // another full wait, not every frame.
        if (crashedFor_ >= crashRecoverySeconds) BackOnBike();
    } else {
        crashedFor_ = 0.0f;
    }
    if (engine::SceneObject* start = engineStart.get()) {
        const bool stopped = bike && !crashed && bike->engineStopped();
        if (start->activeSelf() != stopped) start->setActive(stopped);
    }
    // The steps above also run without a bike, so the crash panel and the start control are hidden
    // when none is ridden.
    if (!bike) return;
    if (NitroSystem* n = bike->object().getComponent<NitroSystem>()) {
        if (engine::Text* t = nitroText.get()) t->text = fmt::format("NITRO {}", n->GetNitroCount());
        if (engine::Image* i = nitroFill.get()) i->fillAmount = n->GetNitroFill01();
    }
    if (WheelieCooldownSystem* w = bike->object().getComponent<WheelieCooldownSystem>()) {
        if (engine::Text* t = wheelieText.get()) t->text = fmt::format("WHEELIE {}", w->GetWheelieCount());
        if (engine::Image* i = wheelieFill.get()) i->fillAmount = w->GetWheelieFill01();
    }
}

void RideStatusHud::BackOnBike() {
    crashedFor_ = 0.0f;
    if (RagdollActivator* crash = crashOf(current_.get())) crash->ReEnableBike();
}

void RideStatusHud::TowToFuel() {
    VelmoraBikeController* bike = current_.get();
    BikeFuelSystem* fuel = bike ? bike->object().getComponent<BikeFuelSystem>() : nullptr;
    if (!fuel) return;
    // To the nearest pumps, facing the way the bike faced, then a full tank.
    const glm::vec3 at = bike->transform().position();
    FuelStation* nearest = nullptr;
    // Starts above any real distance so that the first station is taken; the strict comparison
    // below keeps the earlier of two equally near ones.
    float best = std::numeric_limits<float>::max();
    for (FuelStation* s : engine().findObjectsOfType<FuelStation>()) {
        const float d = glm::distance(s->transform().position(), at);
        if (d < best) {
            best = d;
            nearest = s;
        }
    }
    if (nearest) {
        const glm::vec3 to = nearest->transform().position();
        if (engine::RigidBody* rb = bike->bikeReferences.BikeRb.get())
            rb->setPosition(to + glm::vec3(0.0f, 1.0f, 0.0f));  // the springs settle it
        else
            bike->transform().setPosition(to + glm::vec3(0.0f, 1.0f, 0.0f));
    } else {
        engine::log::warn("RideStatusHud: no fuel station in the scene; refuelled where '{}' stands",
                          bike->object().name());
    }
    // Reached with or without a station, so a scene that has none still gets the refuel.
    fuel->Refuel();
}

void RideStatusHud::CloseLowFuelPanel() {
    VelmoraBikeController* bike = current_.get();
    if (BikeFuelSystem* fuel = bike ? bike->object().getComponent<BikeFuelSystem>() : nullptr)
        fuel->CloseLowFuelPanel();
}

const engine::OperationTable& RideStatusHud::operations() const {
    static const engine::OperationTable t = engine::OperationTable::of<RideStatusHud>()
                                                .add("BackOnBike", &RideStatusHud::BackOnBike)
                                                .add("TowToFuel", &RideStatusHud::TowToFuel)
                                                .add("CloseLowFuelPanel", &RideStatusHud::CloseLowFuelPanel);
    return t;
}

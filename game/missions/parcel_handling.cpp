/*
 * Moves the parcel through its visible stages by switching scene objects and setting animator
 * triggers. Stowing opens the bag, hides the carried bag and slides the parcel into the box; the
 * later unloading shows the hand parcel again and swaps the second destination for the final one.
 * Objects are looked up by tag or name at the moment of use, and a missing one skips its own step,
 * mostly with a warning, while the remaining steps go on. Progress is not stored here, so the
 * caller has to keep the order of the stages.
 */
#include "game/missions/parcel_handling.h"

#include <string_view>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/tween/tween_system.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/contracts/scene_names.h"
#include "game/missions/glow_controller.h"
#include "game/missions/mission_system.h"

namespace elog = engine::log;
using engine::SceneObject;

namespace {

// Tests each child before that child's own subtree and returns the first match. The parent itself
// is not tested.
SceneObject* findDepthFirst(SceneObject& parent, std::string_view name) {
    for (engine::Transform* c : parent.transform().children()) {
        if (c->object().name() == name) return &c->object();
        if (SceneObject* found = findDepthFirst(c->object(), name)) return found;
    }
    return nullptr;
}

}  // namespace

SceneObject* ParcelHandling::FindOpenBagOfCurrentBike() const {
    BikeEnterExitSystem* bikes = host_.bikeSystem.get();
    SceneObject* bike = bikes ? bikes->GetCurrentBike() : nullptr;
    if (!bike) return nullptr;
    // Direct children go first because the deep search alone could return a bag nested under an
    // earlier child before one that hangs directly on the bike.
    for (engine::Transform* c : bike->transform().children())
        if (c->object().name() == "Bag_Open") return &c->object();
    return findDepthFirst(*bike, "Bag_Open");
}

// Accepts a null record, which goes straight to the search by name. A point set in the record wins
// even while it is inactive.
SceneObject* ParcelHandling::secondDestinationOf(MissionFlowData* flow) const {
    if (flow && flow->secondDestinationPoint) return flow->secondDestinationPoint.get();
    // A record without one: the object the boarding system knows the second destination by,
    // an active one first.
    for (bool inactiveToo : {false, true})
        for (const char* name : names::kSecondDestinationNames)
            if (SceneObject* o = host_.engine().findAnywhere(name, inactiveToo)) return o;
    return nullptr;
}

// Pass true when the opening has already been played. The trigger is then not set again, and the
// second destination is not enabled here, so the caller must see to it.
void ParcelHandling::putParcelInBox(bool bagOpenAnimationPlayed) {
    if (!bagOpenAnimationPlayed) {
        if (SceneObject* bag = host_.engine().findWithTag(tags::kBagPlay)) {
            if (auto* animator = bag->getComponent<engine::Animator>()) {
                animator->setTrigger("OpenBox");
                elog::info("MissionSystem: BagPlay animation triggered on '{}'", bag->name());
                EnableSecondDestination();
            } else {
                elog::warn("MissionSystem: Animator component not found on BagPlay tagged object: {}",
                           bag->name());
            }
        } else {
            elog::warn("MissionSystem: No object with tag 'BagPlay' found");
        }
    }
    // This is the bag object on the current bike, separate from the tagged one above. With an
    // animator it is told to open; without one, showing the object is all that is needed.
    if (SceneObject* open = FindOpenBagOfCurrentBike()) {
        if (auto* animator = open->getComponent<engine::Animator>())
            animator->setTrigger("Open");
        else
            open->setActive(true);
    }
    // Only the first child of each holder is hidden; the holder stays active and can still be
    // found by its tag.
    for (SceneObject* holder : host_.engine().findAllWithTag(tags::kBag))
        if (engine::Transform* first = holder->transform().child(0)) first->object().setActive(false);
    MoveParcelFromHandToBag();
}

// The record may be null here, since the lookup can still find the destination by name.
void ParcelHandling::EnableSecondDestination() {
    MissionFlowData* d = host_.GetCurrentMissionData();
    if (SceneObject* second = secondDestinationOf(d)) {
        second->setActive(true);
        elog::info("Second destination point enabled for mission: {0}", host_.GetCurrentMissionIndex() + 1);
    } else {
        elog::warn("MissionSystem: Second destination point not found for current mission!");
    }
}

void ParcelHandling::MoveParcelFromHandToBag() {
    engine::Transform* player = host_.bikeSystem ? host_.bikeSystem->GetPlayerTransform() : nullptr;
    if (!player) return;
    // The player's own position stands for the hand, which is why the search below allows a
    // distance of 2 units. The first parcel within it is taken, not the nearest.
    const glm::vec3 hand = player->position();
    SceneObject* parcel = nullptr;
    for (SceneObject* p : host_.engine().findAllWithTag(tags::kParcel))
        if (glm::distance(p->transform().position(), hand) < 2.0f) {
            parcel = p;
            break;
        }
    if (!parcel) return;
    SceneObject* bag = host_.engine().findWithTag(tags::kBagPlay);
    // The target is a copy taken now, so the parcel does not follow a bag that moves during the
    // tween. Without a bag the target is the parcel's own place, which leads to the immediate hide
    // below.
    const glm::vec3 to = bag ? bag->transform().position() : parcel->transform().position();
    const glm::vec3 d = parcel->transform().position() - to;
    // Compares the squared distance, so the limit is 0.00001 units. With nothing to travel, the
    // parcel is hidden without a tween.
    if (glm::dot(d, d) < 1e-10f) {
        parcel->setActive(false);
        return;
    }
    // The callback runs later, when the parcel may have been destroyed. The reference then gives
    // null, where a plain pointer would dangle.
    engine::Ref<SceneObject> moving = parcel;
    engine::TweenSystem::of(host_.engine())
        .move(parcel->transform(), to, 0.5f)
        .setEase(engine::Ease::InOutQuad)
        .onComplete([moving] {
            if (SceneObject* o = moving.get()) o->setActive(false);
        });
    elog::info("Moving parcel from hand to bag position: ({:.2f}, {:.2f}, {:.2f})", to.x, to.y, to.z);
}

// Only waits; enabling the second destination is left to the caller. A missing bag or animator
// still costs half a second, so the sequence keeps a pause at this point.
engine::Routine ParcelHandling::WaitForBagOpenAnimationComplete() {
    SceneObject* bag = host_.engine().findWithTag(tags::kBagPlay);
    if (!bag) {
        elog::warn("MissionSystem: No object with tag 'BagPlay' found");
        co_await engine::waitGameTime(0.5);
        co_return;
    }
    engine::Ref<engine::Animator> animator = bag->getComponent<engine::Animator>();
    if (!animator) {
        elog::warn("MissionSystem: BagPlay object '{}' has no Animator", bag->name());
        co_await engine::waitGameTime(0.5);
        co_return;
    }
    // The animator is tested on each call because it can be destroyed while the routine is
    // suspended.
    auto opening = [&] {
        return animator && (animator->isInState("Open") || animator->isInState("OpenBox"));
    };
    // A trigger set just before may not have changed the state yet, so it gets one short grace
    // period. If the state is still another one, the routine ends without further waiting.
    if (!opening()) co_await engine::waitGameTime(0.1);
    if (opening()) {
        // For a state of 2 seconds at normalized time 0.25 this gives 1.5 seconds. A time past 1
        // gives a negative result and no wait.
        const float remaining = animator->currentStateLength() * (1.0f - animator->normalizedTime());
        if (remaining > 0.0f) co_await engine::waitGameTime(remaining);
    }
    elog::info("BagPlay animation completed, enabling second destination");
}

void ParcelHandling::triggerBagOpenBox() {
    SceneObject* bag = host_.engine().findWithTag(tags::kBagPlay);
    auto* animator = bag ? bag->getComponent<engine::Animator>() : nullptr;
    if (animator) {
        animator->setTrigger("OpenBox");
        elog::info("BagPlay animation trigger 'OpenBox' set");
    } else {
        elog::warn("MissionSystem: BagPlay object or its Animator is missing");
    }
}

// The trigger object goes off at once, while the rest follows in the routine. If it is not found,
// the bag is opened all the same.
void ParcelHandling::OpenBagAndEnableBikeEnter() {
    if (SceneObject* trigger = host_.engine().findAnywhere(names::kTriggerEnterBag)) {
        trigger->setActive(false);
        elog::info("MissionSystem: 'TriggerEnter Bag' disabled");
    } else {
        elog::warn("MissionSystem: 'TriggerEnter Bag' not found");
    }
    host_.launch(OpenBagAndEnableBikeEnterRoutine());
}

engine::Routine ParcelHandling::OpenBagAndEnableBikeEnterRoutine() {
    triggerBagOpenBox();
    co_await engine::waitGameTime(2.0);
    // Looked up after the wait, so no plain pointer is held across the two seconds in which
    // objects could be destroyed.
    const auto off = host_.engine().findAllWithTag(tags::kBagOff);
    for (SceneObject* o : off) o->setActive(false);
    elog::info("Disabled {0} BagOff objects", off.size());
    // A player who got on during the wait needs no enter button.
    if (BikeEnterExitSystem* bikes = host_.bikeSystem.get(); bikes && !bikes->IsPlayerOnBike())
        bikes->ForceCheckAndShowEnterButton();
}

// Starts the walk to the customer. The steps do not depend on each other, so a missing hand parcel
// or glow controller does not keep the destinations from changing.
void ParcelHandling::SecondOpenBagAndEnableBikeEnter() {
    SceneObject* hand = host_.engine().findAnywhere(names::kHandParcel);
    if (engine::Transform* first = hand ? hand->transform().child(0) : nullptr) {
        first->object().setActive(true);
        elog::info("HandParcel first child enabled");
    } else {
        elog::warn("MissionSystem: HandParcel is missing or has no children");
    }
    triggerBagOpenBox();
    if (auto* glow = host_.engine().findObjectOfType<GlowController>()) {
        glow->GlowDisableBag();
        elog::info("GlowDisableBag() executed");
    } else {
        elog::warn("MissionSystem: GlowController not found in scene");
    }
    const int number = host_.GetCurrentMissionIndex() + 1;
    if (MissionFlowData* d = host_.GetCurrentMissionData()) {
        // The old destination goes off before the final one comes on, so the two are not left
        // active together. Without a record neither is changed.
        if (SceneObject* second = secondDestinationOf(d)) {
            second->setActive(false);
            elog::info("Second Destination point disabled for mission {0}", number);
        }
        if (d->finalDestinationPoint) {
            d->finalDestinationPoint->setActive(true);
            elog::info(
                "Final Destination point enabled for mission {0} - ONLY enabled in "
                "SecondOpenBagAndEnableBikeEnter",
                number);
        } else {
            elog::warn("MissionSystem: Final Destination point not assigned for mission {0}", number);
        }
    } else {
        elog::warn("MissionSystem: Cannot get current mission data");
    }
    // Done even when the record is missing: from here the player is meant to continue on foot.
    if (BikeEnterExitSystem* bikes = host_.bikeSystem.get()) {
        bikes->BlockEnterButtonUntilMissionComplete();
        bikes->BlockBikeGlowUntilMissionComplete();
        elog::info(
            "MissionSystem: Enter button and bike glow blocked until mission complete or scene reload");
    }
}

// Walks the whole scene because several objects may share the name, while a lookup by name returns
// just one. Objects that are inactive, themselves or through a parent, are passed over and not
// counted.
void ParcelHandling::DisableAllHandParcelFirstChild() {
    int count = 0;
    for (const auto& o : host_.engine().activeScene().objects()) {
        if (o->name() != names::kHandParcel || !o->activeInHierarchy()) continue;
        if (engine::Transform* first = o->transform().child(0)) {
            first->object().setActive(false);
            ++count;
        }
    }
    if (count > 0)
        elog::info("MissionSystem: Disabled the first child of {0} HandParcel objects", count);
    else
        elog::warn("MissionSystem: No HandParcel object with children found");
}

// Leaves the final destination as it is, unlike the unloading step. Without a record it stops
// before the search by name, which EnableSecondDestination() would still try.
void ParcelHandling::DisableSecondDestinationOnly() {
    MissionFlowData* d = host_.GetCurrentMissionData();
    if (!d) {
        elog::warn("MissionSystem: Cannot get current mission data");
        return;
    }
    if (SceneObject* second = secondDestinationOf(d)) {
        second->setActive(false);
        elog::info("Second Destination point disabled for mission {0}", host_.GetCurrentMissionIndex() + 1);
    }
}

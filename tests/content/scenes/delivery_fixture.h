#pragma once
// A delivery in the real play scene, played through its real controls: the order taken, off the
// bike at the giver, the parcel taken and stowed. Scene tests of a mission's middle start here.
#include <functional>
#include <string>

#include "content/scenes/catalogue.h"
#include "engine/character/character_mover.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/contracts/scene_names.h"
#include "game/missions/mission_system.h"
#include "game/progress/jn_hidden_data.h"
#include "test_world.h"
#include "ui_helpers.h"

namespace courier::test {

class DeliveryInPlay : public TestWorld {
  protected:
    using State = MissionState;
    using SceneObject = engine::SceneObject;

    DeliveryInPlay() {
        content::registerScenes(engine, 1);
        ensureUi(engine);
    }

    bool stepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < int(seconds * 60.0); ++i) {
            if (done()) return true;
            stepFrames(1);
        }
        return done();
    }
    bool shown(const std::string& name) {
        SceneObject* o = engine.findAnywhere(name, true);
        return o && o->activeInHierarchy();
    }
    VelmoraBikeController* riddenBike() {
        SceneObject* b = boarding->GetCurrentBike();
        return b ? b->getComponentInChildren<VelmoraBikeController>() : nullptr;
    }
    void placeBike(glm::vec3 p) {
        VelmoraBikeController* bike = riddenBike();
        ASSERT_NE(bike, nullptr);
        bike->bikeReferences.BikeRb->setPosition(p + glm::vec3(0.0f, 0.5f, 0.0f));
        stepSeconds(0.6);  // the controller looks for the bike every half second
    }
    void walkTo(glm::vec3 p) {
        auto* mover = boarding->activePlayer()->getComponent<engine::CharacterMover>();
        ASSERT_NE(mover, nullptr);
        mover->teleport(p, 0.0f);
        stepFrames(2);
    }
    // Order taken and accepted, the start cutscene skipped: riding to the pickup.
    // ... then off the bike at the giver, the parcel asked for. With boardByKey the rider walks up to the
    // parked bike and gets on with the get-on key, as a player does, so the boarding system has offered that
    // bike.
    void acceptTheOrder(bool boardByKey = false) {
        JN_HiddenData::instance.CurrentMission = 0;
        ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
        stepFrames(2);
        boarding = engine.findObjectOfType<BikeEnterExitSystem>();
        mission = MissionSystem::instance.get();
        ASSERT_TRUE(boarding && mission);
        if (boardByKey) {
            walkTo(boarding->bikes[0].dummyBike->transform().position() + glm::vec3(1.0f, 0.0f, 0.0f));
            ASSERT_TRUE(stepUntil([&] { return shown("EnterButtonUI"); }, 1.0));
            typeKey(engine, engine::Key::E);
        } else {
            boarding->EnterBike(0);
        }
        stepFrames(3);
        ASSERT_TRUE(boarding->IsPlayerOnBike());
        ASSERT_TRUE(stepUntil([&] { return shown("OrderButton"); }, 10.0));
        ASSERT_TRUE(pressButton(engine, "OrderButton"));
        ASSERT_TRUE(pressButton(engine, "AcceptButton"));
        ASSERT_TRUE(stepUntil(
            [&] {
                if (shown("SkipCutsceneButton")) pressButton(engine, "SkipCutsceneButton");
                return mission->GetCurrentState() == State::DrivingToPickup;
            },
            40.0));
        flow = mission->GetCurrentMissionData();
        ASSERT_NE(flow, nullptr);
    }
    void takeTheParcel(bool boardByKey = false) {
        acceptTheOrder(boardByKey);
        if (HasFatalFailure()) return;
        placeBike(flow->pickupPoint->transform().position());
        boarding->ExitBike();
        stepFrames(3);
        walkTo(flow->parcelInteract->transform().position());
        ASSERT_TRUE(stepUntil([&] { return shown("TakeParcelButton"); }, 2.0));
        ASSERT_TRUE(pressButton(engine, "TakeParcelButton"));
        ASSERT_TRUE(stepUntil([&] { return mission->GetCurrentState() == State::PickedUpParcel; }, 2.0));
    }
    // Stows the taken parcel on foot at the parked bike, and waits out the bag's opening, after
    // which the get-on control may show.
    void stowOnFoot() {
        SceneObject* stow = engine.findAnywhere(names::kTriggerEnterBag);
        ASSERT_NE(stow, nullptr);
        walkTo(stow->transform().position());
        ASSERT_TRUE(stepUntil([&] { return shown("StowParcelButton"); }, 2.0));
        ASSERT_TRUE(pressButton(engine, "StowParcelButton"));
        ASSERT_TRUE(stepUntil([&] { return mission->GetCurrentState() == State::DrivingToDelivery; }, 6.0));
        stepSeconds(2.5);
    }
    // ... and put into the bag, back on the bike.
    void stowTheParcel() {
        takeTheParcel();
        if (HasFatalFailure()) return;
        stowOnFoot();
        if (HasFatalFailure()) return;
        boarding->EnterBike(0);
        stepFrames(3);
        ASSERT_TRUE(boarding->IsPlayerOnBike());
    }
    BikeEnterExitSystem* boarding = nullptr;
    MissionSystem* mission = nullptr;
    MissionFlowData* flow = nullptr;
};

}  // namespace courier::test

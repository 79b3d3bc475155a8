// The on-foot behaviours on small hand-built scenes: props, hazards, proximity, rider choice,
// body hiding and the carrying pose.
#include <gtest/gtest.h>

#include "content/models/rider.h"
#include "engine/animation/animator.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/boarding/active_player.h"
#include "game/boarding/collision_level_fail.h"
#include "game/boarding/hide_body.h"
#include "game/boarding/hit_and_reset_object.h"
#include "game/boarding/proximity_activator.h"
#include "game/contracts/scene_names.h"
#include "game/level/zv_game_manger.h"
#include "game/missions/activate_ik.h"
#include "game/missions/ik_control.h"
#include "game/progress/jn_hidden_data.h"
#include "test_world.h"

namespace courier::test {
namespace {

using engine::SceneObject;

class OnFoot : public TestWorld {
  protected:
    // The constructor runs before SetUp and before a test builds its scene, so the physics world
    // is already there when the colliders wake.
    OnFoot() { engine.addSystem<engine::PhysicsWorld>(); }

    // A kinematic sphere tagged "Player" that the test moves by hand.
    SceneObject& walker(engine::Scene& s, glm::vec3 at) {
        SceneObject& w = s.create("Walker");
        w.setTag(tags::kPlayer);
        w.transform().setPosition(at);
        // Kinematic, so gravity and contacts do not push it away from where the test puts it.
        w.addComponent<engine::RigidBody>().setKinematic(true);
        w.addComponent<engine::SphereCollider>().setRadius(0.3f);
        return w;
    }
};

TEST_F(OnFoot, AKnockedPropReturnsToItsExactPoseAfterTenPointSevenSecondsOfGameTime) {
    SceneObject* prop = nullptr;
    SceneObject* w = nullptr;
    HitAndResetObject* hit = nullptr;
    engine::BoxCollider* solid = nullptr;
    const glm::vec3 at{2.0f, 0.0f, 0.0f};
    const glm::quat rot = glm::angleAxis(0.4f, glm::vec3(0, 1, 0));
    engine.build([&](engine::Scene& s) {
        prop = &s.create("Cone");
        prop->transform().setPositionAndRotation(at, rot);
        // The prop has two colliders: this trigger senses the walker, and the smaller solid one
        // stays disabled until the hit, when the prop gets a body and needs something to fall
        // with.
        auto& trigger = prop->addComponent<engine::BoxCollider>();
        trigger.setTrigger(true);
        solid = &prop->addComponent<engine::BoxCollider>();
        solid->setSize(glm::vec3(0.3f));
        solid->setEnabled(false);
        hit = &prop->addComponent<HitAndResetObject>();
        w = &walker(s, {-5.0f, 0.0f, 0.0f});
    });
    stepFrames(2);
    w->transform().setPosition(at);
    stepFrames(3);
    ASSERT_TRUE(hit->resetting());
    // The prop is built without a body; the hit adds one, and the last lines check that it is gone
    // again after the reset.
    ASSERT_NE(hit->body(), nullptr);
    EXPECT_TRUE(solid->enabled());
    EXPECT_NEAR(hit->body()->mass(), 0.1f, 1e-6f);
    // Paused, the knock-over waits.
    engine.setTimeScale(0.0f);
    // Twenty seconds is well past the 10.7 s wait, so a timer running on real time would have
    // finished during the pause.
    stepSeconds(20.0);
    EXPECT_TRUE(hit->resetting());
    engine.setTimeScale(1.0f);
    stepSeconds(1.0);
    // The body starts at 0.1 to be knocked away easily and has its full mass of 2 within the first
    // second of game time.
    EXPECT_NEAR(hit->body()->mass(), 2.0f, 1e-6f);
    // A second hit while it lies there changes nothing.
    w->transform().setPosition({-5.0f, 0.0f, 0.0f});
    stepFrames(2);
    // If this touch restarted the wait, it would end near 1.0 + 10.7 = 11.7 s, and the last check,
    // a little after 10.75 s, would still find the prop resetting.
    w->transform().setPosition(at);
    stepFrames(2);
    // Away again, so the prop is not hit anew the moment it stands back up.
    w->transform().setPosition({-5.0f, 0.0f, 0.0f});
    // Game time since the hit is now 1.0 + 9.0 = 10 s plus a few frames, short of 10.7; the next
    // 0.75 s carries it past.
    stepSeconds(9.0);
    EXPECT_TRUE(hit->resetting());
    stepSeconds(0.75);
    EXPECT_FALSE(hit->resetting());
    // Compared exactly, because the saved position must be written back; a prop that merely came
    // to rest nearby would not match.
    EXPECT_EQ(prop->transform().position(), at);
    EXPECT_NEAR(glm::dot(prop->transform().rotation(), rot), 1.0f, 1e-6f);
    // The body and the solid collider are checked one frame after the reset, which leaves time for
    // the body's removal to take effect.
    stepFrames(1);
    EXPECT_EQ(prop->getComponent<engine::RigidBody>(), nullptr);
    EXPECT_FALSE(solid->enabled());
}

TEST_F(OnFoot, AHazardFailsTheLevelOnceAndOnlyWhileItsMissionRuns) {
    SceneObject* root = nullptr;
    SceneObject* w = nullptr;
    CollisionLevelFail* fail = nullptr;
    int fails = 0;
    engine.build([&](engine::Scene& s) {
        s.create("GameManager").addComponent<ZV_GameManger>();
        root = &s.create("Mission3");
        SceneObject& pit = s.create("ConstructionPit", root);
        pit.addComponent<engine::BoxCollider>().setTrigger(true);
        fail = &pit.addComponent<CollisionLevelFail>();
        // Switched off before the scene wakes, so the pit cannot notice the walker that already
        // stands inside it.
        root->setActive(false);
        w = &walker(s, {0.0f, 0.0f, 0.0f});
    });
    stepFrames(2);
    // Subscribed after the first frames, when the manager has woken and set its instance.
    ZV_GameManger::instance->MissionLoseEvent.subscribe([&] { ++fails; });
    stepFrames(3);
    EXPECT_EQ(fails, 0);  // the walker stands where the pit would be, but its mission is off
    root->setActive(true);
    stepFrames(3);
    EXPECT_EQ(fails, 1);
    // Steps out to x = 10 and back three times. The two frames at each end let the physics see the
    // exit and the new entry as separate touches.
    for (int i = 0; i < 3; ++i) {
        w->transform().setPosition({10.0f, 0.0f, 0.0f});
        stepFrames(2);
        w->transform().setPosition({0.0f, 0.0f, 0.0f});
        stepFrames(2);
    }
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(logs.count("failed the level"), 1);
    // Without the single shot every touch asks the level manager (which keeps the first ending).
    fail->triggerOnce = false;
    for (int i = 0; i < 2; ++i) {
        w->transform().setPosition({10.0f, 0.0f, 0.0f});
        stepFrames(2);
        w->transform().setPosition({0.0f, 0.0f, 0.0f});
        stepFrames(2);
    }
    // One line from the single shot and two from these touches make 3, while the lose event stays
    // at 1.
    EXPECT_EQ(logs.count("failed the level"), 3);
    EXPECT_EQ(fails, 1);
}

TEST_F(OnFoot, TheProximityActivatorCountsItsDistanceAsNear) {
    struct Case {
        float distance;
        bool near;
    };
    // The activator's distance is left at its default, so these cases also fix that default at 10,
    // with the limit itself counted as near.
    for (Case c : {Case{9.99f, true}, Case{10.0f, true}, Case{10.01f, false}}) {
        SceneObject* marker = nullptr;
        // Building adds to the running scene, so zones from earlier passes remain. Each one is
        // linked by reference to its own marker and character, so the passes do not disturb each
        // other.
        engine.build([&](engine::Scene& s) {
            marker = &s.create("Marker");
            SceneObject& ch = s.create("Character");
            ch.transform().setPosition({c.distance, 0.0f, 0.0f});
            auto& p = s.create("Zone").addComponent<ProximityActivator>();
            p.objectsToControl.emplace_back(marker);
            p.characters.emplace_back(&ch);
        });
        stepFrames(2);
        // The marker starts active: the far case needs it switched off, and the near cases need it
        // left on.
        EXPECT_EQ(marker->activeSelf(), c.near) << c.distance;
    }
}

TEST_F(OnFoot, ActivePlayerKeepsTheChosenRiderAndFallsBackToTheFirstForAStoredIndexOutsideTheRoster) {
    struct Case {
        int stored;
        int kept;
    };
    for (Case c : {Case{1, 1}, Case{7, 0}, Case{-1, 0}}) {
        // Stored before the scene is built, so the choice is in place when ActivePlayer wakes.
        // With three riders the valid indices are 0 to 2, so 7 and -1 both fall back to 0.
        JN_HiddenData::instance.finalPlayer(c.stored);
        // References that turn empty when their object is destroyed. The check below relies on
        // this, since the riders not chosen are destroyed and not just hidden; raw pointers would
        // dangle.
        std::vector<engine::Ref<SceneObject>> riders;
        engine.build([&](engine::Scene& s) {
            auto& a = s.create("Players").addComponent<ActivePlayer>();
            for (int i = 0; i < 3; ++i) {
                SceneObject& r = s.create("Rider" + std::to_string(i));
                // All riders start inactive, so an active one afterwards proves that ActivePlayer
                // switched it on.
                r.setActive(false);
                riders.emplace_back(&r);
                a.Player.emplace_back(&r);
            }
        });
        stepFrames(2);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(bool(riders[size_t(i)]), i == c.kept) << c.stored;
        ASSERT_TRUE(riders[size_t(c.kept)]);
        EXPECT_TRUE(riders[size_t(c.kept)]->activeSelf());
        // The fallback applies to this scene alone and does not overwrite the stored index.
        EXPECT_EQ(JN_HiddenData::instance.finalPlayer(), c.stored);
    }
}

TEST_F(OnFoot, HidingAndFadingAreUndoneExactlyAndRedoneAFrameAfterReactivation) {
    SceneObject* hider = nullptr;
    engine::MeshRenderer *visor = nullptr, *helmet = nullptr;
    // Both renderers are given this one material, so a fade written to it directly would also
    // change the visor and whatever else uses it.
    engine::MaterialPtr shared = engine::Material::create(engine::Shader::Lit, {0.2f, 0.4f, 0.6f, 1.0f});
    engine.build([&](engine::Scene& s) {
        auto mesh = engine::primitives::box();
        SceneObject& v = s.create("Visor");
        v.setTag(tags::kBodyHide);
        visor = &v.addComponent<engine::MeshRenderer>(mesh, shared);
        SceneObject& h = s.create("Helmet");
        h.setTag(tags::kBodyFade);
        helmet = &h.addComponent<engine::MeshRenderer>(mesh, shared);
        hider = &s.create("CloseCamera");
        hider->addComponent<HideBody>();
    });
    stepFrames(3);
    EXPECT_FALSE(visor->enabled());
    // Held by reference across the switches below, so the restored values are read from the same
    // material instance that was faded.
    engine::Material& faded = *helmet->material();
    EXPECT_EQ(faded.color(), glm::vec4(0.2f, 0.4f, 0.6f, HideBody::kFadeAlpha));
    EXPECT_EQ(faded.renderQueue(), engine::renderQueue::kTransparent);
    EXPECT_TRUE(faded.blended());
    EXPECT_FALSE(faded.depthWrite());
    EXPECT_EQ(shared->color().a, 1.0f);  // the renderer's own instance, not the shared one
    // No frame is stepped before the checks, so the undo must happen during deactivation itself.
    hider->setActive(false);
    EXPECT_TRUE(visor->enabled());
    EXPECT_EQ(faded.color(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(faded.rawRenderQueue(), -1);
    EXPECT_FALSE(faded.blended());
    EXPECT_TRUE(faded.depthWrite());
    hider->setActive(true);
    // Still visible right after reactivation, because hiding waits for a later frame.
    EXPECT_TRUE(visor->enabled());
    stepFrames(2);
    EXPECT_FALSE(visor->enabled());
    EXPECT_NEAR(faded.color().a, HideBody::kFadeAlpha, 1e-6f);
}

TEST_F(OnFoot, TheCarryingPosePinsBothHandsToTheGripsWhileWalkingAndLetsGoWhenOff) {
    SceneObject *figure = nullptr, *right = nullptr, *left = nullptr;
    IKControl* ik = nullptr;
    engine.build([&](engine::Scene& s) {
        SceneObject& rider = s.create("Rider");
        figure = &content::buildRiderFigure(s, &rider, content::riderLooks()[0]);
        right = &s.create("RightGrip", &rider);
        // The grips hang from the rider at hand width, 0.18 m to each side, and not from the
        // animated figure, so the walk's own motion does not carry them.
        right->transform().setLocalPosition({0.18f, 1.08f, 0.30f});
        left = &s.create("LeftGrip", &rider);
        left->transform().setLocalPosition({-0.18f, 1.08f, 0.30f});
        ik = &figure->addComponent<IKControl>();
        ik->rightHandObj = right;
        ik->leftHandObj = left;
    });
    auto* animator = figure->getComponent<engine::Animator>();
    // Walking swings the arms, so the hands stay on the grips only if the pose is applied over the
    // animation on each frame. A figure standing still would be a weaker test.
    animator->setFloat("Speed", content::kRiderWalkSpeed);
    auto hand = [&](engine::HumanBone b) { return animator->getBoneTransform(b)->position(); };
    stepFrames(2);
    const glm::vec3 restRight = hand(engine::HumanBone::RightHand);
    ik->IKActive(true);
    // The distance is checked after every frame, because an average or a final check would miss a
    // hand that slips for part of the stride.
    for (int i = 0; i < 90; ++i) {
        stepFrames(1);
        ASSERT_LT(glm::distance(hand(engine::HumanBone::RightHand), right->transform().position()), 0.01f)
            << i;
        ASSERT_LT(glm::distance(hand(engine::HumanBone::LeftHand), left->transform().position()), 0.01f) << i;
    }
    EXPECT_TRUE(animator->isInState("Walk"));
    ik->IKActive(false);
    stepFrames(1);
    // The feet are included because switching the pose off must leave no goal holding a limb.
    for (engine::IKGoal g : {engine::IKGoal::LeftHand, engine::IKGoal::RightHand, engine::IKGoal::LeftFoot,
                             engine::IKGoal::RightFoot}) {
        EXPECT_EQ(animator->getIKPositionWeight(g), 0.0f);
        EXPECT_EQ(animator->getIKRotationWeight(g), 0.0f);
    }
    // With the weights at zero the walk moves the hand again, and more than 10 cm from the grip
    // shows that it has really let go.
    EXPECT_GT(glm::distance(hand(engine::HumanBone::RightHand), right->transform().position()), 0.1f);
    (void)restRight;
}

TEST_F(OnFoot, TheHandOverSwitchesTheCarryingPoseOnTwoSecondsOfGameTimeAfterActivation) {
    SceneObject *handOver = nullptr, *parcel = nullptr;
    IKControl* ik = nullptr;
    engine.build([&](engine::Scene& s) {
        // The figure, the parcel holder and the hand-over are not linked to each other here, so
        // ActivateIK_ has to find the others in the scene by itself.
        ik = &s.create("Figure").addComponent<IKControl>();
        SceneObject& holder = s.create(names::kHandParcle);
        parcel = &s.create("CarriedParcel", &holder);
        parcel->setActive(false);
        handOver = &s.create("ParcelHandOver");
        handOver->addComponent<ActivateIK_>();
        handOver->setActive(false);
    });
    handOver->setActive(true);
    // Paused for a long while: the two seconds do not pass.
    engine.time().timeScale = 0.0f;
    stepSeconds(5.0);
    EXPECT_FALSE(ik->ikActive);
    EXPECT_FALSE(parcel->activeSelf());
    engine.time().timeScale = 1.0f;
    // Game time reaches 1.9 s here and 1.9 + 0.15 = 2.05 s after the next step, which brackets the
    // two-second mark closely.
    stepSeconds(1.9);
    EXPECT_FALSE(ik->ikActive);
    stepSeconds(0.15);
    EXPECT_TRUE(ik->ikActive);
    EXPECT_TRUE(parcel->activeSelf());
}

}  // namespace
}  // namespace courier::test

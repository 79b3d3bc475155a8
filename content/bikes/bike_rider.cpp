/*
 * Seats a rider on a bike and prepares what replaces bike and rider after a crash. The seated
 * rider works with two sets of transforms: fixed pose markers on the bike model, and movable
 * handles under the figure that the rig constraints follow. The animation controller receives both
 * sets last, once the figure, its bones and the constraints exist. The crash half only registers
 * builder functions with the engine; each spawn then builds a fresh ragdoll or wreck. Both halves
 * get their figure from buildRiderFigure, so they depend on the same bones being present.
 */
#include "content/bikes/bike_rider.h"

#include "content/city/city_layers.h"
#include "content/models/bike_model.h"
#include "content/models/rider.h"
#include "engine/animation/animator.h"
#include "engine/animation/multi_aim_constraint.h"
#include "engine/animation/multi_parent_constraint.h"
#include "engine/animation/multi_rotation_constraint.h"
#include "engine/animation/rig.h"
#include "engine/animation/rig_builder.h"
#include "engine/animation/two_bone_ik_constraint.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "game/bike/biker_animation_controller.h"
#include "game/bike/ragdoll_activator.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/contracts/scene_names.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace courier::content {

namespace {

namespace m = engine::math;
using engine::HumanBone;
using engine::SceneObject;

// Makes an empty marker object under `parent` and returns it, so callers can keep its transform.
// `pitch` is in degrees about the X axis; at zero the rotation is left as created.
SceneObject& point(SceneObject& parent, const char* name, const glm::vec3& local, float pitch = 0.0f) {
    SceneObject& o = parent.scene().create(name, &parent);
    o.transform().setLocalPosition(local);
    if (pitch != 0.0f) o.transform().setLocalRotation(m::angleAxis(pitch, m::worldRight()));
    return o;
}

// Callers dereference the result straight away, so the figure's animator must know each bone asked
// for here.
engine::Transform* bone(engine::Animator& a, HumanBone b) {
    return a.getBoneTransform(b);
}

// A camera close behind the helmet hides the head and sees through the shoulders and arms.
void tagForCloseCameras(engine::Transform& t) {
    // Matched by exact object name against the parts of the rider figure. A part renamed there
    // silently loses its tag unless these lists follow.
    static constexpr std::string_view kHidden[] = {"Face", "Helmet", "Visor"};
    static constexpr std::string_view kFaded[] = {"Belly",  "Torso",        "Shoulders",
                                                  "Stripe", "UpperArmPart", "LowerArmPart"};
    const std::string& name = t.object().name();
    if (std::find(std::begin(kHidden), std::end(kHidden), name) != std::end(kHidden))
        t.object().setTag(tags::kBodyHide);
    else if (std::find(std::begin(kFaded), std::end(kFaded), name) != std::end(kFaded))
        t.object().setTag(tags::kBodyFade);
    // The walk goes on below tagged and untagged objects alike, because the named parts may hang
    // anywhere in the bone hierarchy.
    for (engine::Transform* c : t.children()) tagForCloseCameras(*c);
}

}  // namespace

// The order matters: the pose markers come first because the hip and foot handles start from the
// idle ones, then the figure, whose bones the constraints need, and last the controller that links
// them. Everything created hangs from `lean` or `steering`, so the rider pitches and rolls with
// the bike.
BikeRider buildBikeRider(SceneObject& lean, engine::Transform& steering, const BikeModelDimensions& d,
                         const RiderLook& look, VelmoraBikeController& bike) {
    engine::Scene& s = lean.scene();
    BikeRider out;
    // The model's origin lies midway between the axles, so this is the front axle's z. A wheelbase
    // of 1.4 gives 0.7 and puts the grips at z = 0.55.
    const float zf = d.wheelbase * 0.5f;

    // Pose targets on the model, in the lean pivot's frame (+Z forward, ground at y = 0).
    SceneObject& poses = s.create("BikerAnimationTargets", &lean);
    // Keeps the markers findable from the model; the same references are handed to the controller
    // at the end.
    auto& held = poses.addComponent<BikerAnimationTargets>();
    // The hips slide forward and tip as speed rises: z goes -0.26, -0.22, -0.16 while the pitch
    // goes 0, 4, 10 degrees. In the air they rise 0.09 above idle, as if standing on the pegs, and
    // in reverse they shift back.
    held.hipIdleTarget = &point(poses, "hipIdleTarget", {0.0f, 0.97f, -0.26f}).transform();
    held.hipNormalSpeedTarget =
        &point(poses, "hipNormalSpeedTarget", {0.0f, 0.97f, -0.22f}, 4.0f).transform();
    held.hipHighSpeedTarget = &point(poses, "hipHighSpeedTarget", {0.0f, 0.95f, -0.16f}, 10.0f).transform();
    held.hipInAirTarget = &point(poses, "hipInAirTarget", {0.0f, 1.06f, -0.2f}, 6.0f).transform();
    held.hipReverseTarget = &point(poses, "hipReverseTarget", {0.0f, 0.97f, -0.3f}).transform();
    // The spine markers differ only in pitch, since they feed rotation constraints: 6 degrees in
    // reverse, 14 at idle, 24 at normal speed and 38 at high speed. Their position stays at the
    // origin.
    held.spineIdleTarget = &point(poses, "spineIdleTarget", {}, 14.0f).transform();
    held.spineNormalSpeedTarget = &point(poses, "spineNormalSpeedTarget", {}, 24.0f).transform();
    held.spineHighSpeedTarget = &point(poses, "spineHighSpeedTarget", {}, 38.0f).transform();
    held.spineReverseTarget = &point(poses, "spineReverseTarget", {}, 6.0f).transform();
    // At idle and in reverse the feet are wide and low, 0.1 above the ground; in motion they tuck
    // in to x = 0.19 and lift to 0.34. Left and right mirror each other in x, so change them in
    // pairs.
    held.leftlegIdleTarget = &point(poses, "leftlegIdleTarget", {-0.36f, 0.1f, -0.05f}).transform();
    held.leftlegInMotionTarget = &point(poses, "leftlegInMotionTarget", {-0.19f, 0.34f, -0.08f}).transform();
    held.leftlegReverseTarget = &point(poses, "leftlegReverseTarget", {-0.38f, 0.1f, 0.05f}).transform();
    held.rightlegIdleTarget = &point(poses, "rightlegIdleTarget", {0.36f, 0.1f, -0.05f}).transform();
    held.rightlegInMotionTarget = &point(poses, "rightlegInMotionTarget", {0.19f, 0.34f, -0.08f}).transform();
    held.rightlegReverseTarget = &point(poses, "rightlegReverseTarget", {0.38f, 0.1f, 0.05f}).transform();
    // The grips turn with the bars.
    const glm::vec3 steer = steering.localPosition();
    SceneObject& bars = steering.object();
    // Grip positions are written in the lean pivot's frame, and subtracting `steer` makes them
    // local to the bars. With the bars at (0, 0.9, 0.5) and zf = 0.7, the left grip (-0.31, 1.12,
    // 0.55) becomes (-0.31, 0.22, 0.05). Only the origin is shifted, so this relies on the bars'
    // frame being unrotated against the pivot's while building.
    held.leftHandTarget =
        &point(bars, "leftHandTarget", glm::vec3(-0.31f, 1.12f, zf - 0.15f) - steer).transform();
    held.rightHandTarget =
        &point(bars, "rightHandTarget", glm::vec3(0.31f, 1.12f, zf - 0.15f) - steer).transform();
    held.leftHandReverseTarget =
        &point(bars, "leftHandReverseTarget", glm::vec3(-0.31f, 1.13f, zf - 0.17f) - steer).transform();
    held.rightHandReverseTarget =
        &point(bars, "rightHandReverseTarget", glm::vec3(0.31f, 1.13f, zf - 0.17f) - steer).transform();

    // The figure and its rig targets.
    SceneObject& figure = buildRiderFigure(s, &lean, look);
    tagForCloseCameras(figure.transform());
    engine::Animator& animator = *figure.getComponent<engine::Animator>();
    animator.setBool("Seated", true);
    SceneObject& targets = s.create("RigTargets", &figure);
    // From here on come the movable handles. The idle marker's coordinates are copied without
    // conversion, which relies on the figure sharing the lean pivot's origin.
    SceneObject& hipT = point(targets, "hipTarget", held.hipIdleTarget->localPosition());
    SceneObject& spineRootT = point(targets, "spineRootTarget", {0.0f, 1.05f, -0.2f});
    SceneObject& spineTipT = point(targets, "spineTipTarget", {0.0f, 1.3f, -0.1f});
    SceneObject& rightLegT = point(targets, "rightLegTarget", held.rightlegIdleTarget->localPosition());
    // Hints steer which way a limb bends. The knee hints lie well in front of the hips and feet,
    // so the knees point forward; the elbow hints lie at x = 0.4, wider than the grips at 0.31, so
    // the elbows point outwards.
    SceneObject& rightLegH = point(targets, "rightLegHint", {0.24f, 0.75f, 0.5f});
    SceneObject& leftLegT = point(targets, "leftLegTarget", held.leftlegIdleTarget->localPosition());
    SceneObject& leftLegH = point(targets, "leftLegHint", {-0.24f, 0.75f, 0.5f});
    // The same point as the grip marker, but with no `steer` subtracted, because this handle hangs
    // from the figure and not from the bars. It does not turn with the bars by itself; the
    // controller has to bring it along.
    SceneObject& rightHandT = point(targets, "rightHandTarget", {0.31f, 1.12f, zf - 0.15f});
    SceneObject& rightHandH = point(targets, "rightHandHint", {0.4f, 1.1f, 0.0f});
    SceneObject& leftHandT = point(targets, "leftHandTarget", {-0.31f, 1.12f, zf - 0.15f});
    SceneObject& leftHandH = point(targets, "leftHandHint", {-0.4f, 1.1f, 0.0f});
    // Straight ahead at about head height and 8 units away, so the head starts out looking down
    // the road.
    SceneObject& lookAt = point(targets, "headLookAtTarget", {0.0f, 1.4f, 8.0f});

    SceneObject& rigObject = s.create("BikerRig", &figure);
    rigObject.addComponent<engine::Rig>();
    // Gives each constraint an object of its own under the Rig.
    auto node = [&](const char* name) -> SceneObject& { return s.create(name, &rigObject); };
    auto& hip = node("hipRig").addComponent<engine::MultiParentConstraint>();
    hip.constrainedObject = &bone(animator, HumanBone::Hips)->object();
    hip.sources = {engine::WeightedTransform(&hipT.transform())};
    // Turns one bone after one handle. It returns a reference because the component's address is
    // stored in the rig references below.
    auto rotation = [&](const char* name, HumanBone b,
                        SceneObject& target) -> engine::MultiRotationConstraint& {
        auto& c = node(name).addComponent<engine::MultiRotationConstraint>();
        c.constrainedObject = &bone(animator, b)->object();
        c.sources = {engine::WeightedTransform(&target.transform())};
        return c;
    };
    auto& spineRoot = rotation("spineRootRig", HumanBone::Spine, spineRootT);
    auto& spineTip = rotation("spineTipRig", HumanBone::UpperChest, spineTipT);
    // `a`, `b` and `c` must be given from the body outwards, such as upper leg, lower leg, foot:
    // they become the root, middle and tip of the chain.
    auto limb = [&](const char* name, HumanBone a, HumanBone b, HumanBone c, SceneObject& target,
                    SceneObject& hint) -> engine::TwoBoneIKConstraint& {
        auto& k = node(name).addComponent<engine::TwoBoneIKConstraint>();
        k.root = &bone(animator, a)->object();
        k.mid = &bone(animator, b)->object();
        k.tip = &bone(animator, c)->object();
        k.target = &target;
        k.hint = &hint;
        k.targetRotationWeight = 0.0f;  // hands and feet keep the limb's own turn
        return k;
    };
    auto& rightLeg = limb("RightLegRig", HumanBone::RightUpperLeg, HumanBone::RightLowerLeg,
                          HumanBone::RightFoot, rightLegT, rightLegH);
    auto& leftLeg = limb("LeftLegRig", HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot,
                         leftLegT, leftLegH);
    auto& rightHand = limb("RightHandRig", HumanBone::RightUpperArm, HumanBone::RightLowerArm,
                           HumanBone::RightHand, rightHandT, rightHandH);
    auto& leftHand = limb("LeftHandRig", HumanBone::LeftUpperArm, HumanBone::LeftLowerArm,
                          HumanBone::LeftHand, leftHandT, leftHandH);
    auto& head = node("headRig").addComponent<engine::MultiAimConstraint>();
    head.constrainedObject = &bone(animator, HumanBone::Head)->object();
    head.sources = {engine::WeightedTransform(&lookAt.transform())};
    // Limits how far the head may turn towards its target, so a handle moved far to the side
    // cannot twist the neck right round.
    head.maxAngle = 50.0f;
    // Added when the Rig and its eight constraints already have their bones and sources.
    figure.addComponent<engine::RigBuilder>();

    // Collects the constraints and their handles in one place on the figure. The elbow hints are
    // recorded only here; the controller is not given them.
    auto& refs = figure.addComponent<BikerRigReferences>();
    refs.hipRig = &hip;
    refs.spineRootRig = &spineRoot;
    refs.spineTipRig = &spineTip;
    refs.RightLegRig = &rightLeg;
    refs.LeftLegRig = &leftLeg;
    refs.RightHandRig = &rightHand;
    refs.LeftHandRig = &leftHand;
    refs.headRig = &head;
    refs.hipTarget = &hipT.transform();
    refs.spineRootTarget = &spineRootT.transform();
    refs.spineTipTarget = &spineTipT.transform();
    refs.rightLegTarget = &rightLegT.transform();
    refs.rightLegHint = &rightLegH.transform();
    refs.leftLegTarget = &leftLegT.transform();
    refs.leftLegHint = &leftLegH.transform();
    refs.rightHandTarget = &rightHandT.transform();
    refs.rightHandHint = &rightHandH.transform();
    refs.leftHandTarget = &leftHandT.transform();
    refs.leftHandHint = &leftHandH.transform();
    refs.headLookAtTarget = &lookAt.transform();

    // Fields ending in `_rig` are the handles under the figure, which the controller moves; the
    // others are the markers it reads. Swapping the two would move the markers and leave the
    // constraints with nothing to follow.
    auto& c = figure.addComponent<BikerAnimationController>();
    c.bikeController = &bike;
    c.hipTarget_rig = &hipT.transform();
    c.spineRootTarget_rig = &spineRootT.transform();
    c.spineTipTarget_rig = &spineTipT.transform();
    c.rightLegTarget_rig = &rightLegT.transform();
    c.rightLegHint_rig = &rightLegH.transform();
    c.leftLegTarget_rig = &leftLegT.transform();
    c.leftLegHint_rig = &leftLegH.transform();
    c.rightHandTarget_rig = &rightHandT.transform();
    c.leftHandTarget_rig = &leftHandT.transform();
    c.headLookAtTarget_rig = &lookAt.transform();
    // These refer to the marker objects themselves, so moving a marker on the model changes the
    // pose. A new pose needs both a marker above and an assignment here.
    c.hipIdleTarget = held.hipIdleTarget;
    c.hipNormalSpeedTarget = held.hipNormalSpeedTarget;
    c.hipHighSpeedTarget = held.hipHighSpeedTarget;
    c.hipInAirTarget = held.hipInAirTarget;
    c.hipReverseTarget = held.hipReverseTarget;
    c.spineIdleTarget = held.spineIdleTarget;
    c.spineNormalSpeedTarget = held.spineNormalSpeedTarget;
    c.spineHighSpeedTarget = held.spineHighSpeedTarget;
    c.spineReverseTarget = held.spineReverseTarget;
    c.leftlegIdleTarget = held.leftlegIdleTarget;
    c.leftlegInMotionTarget = held.leftlegInMotionTarget;
    c.leftlegReverseTarget = held.leftlegReverseTarget;
    c.rightlegIdleTarget = held.rightlegIdleTarget;
    c.rightlegInMotionTarget = held.rightlegInMotionTarget;
    c.rightlegReverseTarget = held.rightlegReverseTarget;
    c.leftHandTarget = held.leftHandTarget;
    c.rightHandTarget = held.rightHandTarget;
    c.leftHandReverseTarget = held.leftHandReverseTarget;
    c.rightHandReverseTarget = held.rightHandReverseTarget;

    // Plain pointers to objects that live in the scene; the caller does not own them.
    out.figure = &figure;
    out.animator = &animator;
    out.pose = &c;
    return out;
}

namespace {

// Sets the layer on `o` and everything under it at the time of the call, so it has to run after
// the last child is added.
void setLayerBelow(SceneObject& o, int layer) {
    o.setLayer(layer);
    for (engine::Transform* t : o.transform().children()) setLayerBelow(t->object(), layer);
}

// One limb body on a bone: mass, a collider on a child placed along the bone, a joint to `parent`.
engine::RigidBody& limbBody(engine::Transform& b, float mass, engine::RigidBody* parent) {
    // The collider comes from the caller through shapeOn, since its shape differs from limb to
    // limb.
    SceneObject& o = b.object();
    auto& rb = o.addComponent<engine::RigidBody>();
    rb.setMass(mass);
    rb.setDrag(0.1f);
    rb.setAngularDrag(0.5f);
    // A null parent marks the root of the body chain, the hips, which stays free of any joint.
    if (parent) {
        auto& j = o.addComponent<engine::Joint>();
        j.setType(engine::Joint::Type::Ball);
        j.setConnectedBody(parent);
        // Points down the bone, the direction in which the arm and leg capsules extend. The same
        // axis and limits apply to every joint of the ragdoll.
        j.setAxis({0.0f, -1.0f, 0.0f});
        j.setBallLimits(70.0f, 25.0f);
    }
    return rb;
}

// Adds a collider of type C and returns it as that type, so the caller can go on to set the size,
// radius or height that only that shape has.
template <class C>
C& shapeOn(engine::Transform& b, const glm::vec3& centre) {
    auto& c = b.object().addComponent<C>();
    c.setCenter(centre);
    c.setFriction(0.8f);
    return c;
}

// Builds the figure under a plain root, then gives its bones fifteen bodies and fourteen joints.
// Bodies are made from the hips outwards because each joint needs its parent body to exist
// already. The masses add up to 63: 30 for hips, chest and head, 24 for the legs and 9 for the
// arms.
SceneObject& ragdoll(engine::Scene& s, const RiderLook& look) {
    SceneObject& root = s.create("RiderRagdoll");
    SceneObject& figure = buildRiderFigure(s, &root, look);
    auto& a = *figure.getComponent<engine::Animator>();
    a.setEnabled(false);  // only for bone lookup: physics poses the body now
    auto B = [&](HumanBone h) -> engine::Transform& { return *a.getBoneTransform(h); };
    auto& ref = root.addComponent<RagdollReference>();
    ref.hips = &limbBody(B(HumanBone::Hips), 12.0f, nullptr);
    shapeOn<engine::BoxCollider>(B(HumanBone::Hips), {0, 0, 0}).setSize({0.32f, 0.2f, 0.22f});
    ref.chest = &limbBody(B(HumanBone::Chest), 14.0f, ref.hips.get());
    // The chest box is raised because the torso extends upwards from its bone: centred at 0.14 and
    // 0.36 tall, it reaches from -0.04 to 0.32.
    shapeOn<engine::BoxCollider>(B(HumanBone::Chest), {0, 0.14f, 0}).setSize({0.38f, 0.36f, 0.22f});
    ref.head = &limbBody(B(HumanBone::Head), 4.0f, ref.chest.get());
    shapeOn<engine::SphereCollider>(B(HumanBone::Head), {0, 0.11f, 0}).setRadius(0.13f);
    // Limbs hang along the bone's negative Y, so the centre goes half the length down: an upper
    // leg of 0.44 is centred at -0.22. The returned body is stored and serves as the parent of the
    // next limb.
    auto capsule = [&](HumanBone h, float mass, engine::RigidBody* parent, float radius, float length) {
        engine::RigidBody& rb = limbBody(B(h), mass, parent);
        auto& c = shapeOn<engine::CapsuleCollider>(B(h), {0, -length * 0.5f, 0});
        c.setRadius(radius);
        c.setHeight(length);
        return &rb;
    };
    ref.leftUpperLeg = capsule(HumanBone::LeftUpperLeg, 7.0f, ref.hips.get(), 0.075f, 0.44f);
    ref.leftLowerLeg = capsule(HumanBone::LeftLowerLeg, 4.0f, ref.leftUpperLeg.get(), 0.06f, 0.42f);
    ref.leftFoot = capsule(HumanBone::LeftFoot, 1.0f, ref.leftLowerLeg.get(), 0.05f, 0.12f);
    ref.rightUpperLeg = capsule(HumanBone::RightUpperLeg, 7.0f, ref.hips.get(), 0.075f, 0.44f);
    ref.rightLowerLeg = capsule(HumanBone::RightLowerLeg, 4.0f, ref.rightUpperLeg.get(), 0.06f, 0.42f);
    ref.rightFoot = capsule(HumanBone::RightFoot, 1.0f, ref.rightLowerLeg.get(), 0.05f, 0.12f);
    ref.leftUpperArm = capsule(HumanBone::LeftUpperArm, 2.5f, ref.chest.get(), 0.05f, 0.3f);
    ref.leftLowerArm = capsule(HumanBone::LeftLowerArm, 1.5f, ref.leftUpperArm.get(), 0.045f, 0.26f);
    ref.leftHand = capsule(HumanBone::LeftHand, 0.5f, ref.leftLowerArm.get(), 0.04f, 0.1f);
    ref.rightUpperArm = capsule(HumanBone::RightUpperArm, 2.5f, ref.chest.get(), 0.05f, 0.3f);
    ref.rightLowerArm = capsule(HumanBone::RightLowerArm, 1.5f, ref.rightUpperArm.get(), 0.045f, 0.26f);
    ref.rightHand = capsule(HumanBone::RightHand, 0.5f, ref.rightLowerArm.get(), 0.04f, 0.1f);
    // Done last so that the bones, their colliders and the visible parts all change layer
    // together.
    setLayerBelow(root, layers::kProp);
    return root;
}

// The wreck is one rigid body with one box; the model below it is only for show. The box spans
// heights 0.15 to 0.95 and 0.95 to either side lengthwise.
SceneObject& crashedBike(engine::Scene& s, const glm::vec3& paint) {
    SceneObject& root = s.create("CrashedBike");
    auto& rb = root.addComponent<engine::RigidBody>();
    rb.setMass(150.0f);
    rb.setDrag(0.2f);
    rb.setAngularDrag(0.4f);
    auto& box = root.addComponent<engine::BoxCollider>();
    box.setCenter({0.0f, 0.55f, 0.0f});
    box.setSize({0.36f, 0.8f, 1.9f});
    box.setFriction(0.7f);
    SceneObject& lean = s.create("Model", &root);
    // Uses the default dimensions, so sizes set in a bike's own tuning do not reach the wreck.
    BikeModelParts parts = buildBikeModel(lean, BikeModelDimensions{});
    paintBikeModel(lean, paint);
    // The model may come with a rider of its own; it is hidden because the ragdoll stands in for
    // the rider after a crash.
    if (parts.rider) parts.rider->setActive(false);
    setLayerBelow(root, layers::kProp);
    return root;
}

}  // namespace

CrashTemplates registerCrashTemplates(engine::Engine& engine, const std::string& bikeName,
                                      const glm::vec3& paint, const RiderLook& look) {
    // A bike named "Red" gets "CrashedBike_Red". The ragdoll's name depends on the look alone, so
    // bikes with the same rider share one, while two bikes sharing a name but not a paint would
    // compete for the same entry.
    CrashTemplates t{"CrashedBike_" + bikeName, "RiderRagdoll_" + look.name};
    // Paint and look are captured by copy because the builders run later, at spawn time, when the
    // caller's arguments may be gone.
    engine.addTemplate(t.bike, [paint](engine::Scene& s) -> SceneObject& { return crashedBike(s, paint); });
    engine.addTemplate(t.ragdoll, [look](engine::Scene& s) -> SceneObject& { return ragdoll(s, look); });
    return t;
}

}  // namespace courier::content

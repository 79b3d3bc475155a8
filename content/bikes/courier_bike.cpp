#include "content/bikes/courier_bike.h"

#include "content/bikes/bike_effects.h"
#include "content/bikes/bike_rider.h"
#include "content/bikes/bike_sounds.h"
#include "content/models/rider.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/storage/settings_store.h"
#include "game/bike/bike_crash_detector.h"
#include "game/bike/bike_fuel_system.h"
#include "game/bike/bike_input_provider.h"
#include "game/bike/biker_animation_controller.h"
#include "game/bike/camera_controller.h"
#include "game/bike/nitro_system.h"
#include "game/bike/ragdoll_activator.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/bike/wheelie_cooldown_system.h"
#include "game/boarding/hide_body.h"
#include "game/contracts/scene_names.h"
#include "game/controls/control_bindings.h"

namespace courier::content {

namespace m = engine::math;

CourierBikeTuning::CourierBikeTuning() {
    geometry.FrontWheelRadius = model.wheelRadius;
    geometry.RearWheelRadius = model.wheelRadius;
    geometry.FrontWheelWidth = model.wheelWidth;
    geometry.RearWheelWidth = model.wheelWidth;
    geometry.FrontWheelAngle = 15.0f;
    geometry.RearWheelAngle = 0.0f;

    // Sits at a quarter compression (9.81 = 50 x 0.245 x 0.8), about 1.2 Hz with the damper a
    // little under critical: soft enough to soak up kerbs, firm enough not to wallow.
    suspension.SpringForce = 50.0f;
    suspension.DamperForce = 9.0f;
    suspension.groundStickFactor = 0.2f;
    suspension.MaxCompression = 0.5f;
    // The mounts sit where that compression puts the ground at y = 0 of the lean pivot.
    model.mountHeight = 0.167f;

    settings.drivableLayerMask = layers::kDriveSurface;  // the bike's own body is never seen
    settings.maxSpeed = 28.0f;                           // about 100 km/h
    settings.reverseMaxSpeed = 3.0f;
    settings.acceleration = 8.0f;
    settings.reverseAcceleration = 4.0f;
    // About 0.9 g from the top speed (the body's drag adds a little at speed).
    settings.deceleration = 8.3f;
    settings.handBrakeDeceleration = 10.0f;
    settings.maxTurnAngle = 22.0f;
    // With keys the turn eases in over a third of a second, while the lean answers within a
    // few frames: the bike rolls into a corner first and turns as it leans.
    settings.useLerpTurning = true;
    settings.turnLerpSpeed = 3.0f;
    settings.steeringAnimationSpeed = 6.0f;
    // The lean limit: 42 degrees balances 0.9 g, the most the steering asks of the tyres.
    settings.maxLeanAngle = 42.0f;
    settings.leaningAnimationSpeed = 15.0f;
    settings.frictionCoefficient = 0.5f;
    settings.rollingResistance = 1.0f;
    settings.gravity = 9.81f;
    settings.maxWheelieAngle = 30.0f;
    settings.alignRotatorSpeed_Ground = 10.0f;
    settings.alignRotatorSpeed_Air = 3.0f;

    // Steering tightens with speed so the bike stays rideable; from about 10 m/s the lock is held
    // to what corners at 0.9 g (tan of the angle = 0.9 g x wheelbase / v squared).
    curves.SteeringCurve =
        engine::math::Curve{{0.0f, 1.0f},   {0.25f, 0.35f},   {0.35f, 0.322f}, {0.4f, 0.247f},
                            {0.5f, 0.158f}, {0.65f, 0.0937f}, {0.8f, 0.0619f}, {1.0f, 0.0396f}};
    // The lean that balances that corner with a key held, atan(lateral / g), as a share of the
    // limit: it grows with speed and holds the limit from about 10 m/s. At a standstill a held key
    // still tips the bike a little, so the key is seen to work.
    curves.LeanCurve =
        engine::math::Curve{{0.0f, 0.06f},   {0.05f, 0.09f}, {0.1f, 0.244f}, {0.15f, 0.399f}, {0.2f, 0.5f},
                            {0.25f, 0.632f}, {0.3f, 0.824f}, {0.35f, 1.0f},  {1.0f, 1.0f}};
}

const CourierBikeTuning& courierBikeTuning() {
    static const CourierBikeTuning tuning;
    return tuning;
}

namespace {

engine::AudioSource& sound(engine::SceneObject& root, const char* name, engine::AudioClipPtr clip, bool loop,
                           float volume, bool playOnAwake) {
    engine::SceneObject& o = root.scene().create(name, &root);
    auto& s = o.addComponent<engine::AudioSource>();
    s.setClip(std::move(clip));
    s.setLoop(loop);
    s.setVolume(volume);
    s.playOnAwake = playOnAwake;
    return s;
}

engine::VirtualCamera& rigCamera(engine::SceneObject& rig, const char* name, engine::Transform& follow,
                                 engine::Transform& lookAt, const glm::vec3& offset, float damping,
                                 bool noise, bool collides = true) {
    engine::SceneObject& o = rig.scene().create(name, &rig);
    auto& cam = o.addComponent<engine::VirtualCamera>();
    cam.setFollow(&follow);
    cam.setLookAt(&lookAt);
    auto& stage = cam.addFollowStage();
    stage.followOffset = offset;
    stage.positionDamping = damping;
    cam.rotationDamping = 0.05f;
    if (collides) {
        // Buildings and props between the rider and the camera bring it in front of them; the
        // sweep starts at the rider's chest, above kerbs and low walls the bike rides past.
        auto& c = cam.addCollision();
        c.mask = engine::layerBit(layers::kBuilding) | engine::layerBit(layers::kProp);
        c.radius = 0.3f;
        c.pivotOffset = {0.0f, 1.0f, 0.0f};
    }
    if (noise) {
        auto& n = cam.addNoise();
        n.amplitudeGain = 0.0f;
        n.frequencyGain = 0.0f;
        n.positionAmplitude = {0.04f, 0.04f, 0.0f};
        n.rotationAmplitude = {0.6f, 0.6f, 0.3f};
        n.frequency = 6.0f;
    }
    return cam;
}

}  // namespace

CourierBike buildCourierBike(engine::Scene& scene, const glm::vec3& ground, float headingDegrees,
                             const CourierBikeOptions& options) {
    const CourierBikeTuning& t = options.tuning ? *options.tuning : courierBikeTuning();
    CourierBike bike;

    engine::SceneObject& root = scene.create(options.name);
    root.setLayer(layers::kBike);
    root.transform().setPosition(ground + glm::vec3(0.0f, t.restHeight, 0.0f));
    bike.root = &root;

    auto& body = root.addComponent<engine::RigidBody>();
    body.setMass(t.mass);
    body.setDrag(t.drag);
    body.setAngularDrag(0.0f);
    body.setConstraints(engine::Freeze::Rotation);
    body.setInterpolation(engine::Interpolation::Interpolate);
    body.setCollisionDetection(engine::CollisionDetection::Continuous);
    body.setSleepThresholds(0.0f, 0.0f);  // the springs keep it moving in tiny ways; never sleep
    bike.body = &body;
    auto& capsule = root.addComponent<engine::CapsuleCollider>();
    capsule.setRadius(t.capsuleRadius);
    capsule.setHeight(t.capsuleHeight);
    capsule.setFriction(t.colliderFriction);

    // Rotator (heading) > WheelieTransform (pitch about the rear contact) > LeanTransform (roll
    // about the ground line) > the model.
    const float zRear = -t.model.wheelbase * 0.5f;
    engine::SceneObject& rotator = scene.create(names::kRotator, &root);
    rotator.transform().setLocalRotation(m::angleAxis(headingDegrees, m::worldUp()));
    engine::SceneObject& wheelie = scene.create("WheelieTransform", &rotator);
    wheelie.transform().setLocalPosition({0.0f, -t.restHeight, zRear});
    engine::SceneObject& lean = scene.create("LeanTransform", &wheelie);
    lean.transform().setLocalPosition({0.0f, 0.0f, -zRear});
    BikeModelParts parts = buildBikeModel(lean, t.model);
    if (options.paint) paintBikeModel(lean, *options.paint);
    bike.parts = parts;

    registerBikeEffectTemplates(scene.engine());
    auto& c = root.addComponent<VelmoraBikeController>();
    c.bikeReferences.skidmarksTemplate = kSkidmarksTemplate;
    c.bikeReferences.tireSmokeTemplate = kTireSmokeTemplate;
    c.bikeReferences.Rotator = &rotator.transform();
    c.bikeReferences.WheelieTransform = &wheelie.transform();
    c.bikeReferences.LeanTransform = &lean.transform();
    c.bikeReferences.FrontWheelParent = parts.frontMount;
    c.bikeReferences.RearWheelParent = parts.rearMount;
    c.bikeReferences.FrontWheel = parts.frontWheel;
    c.bikeReferences.RearWheel = parts.rearWheel;
    c.bikeReferences.BikeSteering = parts.steering;
    c.bikeReferences.BikeRb = &body;
    c.bikeReferences.collider = &capsule;
    c.bikeGeometry = t.geometry;
    c.bikeSuspension = t.suspension;
    c.bikeSettings = t.settings;
    c.bikeCurves = t.curves;
    c.gearSpeeds = t.gearSpeeds;
    c.bikeAudio.minPitch = t.minPitch;
    c.bikeAudio.maxPitch = t.maxPitch;
    if (options.sounds) {
        auto& engineSound = sound(root, "EngineSound", bikeEngineLoopClip(), true, 0.5f, true);
        engineSound.setPitch(t.minPitch);
        c.bikeAudio.engineSound = &engineSound;
        c.bikeAudio.gearShiftSound = &sound(root, "GearShiftSound", bikeGearShiftClip(), false, 0.8f, false);
        c.bikeAudio.SkidSound = &sound(root, "SkidSound", bikeSkidLoopClip(), true, 0.0f, true);
    }
    bike.controller = &c;

    if (options.cameraRig) {
        // Chase views, in switching order; each looks at a point ahead of the rider. The follow
        // damping is short, so under full throttle the bike shrinks on screen little beyond what
        // the widening field of view does.
        engine::SceneObject& look = scene.create("CameraLookTarget", &rotator);
        look.transform().setLocalPosition({0.0f, 0.5f, 2.0f});
        engine::SceneObject& rig = scene.create("CameraRig", &root);
        auto& cams = rig.addComponent<CameraController>();
        const ControlBindings keys = ControlBindings::load(scene.engine().settings());
        cams.switchCameraKey = keys.key("camera");
        cams.switchCameraPad = keys.pad("camera");
        cams.bikeController = &c;
        cams.speedThresholdForShake = t.shakeSpeed;
        cams.cameras.push_back(&rigCamera(rig, "ChaseCamera", rotator.transform(), look.transform(),
                                          {0.0f, 1.6f, -4.8f}, 0.03f, true));
        cams.cameras.push_back(&rigCamera(rig, "NearCamera", rotator.transform(), look.transform(),
                                          {0.0f, 1.1f, -2.9f}, 0.02f, true));
        cams.cameras.push_back(&rigCamera(rig, "HighCamera", rotator.transform(), look.transform(),
                                          {0.0f, 4.5f, -8.5f}, 0.08f, false));
        // Just behind the helmet, looking down the road: the head it sits in is hidden and the
        // shoulders in front of it are seen through while this view is live.
        engine::SceneObject& far = scene.create("HelmetLookTarget", &rotator);
        far.transform().setLocalPosition({0.0f, -1.0f, 5.0f});
        const glm::vec3 head = kRiderHeadCentre - glm::vec3(0.0f, t.restHeight, 0.0f);
        auto& helmet = rigCamera(rig, "HelmetCamera", rotator.transform(), far.transform(),
                                 head + glm::vec3(0.0f, 0.25f, -0.5f), 0.0f, true, false);
        helmet.object().addComponent<HideBody>();
        helmet.object().setActive(false);
        cams.cameras.push_back(&helmet);
        c.bikeReferences.cameraController = &cams;
        bike.cameras = &cams;
    }

    if (options.inputProvider) {
        auto& input = root.addComponent<BikeInputProvider>();
        input.velmoraBikeController = &c;
        input.setDefaultInput();
        input.applyBindings(ControlBindings::load(scene.engine().settings()));
        bike.input = &input;
    }

    BikeRider rider;
    if (options.riderLook && parts.rider && parts.steering) {
        parts.rider->setActive(false);  // the roster's figure sits there instead
        rider = buildBikeRider(lean, *parts.steering, t.model, *options.riderLook, c);
        bike.riderPose = rider.pose;
    }
    if (options.rideSystems) {
        auto& nitro = root.addComponent<NitroSystem>();
        nitro.nitroParticleTemplate = kNitroTemplate;
        nitro.bikeController = &c;
        nitro.cameraController = bike.cameras;
        bike.nitro = &nitro;
        bike.wheelie = &root.addComponent<WheelieCooldownSystem>();
        auto& fuel = root.addComponent<BikeFuelSystem>();
        fuel.bikeController = &c;
        fuel.bikeInputProvider = bike.input;
        bike.fuel = &fuel;
        auto& crash = root.addComponent<RagdollActivator>();
        crash.bikeController = &c;
        crash.cameraController = bike.cameras;
        crash.characterAnimator = rider.animator;
        const RiderLook& look = options.riderLook ? *options.riderLook : riderLooks().front();
        const CrashTemplates names = registerCrashTemplates(
            scene.engine(), options.name, options.paint.value_or(glm::vec3(0.85f, 0.18f, 0.12f)), look);
        crash.dummyBikeTemplate = names.bike;
        crash.characterRagdollTemplate = names.ragdoll;
        c.bikeReferences.ragdollActivator = &crash;
        bike.crash = &crash;
        if (options.crashLayers) {
            auto& hits = root.addComponent<BikeCrashDetector>();
            hits.ragdollActivator = &crash;
            hits.crashLayers = options.crashLayers;
        }
    }
    return bike;
}

}  // namespace courier::content

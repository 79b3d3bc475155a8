// MissionSystem, second part: the start of the mission sequence. The fake loading hides the
// bike's move to the spawn point; the start cutscene begins just before the loading screen goes;
// the bike's rotation is applied, verified and enforced around the cutscene, since the bike's
// own alignment would otherwise turn it away in its first frames.
#include <algorithm>
#include <cmath>
#include <random>

#include <fmt/format.h>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/widgets/navigation_marker.h"
#include "game/bike/camera_controller.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/contracts/scene_names.h"
#include "game/missions/mission_system.h"
#include "game/progress/jn_hidden_data.h"

namespace elog = engine::log;
using engine::SceneObject;

namespace {

// One stream for the loading lengths, the same on every run (stepped runs stay reproducible).
std::mt19937& loadingRandom() {
    // Built on the first call and kept after that, so a second loading draws the next number of
    // the sequence instead of repeating the first length.
    static std::mt19937 r(0x10AD);
    return r;
}

// Serves positions as well as angles. One decimal is kept, so a deviation of 0.04 does not show in
// the log.
std::string eulerText(const glm::vec3& e) {
    return fmt::format("({:.1f}, {:.1f}, {:.1f})", e.x, e.y, e.z);
}

// The angle in degrees between two rotations, 0 when they (nearly) agree.
float angleBetween(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. The cap at 1 matters because rounding can push the product slightly above it, and
    // acos would then give NaN. The dot product is the cosine of half the angle: 0.7071 gives 2 *
    // 45 = 90 degrees.
    const float dot = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // The cut-off lies at about 0.16 degrees, well under the 0.5 and 1 degree limits the callers
    // compare with.
    if (dot > 0.999999f) return 0.0f;
    return glm::degrees(2.0f * std::acos(dot));
}

// The pieces of the bike a placement turns: the bike B, its controller object C and the
// heading child K ("Rotator").
struct BikeParts {
    // Plain pointers, good only until the next wait. The routines keep a Ref to each piece beside
    // them and refill this struct from those afterwards.
    SceneObject* bike = nullptr;
    // Can be the same object as bike, which is why the code compares the two before it turns the
    // bike separately.
    SceneObject* controller = nullptr;
    // Null when neither object has the heading child; it is then simply left out.
    SceneObject* rotator = nullptr;
};

// Tries the bike itself, then its children, and falls back to the bike when neither carries the
// controller component. The result is therefore null only for a null bike.
SceneObject* findBikeControllerObject(SceneObject* bike) {
    if (!bike) return nullptr;
    if (bike->getComponent<VelmoraBikeController>()) return bike;
    if (auto* c = bike->getComponentInChildren<VelmoraBikeController>(true)) return &c->object();
    return bike;
}

BikeParts bikeParts(SceneObject* bike) {
    BikeParts p;
    p.bike = bike;
    p.controller = findBikeControllerObject(bike);
    if (!p.controller) return p;
    auto firstRotator = [](SceneObject* o) -> SceneObject* {
        // Only the child at position 0 counts. A heading child further down the list is not found,
        // so the order of the children in the scene matters.
        engine::Transform* first = o->transform().child(0);
        return first && first->object().name() == names::kRotator ? &first->object() : nullptr;
    };
    p.rotator = firstRotator(p.controller);
    // The bike's own first child is the second choice, tried only when the controller sits on
    // another object; otherwise it would be the same look again.
    if (!p.rotator && bike != p.controller) p.rotator = firstRotator(bike);
    return p;
}

// The heading child is held to the full spawn rotation like the body, so the bike faces the
// spawn point's heading.
void apply(const BikeParts& p, const glm::quat& r) {
    // The controller is used without a null test, so callers must have made sure that the bike
    // exists; bikeParts then fills in the controller too.
    p.controller->transform().setRotation(r);
    if (p.rotator) p.rotator->transform().setRotation(r);
    if (p.bike != p.controller) p.bike->transform().setRotation(r);
}

// Touches only the pieces that are more than 1 degree off: at 0.8 degrees a piece is left alone,
// at 1.5 it is set back to r. One warning covers the whole call, however many pieces were turned;
// e is needed only for its text.
void verify(const BikeParts& p, const glm::quat& r, const glm::vec3& e) {
    bool corrected = false;
    auto check = [&](SceneObject* o) {
        if (o && angleBetween(o->transform().rotation(), r) > 1.0f) {
            o->transform().setRotation(r);
            corrected = true;
        }
    };
    check(p.controller);
    check(p.rotator);
    if (p.bike != p.controller) check(p.bike);
    if (corrected)
        elog::warn("MissionSystem: Rotation correction applied. Target: {0}, Current: {1}", eulerText(e),
                   eulerText(p.controller->transform().eulerAngles()));
}

engine::RigidBody* bodyOf(SceneObject* o) {
    return o ? o->getComponent<engine::RigidBody>() : nullptr;
}

}  // namespace

// ---- the sequence's opening ------------------------------------------------------------------

engine::Routine MissionSystem::StartMissionFlow() {
    elog::info("MissionSystem: StartMissionFlow() called - useTestMission: {0}, testMissionIndex: {1}",
               useTestMission ? "True" : "False", testMissionIndex);
    elog::info("MissionSystem: JN_HiddenData.instance.CurrentMission: {0}",
               JN_HiddenData::instance.CurrentMission);
    // This pointer is used across all the waits below, so the record must not move in memory or be
    // removed while the sequence runs.
    MissionFlowData* flow = GetCurrentMissionData();
    if (!flow) {
        elog::error("MissionSystem: No mission flow data found for current mission!");
        co_return;
    }
    const int index = useTestMission ? testMissionIndex : JN_HiddenData::instance.CurrentMission;
    elog::info("MissionSystem: Starting mission flow for Mission {0} (Index: {1})", index + 1, index);
    // Each awaited part runs to its end before the next begins, so the order of these lines is the
    // order of the mission.
    co_await FakeLoadingAndTeleport(flow);
    currentState = MissionState::CutscenePlaying;
    co_await PlayStartCutsceneRoutine(flow);
    // The loading has already placed the bike once; it is placed again because time has passed in
    // the cutscene. This takes about 1 s of game time (10 * 0.05 + 5 * 0.1) and the forced
    // rotation after it another 1 s (20 * 0.05), so driving begins about 2 s after the cutscene
    // ends.
    co_await TeleportBikeToSpawnPointRoutine();
    co_await ForceRotationAfterCutscene(flow);
    currentState = MissionState::DrivingToPickup;
    co_await PickupSteps(flow);
    co_await DeliverySteps(flow);
}

engine::Routine MissionSystem::FakeLoadingAndTeleport(MissionFlowData* flow) {
    // A silent listener is left as it is. Storing 0 here would overwrite the volume that
    // restoreListener has to give back.
    const float volume = engine::AudioListener::volume();
    if (volume > 0.0f) {
        originalAudioListenerVolume = volume;
        engine::AudioListener::setVolume(0.0f);
        listenerMuted_ = true;
    }
    showObject(fakeLoadingPanel, true);
    // The two limits may be configured in either order.
    const float lo = std::min(fakeLoadingMin, fakeLoadingMax), hi = std::max(fakeLoadingMin, fakeLoadingMax);
    // The distribution excludes its upper bound, so the bound is raised by one float step to let
    // hi itself be drawn; this also keeps the range from being empty when both limits are equal.
    // The min below trims a result that lands above hi.
    const float length =
        std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1.0f))(loadingRandom());
    fakeLoadingLength_ = std::min(length, hi);
    // With a length of 3.0 the cutscene starts at 2.8 and the panel goes at 3.0. At 0.2 or less
    // there is no room for this lead, and PlayStartCutsceneRoutine starts the cutscene instead.
    if (fakeLoadingLength_ - 0.2f > 0.0f) {
        co_await engine::waitGameTime(fakeLoadingLength_ - 0.2f);
        if (flow && flow->startCutscene) {
            // The same three steps stand in PlayStartCutsceneRoutine, which skips them when it
            // finds the object active. Running the camera step twice would record the cameras as
            // already off and lose the states to restore.
            HandleCamerasOnCutsceneStart();
            flow->OnStartCutsceneBegin.raise();
            flow->startCutscene->setActive(true);
        }
        co_await engine::waitGameTime(0.2);
    } else {
        co_await engine::waitGameTime(fakeLoadingLength_);
    }
    showObject(fakeLoadingPanel, false);
    restoreListener();
    co_await TeleportBikeToSpawnPointRoutine();
}

void MissionSystem::restoreListener() {
    // The flag lets this be called from several places: only the first call after a muting writes
    // the volume, so a volume set later is not overwritten by the stored one.
    if (!listenerMuted_) return;
    listenerMuted_ = false;
    engine::AudioListener::setVolume(originalAudioListenerVolume);
}

engine::Routine MissionSystem::PlayStartCutsceneRoutine(MissionFlowData* flow) {
    SceneObject* cutscene = flow ? flow->startCutscene.get() : nullptr;
    // Without a cutscene no event is raised and the cameras are not touched.
    if (!cutscene) co_return;
    // The object is already active when the loading started it ahead of time.
    if (!cutscene->activeSelf()) {
        HandleCamerasOnCutsceneStart();
        flow->OnStartCutsceneBegin.raise();
        cutscene->setActive(true);
    }
    // Clears a skip left from an earlier cutscene, which would end this one at once.
    isCutsceneSkipped = false;
    showControl(skipCutsceneButton.get(), true);
    // The count starts here, not when the object was switched on. A cutscene begun by the loading
    // has by then run through the last 0.2 s and the placement of about 1 s, so an auto time of 5
    // can mean about 6.2 s on screen.
    float elapsed = 0.0f;
    // Four things end the wait: the time is up, a skip, the object being destroyed, or the object
    // being switched off from elsewhere. The reference is tested again in each pass because it can
    // go empty between frames.
    while (elapsed < flow->startCutsceneAutoTime && !isCutsceneSkipped && flow->startCutscene &&
           flow->startCutscene->activeSelf()) {
        elapsed += engine().time().deltaTime;
        co_await engine::nextFrame();
    }
    showObject(flow->startCutscene, false);
    showControl(skipCutsceneButton.get(), false);
    // Reached whichever way the loop ended, so each begin event is followed by an end event and
    // the cameras come back after a skip too.
    flow->OnStartCutsceneEnd.raise();
    HandleCamerasOnCutsceneEnd();
}

void MissionSystem::OnSkipCutscene() {
    // Only asks for the end. The waiting routine sees the flag on its next pass and does the rest
    // itself: the end event and the cameras.
    isCutsceneSkipped = true;
    if (MissionFlowData* d = GetCurrentMissionData()) {
        if (d->startCutscene && d->startCutscene->activeSelf()) d->startCutscene->setActive(false);
        if (d->finishCutscene && d->finishCutscene->activeSelf()) d->finishCutscene->setActive(false);
    }
    showControl(skipCutsceneButton.get(), false);
}

void MissionSystem::OnStartCutsceneFinished() {
    // A cutscene that reports its own end takes the same way out as a skip.
    OnSkipCutscene();
}

// ---- placing the bike ------------------------------------------------------------------------

engine::Routine MissionSystem::TeleportBikeToSpawnPointRoutine() {
    MissionFlowData* flow = GetCurrentMissionData();
    BikeEnterExitSystem* bikes = bikeSystem.get();
    if (!flow || !bikes) co_return;
    const int index = useTestMission ? testMissionIndex : JN_HiddenData::instance.CurrentMission;
    engine::Ref<SceneObject> bikeRef = bikes->GetCurrentBike();
    SceneObject* spawn = flow->spawnPoint.get();
    if (!spawn || !bikeRef) {
        elog::warn(
            "MissionSystem: Spawn point or bike not found for mission {0}. Make sure spawnPoint is assigned "
            "in "
            "MissionFlowData!",
            index + 1);
        co_return;
    }
    BikeParts parts = bikeParts(bikeRef.get());
    engine::Ref<SceneObject> controllerRef = parts.controller;
    engine::Ref<SceneObject> rotatorRef = parts.rotator;
    // The bike may go away while the placement waits (the scene ends, the player gets off for
    // good): every step after a wait takes its pieces again.
    auto live = [&]() -> bool {
        if (!controllerRef || !bikeRef) return false;
        parts.bike = bikeRef.get();
        parts.controller = controllerRef.get();
        // The heading child may be gone on its own; it then becomes null and the other pieces are
        // still turned.
        parts.rotator = rotatorRef.get();
        return true;
    };
    // The target is copied before the first wait, so the spawn point is not needed afterwards and
    // moving it meanwhile changes nothing.
    const glm::quat r = spawn->transform().rotation();
    const glm::vec3 e = spawn->transform().eulerAngles();
    const glm::vec3 position = spawn->transform().position();

    engine::RigidBody* body = bodyOf(parts.controller);
    // Remembered so that a body that was kinematic before the placement stays so afterwards.
    const bool wasKinematic = body && body->isKinematic();
    // While kinematic, the body is not moved by forces or collisions and cannot drift off the
    // spawn point between the checks.
    if (body) body->setKinematic(true);
    parts.controller->transform().setPosition(position);
    apply(parts, r);
    if (body) {
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
    elog::info(
        "Bike (VelmoraBikeController) teleported to mission {0} spawn point. Position: {1}, Target Rotation: "
        "{2}",
        index + 1, eulerText(position), eulerText(e));

    // Half a second of checks with the body held; they correct only errors above 1 degree. The
    // apply after the loop removes what is left below that.
    for (int i = 0; i < 10; ++i) {
        co_await engine::waitGameTime(0.05);
        if (!live()) co_return;
        verify(parts, r, e);
    }
    apply(parts, r);
    verify(parts, r, e);
    // Looked up again, since the pointer taken before the waits may no longer be good. The spin is
    // cleared so that the bike does not start turning when physics takes over again.
    if (engine::RigidBody* b = bodyOf(parts.controller)) {
        b->setKinematic(wasKinematic);
        b->setAngularVelocity(glm::vec3(0.0f));
    }
    // Another half second, now with the body back in its former mode. Here the rotation is written
    // on every pass, whether or not it has drifted.
    for (int i = 0; i < 5; ++i) {
        co_await engine::waitGameTime(0.1);
        if (!live()) co_return;
        apply(parts, r);
        verify(parts, r, e);
    }
    verify(parts, r, e);
    elog::info("MissionSystem: Final rotation check - Target: {0}, Actual: {1}, Rotator: {2}", eulerText(e),
               eulerText(parts.controller->transform().eulerAngles()), "N/A");
    // The earlier enforcer has to stop first, or two of them could pull the bike towards different
    // targets. The new one is launched, not awaited, so the sequence goes on while it works.
    rotationEnforcementRoutine.stop();
    rotationEnforcementRoutine = launch(EnforceRotationUntilMatch(controllerRef, bikeRef, r));
}

// Turns the bike only; its position stays where the placement put it.
engine::Routine MissionSystem::ForceRotationAfterCutscene(MissionFlowData* flow) {
    BikeEnterExitSystem* bikes = bikeSystem.get();
    if (!flow || !flow->spawnPoint || !bikes) co_return;
    engine::Ref<SceneObject> bikeRef = bikes->GetCurrentBike();
    if (!bikeRef) co_return;
    const glm::quat r = flow->spawnPoint->transform().rotation();
    const glm::vec3 e = flow->spawnPoint->transform().eulerAngles();
    BikeParts parts = bikeParts(bikeRef.get());
    engine::Ref<SceneObject> controllerRef = parts.controller;
    engine::Ref<SceneObject> rotatorRef = parts.rotator;

    engine::RigidBody* body = bodyOf(parts.controller);
    const bool wasKinematic = body && body->isKinematic();
    if (body) {
        body->setKinematic(true);
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
    // Writes the rotation 20 times at 0.05 s intervals, so the bike is held for about 1 s. The
    // pieces are taken afresh from the references before each write.
    for (int i = 0; i < 20; ++i) {
        if (!controllerRef || !bikeRef) co_return;
        parts = {bikeRef.get(), controllerRef.get(), rotatorRef.get()};
        apply(parts, r);
        co_await engine::waitGameTime(0.05);
    }
    // The last wait of the loop has had no check yet, so the bike may be gone here.
    if (!controllerRef || !bikeRef) co_return;
    if (engine::RigidBody* b = bodyOf(controllerRef.get())) {
        b->setKinematic(wasKinematic);
        b->setAngularVelocity(glm::vec3(0.0f));
    }
    // Takes the place of the enforcer that the placement launched shortly before.
    rotationEnforcementRoutine.stop();
    rotationEnforcementRoutine = launch(EnforceRotationUntilMatch(controllerRef, bikeRef, r));
    elog::info("MissionSystem: Rotation forced after cutscene. Target: {0}, Final: {1}", eulerText(e),
               eulerText(controllerRef->transform().eulerAngles()));
}

engine::Routine MissionSystem::EnforceRotationUntilMatch(engine::Ref<SceneObject> controller,
                                                         engine::Ref<SceneObject> bike, glm::quat target) {
    const glm::vec3 e = engine::math::eulerFromQuat(target);
    float elapsed = 0.0f;
    int corrections = 0;
    // Covers the controller and the bike; the heading child is not enforced in this routine.
    auto setBoth = [&] {
        if (SceneObject* c = controller.get()) c->transform().setRotation(target);
        if (SceneObject* b = bike.get(); b && b != controller.get()) b->transform().setRotation(target);
    };
    while (elapsed < 3.0f) {
        if (!controller) co_return;
        bool changed = false;
        if (angleBetween(controller->transform().rotation(), target) > 0.5f) {
            controller->transform().setRotation(target);
            changed = true;
        }
        if (SceneObject* b = bike.get();
            b && b != controller.get() && angleBetween(b->transform().rotation(), target) > 0.5f) {
            b->transform().setRotation(target);
            changed = true;
        }
        // A pass that had nothing to correct starts a trial: five looks 0.05 s apart. If the
        // controller stays within 0.5 degrees for those 0.25 s, the work is done; one larger
        // deviation sets both objects back and the outer loop goes on.
        if (!changed) {
            bool stable = true;
            for (int i = 0; i < 5; ++i) {
                co_await engine::waitGameTime(0.05);
                if (!controller) co_return;
                if (angleBetween(controller->transform().rotation(), target) > 0.5f) {
                    setBoth();
                    stable = false;
                    break;
                }
            }
            if (stable) {
                elog::info(
                    "MissionSystem: Rotation successfully enforced and stable! Target: {0}, Final: {1}",
                    eulerText(e), eulerText(controller->transform().eulerAngles()));
                break;
            }
        } else {
            ++corrections;
            // Logs the corrections numbered 10, 20, 30 and so on, since there can be one in each
            // frame.
            if (corrections % 10 == 0)
                elog::warn("MissionSystem: Rotation enforcement - Correction #{0}. Target: {1}, Current: {2}",
                           corrections, eulerText(e), eulerText(controller->transform().eulerAngles()));
        }
        elapsed += engine().time().deltaTime;
        co_await engine::nextFrame();
    }
    if (!controller) co_return;
    // Runs after a stable end as well as after the time limit, and removes the remaining error of
    // up to 0.5 degrees that the checks tolerate.
    setBoth();
    elog::info("MissionSystem: Rotation enforcement completed. Total corrections: {0}, Final rotation: {1}",
               corrections, eulerText(controller->transform().eulerAngles()));
    rotationEnforcementRoutine = engine::RoutineHandle();
}

// ---- cameras and markers around a cutscene ---------------------------------------------------

void MissionSystem::HandleCamerasOnCutsceneStart() {
    // Found once and then kept; the search is repeated only while the reference is empty.
    if (!followCameraObj) followCameraObj = engine().findAnywhere(names::kFollowCameraRoot);
    if (SceneObject* follow = followCameraObj.get()) {
        if (!cameraChildWithCamera)
            if (auto* cam = follow->getComponentInChildren<engine::Camera>())
                cameraChildWithCamera = &cam->object();
        if (SceneObject* child = cameraChildWithCamera.get()) {
            // The state must be read before the object is switched off, or the restore would
            // always bring back an inactive camera.
            wasFollowCameraChildActive = child->activeSelf();
            child->setActive(false);
        }
    }
    if (!cameraControllerObj)
        if (auto* rig = engine().findObjectOfType<CameraController>()) cameraControllerObj = &rig->object();
    if (SceneObject* rig = cameraControllerObj.get()) {
        // Records whether the rig object itself is active. The rig is not switched off here, only
        // its children are.
        wasCameraControllerEnabledBeforeCutscene = rig->activeSelf();
        // The list is filled at the first cutscene and reused, so children added to the rig later
        // are not in it.
        if (cameraControllerChildren.empty())
            for (engine::Transform* c : rig->transform().children())
                cameraControllerChildren.emplace_back(&c->object());
        if (!cameraControllerChildren.empty()) {
            // Both lists have the same length, and index i means the same child in each. A child
            // that no longer exists keeps false.
            wereCameraControllerChildrenActive.assign(cameraControllerChildren.size(), false);
            for (size_t i = 0; i < cameraControllerChildren.size(); ++i) {
                if (SceneObject* c = cameraControllerChildren[i].get()) {
                    wereCameraControllerChildrenActive[i] = c->activeSelf();
                    c->setActive(false);
                }
            }
        }
    }
    FindAndDisableNavigationMarkers();
}

void MissionSystem::HandleCamerasOnCutsceneEnd() {
    // The follow camera gets its former state back only if the rig was inactive before the
    // cutscene; otherwise it stays off and the rig's children are restored below.
    if (!wasCameraControllerEnabledBeforeCutscene)
        if (SceneObject* child = cameraChildWithCamera.get()) child->setActive(wasFollowCameraChildActive);
    if (!cameraControllerChildren.empty() && !wereCameraControllerChildrenActive.empty()) {
        const bool any =
            std::find(wereCameraControllerChildrenActive.begin(), wereCameraControllerChildrenActive.end(),
                      true) != wereCameraControllerChildrenActive.end();
        // Recorded states of true, false, false are put back just so. If all were false, the first
        // child is switched on, so that the rig does not end up with every child off.
        if (any) {
            const size_t n =
                std::min(cameraControllerChildren.size(), wereCameraControllerChildrenActive.size());
            for (size_t i = 0; i < n; ++i)
                if (SceneObject* c = cameraControllerChildren[i].get())
                    c->setActive(wereCameraControllerChildrenActive[i]);
        } else if (SceneObject* first = cameraControllerChildren[0].get()) {
            first->setActive(true);
        }
    }
    EnableNavigationMarkers();
}

void MissionSystem::FindAndDisableNavigationMarkers() {
    // The list is rebuilt for each cutscene, since markers may have come or gone since the last
    // one.
    navigationMarkers.clear();
    for (engine::NavigationMarker* m : engine().findObjectsOfType<engine::NavigationMarker>()) {
        navigationMarkers.emplace_back(m);
        m->setEnabled(false);
    }
}

void MissionSystem::EnableNavigationMarkers() {
    // No former state is stored for the markers: those in the list that still exist are all
    // enabled.
    for (const auto& m : navigationMarkers)
        if (engine::Component* c = m.get()) c->setEnabled(true);
}

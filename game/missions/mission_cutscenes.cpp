/*
 * Runs the loading screen and both cutscenes as routines that wait across frames, and takes the
 * ride's cameras and markers away while a cutscene plays. The start cutscene is normally switched
 * on beneath the loading panel just before it lifts; its own routine then times and closes it.
 * Camera states are recorded when a cutscene starts and used when it ends, so the two handlers
 * belong in pairs, start first.
 */
#include "game/missions/mission_cutscenes.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/widgets/navigation_marker.h"
#include "game/bike/camera_controller.h"
#include "game/contracts/scene_names.h"
#include "game/missions/bike_placement.h"
#include "game/missions/mission_system.h"

using engine::SceneObject;

// ---- the fake loading ------------------------------------------------------------------------

engine::Routine MissionCutscenes::FakeLoadingAndTeleport(MissionFlowData* flow) {
    const float volume = engine::AudioListener::volume();
    // A volume of 0 is left alone: saving it would overwrite the level to return to.
    if (volume > 0.0f) {
        originalAudioListenerVolume = volume;
        engine::AudioListener::setVolume(0.0f);
        listenerMuted_ = true;
    }
    showObject(host_.fakeLoadingPanel, true);
    const float lo = std::min(host_.fakeLoadingMin, host_.fakeLoadingMax),
                hi = std::max(host_.fakeLoadingMin, host_.fakeLoadingMax);
    // The distribution excludes its upper bound, so that is moved one float up to let hi itself be
    // drawn; the min below keeps the result from passing hi.
    const float length =
        std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1.0f))(loadingRandom_);
    fakeLoadingLength_ = std::min(length, hi);
    // The last 0.2 seconds are split off to start the cutscene behind the panel: a length of 3
    // waits 2.8, switches the cutscene on, then waits 0.2. With a length of 0.2 or less the
    // cutscene's own routine starts it instead.
    if (fakeLoadingLength_ - 0.2f > 0.0f) {
        co_await engine::waitGameTime(fakeLoadingLength_ - 0.2f);
        if (flow && flow->startCutscene) {
            HandleCamerasOnCutsceneStart();
            flow->OnStartCutsceneBegin.raise();
            flow->startCutscene->setActive(true);
        }
        co_await engine::waitGameTime(0.2);
    } else {
        co_await engine::waitGameTime(fakeLoadingLength_);
    }
    showObject(host_.fakeLoadingPanel, false);
    restoreListener();
    co_await placement_.TeleportBikeToSpawnPointRoutine();
}

void MissionCutscenes::restoreListener() {
    // The flag makes a second call do nothing, so it cannot overwrite a volume set since.
    if (!listenerMuted_) return;
    listenerMuted_ = false;
    engine::AudioListener::setVolume(originalAudioListenerVolume);
}

// ---- the cutscenes --------------------------------------------------------------------------

engine::Routine MissionCutscenes::PlayStartCutsceneRoutine(MissionFlowData* flow) {
    SceneObject* cutscene = flow ? flow->startCutscene.get() : nullptr;
    if (!cutscene) co_return;
    // After the fake loading the cutscene is usually on already. Recording the cameras again would
    // then store them as off and lose their real states, and the begin event would be raised
    // twice.
    if (!cutscene->activeSelf()) {
        HandleCamerasOnCutsceneStart();
        flow->OnStartCutsceneBegin.raise();
        cutscene->setActive(true);
    }
    isCutsceneSkipped = false;
    showControl(host_.skipCutsceneButton.get(), true);
    float elapsed = 0.0f;
    // The wait ends when the time runs out, on a skip, or when the object is destroyed or switched
    // off by something else. The reference is read again each frame because the object can vanish
    // while the routine is suspended.
    while (elapsed < flow->startCutsceneAutoTime && !isCutsceneSkipped && flow->startCutscene &&
           flow->startCutscene->activeSelf()) {
        elapsed += host_.engine().time().deltaTime;
        co_await engine::nextFrame();
    }
    showObject(flow->startCutscene, false);
    showControl(host_.skipCutsceneButton.get(), false);
    flow->OnStartCutsceneEnd.raise();
    HandleCamerasOnCutsceneEnd();
}

// Both cutscenes are checked, so one control serves either. The end event and the cameras follow
// once the waiting routine sees the flag.
void MissionCutscenes::OnSkipCutscene() {
    isCutsceneSkipped = true;
    if (MissionFlowData* d = host_.GetCurrentMissionData()) {
        if (d->startCutscene && d->startCutscene->activeSelf()) d->startCutscene->setActive(false);
        if (d->finishCutscene && d->finishCutscene->activeSelf()) d->finishCutscene->setActive(false);
    }
    showControl(host_.skipCutsceneButton.get(), false);
}

// Unlike the start cutscene, the finish cutscene is always started here.
engine::Routine MissionCutscenes::PlayFinishCutsceneRoutine(MissionFlowData* flow) {
    SceneObject* cutscene = flow ? flow->finishCutscene.get() : nullptr;
    if (!cutscene) co_return;
    ++finishCutscenePlays_;
    HandleCamerasOnCutsceneStart();
    flow->OnFinishCutsceneBegin.raise();
    // Cleared for each showing, so that a skip of the start cutscene does not end this one at
    // once.
    isCutsceneSkipped = false;
    cutscene->setActive(true);
    showControl(host_.skipCutsceneButton.get(), true);
    float elapsed = 0.0f;
    while (elapsed < flow->finishCutsceneAutoTime && !isCutsceneSkipped && flow->finishCutscene &&
           flow->finishCutscene->activeSelf()) {
        elapsed += host_.engine().time().deltaTime;
        co_await engine::nextFrame();
    }
    showObject(flow->finishCutscene, false);
    showControl(host_.skipCutsceneButton.get(), false);
    flow->OnFinishCutsceneEnd.raise();
    HandleCamerasOnCutsceneEnd();
}

// ---- cameras and markers around a cutscene ---------------------------------------------------

void MissionCutscenes::HandleCamerasOnCutsceneStart() {
    if (!followCameraObj) followCameraObj = host_.engine().findAnywhere(names::kFollowCameraRoot);
    if (SceneObject* follow = followCameraObj.get()) {
        if (!cameraChildWithCamera)
            if (auto* cam = follow->getComponentInChildren<engine::Camera>())
                cameraChildWithCamera = &cam->object();
        if (SceneObject* child = cameraChildWithCamera.get()) {
            wasFollowCameraChildActive = child->activeSelf();
            child->setActive(false);
        }
    }
    if (!cameraControllerObj)
        if (auto* rig = host_.engine().findObjectOfType<CameraController>())
            cameraControllerObj = &rig->object();
    if (SceneObject* rig = cameraControllerObj.get()) {
        wasCameraControllerEnabledBeforeCutscene = rig->activeSelf();
        if (cameraControllerChildren.empty())
            for (engine::Transform* c : rig->transform().children())
                cameraControllerChildren.emplace_back(&c->object());
        if (!cameraControllerChildren.empty()) {
            // Children that no longer exist stay false, which keeps this list aligned by index
            // with cameraControllerChildren.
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

void MissionCutscenes::HandleCamerasOnCutsceneEnd() {
    if (!wasCameraControllerEnabledBeforeCutscene)
        if (SceneObject* child = cameraChildWithCamera.get()) child->setActive(wasFollowCameraChildActive);
    if (!cameraControllerChildren.empty() && !wereCameraControllerChildrenActive.empty()) {
        // If a child was on, each gets its recorded state back: {false, true, false} turns on the
        // second alone. If none was on, the first is switched on, so the rig is not left without
        // an active child.
        const bool any =
            std::find(wereCameraControllerChildrenActive.begin(), wereCameraControllerChildrenActive.end(),
                      true) != wereCameraControllerChildrenActive.end();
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

void MissionCutscenes::FindAndDisableNavigationMarkers() {
    // Emptied first, so the list holds just the markers found for this cutscene.
    navigationMarkers.clear();
    for (engine::NavigationMarker* m : host_.engine().findObjectsOfType<engine::NavigationMarker>()) {
        navigationMarkers.emplace_back(m);
        m->setEnabled(false);
    }
}

void MissionCutscenes::EnableNavigationMarkers() {
    for (const auto& m : navigationMarkers)
        if (engine::Component* c = m.get()) c->setEnabled(true);
}

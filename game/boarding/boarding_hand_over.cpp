/*
 * Keeps track of the on-foot character and its follow camera, and switches between them and the
 * ridden bike's camera. On foot, KeepReferences repairs lost references through FindActivePlayer,
 * which in turn runs FindFollowCamera. SaveReferences stores copies before a ride, and
 * RestoreReferences brings them back or searches again afterwards. For an eased switch, liveView
 * must be read while the old camera is still live, and its result is then passed to one of the
 * ease methods.
 */
#include "game/boarding/boarding_hand_over.h"

#include "engine/character/character_input.h"
#include "engine/character/character_mover.h"
#include "engine/character/follow_camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "game/boarding/camera_hand_over_blend.h"
#include "game/contracts/scene_names.h"
#include "game/progress/jn_hidden_data.h"

using engine::Camera;
using engine::SceneObject;
namespace elog = engine::log;

// ---- keeping the references ----

bool BoardingHandOver::KeepReferences(float dt) {
    // No search is made while riding: the character is switched off then, and FindActivePlayer
    // accepts only active ones, so a failed search would wipe the saved copies too.
    if (f_.riding) {
        if (!f_.currentActivePlayer && f_.savedPlayerReference)
            f_.currentActivePlayer = f_.savedPlayerReference;
        if (!f_.followCamera && f_.savedCameraReference) f_.followCamera = f_.savedCameraReference;
        return true;
    }
    // The check runs once the timer reaches one second and then restarts from zero; at 0.02 s a
    // frame that is about every fiftieth frame.
    f_.playerCheckTimer += dt;
    if (f_.playerCheckTimer >= 1.0f) {
        f_.playerCheckTimer = 0.0f;
        SceneObject* p = f_.currentActivePlayer.get();
        if (!p || !p->activeInHierarchy()) {
            elog::info("BikeEnterExitSystem: Active player lost, re-finding...");
            FindActivePlayer();
        }
        Camera* cam = f_.followCamera.get();
        // The camera is looked for only when there is a character, because FindFollowCamera clears
        // the reference without one.
        if (f_.currentActivePlayer && (!cam || !cam->object().activeInHierarchy())) {
            elog::info("BikeEnterExitSystem: Follow camera lost, re-finding...");
            FindFollowCamera();
        }
    }
    if (!f_.currentActivePlayer) {
        FindActivePlayer();
        // False even if this search succeeded, so the caller goes on with the new character from
        // the next frame.
        return false;
    }
    return true;
}

// Null references are skipped, so an earlier saved copy survives when the current one is missing.
void BoardingHandOver::SaveReferences() {
    if (SceneObject* p = f_.currentActivePlayer.get()) {
        f_.savedPlayerReference = p;
        elog::info("BikeEnterExitSystem: Saved player reference: {}", p->name());
    }
    if (Camera* c = f_.followCamera.get()) {
        f_.savedCameraReference = c;
        elog::info("BikeEnterExitSystem: Saved camera reference: {}", c->object().name());
    }
}

SceneObject* BoardingHandOver::RestoreReferences() {
    // The copies fill only empty references; a live one is left as it is.
    if (!f_.currentActivePlayer && f_.savedPlayerReference) {
        f_.currentActivePlayer = f_.savedPlayerReference;
        elog::info("BikeEnterExitSystem: Restored player reference from saved: {}",
                   f_.currentActivePlayer->name());
    }
    if (!f_.followCamera && f_.savedCameraReference) {
        f_.followCamera = f_.savedCameraReference;
        elog::info("BikeEnterExitSystem: Restored camera reference from saved: {}",
                   f_.followCamera->object().name());
    }
    if (!f_.currentActivePlayer) {
        elog::warn("BikeEnterExitSystem: Player reference lost, attempting to re-find...");
        FindActivePlayer();
    }
    // This comes after the character has been settled, since the camera search starts from that
    // character's hierarchy. It is skipped when FindActivePlayer has already found both.
    if (!f_.followCamera && f_.currentActivePlayer) {
        elog::warn("BikeEnterExitSystem: Camera reference lost, attempting to re-find...");
        FindFollowCamera();
    }
    return f_.currentActivePlayer.get();
}

// ---- the on-foot character and its follow camera ----

bool BoardingHandOver::insideRealBike(const SceneObject& o) const {
    // The bike's root counts as inside, as does anything below it. Entries without a ridable bike
    // are passed over.
    for (const BikeData& b : f_.bikes) {
        SceneObject* real = b.realBike.get();
        if (real && (&o == real || o.transform().isChildOf(real->transform()))) return true;
    }
    return false;
}

void BoardingHandOver::FindActivePlayer() {
    const auto& players = f_.onFootPlayers;
    if (players.empty()) return;
    const int count = int(players.size());
    int i = JN_HiddenData::instance.finalPlayer();
    // An index of 5 with three riders, or a negative one, falls back to 0; the empty list has
    // already returned, so 0 is a valid index.
    if (i < 0 || i >= count) {
        // The stored choice is left as it is; this scene plays the first rider instead.
        elog::warn("BikeEnterExitSystem: stored rider index {} is outside the {} riders; using rider 0", i,
                   count);
        i = 0;
    }
    SceneObject* found = nullptr;
    // The stored choice is accepted with a disabled mover, as long as the object is active and has
    // one. The search below also demands that the mover is enabled.
    if (SceneObject* c = players[size_t(i)].get();
        c && c->activeInHierarchy() && c->getComponent<engine::CharacterMover>())
        found = c;
    if (!found) {
        // The first match in list order wins, so with several active riders the lowest index is
        // taken.
        for (int k = 0; k < count; ++k) {
            SceneObject* c = players[size_t(k)].get();
            if (!c || !c->activeInHierarchy()) continue;
            auto* mover = c->getComponent<engine::CharacterMover>();
            if (!mover || !mover->enabled()) continue;
            found = c;
            elog::info(
                "BikeEnterExitSystem: Found active player at index {} (not the one from JN_HiddenData)", k);
            break;
        }
    }
    if (found) {
        f_.currentActivePlayer = found;
        // The saved copy is refreshed together with the current reference, so a later restore
        // cannot bring back a previous rider.
        f_.savedPlayerReference = found;
        elog::info("BikeEnterExitSystem: Active player assigned: {}", found->name());
        FindFollowCamera();
        if (f_.followCamera) f_.savedCameraReference = f_.followCamera;
        return;
    }
    elog::warn("BikeEnterExitSystem: No active on-foot player found in the scene");
    // All four references are dropped together, so that no camera is kept for a character that is
    // gone.
    f_.currentActivePlayer.reset();
    f_.savedPlayerReference.reset();
    f_.followCamera.reset();
    f_.savedCameraReference.reset();
}

void BoardingHandOver::FindFollowCamera() {
    SceneObject* player = f_.currentActivePlayer.get();
    if (!player) {
        f_.followCamera.reset();
        return;
    }
    const engine::Engine& e = host_.engine();
    Camera* found = nullptr;
    // The character's own camera comes first, and switched-off ones count because
    // DisableFollowCamera turns that object off. It is activated here, so a caller that wants it
    // off must do so after the search.
    if (Camera* c = player->getComponentInChildren<Camera>(true)) {
        found = c;
        if (!c->object().activeInHierarchy()) {
            c->object().setActive(true);
            elog::info("BikeEnterExitSystem: Found and activated camera in player hierarchy: {}",
                       c->object().name());
        }
    }
    if (!found) {
        // The named root is used only if it carries a Camera itself; its children are not
        // searched.
        if (SceneObject* root = e.findAnywhere(names::kFollowCameraRoot)) {
            if (Camera* c = root->getComponent<Camera>()) {
                found = c;
                elog::info("BikeEnterExitSystem: Found follow camera root: {}", root->name());
            }
        }
    }
    if (!found) {
        SceneObject* main = e.findAnywhere(names::kMainCamera);
        if (!main) main = e.findWithTag(tags::kMainCamera);
        // The main camera may belong to a ridable bike. Taking it as the follow camera would make
        // DisableFollowCamera switch off the bike's view.
        if (main && !insideRealBike(*main)) {
            if (Camera* c = main->getComponent<Camera>()) {
                found = c;
                elog::info("BikeEnterExitSystem: Found Main Camera: {}", main->name());
            }
        }
    }
    if (!found) {
        // Last resort: the first active camera that is not on a ridable bike. The search lists
        // inactive ones too, hence the check on each.
        for (Camera* c : e.findObjectsOfType<Camera>(true)) {
            if (insideRealBike(c->object()) || !c->object().activeInHierarchy()) continue;
            found = c;
            elog::info("BikeEnterExitSystem: Found active camera: {}", c->object().name());
            break;
        }
    }
    if (!found) {
        elog::warn("BikeEnterExitSystem: No follow camera found for player {}", player->name());
        // followCamera is not cleared here, so a reference held before the search stays in place.
        return;
    }
    f_.followCamera = found;
    f_.savedCameraReference = found;
    elog::info("BikeEnterExitSystem: Follow camera assigned: {}", found->object().name());
}

// The mover and input are disabled as well as the object, so activating the object alone does not
// give control back; EnableFootPlayer undoes all three.
void BoardingHandOver::DisableFootPlayer(SceneObject* player) {
    if (!player) return;
    if (auto* mover = player->getComponent<engine::CharacterMover>()) mover->setEnabled(false);
    if (auto* input = player->getComponent<engine::CharacterInput>()) input->setEnabled(false);
    player->setActive(false);
}

void BoardingHandOver::EnableFootPlayer(SceneObject* player) {
    if (!player) return;
    // The object is activated first and its components after it, the reverse of DisableFootPlayer.
    player->setActive(true);
    if (auto* mover = player->getComponent<engine::CharacterMover>()) mover->setEnabled(true);
    if (auto* input = player->getComponent<engine::CharacterInput>()) input->setEnabled(true);
}

void BoardingHandOver::DisableFollowCamera() {
    // A missing reference is searched for first, so the camera that would otherwise keep rendering
    // can be switched off.
    if (!f_.followCamera) FindFollowCamera();
    if (Camera* c = f_.followCamera.get()) c->object().setActive(false);
}

void BoardingHandOver::EnableFollowCamera() {
    if (!f_.followCamera) FindFollowCamera();
    if (Camera* c = f_.followCamera.get()) c->object().setActive(true);
}

// ---- the ridden bike's camera ----

void BoardingHandOver::FindBikeCamera(SceneObject* bike) {
    if (!bike) return;
    engine::Ref<Camera>& cam = f_.bikeCamera;
    // Only active children count at this step. The result overwrites bikeCamera even when it is
    // null, so a camera from a previous bike is not carried over.
    cam = bike->getComponentInChildren<Camera>(false);
    if (!cam) {
        // A direct lookup by child name follows, which can still give a camera the first search
        // passed over.
        SceneObject* child = bike->child(names::kMainCamera);
        if (!child) child = bike->child("Camera");
        if (child) cam = child->getComponent<Camera>();
    }
    if (!cam) {
        SceneObject* main = host_.engine().findWithTag(tags::kMainCamera);
        // The tagged camera is taken only if it is the bike or sits below it; otherwise it could
        // be the follow camera.
        if (main && (main == bike || main->transform().isChildOf(bike->transform())))
            cam = main->getComponent<Camera>();
    }
}

void BoardingHandOver::FindAndEnableBikeCamera() {
    // Bikes are tried in list order, and the first active one that yields a camera ends the
    // search.
    for (const BikeData& b : f_.bikes) {
        SceneObject* real = b.realBike.get();
        if (!real || !real->activeInHierarchy()) continue;
        FindBikeCamera(real);
        if (f_.bikeCamera) {
            EnableBikeCamera();
            return;
        }
    }
}

void BoardingHandOver::EnableBikeCamera() {
    if (Camera* c = f_.bikeCamera.get()) c->object().setActive(true);
}

void BoardingHandOver::DisableBikeCamera() {
    if (Camera* c = f_.bikeCamera.get()) {
        c->object().setActive(false);
        // The reference is dropped once the camera is off, so FindBikeCamera has to run again
        // before the next ride can enable or ease one.
        f_.bikeCamera.reset();
    }
}

// ---- easing the view across a hand-over ----

bool BoardingHandOver::liveView(glm::vec3& position, glm::quat& rotation) const {
    // A blend time of zero or less means a plain cut, so there is no view to hand on.
    if (f_.cameraBlendTime <= 0.0f) return false;
    Camera* c = f_.riding ? f_.bikeCamera.get() : f_.followCamera.get();
    // If the expected camera is missing or switched off, the engine's main camera stands in as the
    // view to ease from.
    if (!c || !c->object().activeInHierarchy()) c = Camera::main(host_.engine());
    if (!c) return false;
    position = c->transform().position();
    rotation = c->transform().rotation();
    return true;
}

void BoardingHandOver::easeFollowCameraFrom(const glm::vec3& position, const glm::quat& rotation) {
    Camera* c = f_.followCamera.get();
    if (!c) return;
    // A follow camera without this component gets no easing and simply cuts.
    if (auto* follow = c->getComponent<engine::FollowCamera>())
        follow->blendFrom(position, rotation, f_.cameraBlendTime);
}

void BoardingHandOver::easeBikeCameraFrom(const glm::vec3& position, const glm::quat& rotation) {
    Camera* c = f_.bikeCamera.get();
    if (!c) return;
    auto* blend = c->getComponent<CameraHandOverBlend>();
    // The blend is added on first use and reused on later rides; adding it this late also places
    // it after the components already on the camera's object.
    if (!blend) blend = &c->object().addComponent<CameraHandOverBlend>();
    blend->start(position, rotation, f_.cameraBlendTime);
}

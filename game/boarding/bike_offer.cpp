/*
 * Chooses the parked bike on offer and keeps the get-on control and the glow markers in step with
 * that choice. Each scan compares its winner with nearestBikeIndex and acts on a change or on a
 * control that has gone missing. That index is shared with BikeEnterExitSystem, which boards
 * whatever bike it names.
 */
#include "game/boarding/bike_offer.h"

#include <fmt/format.h>

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "game/contracts/scene_names.h"

using engine::SceneObject;
using engine::Transform;

void BikeOffer::CheckNearbyBikes() {
    SceneObject* player = f_.player.get();
    if (!player || f_.riding) return;
    int& nearest = f_.nearestBikeIndex;
    if (f_.blockEnter) {
        if (nearest >= 0) {
            HideEnterButton();
            DisableGlowBike(nearest);
        }
        return;
    }
    const glm::vec3 at = player->transform().position();
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < int(f_.bikes.size()); ++i) {
        SceneObject* dummy = f_.bikes[size_t(i)].dummyBike.get();
        if (!dummy || !dummy->activeInHierarchy()) continue;
        const float d = glm::length(at - dummy->transform().position());
        // Each bike is held to its own reach. With bike 0 at 1.2 m and reach 1.5, and bike 1 at
        // 1.0 m and reach 0.8, bike 0 wins. On equal distances the lower index stays.
        if (d < bestDistance && d < f_.bikes[size_t(i)].interactionDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (ShouldBlockEnterButton()) {
        if (nearest >= 0) HideEnterButton();
        return;
    }
    if (best == nearest) {
        SceneObject* ui = f_.enterButtonUI.get();
        // The same bike is still nearest, but the control may have been hidden meanwhile, for
        // example by a block that has since ended.
        if (best >= 0 && (!ui || !ui->activeSelf())) ShowEnterButton();
        return;
    }
    // The old bike's glow goes out before its index is overwritten.
    if (nearest >= 0) DisableGlowBike(nearest);
    nearest = best;
    if (best >= 0) {
        f_.lastNearestBikeIndex = best;
        ShowEnterButton();
    } else {
        HideEnterButton();
    }
}

bool BikeOffer::ShouldBlockEnterButton() const {
    const engine::Engine& e = host_.engine();
    if (e.findAnywhere(names::kParcelInteract)) return true;
    for (SceneObject* bag : e.findAllWithTag(tags::kBag)) {
        // A bag blocks boarding only while its first child is switched on; a bag without children
        // does not.
        Transform* first = bag->transform().child(0);
        if (first && first->object().activeSelf()) return true;
    }
    return false;
}

void BikeOffer::ShowEnterButton() {
    if (f_.blockEnter) return;
    if (SceneObject* ui = f_.enterButtonUI.get()) ui->setActive(true);
    if (engine::Text* t = f_.enterButtonText.get())
        t->setText(fmt::format("Press {} to Enter Bike", engine::keyName(f_.enterKey)));
    // Lights the bike in nearestBikeIndex, so that index must be set before this method is called.
    if (!f_.blockGlow) EnableGlowBike(f_.nearestBikeIndex);
}

void BikeOffer::HideEnterButton() {
    if (SceneObject* ui = f_.enterButtonUI.get()) ui->setActive(false);
    // When the player walks out of reach, nearest is already -1, and the last index still tells
    // which glow to put out: 2 becomes -1, but last stays 2.
    const int i = f_.nearestBikeIndex >= 0 ? f_.nearestBikeIndex : f_.lastNearestBikeIndex;
    if (i >= 0) {
        DisableGlowBike(i);
        f_.lastNearestBikeIndex = -1;
    }
}

void BikeOffer::EnableGlowBike(int i) {
    if (f_.blockGlow) return;
    setGlow(i, true);
}

void BikeOffer::DisableGlowBike(int i) {
    setGlow(i, false);
}

void BikeOffer::setGlow(int i, bool on) {
    if (i < 0 || i >= int(f_.bikes.size())) return;
    SceneObject* dummy = f_.bikes[size_t(i)].dummyBike.get();
    if (!dummy) return;
    for (Transform* t : FindAllInChildren(&dummy->transform(), names::kGlowBike)) t->object().setActive(on);
}

std::vector<Transform*> BikeOffer::FindAllInChildren(Transform* parent, std::string_view name) {
    std::vector<Transform*> out;
    if (!parent) return out;
    auto walk = [&](auto& self, Transform* t) -> void {
        for (Transform* c : t->children()) {
            // The parent itself is not tested, and a match is still searched below, so nested
            // matches are returned too.
            if (c->object().name() == name) out.push_back(c);
            self(self, c);
        }
    };
    walk(walk, parent);
    return out;
}

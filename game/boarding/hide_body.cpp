/*
 * Looks parts up by tag, switches off their renderers or blends their materials, and lists what it
 * touched so that deactivation can put it back. onStart and onActivate both lead to
 * ExecuteHideBody, as a rule a frame later through the coroutine, so two passes can follow one
 * activation. The lists make the second pass skip parts already handled.
 */
#include "game/boarding/hide_body.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/contracts/scene_names.h"

namespace elog = engine::log;

void HideBody::onStart() {
    launch(ExecuteHideBodyDelayed());
}

void HideBody::onActivate() {
    // The flag is cleared on deactivation, so a normal reactivation takes the delayed branch.
    if (hasExecuted)
        ExecuteHideBody();
    else
        launch(ExecuteHideBodyDelayed());
}

// Both lists hold references that don't keep their targets alive, so parts destroyed meanwhile are
// skipped. Emptying the lists matters as much as the restoring: a part still listed would be
// passed over by the next ExecuteHideBody and stay visible.
void HideBody::onDeactivate() {
    for (const auto& r : hiddenMesh)
        if (engine::MeshRenderer* m = r.get()) m->setEnabled(true);
    for (const auto& w : fadedMaterials)
        if (auto m = w.lock()) SetOpaque(*m);
    hiddenMesh.clear();
    fadedMaterials.clear();
    hasExecuted = false;
}

engine::Routine HideBody::ExecuteHideBodyDelayed() {
    co_await engine::nextFrame();
    ExecuteHideBody();
}

void HideBody::ExecuteHideBody() {
    const auto hide = engine().findAllWithTag(tags::kBodyHide);
    if (hide.empty()) elog::warn("HideBody: no object with the tag \"{}\" was found", tags::kBodyHide);
    for (engine::SceneObject* o : hide) {
        auto* r = o ? o->getComponent<engine::MeshRenderer>() : nullptr;
        // A renderer is listed once however often the pass runs.
        if (!r || std::find(hiddenMesh.begin(), hiddenMesh.end(), r) != hiddenMesh.end()) continue;
        r->setEnabled(false);
        hiddenMesh.emplace_back(r);
        elog::info("HideBody: Hid the mesh renderer on {}", o->name());
    }
    const auto fade = engine().findAllWithTag(tags::kBodyFade);
    if (fade.empty()) elog::warn("HideBody: no object with the tag \"{}\" was found", tags::kBodyFade);
    for (engine::SceneObject* o : fade) {
        auto* r = o ? o->getComponent<engine::Renderer>() : nullptr;
        engine::MaterialPtr m = r ? r->material() : nullptr;
        if (!m) continue;
        // m is not null here, so an entry whose material is gone can't match it. Parts that share
        // one material fade it once.
        const bool listed = std::any_of(fadedMaterials.begin(), fadedMaterials.end(),
                                        [&](const auto& w) { return w.lock() == m; });
        if (listed) continue;
        fadedMaterials.emplace_back(m);
        SetFade(*m, kFadeAlpha);
        elog::info("HideBody: Faded material on {}", o->name());
    }
    hasExecuted = true;
}

// Source-alpha blending at 90/255 (about 0.35) shows roughly 35% of the part and 65% of what lies
// behind it. Depth writes go off so that the part doesn't hide things drawn after it.
void HideBody::SetFade(engine::Material& m, float alpha) {
    m.setFloat("_Mode", 2.0f);
    m.setInt("_SrcBlend", int(engine::BlendFactor::SrcAlpha));
    m.setInt("_DstBlend", int(engine::BlendFactor::OneMinusSrcAlpha));
    m.setInt("_ZWrite", 0);
    m.disableKeyword("_ALPHATEST_ON");
    m.enableKeyword("_ALPHABLEND_ON");
    m.disableKeyword("_ALPHAPREMULTIPLY_ON");
    m.setRenderQueue(engine::renderQueue::kTransparent);
    glm::vec4 c = m.color();
    c.a = alpha;
    m.setColor(c);
}

// Covers the same settings as SetFade; a setting added there needs its counterpart here, or it
// outlives the fade.
void HideBody::SetOpaque(engine::Material& m) {
    m.setFloat("_Mode", 0.0f);
    m.setInt("_SrcBlend", int(engine::BlendFactor::One));
    m.setInt("_DstBlend", int(engine::BlendFactor::Zero));
    m.setInt("_ZWrite", 1);
    m.disableKeyword("_ALPHATEST_ON");
    m.disableKeyword("_ALPHABLEND_ON");
    m.disableKeyword("_ALPHAPREMULTIPLY_ON");
    m.setRenderQueue(-1);
    glm::vec4 c = m.color();
    c.a = 1.0f;
    m.setColor(c);
}

const engine::OperationTable& HideBody::operations() const {
    static const engine::OperationTable t =
        engine::OperationTable::of<HideBody>().add("ExecuteHideBody", &HideBody::ExecuteHideBody);
    return t;
}

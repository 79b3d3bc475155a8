/*
 * Keeps active renderers in the per-engine live list and swaps a shared first material for a
 * private clone on demand. Deactivation, destruction and the destructor each call remove().
 */
#include "engine/render/renderer.h"

#include "engine/core/engine.h"

namespace engine {

void RendererRegistry::add(Renderer& r) {
    LiveList<Renderer>::add(r, r.engine(), r.slot_);
}

void RendererRegistry::remove(Renderer& r) {
    LiveList<Renderer>::remove(r, r.slot_, [](Renderer& o) -> LiveSlot& { return o.slot_; });
}

Renderer::~Renderer() {
    RendererRegistry::remove(*this);
}

void Renderer::setSharedMaterial(MaterialPtr m) {
    if (materials_.empty())
        materials_.push_back(std::move(m));
    else
        materials_[0] = std::move(m);
    // The new material counts as shared, so the next material() call clones it.
    ownsFirst_ = false;
}

MaterialPtr Renderer::material() {
    if (materials_.empty() || !materials_[0]) return nullptr;
    // Cloned once; later calls return the same copy until a setter clears the flag.
    if (!ownsFirst_) {
        materials_[0] = materials_[0]->clone();
        ownsFirst_ = true;
    }
    return materials_[0];
}

void Renderer::componentActivated() {
    RendererRegistry::add(*this);
}
void Renderer::componentDeactivated() {
    RendererRegistry::remove(*this);
}
void Renderer::componentDestroyed() {
    RendererRegistry::remove(*this);
}

}  // namespace engine

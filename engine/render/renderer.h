#pragma once
// Base of everything that draws: mesh renderers, lines, particles. Holds the materials, the
// shadow flags and the registration with the per-engine renderer list that render systems walk
// (so no render pass searches the scene).
#include <vector>

#include "engine/core/component.h"
#include "engine/render/live_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Engine;

enum class ShadowCasting { Off, On };

class Renderer : public Component {
  public:
    ~Renderer() override;

    // Shared materials: changing one changes every renderer that uses it.
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<MaterialPtr> materials) {
        materials_ = std::move(materials);
        ownsFirst_ = false;
    }
    MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void setSharedMaterial(MaterialPtr m);
    // This renderer's own copy of its first material, made on first use, so changes stay local.
    // Null when the renderer has no material.
    MaterialPtr material();
    void setMaterial(MaterialPtr m) { setSharedMaterial(std::move(m)); }

    bool castShadows = true;
    bool receiveShadows = true;
    bool useLightProbes = false;  // accepted for scene code; ambient light is uniform here
    // Drawn after lower values inside the same render queue (for layered transparent effects).
    int sortingOrder = 0;

    // World-space bounds of what this renderer draws, for culling.
    virtual Bounds worldBounds() const = 0;

  protected:
    void componentActivated() override;
    void componentDeactivated() override;
    void componentDestroyed() override;

  private:
    std::vector<MaterialPtr> materials_;
    bool ownsFirst_ = false;  // materials_[0] is this renderer's instance
    friend class RendererRegistry;
    LiveSlot slot_;
};

// The live renderers of one engine. Removal swaps the last one in, so the order is not creation
// order; render passes sort what they draw.
class RendererRegistry {
  public:
    static const std::vector<Renderer*>& of(const Engine& engine) { return LiveList<Renderer>::of(engine); }
    static void add(Renderer& r);
    static void remove(Renderer& r);
};

}  // namespace engine

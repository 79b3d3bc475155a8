#pragma once
// The main light's shadows: the depth maps, the kept static map and its redraw rule, the fit, the pass.
#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/render/gl/gl_draw_item.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/render/render_system.h"

namespace engine {
class Camera;
class DirectionalLight;
}  // namespace engine

namespace engine::gl {

// A depth texture to draw a light's view into, with its framebuffer. Sixteen bits a texel: over
// the few hundred metres a light's view spans that is a step of millimetres, far finer than the
// bias against acne, at half the memory of 24 (the kept static map is the renderer's largest).
struct DepthMap {
    GLuint fbo = 0, texture = 0;
    int size = 0;  // texels per side

    size_t bytes() const { return size_t(size) * size_t(size) * 2; }
    void release();
    // compare: sampled by the lit shaders as a shadow map; otherwise only copied from.
    void ensure(int want, bool compare);
};

// The light's view of the region around the camera that receives shadows, in the light's own
// axes, snapped to whole texels so shadow edges do not crawl.
struct ShadowFit {
    glm::mat4 rot{1.0f};  // world to the light's axes
    float radius = 0, texelWorld = 0;
    int size = 0;               // texels per side
    glm::ivec2 first{0};        // light-plane index of the map's first texel
    float nearZ = 0, farZ = 0;  // along the light, what the region needs
};

// Orthographic over texels [first, first + texels) of the light plane and [nearZ, nearZ + range).
glm::mat4 shadowMatrix(const ShadowFit& f, glm::ivec2 first, int texels, float nearZ, float range);

class Shadows {
  public:
    Shadows(Resources& resources, RenderStats& stats) : resources_(resources), stats_(stats) {}
    Shadows(const Shadows&) = delete;
    Shadows& operator=(const Shadows&) = delete;

    // The depth program; with a current context.
    bool buildProgram();
    void release();

    // The light's view of the region around the camera that receives shadows, sized to the kept
    // map's when that still fits.
    ShadowFit fit(const Camera& cam, float aspect, const DirectionalLight& light, float shadowDistance,
                  int size) const;
    // Moves the kept map over this frame's region when it no longer covers it (drawn later).
    void keepCovering(const ShadowFit& fit, uint32_t cullingMask);
    // The kept map goes with the shadows.
    void dropKept();
    // Along the light, where the kept map's depths start and how far they reach; the frame's map
    // uses the same, so the kept depths copy over unchanged.
    float keptNearZ() const { return staticShadow_.nearZ; }
    float keptDepthRange() const { return staticShadow_.depthRange; }
    const glm::mat4& keptViewProj() const { return staticShadow_.viewProj; }
    // The kept map must be drawn again: it is not drawn yet, or the static casters changed.
    bool keptNeedsRedraw(uint64_t staticSignature) const {
        return !staticShadow_.valid || staticShadow_.signature != staticSignature;
    }

    // Draws the static casters into the kept map.
    void renderKept(const std::vector<DrawItem>& staticCasters, uint64_t staticSignature);
    // The frame's map: its part of the kept map, then the moving casters over it.
    void render(const ShadowFit& fit, const glm::mat4& lightViewProj, const std::vector<DrawItem>& casters);
    GLuint mapTexture() const { return shadowMap_.texture; }

    // Bytes both depth maps hold.
    size_t bytes() const { return shadowMap_.bytes() + staticShadow_.map.bytes(); }

  private:
    // The static casters' depth over a larger region than a frame's at the same texel size, kept
    // between frames: drawn again only when the light, the region or those casters change.
    struct StaticShadow {
        DepthMap map;
        bool valid = false;
        bool empty = true;  // nothing static casts there: the frame's map is cleared instead
        // What it was fitted for.
        glm::mat4 rot{1.0f};
        float radius = 0, texelWorld = 0;
        int frameSize = 0;
        uint32_t cullingMask = 0;
        glm::ivec2 first{0};  // light-plane index of its first texel
        float nearZ = 0, depthRange = 0;
        glm::mat4 viewProj{1.0f};
        uint64_t signature = 0;  // of the static casters drawn into it
    };

    bool keptCovers(const ShadowFit& fit, uint32_t cullingMask) const;
    void placeKept(const ShadowFit& fit, uint32_t cullingMask);
    void drawCasters(const std::vector<DrawItem>& items, const glm::mat4& lightViewProj);

    Resources& resources_;
    RenderStats& stats_;
    Program depthProgram_;
    DepthMap shadowMap_;  // this frame's: the static casters' copied in, then the moving ones
    StaticShadow staticShadow_;
};

}  // namespace engine::gl

#pragma once
// The 3D scene pass: view culling, the sorted draw lists, the scene programs and the sky.
#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/gl_draw_item.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/render/mesh.h"
#include "engine/render/render_environment.h"
#include "engine/render/render_system.h"

namespace engine {
class Camera;
class Engine;
}  // namespace engine

namespace engine::gl {

struct Frustum {
    struct Plane {
        glm::vec3 n;
        float d;
    };
    Plane planes[6];
    // Clip-space planes of a view-projection matrix (OpenGL depth range).
    static Frustum of(const glm::mat4& m);
    bool intersects(const Bounds& b) const;
};

// What every scene draw of a frame shares: view, light, fog and shadow uniforms.
struct SceneParams {
    glm::mat4 viewProj;
    glm::vec3 cameraPos;
    glm::vec3 lightDir;  // towards the light
    glm::vec3 lightColor;
    EnvironmentSettings env;
    glm::vec3 fogColor;
    glm::vec2 fog;
    bool shadows = false;
    int shadowFilter = 0;  // the shader's tap pattern, 1..4
    float perPixelGloss = 0.0f;
    glm::mat4 lightViewProj{1.0f};
    glm::vec4 shadow{0.0f};
    glm::vec2 shadowFade{0.0f};
};

class ScenePass {
  public:
    enum class DepthWrites { All, Only, Not };

    ScenePass(Resources& resources, RenderStats& stats) : resources_(resources), stats_(stats) {}
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    // The sky's and the flat program; with a current context.
    bool buildSkyProgram();
    bool buildFlatProgram();
    // The vertex array the sky draws from; with a current context.
    void init();
    void release();

    // Fills the draw lists from the engine's renderers. light: this frame's shadow map, for
    // moving casters; staticLight: the kept map's larger region, for static ones (whose signature
    // is taken every frame to see whether they changed).
    void gather(Engine& engine, const Camera& cam, const Frustum& view, const Frustum* light,
                const Frustum* staticLight, float farClip);
    std::vector<DrawItem>& opaque() { return opaque_; }
    std::vector<DrawItem>& blended() { return blended_; }
    const std::vector<DrawItem>& casters() const { return casters_; }
    const std::vector<DrawItem>& staticCasters() const { return staticCasters_; }
    uint64_t staticSignature() const { return staticSignature_; }

    void drawItems(std::vector<DrawItem>& items, const SceneParams& sp, bool blendedPass,
                   DepthWrites which = DepthWrites::All);
    // Every item in one flat colour.
    void drawFlat(std::vector<DrawItem>& items, const SceneParams& sp, bool blendedPass);
    void drawSky(const Camera& cam, const glm::mat4& viewProj, const glm::vec3& sunDir,
                 const glm::vec3& sunColor, const EnvironmentSettings& env);
    // The sky's colour at the horizon under a clear colour (fog from the sky takes it).
    static glm::vec3 skyHorizon(const glm::vec3& clear);

  private:
    // shadowFilter: 0 none, else the shader's tap pattern 1..4.
    Program* sceneProgram(bool lit, bool vertexLit, int shadowFilter, bool alphaTest);
    void drawWithState(const DrawItem& item, const Material& m, bool blendedPass);

    Resources& resources_;
    RenderStats& stats_;
    std::unordered_map<int, std::unique_ptr<Program>> scenePrograms_;
    Program skyProgram_, flatProgram_;
    GLuint emptyVao_ = 0;
    std::vector<DrawItem> opaque_, blended_, casters_, staticCasters_;
    uint64_t staticSignature_ = 0;  // this frame's static casters in the kept map's region
};

}  // namespace engine::gl

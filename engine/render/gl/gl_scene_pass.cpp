/*
 * Turns the engine's renderers into sorted draw lists and draws them with the scene, flat or sky
 * program. gather runs first each frame: it culls against the view and the light, fills the
 * opaque, blended and shadow caster lists, and computes a signature of the static casters.
 * drawItems and drawFlat then walk a list, set the uniforms, and pass each item through
 * drawWithState to Resources, which uploads whatever is missing before drawing. Scene programs are
 * built when first needed, while the sky and flat programs must be built before their draw calls.
 */
#include "engine/render/gl/gl_scene_pass.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"

namespace engine::gl {
namespace {

// Order-independent: the registry's order changes when renderers come and go.
uint64_t mixHash(uint64_t h, uint64_t v) {
    // A single hash does depend on the order of the values mixed in. The independence comes from
    // gather, which adds up the finished hashes of the renderers.
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 29);
}

GLenum blendFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate:
            return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
    }
    // Reached only by a value outside the enumerators above.
    return GL_ONE;
}

// The shader's colour conversion, for colours that are the same for every pixel.
glm::vec3 toLinear(const glm::vec3& c) {
    // Negative components are cut to 0 first, because pow has no defined result for them. An input
    // of 0.5 gives about 0.218.
    return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f));
}

// Red drops the most and blue the least, so the top of the sky is darker and bluer than the clear
// colour: grey 0.5 becomes (0.36, 0.40, 0.46).
glm::vec3 skyZenith(const glm::vec3& clear) {
    return clear * glm::vec3(0.72f, 0.80f, 0.92f);
}

}  // namespace

// A point is inside when its clip x, y and z all lie between -w and w. Each of these six
// conditions is a sum or difference of matrix rows, which gives a plane whose positive side is
// inside. With a view-projection matrix the planes are in world space.
Frustum Frustum::of(const glm::mat4& m) {
    Frustum f{};
    // glm stores columns, so a row has to be collected across all four.
    auto row = [&](int k) { return glm::vec4(m[0][k], m[1][k], m[2][k], m[3][k]); };
    glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        // Dividing by the normal's length makes the plane equation yield a true distance.
        float len = glm::length(glm::vec3(p[i]));
        f.planes[i] = {glm::vec3(p[i]) / len, p[i].w / len};
    }
    return f;
}

// r is how far the box reaches along the plane's normal. With normal (1,0,0), d 10 and centre x
// -12, an extent of 3 gives 1 and passes, while an extent of 1 gives -1 and is rejected. A box
// outside near a corner can still pass, so the test may keep too much but does not drop a visible
// box.
bool Frustum::intersects(const Bounds& b) const {
    for (const Plane& p : planes) {
        float r = glm::dot(glm::abs(p.n), b.extents);
        if (glm::dot(p.n, b.center) + p.d + r < 0) return false;
    }
    return true;
}

bool ScenePass::buildSkyProgram() {
    return skyProgram_.build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
}

bool ScenePass::buildFlatProgram() {
    return flatProgram_.build("flat", shaders::kDepthVertex, shaders::kFlatFragment);
}

// The sky draw reads no vertex buffers, but a core profile still requires a bound vertex array.
void ScenePass::init() {
    glGenVertexArrays(1, &emptyVao_);
}

void ScenePass::release() {
    scenePrograms_.clear();
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

// Returns null when the program failed to build. The failure is cached too, so a broken variant is
// not compiled again for every item.
Program* ScenePass::sceneProgram(bool lit, bool vertexLit, int shadowFilter, bool alphaTest) {
    // Vertex lighting means nothing without lighting; clearing it keeps one unlit program from
    // being stored under two keys.
    vertexLit = vertexLit && lit;
    // Each variant has its own bits, with the shadow filter from bit 3 up: lit, alpha tested and
    // filter 2 give 1 + 2 + 16 = 19. An unlit program ignores the filter, so callers pass 0 for
    // it, as drawItems does, to avoid duplicates.
    int key = (lit ? 1 : 0) | (alphaTest ? 2 : 0) | (vertexLit ? 4 : 0) | (shadowFilter << 3);
    auto it = scenePrograms_.find(key);
    if (it != scenePrograms_.end()) return it->second->valid() ? it->second.get() : nullptr;
    auto p = std::make_unique<Program>();
    std::string defines = lit ? "#define LIT 1\n" : "";
    if (vertexLit) defines += "#define VERTEX_LIT 1\n";
    if (alphaTest) defines += "#define ALPHA_TEST 1\n";
    defines += "#define SHADOW_FILTER " + std::to_string(lit ? shadowFilter : 0) + "\n";
    p->build(!lit        ? "unlit"
             : vertexLit ? "vertex-lit"
                         : "lit",
             shaders::kSceneVertex, shaders::kSceneFragment, defines);
    Program* raw = p.get();
    scenePrograms_.emplace(key, std::move(p));
    return raw->valid() ? raw : nullptr;
}

// Either light frustum may be null, which leaves the matching caster list empty. The lists and the
// signature are rebuilt from nothing on each call.
void ScenePass::gather(Engine& engine, const Camera& cam, const Frustum& view, const Frustum* light,
                       const Frustum* staticLight, float farClip) {
    opaque_.clear();
    blended_.clear();
    casters_.clear();
    staticCasters_.clear();
    staticSignature_ = 0;
    const glm::vec3 camPos = cam.transform().position();
    const glm::vec3 camRight = cam.transform().right(), camUp = cam.transform().up();
    for (Renderer* r : RendererRegistry::of(engine)) {
        // Layer 5 is tested against bit 5 of the mask. A layer hidden from the camera casts no
        // shadow either, since this comes before the caster tests.
        if (!((cam.cullingMask >> r->object().layer()) & 1u)) continue;
        MeshPtr mesh;
        glm::mat4 model(1.0f);
        Bounds wb;
        bool worldGeometry = false;
        bool isStatic = false;
        // Points at the renderer's own list to avoid a copy; it moves to fallback only when a line
        // or particle renderer has no first material.
        const std::vector<MaterialPtr>* mats = &r->sharedMaterials();
        std::vector<MaterialPtr> fallback;
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            if (!mr->mesh || mr->mesh->indexCount() == 0) continue;
            mesh = mr->mesh;
            model = mr->transform().localToWorld();
            wb = transformBounds(mesh->bounds(), model);
            isStatic = mr->isStatic;
        } else if (auto* lr = dynamic_cast<LineRenderer*>(r)) {
            if (lr->positionCount() < 2) continue;
            wb = lr->worldBounds();
            // Tested before buildMesh, so that lines out of view cost no rebuild. It also means
            // they cast no shadow into the view, unlike meshes, which are tested against the light
            // as well.
            if (!view.intersects(wb)) {
                ++stats_.culled;
                continue;
            }
            mesh = resources_.scratchMesh(r);
            lr->buildMesh(camPos, *mesh);
            worldGeometry = true;
            if (mats->empty() || !(*mats)[0])
                fallback = {LineRenderer::defaultMaterial(engine)}, mats = &fallback;
        } else if (auto* pe = dynamic_cast<ParticleEmitter*>(r)) {
            if (pe->particleCount() == 0) continue;
            wb = pe->worldBounds();
            if (!view.intersects(wb)) {
                ++stats_.culled;
                continue;
            }
            mesh = resources_.scratchMesh(r);
            pe->buildMesh(camPos, camRight, camUp, *mesh);
            // The vertices are already in world space, so the model matrix stays the identity.
            worldGeometry = true;
            if (mats->empty() || !(*mats)[0])
                fallback = {ParticleEmitter::defaultMaterial(engine)}, mats = &fallback;
        } else {
            continue;  // a renderer kind this backend does not know
        }
        if (mesh->indexCount() == 0) continue;
        // The far test uses the near side of a sphere around the box: at distance 110 with a
        // radius of 15, the 95 that remains is still within a far clip of 100.
        const bool visible =
            view.intersects(wb) && glm::distance(wb.center, camPos) - glm::length(wb.extents) < farClip;
        const bool castsHere = light && r->castShadows && light->intersects(wb);
        const bool casts = castsHere && !isStatic;
        // Static casters go by their own frustum and list, so their shadows can be handled apart
        // from the moving ones.
        const bool castsStatic = isStatic && staticLight && r->castShadows && staticLight->intersects(wb);
        if (!visible && !castsHere) ++stats_.culled;
        // An object out of view stays in as long as its shadow may be needed.
        if (!visible && !casts && !castsStatic) continue;
        uint64_t signature = 0;
        if (castsStatic) {
            // Covers the renderer, its mesh and mesh version, the matrix and the materials, so
            // that replacing, editing or moving a static caster changes the signature.
            signature =
                mixHash(mixHash(reinterpret_cast<uintptr_t>(r), reinterpret_cast<uintptr_t>(mesh.get())),
                        mesh->version());
            const float* m = &model[0][0];
            for (int k = 0; k < 16; ++k) {
                uint32_t bits;
                // Copies the float's bits, as reading them through an integer pointer would break
                // the aliasing rules.
                std::memcpy(&bits, m + k, sizeof bits);
                signature = mixHash(signature, bits);
            }
        }
        const float dist = glm::distance(wb.center, camPos);
        // Material i draws submesh i. An empty slot leaves its submesh undrawn.
        for (size_t i = 0; i < mats->size(); ++i) {
            Material* mat = (*mats)[i].get();
            if (!mat) continue;
            DrawItem item{mesh,
                          mat,
                          model,
                          mesh->submeshFor(i),
                          mat->renderQueue(),
                          r->sortingOrder,
                          dist,
                          r->receiveShadows,
                          worldGeometry};
            if (item.range.indexCount == 0) continue;
            // Blended materials cast no shadow. The item is copied here because the visible list
            // at the end of the loop takes it by move.
            if (casts && !mat->blended()) casters_.push_back(item);
            if (castsStatic) {
                // Doubling the address frees the lowest bit for the blended flag, so a material
                // that turns blended, and so stops casting, changes the signature as well.
                signature =
                    mixHash(signature, reinterpret_cast<uintptr_t>(mat) * 2 + (mat->blended() ? 1 : 0));
                if (!mat->blended()) staticCasters_.push_back(item);
            }
            if (!visible) continue;
            (mat->blended() ? blended_ : opaque_).push_back(std::move(item));
        }
        // A plain sum comes out the same in any order, and renderers that are not static casters
        // add 0.
        staticSignature_ += signature;
    }
    // Opaque: queue, then shader, then near to far (early depth rejection).
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        // Keeping a shader's items together saves program changes in drawItems.
        if (a.material->shader() != b.material->shader()) return a.material->shader() < b.material->shader();
        return a.distance < b.distance;
    });
    // Blended: queue, then sorting order, then far to near.
    std::stable_sort(blended_.begin(), blended_.end(), [](const DrawItem& a, const DrawItem& b) {
        // The sort is stable, so items equal in all three keep the order they were gathered in.
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.distance > b.distance;
    });
}

// Changes program only when the variant changes, so the order of the items decides how often the
// shared uniforms are sent.
void ScenePass::drawItems(std::vector<DrawItem>& items, const SceneParams& sp, bool blendedPass,
                          DepthWrites which) {
    Program* current = nullptr;
    for (const DrawItem& item : items) {
        Material& m = *item.material;
        // Only takes the materials that write depth, All takes everything, and the remaining
        // choice takes those that do not write depth.
        if (which != DepthWrites::All && m.depthWrite() != (which == DepthWrites::Only)) continue;
        const bool lit = m.shader() == Shader::Lit;
        const float gloss = std::clamp(m.getFloat("_Glossiness", 0.2f), 0.0f, 1.0f);
        // Dull materials are lit per vertex: the default gloss of 0.2 falls below a threshold of
        // 0.3. A threshold of 0 lights everything per pixel, since gloss is never negative.
        const bool vertexLit = lit && gloss < sp.perPixelGloss;
        Program* p = sceneProgram(lit, vertexLit, lit && sp.shadows ? sp.shadowFilter : 0, m.alphaTested());
        if (!p) continue;
        // These values are the same for the whole pass, but uniforms belong to a program, so each
        // change of program sends them again.
        if (p != current) {
            current = p;
            p->use();
            p->set("uViewProj", sp.viewProj);
            p->set("uCameraPos", sp.cameraPos);
            p->set("uFog", sp.fog);
            p->set("uTex", 0);
            if (lit) {
                p->set("uLightDir", sp.lightDir);
                p->set("uLightColor", toLinear(sp.lightColor));
                p->set("uAmbientSky", toLinear(sp.env.ambientSky * sp.env.ambientIntensity));
                p->set("uAmbientGround", toLinear(sp.env.ambientGround * sp.env.ambientIntensity));
                if (sp.shadows) {
                    // Unit 1 must already hold the shadow map; only unit 0 is bound here.
                    p->set("uShadowMap", 1);
                    p->set("uLightViewProj", sp.lightViewProj);
                    p->set("uShadow", sp.shadow);
                    p->set("uShadowFade", sp.shadowFade);
                }
            }
            // Only the per-pixel lit variant receives fog in linear colour. uEmission below
            // follows the same rule, so the two must stay in step.
            p->set("uFogColor", lit && !vertexLit ? toLinear(sp.fogColor) : sp.fogColor);
        }
        p->set("uModel", item.model);
        // Keeps normals perpendicular to the surface under uneven scaling: a scale of 2 along x
        // halves the normal's x part.
        p->set("uNormalMatrix", glm::mat3(glm::inverseTranspose(item.model)));
        p->set("uTexST", glm::vec4(m.textureScale, m.textureOffset));
        glm::vec4 color = m.color();
        p->set("uColor", color);
        glm::vec3 emission = glm::vec3(m.getColor("_EmissionColor", glm::vec4(0, 0, 0, 1)));
        emission += glm::vec3(color) * m.getFloat("_Glow", 0.0f);
        p->set("uEmission", lit && !vertexLit ? toLinear(emission) : emission);
        p->set("uGloss", gloss);
        p->set("uCutoff", m.getFloat("_Cutoff", 0.5f));
        p->set("uPremultiply", m.premultiplied() ? 1 : 0);
        if (lit && sp.shadows) p->set("uReceiveShadows", item.receiveShadows ? 1 : 0);
        // Must come before the texture lookup, which may bind while uploading and would otherwise
        // replace what another unit holds.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, resources_.texture(m.mainTexture()));

        drawWithState(item, m, blendedPass);
    }
    // Clearing the depth buffer obeys the depth mask, so a mask left off by the last material
    // would stop the next clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Culling, blending and depth writes as the material asks, then the item's range.
void ScenePass::drawWithState(const DrawItem& item, const Material& m, bool blendedPass) {
    if (m.doubleSided || item.forceTwoSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    if (blendedPass) {
        glEnable(GL_BLEND);
        // Alpha has its own factors, whatever the material asks for colour, so that coverage
        // builds up in the target: 0.5 drawn over 0.5 gives 0.75.
        glBlendFuncSeparate(blendFactor(m.srcBlend()), blendFactor(m.dstBlend()), GL_ONE,
                            GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glDepthMask(m.depthWrite() ? GL_TRUE : GL_FALSE);
    resources_.drawRange(item);
    ++stats_.drawCalls;
}

// Uses one program and the plain material colour, with no textures, lighting or fog. Culling,
// blending and depth writes still follow the material, so the same list puts the rasteriser in the
// same states.
void ScenePass::drawFlat(std::vector<DrawItem>& items, const SceneParams& sp, bool blendedPass) {
    flatProgram_.use();
    // The flat program shares the shadow pass's vertex shader, so the camera's matrix goes in
    // under the light's name.
    flatProgram_.set("uLightViewProj", sp.viewProj);
    for (const DrawItem& item : items) {
        const Material& m = *item.material;
        flatProgram_.set("uModel", item.model);
        flatProgram_.set("uColor", m.color());
        drawWithState(item, m, blendedPass);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Halfway from the clear colour to a near white: grey 0.5 gives (0.715, 0.72, 0.725).
glm::vec3 ScenePass::skyHorizon(const glm::vec3& clear) {
    return glm::mix(clear, glm::vec3(0.93f, 0.94f, 0.95f), 0.5f);
}

// Leaves the depth test on with GL_LEQUAL, and culling and blending off; only depth writes are put
// back.
void ScenePass::drawSky(const Camera& cam, const glm::mat4& viewProj, const glm::vec3& sunDir,
                        const glm::vec3& sunColor, const EnvironmentSettings& env) {
    glm::vec3 clear(cam.clearColor);
    glEnable(GL_DEPTH_TEST);  // on the far plane, behind whatever was drawn
    // A cleared depth of 1 equals the far plane, so a strict less-than test would reject the sky
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    skyProgram_.use();
    skyProgram_.set("uInverseViewProj", glm::inverse(viewProj));
    glm::vec3 horizon = skyHorizon(clear);
    skyProgram_.set("uHorizon", horizon);
    skyProgram_.set("uZenith", skyZenith(clear));
    skyProgram_.set("uGround", glm::mix(horizon, env.ambientGround, 0.5f));
    skyProgram_.set("uSunDir", sunDir);
    skyProgram_.set("uSunColor", sunColor);
    glBindVertexArray(emptyVao_);
    // One triangle without vertex data: the shader has only the vertex index to place its corners.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

}  // namespace engine::gl

#include "engine/render/gl/gl_shadows.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/gl/gl_shaders.h"

namespace engine::gl {
namespace {

// Casters this far towards the light from the shadowed region still throw shadows into it.
constexpr float kShadowBehind = 120.0f;
// The static casters' kept map reaches this share of a frame's map further on every side, so
// the camera travels that far before it is drawn again.
constexpr int kStaticShadowMarginDivisor = 4;

// The region's radius in steps of an eighth of an octave, held at the kept map's while the view's
// own is at most two steps smaller: a field of view that eases with speed would change the texel
// size, and so redraw the kept map, at every whole metre.
float shadowRadius(float radius, float keptRadius) {
    const float step = std::exp2(0.125f);
    const float stepped = std::exp2(std::ceil(std::log2(std::max(radius, 1.0f)) * 8.0f) / 8.0f);
    if (keptRadius > 0.0f && radius <= keptRadius && radius * step * step > keptRadius) return keptRadius;
    return stepped;
}

}  // namespace

void DepthMap::release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (texture) glDeleteTextures(1, &texture);
    *this = {};
}

void DepthMap::ensure(int want, bool compare) {
    if (texture && size == want) return;
    if (texture) glDeleteTextures(1, &texture);
    if (!fbo) glGenFramebuffers(1, &fbo);
    glGenTextures(1, &texture);
    size = want;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, want, want, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    const GLint filter = compare ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (compare) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

glm::mat4 shadowMatrix(const ShadowFit& f, glm::ivec2 first, int texels, float nearZ, float range) {
    const float t = f.texelWorld;
    return glm::orthoLH_NO(float(first.x) * t, float(first.x + texels) * t, float(first.y) * t,
                           float(first.y + texels) * t, nearZ, nearZ + range) *
           f.rot;
}

bool Shadows::buildProgram() {
    return depthProgram_.build("depth", shaders::kDepthVertex, shaders::kDepthFragment);
}

void Shadows::release() {
    shadowMap_.release();
    staticShadow_.map.release();
}

ShadowFit Shadows::fit(const Camera& cam, float aspect, const DirectionalLight& light, float shadowDistance,
                       int size) const {
    const float keptRadius = staticShadow_.valid ? staticShadow_.radius : 0.0f;
    const Transform& ct = cam.transform();
    const float n = std::max(cam.nearClip, 0.05f), f = std::max(shadowDistance, n + 1.0f);
    const float ty = std::tan(glm::radians(cam.fieldOfView) * 0.5f), tx = ty * aspect;
    glm::vec3 corners[8];
    int k = 0;
    for (float d : {n, f})
        for (float sy : {-1.0f, 1.0f})
            for (float sx : {-1.0f, 1.0f})
                corners[k++] =
                    ct.position() + ct.forward() * d + ct.right() * (sx * tx * d) + ct.up() * (sy * ty * d);
    glm::vec3 centre(0.0f);
    for (const auto& c : corners) centre += c / 8.0f;
    float radius = 0;
    for (const auto& c : corners) radius = std::max(radius, glm::distance(c, centre));
    ShadowFit fit;
    fit.radius = shadowRadius(radius, keptRadius);
    glm::vec3 dir = math::normalize(light.direction());
    if (glm::length(dir) < 0.5f) dir = glm::vec3(0, -1, 0);
    const glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    fit.rot = glm::lookAtLH(glm::vec3(0), dir, up);
    fit.size = size;
    fit.texelWorld = 2.0f * fit.radius / float(size);
    const glm::vec3 ls(fit.rot * glm::vec4(centre, 1.0f));
    // The centre on whole texels: the map spans size / 2 texels either side of it.
    fit.first = glm::ivec2(int(std::floor(ls.x / fit.texelWorld)), int(std::floor(ls.y / fit.texelWorld))) -
                glm::ivec2(size / 2);
    fit.nearZ = ls.z - fit.radius - kShadowBehind;
    fit.farZ = ls.z + fit.radius;
    return fit;
}

void Shadows::keepCovering(const ShadowFit& fit, uint32_t cullingMask) {
    if (!keptCovers(fit, cullingMask)) placeKept(fit, cullingMask);
}

void Shadows::dropKept() {
    staticShadow_.map.release();
    staticShadow_.valid = false;
}

// The kept map still covers this frame's region, for the same light and map size.
bool Shadows::keptCovers(const ShadowFit& fit, uint32_t cullingMask) const {
    const StaticShadow& st = staticShadow_;
    if (!st.valid || st.rot != fit.rot || st.radius != fit.radius || st.texelWorld != fit.texelWorld ||
        st.frameSize != fit.size || st.cullingMask != cullingMask)
        return false;
    const glm::ivec2 last = fit.first + fit.size, stLast = st.first + st.map.size;
    return fit.first.x >= st.first.x && fit.first.y >= st.first.y && last.x <= stLast.x &&
           last.y <= stLast.y && fit.nearZ >= st.nearZ && fit.farZ <= st.nearZ + st.depthRange;
}

// Centres the kept map on this frame's region, a margin wider on every side; drawn later.
void Shadows::placeKept(const ShadowFit& fit, uint32_t cullingMask) {
    StaticShadow& st = staticShadow_;
    const int margin = fit.size / kStaticShadowMarginDivisor;
    const float zMargin = float(margin) * fit.texelWorld;
    st.valid = false;
    st.rot = fit.rot;
    st.radius = fit.radius;
    st.texelWorld = fit.texelWorld;
    st.frameSize = fit.size;
    st.cullingMask = cullingMask;
    st.first = fit.first - margin;
    st.nearZ = fit.nearZ - zMargin;
    st.depthRange = fit.farZ - fit.nearZ + 2.0f * zMargin;
    st.map.ensure(fit.size + 2 * margin, false);
    st.viewProj = shadowMatrix(fit, st.first, st.map.size, st.nearZ, st.depthRange);
}

// Depth only, both faces (thin and open geometry such as planes and signs still casts), pushed
// back a little against acne.
void Shadows::drawCasters(const std::vector<DrawItem>& items, const glm::mat4& lightViewProj) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glDisable(GL_CULL_FACE);
    depthProgram_.use();
    depthProgram_.set("uLightViewProj", lightViewProj);
    for (const DrawItem& c : items) {
        depthProgram_.set("uModel", c.model);
        resources_.drawRange(c);
        ++stats_.shadowDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Shadows::renderKept(const std::vector<DrawItem>& staticCasters, uint64_t staticSignature) {
    StaticShadow& st = staticShadow_;
    glBindFramebuffer(GL_FRAMEBUFFER, st.map.fbo);
    glViewport(0, 0, st.map.size, st.map.size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    drawCasters(staticCasters, st.viewProj);
    st.valid = true;
    st.empty = staticCasters.empty();
    st.signature = staticSignature;
    stats_.staticShadowRenders = 1;
}

// The two maps share texel grid and depth range, so the copy is the depth the static casters
// would draw.
void Shadows::render(const ShadowFit& fit, const glm::mat4& lightViewProj,
                     const std::vector<DrawItem>& casters) {
    shadowMap_.ensure(fit.size, true);
    const StaticShadow& st = staticShadow_;
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (st.empty) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.fbo);
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        const glm::ivec2 from = fit.first - st.first;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, st.map.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowMap_.fbo);
        glBlitFramebuffer(from.x, from.y, from.x + fit.size, from.y + fit.size, 0, 0, fit.size, fit.size,
                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.fbo);
    }
    glViewport(0, 0, fit.size, fit.size);
    drawCasters(casters, lightViewProj);
}

}  // namespace engine::gl

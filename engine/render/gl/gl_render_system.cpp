#include "engine/render/gl/gl_render_system.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/render/gl/gl_scene_pass.h"
#include "engine/render/gl/gl_shadows.h"
#include "engine/render/gl/gl_ui_pass.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/png_file.h"
#include "engine/render/quality.h"
#include "engine/render/render_environment.h"

namespace engine {
namespace {

// The lowest quality level that filters textures anisotropically on a software rasteriser.
constexpr int kSoftwareAnisotropyLevel = 3;

using gl::DrawItem;
using gl::Frustum;
using gl::SceneParams;

// A colour target with depth, optionally multisampled.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    bool colorIsTexture = false;
    glm::ivec2 size{0};
    int samples = 0;

    // Colour and depth, four bytes a sample each.
    size_t bytes() const {
        // A 1920x1080 target without multisampling counts 16588800 bytes, with 4 samples four
        // times that; samples 0 and 1 count alike.
        return fbo ? size_t(size.x) * size_t(size.y) * 8 * size_t(std::max(samples, 1)) : 0;
    }

    void release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        // color holds either a texture name or a renderbuffer name. The two are separate name
        // spaces in GL, so the flag picks the matching delete call.
        if (colorIsTexture && color) glDeleteTextures(1, &color);
        if (!colorIsTexture && color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        *this = {};
    }
    bool ensure(glm::ivec2 want, int wantSamples, bool texture) {
        // The texture flag is not part of the match, so each Target has to be asked for the same
        // kind of colour every time.
        if (fbo && size == want && samples == wantSamples) return true;
        release();
        size = want;
        samples = wantSamples;
        colorIsTexture = texture && wantSamples == 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (colorIsTexture) {
            glGenTextures(1, &color);
            glBindTexture(GL_TEXTURE_2D, color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, want.x, want.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        } else {
            glGenRenderbuffers(1, &color);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            // Zero samples give ordinary single-sampled storage, so one call serves both cases.
            // Colour and depth take the same count, which a complete framebuffer requires.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, wantSamples, GL_RGBA8, want.x, want.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        }
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, wantSamples, GL_DEPTH_COMPONENT24, want.x, want.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!ok) {
            log::error("GlRenderSystem: cannot make a {}x{} target with {} samples", want.x, want.y,
                       wantSamples);
            release();
        }
        return ok;
    }
};

}  // namespace

// The frame's order and its render targets; the parts hold the rest.
struct GlRenderSystem::Impl {
    std::unique_ptr<Window> window;
    int quality = 2;
    long frames = 0;
    bool present = true;
    bool floorShading = false;
    // A scene replaced the shown one in this frame, which has paid for building it: the frame
    // only sends the new scene's meshes and textures, the window keeps the last picture (the
    // loading panel), and the next frame draws the scene with them in place.
    bool switched = false;
    log::Once warnings;
    bool broken = false;
    Stats stats;

    gl::Resources resources{stats};
    gl::Shadows shadows{resources, stats};
    gl::ScenePass scene{resources, stats};
    gl::UiPass ui{resources, stats};
    int maxSamples = 0;
    bool software = false;  // a software rasteriser: every pixel's cost is paid on the CPU

    Target finalTarget;   // window size: what is shown and captured
    Target sceneTarget;   // scaled or multisampled 3D scene, when it cannot draw into finalTarget
    GLuint sceneFbo = 0;  // where this frame's 3D scene goes: one of the two above

    // ---- set-up ----
    bool init() {
        window->makeCurrent();
        if (!shadows.buildProgram() || !scene.buildSkyProgram() || !ui.buildProgram() ||
            !scene.buildFlatProgram())
            return false;
        scene.init();
        ui.init();
        resources.init();
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Software rasterisers take minutes per frame on a city with multisampling: leave it off.
        const GLubyte* rendererName = glGetString(GL_RENDERER);
        const std::string name = rendererName ? reinterpret_cast<const char*>(rendererName) : "";
        software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                   name.find("SWR") != std::string::npos;
        if (software) maxSamples = 0;
        log::info("GlRenderSystem: anisotropic filtering up to {}{}, multisampling up to {}",
                  resources.maxAnisotropy(), software ? " (software rasteriser: High and Ultra only)" : "",
                  maxSamples);
        return true;
    }

    ~Impl() {
        if (!window) return;
        window->makeCurrent();
        resources.release();
        scene.release();
        finalTarget.release();
        sceneTarget.release();
        shadows.release();
        ui.release();
        // The programs are members declared after the window, so they go while the context lives.
    }

    // ---- the frame ----
    void bindSceneTarget() { glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo); }

    void drawScene(Engine& engine, const Camera& cam, glm::ivec2 size, const RenderQuality& q) {
        const float aspect = float(size.x) / float(std::max(size.y, 1));
        const float farClip = std::min(cam.farClip, q.drawDistance);
        const float nearClip = std::min(cam.nearClip, farClip * 0.5f);
        glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(cam.fieldOfView), aspect, nearClip, farClip);
        glm::mat4 viewProj = proj * cam.viewMatrix();
        const Frustum view = Frustum::of(viewProj);

        SceneParams sp;
        sp.viewProj = viewProj;
        sp.perPixelGloss = q.perPixelGloss;
        sp.cameraPos = cam.transform().position();
        sp.env = RenderEnvironment::current(engine);
        DirectionalLight* light = DirectionalLight::main(engine);
        if (light) {
            sp.lightDir = -math::normalize(light->direction());
            sp.lightColor = light->color * light->intensity;
        } else {
            sp.lightDir = glm::vec3(0, 1, 0);
            sp.lightColor = glm::vec3(0.0f);
        }
        const glm::vec3 clear(cam.clearColor);
        sp.fogColor = sp.env.fogFromSky ? gl::ScenePass::skyHorizon(clear) : sp.env.fogColor;
        // Fog closes in before the draw distance so nothing pops at the far plane.
        if (sp.env.fog) {
            float end = std::min(sp.env.fogEnd, farClip * 0.98f);
            float start = std::min(sp.env.fogStart, end * 0.8f);
            sp.fog = {start, end};
        } else {
            sp.fog = {0.0f, 0.0f};
        }

        const bool wantShadows = !floorShading && q.shadows && light &&
                                 light->shadows != LightShadows::None && sp.env.shadowDistance > 0 &&
                                 light->intensity > 0;
        Frustum lightFrustum{}, staticFrustum{};
        gl::ShadowFit fit;
        if (wantShadows) {
            const float shadowDistance = std::min(sp.env.shadowDistance, farClip);
            fit = shadows.fit(cam, aspect, *light, shadowDistance, q.shadowMapSize);
            shadows.keepCovering(fit, cam.cullingMask);
            // The kept map's depth range, so its depths copy over unchanged.
            const float depthRange = shadows.keptDepthRange(), texelWorld = fit.texelWorld;
            sp.lightViewProj = gl::shadowMatrix(fit, fit.first, fit.size, shadows.keptNearZ(), depthRange);
            lightFrustum = Frustum::of(sp.lightViewProj);
            staticFrustum = Frustum::of(shadows.keptViewProj());
            sp.shadows = true;
            // Hard shadows take at most the small filter, which still keeps texel steps off the edges.
            const int filter = std::clamp(q.shadowFilter, 0, 3);
            sp.shadowFilter = 1 + (light->shadows == LightShadows::Hard ? std::min(filter, 1) : filter);
            sp.shadow =
                glm::vec4(std::clamp(light->shadowStrength, 0.0f, 1.0f), 1.0f / float(q.shadowMapSize),
                          light->shadowNormalBias * texelWorld * 1.5f, light->shadowBias / depthRange);
            sp.shadowFade = {shadowDistance * 0.8f, shadowDistance};
        } else {
            shadows.dropKept();
        }
        scene.gather(engine, cam, view, wantShadows ? &lightFrustum : nullptr,
                     wantShadows ? &staticFrustum : nullptr, farClip);
        const bool redrawStatic = wantShadows && shadows.keptNeedsRedraw(scene.staticSignature());
        // Everything is sent before anything is drawn, so meshes that let their arrays go after
        // upload have done so before the rasteriser's own working memory for the draws.
        auto send = [&](const std::vector<DrawItem>& items) {
            for (const DrawItem& item : items) resources.upload(item.mesh);
        };
        send(scene.casters());
        send(scene.opaque());
        send(scene.blended());
        if (redrawStatic) send(scene.staticCasters());
        stats.shadowPass = wantShadows;
        if (wantShadows) {
            if (redrawStatic) shadows.renderKept(scene.staticCasters(), scene.staticSignature());
            shadows.render(fit, sp.lightViewProj, scene.casters());
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadows.mapTexture());
            glActiveTexture(GL_TEXTURE0);
        }

        bindSceneTarget();
        glViewport(0, 0, size.x, size.y);
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW);  // left-handed world: front faces wind clockwise on screen
        glCullFace(GL_BACK);
        if (floorShading) {
            scene.drawFlat(scene.opaque(), sp, false);
            scene.drawFlat(scene.blended(), sp, true);
            return;
        }
        // Opaque surfaces that write depth, then the sky behind them (only uncovered pixels pay
        // for it), then the rest.
        using DepthWrites = gl::ScenePass::DepthWrites;
        scene.drawItems(scene.opaque(), sp, false, DepthWrites::Only);
        if (cam.skyGradient) scene.drawSky(cam, viewProj, sp.lightDir, sp.lightColor, sp.env);
        scene.drawItems(scene.opaque(), sp, false, DepthWrites::Not);
        scene.drawItems(scene.blended(), sp, true);
    }

    // The GPU copies the next frame will want: the meshes in the main camera's view and the
    // textures of their materials and of the UI.
    void sendAhead(Engine& engine, const RenderQuality& q, glm::ivec2 size) {
        for (const UiBatch& b : ui.list().batches)
            if (b.texture) resources.texture(b.texture);
        const Camera* cam = Camera::main(engine);
        if (!cam) return;
        const float aspect = float(size.x) / float(std::max(size.y, 1));
        const float farClip = std::min(cam->farClip, q.drawDistance);
        const float nearClip = std::min(cam->nearClip, farClip * 0.5f);
        const Frustum view =
            Frustum::of(glm::perspectiveLH_NO(glm::radians(cam->fieldOfView), aspect, nearClip, farClip) *
                        cam->viewMatrix());
        for (Renderer* r : RendererRegistry::of(engine)) {
            auto* mr = dynamic_cast<MeshRenderer*>(r);
            if (!mr || !mr->mesh || mr->mesh->indexCount() == 0 ||
                !((cam->cullingMask >> r->object().layer()) & 1u))
                continue;
            if (!view.intersects(transformBounds(mr->mesh->bounds(), mr->transform().localToWorld())))
                continue;
            resources.upload(mr->mesh);
            for (const MaterialPtr& m : r->sharedMaterials())
                if (m) resources.texture(m->mainTexture());
        }
    }

    void frame(Engine& engine) {
        stats = Stats{};
        const glm::ivec2 size = window->drawableSize();
        if (size.x <= 0 || size.y <= 0) return;  // minimised
        RenderQuality q = renderQuality(quality);
        if (floorShading) q.resolutionScale = 1.0f, q.msaaSamples = 0;
        // A software rasteriser's anisotropic filtering costs more than the rest of the frame
        // together; there only the two highest levels pay for it.
        resources.startFrame(frames, software && quality < kSoftwareAnisotropyLevel ? 1.0f : q.anisotropy);
        const glm::ivec2 sceneSize =
            glm::max(glm::ivec2(glm::vec2(size) * q.resolutionScale + 0.5f), glm::ivec2(1));
        const int samples = std::min(q.msaaSamples, maxSamples);
        if (!finalTarget.ensure(size, 0, true)) {
            broken = true;
            return;
        }
        const bool separateScene = sceneSize != size || samples > 0;
        if (separateScene) {
            if (!sceneTarget.ensure(sceneSize, samples, false)) {
                broken = true;
                return;
            }
            sceneFbo = sceneTarget.fbo;
        } else {
            sceneTarget.release();
            sceneFbo = finalTarget.fbo;
        }

        if (switched) {
            switched = false;
            sendAhead(engine, q, sceneSize);
            stats.textureBytes = textureBytes();
            return;
        }
        Camera* cam = Camera::main(engine);
        if (cam) {
            drawScene(engine, *cam, sceneSize, q);
        } else {
            log::warnOnce(warnings, "no camera",
                          "GlRenderSystem: no camera in the scene; showing the sky colour");
            const glm::vec4 sky = Camera().clearColor;
            bindSceneTarget();
            glViewport(0, 0, sceneSize.x, sceneSize.y);
            glClearColor(sky.r, sky.g, sky.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        if (separateScene) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, finalTarget.fbo);
            glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                              sceneSize == size ? GL_NEAREST : GL_LINEAR);
        }
        ui.draw(finalTarget.fbo, size);
        if (present) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, finalTarget.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            window->swap();
        }
        if (frames % 60 == 0) resources.pruneUnused();
        stats.textureBytes = textureBytes();
    }

    size_t textureBytes() const {
        return finalTarget.bytes() + sceneTarget.bytes() + shadows.bytes() + resources.textureBytes();
    }

    TexturePtr readFinal() {
        if (!finalTarget.fbo) return nullptr;
        window->makeCurrent();
        const glm::ivec2 s = finalTarget.size;
        auto tex = std::make_shared<Texture>(s.x, s.y, TextureFormat::RGBA8);
        std::vector<uint8_t> rows(size_t(s.x) * size_t(s.y) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, finalTarget.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, s.x, s.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // GL rows run bottom to top; images run top to bottom. The picture is opaque.
        auto& px = tex->pixels();
        const size_t stride = size_t(s.x) * 4;
        // Row 0 of the image comes from the last GL row: with 720 rows, y 0 reads row 719.
        for (int y = 0; y < s.y; ++y)
            std::copy_n(rows.data() + size_t(s.y - 1 - y) * stride, stride, px.data() + size_t(y) * stride);
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        tex->markChanged();
        return tex;
    }
};

GlRenderSystem::GlRenderSystem(std::unique_ptr<Window> window) : impl_(std::make_unique<Impl>()) {
    impl_->window = std::move(window);
    // The object can still be called after a failure: broken makes render skip drawing and capture
    // return null, while framebufferSize and the quality calls still answer.
    if (!impl_->window) {
        log::error("GlRenderSystem: no window to draw into");
        impl_->broken = true;
        return;
    }
    if (!impl_->init()) {
        log::error("GlRenderSystem: the shaders did not build; nothing will be drawn");
        impl_->broken = true;
    }
}

GlRenderSystem::~GlRenderSystem() = default;

void GlRenderSystem::beginFrame(Engine& engine) {
    if (!impl_->window) return;
    // Read every frame rather than from resize events, which the input source consumes.
    engine.input().windowSize = glm::vec2(impl_->window->drawableSize());
    if (engine.input().keyPressed(Key::F11)) impl_->window->toggleFullscreen();
}

void GlRenderSystem::draw(Engine& engine) {
    if (impl_->broken) return;
    impl_->window->makeCurrent();
    impl_->frame(engine);
    ++impl_->frames;
}

// Only raises the flag; the next frame with a drawable size does the sending and lowers it.
void GlRenderSystem::sceneLoaded(Engine&, Scene&) {
    // The first scene has no picture before it to keep showing.
    if (impl_->frames > 0) impl_->switched = true;
}

void GlRenderSystem::submitUi(const UiDrawList& list) {
    impl_->ui.submit(list);
}
const UiDrawList& GlRenderSystem::lastUi() const {
    return impl_->ui.list();
}

glm::ivec2 GlRenderSystem::framebufferSize() const {
    return impl_->window ? impl_->window->drawableSize() : glm::ivec2(0);
}

void GlRenderSystem::setQualityLevel(int level) {
    impl_->quality = std::clamp(level, 0, kMaxQualityLevel);
}
int GlRenderSystem::qualityLevel() const {
    return impl_->quality;
}
long GlRenderSystem::framesRendered() const {
    return impl_->frames;
}
RenderStats GlRenderSystem::renderStats() const {
    return impl_->stats;
}

TexturePtr GlRenderSystem::capture() {
    if (impl_->broken) return nullptr;
    return impl_->readFinal();
}

bool GlRenderSystem::screenshot(const std::string& file) {
    TexturePtr image = capture();
    if (!image) {
        log::error("GlRenderSystem: no frame to save as '{}'", file);
        return false;
    }
    return writePng(file, *image);
}

Window& GlRenderSystem::window() {
    return *impl_->window;
}
const GlRenderSystem::Stats& GlRenderSystem::stats() const {
    return impl_->stats;
}
void GlRenderSystem::setPresentToWindow(bool on) {
    impl_->present = on;
}

void GlRenderSystem::setFloorShading(bool on) {
    impl_->floorShading = on;
}

void GlRenderSystem::finish() {
    if (impl_->window) glFinish();
}

}  // namespace engine

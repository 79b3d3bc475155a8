#include "engine/render/gl/gl_render_system.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mipmap.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/png_file.h"
#include "engine/render/quality.h"
#include "engine/render/render_environment.h"

namespace engine {
namespace {

constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4
// The lowest quality level that filters textures anisotropically on a software rasteriser.
constexpr int kSoftwareAnisotropyLevel = 3;
// GPU copies not drawn for this many frames are freed.
constexpr long kUnusedFrames = 120;
// Interleaved floats of staging kept between uploads: the dynamic meshes' size, not the city's.
constexpr size_t kKeptScratchFloats = size_t(1) << 16;
// Casters this far towards the light from the shadowed region still throw shadows into it.
constexpr float kShadowBehind = 120.0f;
// The static casters' kept map reaches this share of a frame's map further on every side, so
// the camera travels that far before it is drawn again.
constexpr int kStaticShadowMarginDivisor = 4;

// Order-independent: the registry's order changes when renderers come and go.
uint64_t mixHash(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 29);
}

struct Plane {
    glm::vec3 n;
    float d;
};

struct Frustum {
    Plane planes[6];
    // Clip-space planes of a view-projection matrix (OpenGL depth range).
    static Frustum of(const glm::mat4& m) {
        Frustum f{};
        auto row = [&](int k) { return glm::vec4(m[0][k], m[1][k], m[2][k], m[3][k]); };
        glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 6; ++i) {
            float len = glm::length(glm::vec3(p[i]));
            f.planes[i] = {glm::vec3(p[i]) / len, p[i].w / len};
        }
        return f;
    }
    bool intersects(const Bounds& b) const {
        for (const Plane& p : planes) {
            float r = glm::dot(glm::abs(p.n), b.extents);
            if (glm::dot(p.n, b.center) + p.d + r < 0) return false;
        }
        return true;
    }
};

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
    return GL_ONE;
}

struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    size_t vertexCapacity = 0, indexCapacity = 0;
    long lastUsed = 0;
};

struct GpuTexture {
    std::weak_ptr<Texture> owner;
    GLuint id = 0;
    uint64_t version = 0;
    long lastUsed = 0;
    size_t bytes = 0;      // with its mip levels
    float anisotropy = 0;  // as last set on the GL texture
};

struct Scratch {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    long lastUsed = 0;
};

struct DrawItem {
    MeshPtr mesh;
    Material* material;
    glm::mat4 model;
    Mesh::SubMesh range;
    int queue;
    int sortingOrder;
    float distance;
    bool receiveShadows;
    bool forceTwoSided;
};

// A depth texture to draw a light's view into, with its framebuffer. Sixteen bits a texel: over
// the few hundred metres a light's view spans that is a step of millimetres, far finer than the
// bias against acne, at half the memory of 24 (the kept static map is the renderer's largest).
struct DepthMap {
    GLuint fbo = 0, texture = 0;
    int size = 0;  // texels per side

    size_t bytes() const { return size_t(size) * size_t(size) * 2; }
    void release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (texture) glDeleteTextures(1, &texture);
        *this = {};
    }
    // compare: sampled by the lit shaders as a shadow map; otherwise only copied from.
    void ensure(int want, bool compare) {
        if (texture && size == want) return;
        if (texture) glDeleteTextures(1, &texture);
        if (!fbo) glGenFramebuffers(1, &fbo);
        glGenTextures(1, &texture);
        size = want;
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, want, want, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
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
glm::mat4 shadowMatrix(const ShadowFit& f, glm::ivec2 first, int texels, float nearZ, float range) {
    const float t = f.texelWorld;
    return glm::orthoLH_NO(float(first.x) * t, float(first.x + texels) * t, float(first.y) * t,
                           float(first.y + texels) * t, nearZ, nearZ + range) *
           f.rot;
}

// A colour target with depth, optionally multisampled.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    bool colorIsTexture = false;
    glm::ivec2 size{0};
    int samples = 0;

    // Colour and depth, four bytes a sample each.
    size_t bytes() const {
        return fbo ? size_t(size.x) * size_t(size.y) * 8 * size_t(std::max(samples, 1)) : 0;
    }

    void release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (colorIsTexture && color) glDeleteTextures(1, &color);
        if (!colorIsTexture && color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        *this = {};
    }
    bool ensure(glm::ivec2 want, int wantSamples, bool texture) {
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
    UiDrawList ui;
    Stats stats;

    std::unordered_map<int, std::unique_ptr<gl::Program>> scenePrograms;
    gl::Program depthProgram, skyProgram, uiProgram, flatProgram;
    GLuint emptyVao = 0;
    GLuint uiVao = 0, uiVbo = 0;
    size_t uiCapacity = 0;
    GLuint whiteTexture = 0;
    float maxAnisotropy = 1.0f;
    float anisotropy = 1.0f;  // this frame's quality level's
    int maxSamples = 0;
    bool software = false;  // a software rasteriser: every pixel's cost is paid on the CPU

    Target finalTarget;   // window size: what is shown and captured
    Target sceneTarget;   // scaled or multisampled 3D scene, when it cannot draw into finalTarget
    GLuint sceneFbo = 0;  // where this frame's 3D scene goes: one of the two above
    DepthMap shadowMap;   // this frame's: the static casters' copied in, then the moving ones
    // The static casters' depth over a larger region than a frame's at the same texel size,
    // kept between frames: drawn again only when the light, the region or those casters change.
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
    } staticShadow;

    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    std::unordered_map<const Renderer*, Scratch> scratch;
    std::vector<float> vertexScratch;
    std::vector<DrawItem> opaque, blended, casters, staticCasters;
    uint64_t staticSignature = 0;  // this frame's static casters in the kept map's region

    // ---- set-up ----
    bool init() {
        window->makeCurrent();
        if (!depthProgram.build("depth", gl::shaders::kDepthVertex, gl::shaders::kDepthFragment) ||
            !skyProgram.build("sky", gl::shaders::kSkyVertex, gl::shaders::kSkyFragment) ||
            !uiProgram.build("ui", gl::shaders::kUiVertex, gl::shaders::kUiFragment) ||
            !flatProgram.build("flat", gl::shaders::kDepthVertex, gl::shaders::kFlatFragment))
            return false;
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVbo);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>(2 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>(4 * sizeof(float)));
        glBindVertexArray(0);

        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
            epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Software rasterisers take minutes per frame on a city with multisampling: leave it off.
        const GLubyte* rendererName = glGetString(GL_RENDERER);
        const std::string name = rendererName ? reinterpret_cast<const char*>(rendererName) : "";
        software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                   name.find("SWR") != std::string::npos;
        if (software) maxSamples = 0;
        log::info("GlRenderSystem: anisotropic filtering up to {}{}, multisampling up to {}", maxAnisotropy,
                  software ? " (software rasteriser: High and Ultra only)" : "", maxSamples);
        return true;
    }

    ~Impl() {
        if (!window) return;
        window->makeCurrent();
        for (auto& [k, m] : meshes) freeMesh(m);
        for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
        scenePrograms.clear();
        finalTarget.release();
        sceneTarget.release();
        shadowMap.release();
        staticShadow.map.release();
        if (whiteTexture) glDeleteTextures(1, &whiteTexture);
        if (uiVbo) glDeleteBuffers(1, &uiVbo);
        if (uiVao) glDeleteVertexArrays(1, &uiVao);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        // The programs are members declared after the window, so they go while the context lives.
    }

    // shadowFilter: 0 none, else the shader's tap pattern 1..4.
    gl::Program* sceneProgram(bool lit, bool vertexLit, int shadowFilter, bool alphaTest) {
        vertexLit = vertexLit && lit;
        int key = (lit ? 1 : 0) | (alphaTest ? 2 : 0) | (vertexLit ? 4 : 0) | (shadowFilter << 3);
        auto it = scenePrograms.find(key);
        if (it != scenePrograms.end()) return it->second->valid() ? it->second.get() : nullptr;
        auto p = std::make_unique<gl::Program>();
        std::string defines = lit ? "#define LIT 1\n" : "";
        if (vertexLit) defines += "#define VERTEX_LIT 1\n";
        if (alphaTest) defines += "#define ALPHA_TEST 1\n";
        defines += "#define SHADOW_FILTER " + std::to_string(lit ? shadowFilter : 0) + "\n";
        p->build(!lit        ? "unlit"
                 : vertexLit ? "vertex-lit"
                             : "lit",
                 gl::shaders::kSceneVertex, gl::shaders::kSceneFragment, defines);
        gl::Program* raw = p.get();
        scenePrograms.emplace(key, std::move(p));
        return raw->valid() ? raw : nullptr;
    }

    // ---- GPU copies ----
    static void freeMesh(GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m.vao = m.vbo = m.ibo = 0;
    }

    GpuMesh* upload(const MeshPtr& mesh) {
        GpuMesh& g = meshes[mesh.get()];
        if (g.vao && g.owner.lock() != mesh) {
            // The address was reused by a different mesh.
            freeMesh(g);
            g = GpuMesh{};
        }
        g.lastUsed = frames;
        if (!g.vao) {
            g.owner = mesh;
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            const GLsizei stride = kFloatsPerVertex * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(6 * sizeof(float)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(8 * sizeof(float)));
            glBindVertexArray(0);
        }
        if (g.version == mesh->version()) return &g;
        if (mesh->released()) {
            // Its arrays went with an upload to another renderer: nothing is left to send.
            log::warnOnce(warnings, "released",
                          "GlRenderSystem: a mesh was released before this upload; not drawn");
            return nullptr;
        }
        g.version = mesh->version();
        Mesh& m = *mesh;
        const size_t n = m.positions.size();
        vertexScratch.resize(n * kFloatsPerVertex);
        float* v = vertexScratch.data();
        for (size_t i = 0; i < n; ++i, v += kFloatsPerVertex) {
            const glm::vec3& p = m.positions[i];
            glm::vec3 nr = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
            glm::vec2 uv = i < m.uvs.size() ? m.uvs[i] : glm::vec2(0);
            glm::vec4 c = i < m.colors.size() ? m.colors[i] : glm::vec4(1);
            v[0] = p.x, v[1] = p.y, v[2] = p.z;
            v[3] = nr.x, v[4] = nr.y, v[5] = nr.z;
            v[6] = uv.x, v[7] = uv.y;
            v[8] = c.r, v[9] = c.g, v[10] = c.b, v[11] = c.a;
        }
        // Indices past the vertices would read outside the buffer: such a mesh draws nothing.
        bool indicesOk = std::all_of(m.indices.begin(), m.indices.end(), [&](uint32_t i) { return i < n; });
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        const GLenum usage = m.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        const size_t vbytes = vertexScratch.size() * sizeof(float);
        if (m.dynamic && n <= g.vertexCapacity && n > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), vertexScratch.data());
        } else {
            size_t cap = m.dynamic ? std::max(n + n / 2, size_t(64)) : n;
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cap * kFloatsPerVertex * sizeof(float)), nullptr, usage);
            if (vbytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), vertexScratch.data());
            g.vertexCapacity = cap;
        }
        glBindVertexArray(g.vao);
        const size_t ni = indicesOk ? m.indices.size() : 0;
        if (!indicesOk) log::warn("GlRenderSystem: a mesh has indices past its {} vertices; not drawn", n);
        if (m.dynamic && ni <= g.indexCapacity && ni > 0) {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ni * sizeof(uint32_t)), m.indices.data());
        } else {
            size_t cap = m.dynamic ? std::max(ni + ni / 2, size_t(96)) : ni;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(cap * sizeof(uint32_t)), nullptr, usage);
            if (ni)
                glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ni * sizeof(uint32_t)),
                                m.indices.data());
            g.indexCapacity = cap;
        }
        glBindVertexArray(0);
        if (!indicesOk) g.indexCapacity = 0, g.version = 0;
        if (m.releaseAfterUpload && !m.dynamic && indicesOk) m.releaseArrays();
        // A large static mesh's staging copy is let go; the small dynamic ones keep reusing it.
        if (!m.dynamic && vertexScratch.capacity() > kKeptScratchFloats)
            std::vector<float>().swap(vertexScratch);
        return &g;
    }

    GLuint texture(const TexturePtr& t) {
        if (!t || t->width() <= 0 || t->height() <= 0) return whiteTexture;
        GpuTexture& g = textures[t.get()];
        if (g.id && g.owner.lock() != t) {
            glDeleteTextures(1, &g.id);
            g = GpuTexture{};
        }
        g.lastUsed = frames;
        if (g.id && g.version == t->version()) {
            if (t->filter && g.anisotropy != anisotropy) {
                glBindTexture(GL_TEXTURE_2D, g.id);
                setAnisotropy(g);
            }
            return g.id;
        }
        if (!g.id) glGenTextures(1, &g.id);
        g.owner = t;
        g.version = t->version();
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool alpha = t->format() == TextureFormat::Alpha8;
        g.bytes = size_t(t->width()) * size_t(t->height()) * (alpha ? 1 : 4);
        if (t->filter) g.bytes += g.bytes / 3;
        glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, t->width(), t->height(), 0,
                     alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
        const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        if (t->filter) {
            sendMipmaps(*t);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            setAnisotropy(g);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        }
        t->gpuHandle = g.id;
        t->gpuVersion = g.version;
        return g.id;
    }

    // The bound texture's smaller levels, made here as a filtered blit would make them: a
    // software rasteriser makes them by drawing, which costs more for a small texture than
    // its pixels do, and far more the first time.
    std::vector<uint8_t> mipScratch, mipLevel;
    void sendMipmaps(const Texture& t) {
        const bool alpha = t.format() == TextureFormat::Alpha8;
        int w = t.width(), h = t.height();
        const uint8_t* src = t.pixels().data();
        for (int lvl = 1; w > 1 || h > 1; ++lvl) {
            nextMipLevel(src, w, h, alpha ? 1 : 4, mipScratch);
            w = std::max(1, w / 2), h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, lvl, alpha ? GL_R8 : GL_RGBA8, w, h, 0, alpha ? GL_RED : GL_RGBA,
                         GL_UNSIGNED_BYTE, mipScratch.data());
            mipLevel.swap(mipScratch);
            src = mipLevel.data();
        }
        std::vector<uint8_t>().swap(mipScratch);
        std::vector<uint8_t>().swap(mipLevel);
    }

    // On the bound texture: this quality level's anisotropic filtering.
    void setAnisotropy(GpuTexture& g) {
        g.anisotropy = anisotropy;
        if (maxAnisotropy > 1.0f)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                            std::clamp(anisotropy, 1.0f, maxAnisotropy));
    }

    void pruneUnused() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            // A released mesh's GPU copy is its only one: it goes when the mesh does.
            const MeshPtr owner = it->second.owner.lock();
            if (!owner || (!owner->released() && frames - it->second.lastUsed > kUnusedFrames)) {
                freeMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired() || frames - it->second.lastUsed > kUnusedFrames) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = scratch.begin(); it != scratch.end();)
            it = frames - it->second.lastUsed > 2 ? scratch.erase(it) : std::next(it);
    }

    // ---- the frame ----
    void bindSceneTarget() { glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo); }

    // light: this frame's shadow map, for moving casters; staticLight: the kept map's larger
    // region, for static ones (whose signature is taken every frame to see whether they changed).
    void gather(Engine& engine, const Camera& cam, const Frustum& view, const Frustum* light,
                const Frustum* staticLight, float farClip) {
        opaque.clear();
        blended.clear();
        casters.clear();
        staticCasters.clear();
        staticSignature = 0;
        const glm::vec3 camPos = cam.transform().position();
        const glm::vec3 camRight = cam.transform().right(), camUp = cam.transform().up();
        for (Renderer* r : RendererRegistry::of(engine)) {
            if (!((cam.cullingMask >> r->object().layer()) & 1u)) continue;
            MeshPtr mesh;
            glm::mat4 model(1.0f);
            Bounds wb;
            bool worldGeometry = false;
            bool isStatic = false;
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
                if (!view.intersects(wb)) {
                    ++stats.culled;
                    continue;
                }
                Scratch& s = scratch[r];
                s.lastUsed = frames;
                lr->buildMesh(camPos, *s.mesh);
                mesh = s.mesh;
                worldGeometry = true;
                if (mats->empty() || !(*mats)[0])
                    fallback = {LineRenderer::defaultMaterial(engine)}, mats = &fallback;
            } else if (auto* pe = dynamic_cast<ParticleEmitter*>(r)) {
                if (pe->particleCount() == 0) continue;
                wb = pe->worldBounds();
                if (!view.intersects(wb)) {
                    ++stats.culled;
                    continue;
                }
                Scratch& s = scratch[r];
                s.lastUsed = frames;
                pe->buildMesh(camPos, camRight, camUp, *s.mesh);
                mesh = s.mesh;
                worldGeometry = true;
                if (mats->empty() || !(*mats)[0])
                    fallback = {ParticleEmitter::defaultMaterial(engine)}, mats = &fallback;
            } else {
                continue;  // a renderer kind this backend does not know
            }
            if (mesh->indexCount() == 0) continue;
            const bool visible =
                view.intersects(wb) && glm::distance(wb.center, camPos) - glm::length(wb.extents) < farClip;
            const bool castsHere = light && r->castShadows && light->intersects(wb);
            const bool casts = castsHere && !isStatic;
            const bool castsStatic = isStatic && staticLight && r->castShadows && staticLight->intersects(wb);
            if (!visible && !castsHere) ++stats.culled;
            if (!visible && !casts && !castsStatic) continue;
            uint64_t signature = 0;
            if (castsStatic) {
                signature =
                    mixHash(mixHash(reinterpret_cast<uintptr_t>(r), reinterpret_cast<uintptr_t>(mesh.get())),
                            mesh->version());
                const float* m = &model[0][0];
                for (int k = 0; k < 16; ++k) {
                    uint32_t bits;
                    std::memcpy(&bits, m + k, sizeof bits);
                    signature = mixHash(signature, bits);
                }
            }
            const float dist = glm::distance(wb.center, camPos);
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
                if (casts && !mat->blended()) casters.push_back(item);
                if (castsStatic) {
                    signature =
                        mixHash(signature, reinterpret_cast<uintptr_t>(mat) * 2 + (mat->blended() ? 1 : 0));
                    if (!mat->blended()) staticCasters.push_back(item);
                }
                if (!visible) continue;
                (mat->blended() ? blended : opaque).push_back(std::move(item));
            }
            staticSignature += signature;
        }
        // Opaque: queue, then shader, then near to far (early depth rejection).
        std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.material->shader() != b.material->shader())
                return a.material->shader() < b.material->shader();
            return a.distance < b.distance;
        });
        // Blended: queue, then sorting order, then far to near.
        std::stable_sort(blended.begin(), blended.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            return a.distance > b.distance;
        });
    }

    void drawRange(const DrawItem& item) {
        GpuMesh* g = upload(item.mesh);
        if (!g || g->indexCapacity == 0) return;
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, GLsizei(item.range.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(item.range.firstIndex) * sizeof(uint32_t)));
        stats.triangles += int(item.range.indexCount / 3);
    }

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

    enum class DepthWrites { All, Only, Not };

    // The shader's colour conversion, for colours that are the same for every pixel.
    static glm::vec3 toLinear(const glm::vec3& c) {
        return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f));
    }

    void drawItems(std::vector<DrawItem>& items, const SceneParams& sp, bool blendedPass,
                   DepthWrites which = DepthWrites::All) {
        gl::Program* current = nullptr;
        for (const DrawItem& item : items) {
            Material& m = *item.material;
            if (which != DepthWrites::All && m.depthWrite() != (which == DepthWrites::Only)) continue;
            const bool lit = m.shader() == Shader::Lit;
            const float gloss = std::clamp(m.getFloat("_Glossiness", 0.2f), 0.0f, 1.0f);
            const bool vertexLit = lit && gloss < sp.perPixelGloss;
            gl::Program* p =
                sceneProgram(lit, vertexLit, lit && sp.shadows ? sp.shadowFilter : 0, m.alphaTested());
            if (!p) continue;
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
                        p->set("uShadowMap", 1);
                        p->set("uLightViewProj", sp.lightViewProj);
                        p->set("uShadow", sp.shadow);
                        p->set("uShadowFade", sp.shadowFade);
                    }
                }
                p->set("uFogColor", lit && !vertexLit ? toLinear(sp.fogColor) : sp.fogColor);
            }
            p->set("uModel", item.model);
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
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture(m.mainTexture()));

            drawWithState(item, m, blendedPass);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Culling, blending and depth writes as the material asks, then the item's range.
    void drawWithState(const DrawItem& item, const Material& m, bool blendedPass) {
        if (m.doubleSided || item.forceTwoSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        if (blendedPass) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(blendFactor(m.srcBlend()), blendFactor(m.dstBlend()), GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        glDepthMask(m.depthWrite() ? GL_TRUE : GL_FALSE);
        drawRange(item);
        ++stats.drawCalls;
    }

    void drawFlat(std::vector<DrawItem>& items, const SceneParams& sp, bool blendedPass) {
        flatProgram.use();
        flatProgram.set("uLightViewProj", sp.viewProj);
        for (const DrawItem& item : items) {
            const Material& m = *item.material;
            flatProgram.set("uModel", item.model);
            flatProgram.set("uColor", m.color());
            drawWithState(item, m, blendedPass);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // The light's view of the region around the camera that receives shadows.
    // keptRadius: the kept static map's radius (0 for none), held while the view still fits in it.
    static ShadowFit fitShadow(const Camera& cam, float aspect, const DirectionalLight& light,
                               float shadowDistance, int size, float keptRadius) {
        const Transform& ct = cam.transform();
        const float n = std::max(cam.nearClip, 0.05f), f = std::max(shadowDistance, n + 1.0f);
        const float ty = std::tan(glm::radians(cam.fieldOfView) * 0.5f), tx = ty * aspect;
        glm::vec3 corners[8];
        int k = 0;
        for (float d : {n, f})
            for (float sy : {-1.0f, 1.0f})
                for (float sx : {-1.0f, 1.0f})
                    corners[k++] = ct.position() + ct.forward() * d + ct.right() * (sx * tx * d) +
                                   ct.up() * (sy * ty * d);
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
        fit.first =
            glm::ivec2(int(std::floor(ls.x / fit.texelWorld)), int(std::floor(ls.y / fit.texelWorld))) -
            glm::ivec2(size / 2);
        fit.nearZ = ls.z - fit.radius - kShadowBehind;
        fit.farZ = ls.z + fit.radius;
        return fit;
    }

    // The region's radius in steps of an eighth of an octave, held at the kept map's while the
    // view's own is at most two steps smaller: a field of view that eases with speed would change
    // the texel size, and so redraw the kept map, at every whole metre.
    static float shadowRadius(float radius, float keptRadius) {
        const float step = std::exp2(0.125f);
        const float stepped = std::exp2(std::ceil(std::log2(std::max(radius, 1.0f)) * 8.0f) / 8.0f);
        if (keptRadius > 0.0f && radius <= keptRadius && radius * step * step > keptRadius) return keptRadius;
        return stepped;
    }

    // The kept map still covers this frame's region, for the same light and map size.
    bool staticShadowCovers(const ShadowFit& fit, uint32_t cullingMask) const {
        const StaticShadow& st = staticShadow;
        if (!st.valid || st.rot != fit.rot || st.radius != fit.radius || st.texelWorld != fit.texelWorld ||
            st.frameSize != fit.size || st.cullingMask != cullingMask)
            return false;
        const glm::ivec2 last = fit.first + fit.size, stLast = st.first + st.map.size;
        return fit.first.x >= st.first.x && fit.first.y >= st.first.y && last.x <= stLast.x &&
               last.y <= stLast.y && fit.nearZ >= st.nearZ && fit.farZ <= st.nearZ + st.depthRange;
    }

    // Centres the kept map on this frame's region, a margin wider on every side; drawn later.
    void placeStaticShadow(const ShadowFit& fit, uint32_t cullingMask) {
        StaticShadow& st = staticShadow;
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

    // Depth only, both faces (thin and open geometry such as planes and signs still casts),
    // pushed back a little against acne.
    void drawCasters(const std::vector<DrawItem>& items, const glm::mat4& lightViewProj) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glDisable(GL_CULL_FACE);
        depthProgram.use();
        depthProgram.set("uLightViewProj", lightViewProj);
        for (const DrawItem& c : items) {
            depthProgram.set("uModel", c.model);
            drawRange(c);
            ++stats.shadowDrawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    void renderStaticShadowMap() {
        StaticShadow& st = staticShadow;
        glBindFramebuffer(GL_FRAMEBUFFER, st.map.fbo);
        glViewport(0, 0, st.map.size, st.map.size);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawCasters(staticCasters, st.viewProj);
        st.valid = true;
        st.empty = staticCasters.empty();
        st.signature = staticSignature;
        stats.staticShadowRenders = 1;
    }

    // The frame's map: its part of the kept static map, then the moving casters over it. The two
    // share texel grid and depth range, so the copy is the depth the static casters would draw.
    void renderShadowMap(const ShadowFit& fit, const glm::mat4& lightViewProj) {
        shadowMap.ensure(fit.size, true);
        const StaticShadow& st = staticShadow;
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        if (st.empty) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.fbo);
            glClear(GL_DEPTH_BUFFER_BIT);
        } else {
            const glm::ivec2 from = fit.first - st.first;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, st.map.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowMap.fbo);
            glBlitFramebuffer(from.x, from.y, from.x + fit.size, from.y + fit.size, 0, 0, fit.size, fit.size,
                              GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.fbo);
        }
        glViewport(0, 0, fit.size, fit.size);
        drawCasters(casters, lightViewProj);
    }

    glm::vec3 skyHorizon(const glm::vec3& clear) const {
        return glm::mix(clear, glm::vec3(0.93f, 0.94f, 0.95f), 0.5f);
    }
    glm::vec3 skyZenith(const glm::vec3& clear) const { return clear * glm::vec3(0.72f, 0.80f, 0.92f); }

    void drawSky(const Camera& cam, const glm::mat4& viewProj, const glm::vec3& sunDir,
                 const glm::vec3& sunColor, const EnvironmentSettings& env) {
        glm::vec3 clear(cam.clearColor);
        glEnable(GL_DEPTH_TEST);  // on the far plane, behind whatever was drawn
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        skyProgram.use();
        skyProgram.set("uInverseViewProj", glm::inverse(viewProj));
        glm::vec3 horizon = skyHorizon(clear);
        skyProgram.set("uHorizon", horizon);
        skyProgram.set("uZenith", skyZenith(clear));
        skyProgram.set("uGround", glm::mix(horizon, env.ambientGround, 0.5f));
        skyProgram.set("uSunDir", sunDir);
        skyProgram.set("uSunColor", sunColor);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
    }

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
        sp.fogColor = sp.env.fogFromSky ? skyHorizon(clear) : sp.env.fogColor;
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
        ShadowFit fit;
        if (wantShadows) {
            const float shadowDistance = std::min(sp.env.shadowDistance, farClip);
            fit = fitShadow(cam, aspect, *light, shadowDistance, q.shadowMapSize,
                            staticShadow.valid ? staticShadow.radius : 0.0f);
            if (!staticShadowCovers(fit, cam.cullingMask)) placeStaticShadow(fit, cam.cullingMask);
            // The kept map's depth range, so its depths copy over unchanged.
            const float depthRange = staticShadow.depthRange, texelWorld = fit.texelWorld;
            sp.lightViewProj = shadowMatrix(fit, fit.first, fit.size, staticShadow.nearZ, depthRange);
            lightFrustum = Frustum::of(sp.lightViewProj);
            staticFrustum = Frustum::of(staticShadow.viewProj);
            sp.shadows = true;
            // Hard shadows take at most the small filter, which still keeps texel steps off the edges.
            const int filter = std::clamp(q.shadowFilter, 0, 3);
            sp.shadowFilter = 1 + (light->shadows == LightShadows::Hard ? std::min(filter, 1) : filter);
            sp.shadow =
                glm::vec4(std::clamp(light->shadowStrength, 0.0f, 1.0f), 1.0f / float(q.shadowMapSize),
                          light->shadowNormalBias * texelWorld * 1.5f, light->shadowBias / depthRange);
            sp.shadowFade = {shadowDistance * 0.8f, shadowDistance};
        } else {
            staticShadow.map.release();
            staticShadow.valid = false;
        }
        gather(engine, cam, view, wantShadows ? &lightFrustum : nullptr,
               wantShadows ? &staticFrustum : nullptr, farClip);
        const bool redrawStatic =
            wantShadows && (!staticShadow.valid || staticShadow.signature != staticSignature);
        // Everything is sent before anything is drawn, so meshes that let their arrays go after
        // upload have done so before the rasteriser's own working memory for the draws.
        for (const auto* list : {&casters, &opaque, &blended})
            for (const DrawItem& item : *list) upload(item.mesh);
        if (redrawStatic)
            for (const DrawItem& item : staticCasters) upload(item.mesh);
        stats.shadowPass = wantShadows;
        if (wantShadows) {
            if (redrawStatic) renderStaticShadowMap();
            renderShadowMap(fit, sp.lightViewProj);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowMap.texture);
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
            drawFlat(opaque, sp, false);
            drawFlat(blended, sp, true);
            return;
        }
        // Opaque surfaces that write depth, then the sky behind them (only uncovered pixels pay
        // for it), then the rest.
        drawItems(opaque, sp, false, DepthWrites::Only);
        if (cam.skyGradient) drawSky(cam, viewProj, sp.lightDir, sp.lightColor, sp.env);
        drawItems(opaque, sp, false, DepthWrites::Not);
        drawItems(blended, sp, true);
    }

    void drawUi(glm::ivec2 size) {
        if (ui.batches.empty()) return;
        size_t total = 0;
        for (const UiBatch& b : ui.batches) total += b.vertices.size();
        if (total == 0) return;
        glBindFramebuffer(GL_FRAMEBUFFER, finalTarget.fbo);
        glViewport(0, 0, size.x, size.y);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        const size_t bytes = total * sizeof(UiVertex);
        static_assert(sizeof(UiVertex) == 8 * sizeof(float), "UI vertices are streamed as they are");
        if (bytes > uiCapacity) {
            uiCapacity = bytes + bytes / 2;
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiCapacity), nullptr, GL_STREAM_DRAW);
        }
        size_t offset = 0;
        for (const UiBatch& b : ui.batches) {
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset * sizeof(UiVertex)),
                            GLsizeiptr(b.vertices.size() * sizeof(UiVertex)), b.vertices.data());
            offset += b.vertices.size();
        }
        uiProgram.use();
        uiProgram.set("uScreen", glm::vec2(size));
        uiProgram.set("uTex", 0);
        glActiveTexture(GL_TEXTURE0);
        offset = 0;
        for (const UiBatch& b : ui.batches) {
            const size_t n = b.vertices.size() - b.vertices.size() % 3;
            if (n == 0) {
                offset += b.vertices.size();
                continue;
            }
            int mode = !b.texture ? 0 : (b.texture->format() == TextureFormat::Alpha8 ? 2 : 1);
            uiProgram.set("uMode", mode);
            glBindTexture(GL_TEXTURE_2D, mode ? texture(b.texture) : whiteTexture);
            if (b.clip.z > 0 && b.clip.w > 0) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(b.clip.x, size.y - (b.clip.y + b.clip.w), b.clip.z, b.clip.w);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawArrays(GL_TRIANGLES, GLint(offset), GLsizei(n));
            ++stats.drawCalls;
            offset += b.vertices.size();
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    // The GPU copies the next frame will want: the meshes in the main camera's view and the
    // textures of their materials and of the UI.
    void sendAhead(Engine& engine, const RenderQuality& q, glm::ivec2 size) {
        for (const UiBatch& b : ui.batches)
            if (b.texture) texture(b.texture);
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
            upload(mr->mesh);
            for (const MaterialPtr& m : r->sharedMaterials())
                if (m) texture(m->mainTexture());
        }
    }

    void frame(Engine& engine) {
        stats = Stats{};
        const glm::ivec2 size = window->drawableSize();
        if (size.x <= 0 || size.y <= 0) return;  // minimised
        RenderQuality q = renderQuality(quality);
        if (floorShading) q.resolutionScale = 1.0f, q.msaaSamples = 0;
        anisotropy = q.anisotropy;
        // A software rasteriser's anisotropic filtering costs more than the rest of the frame
        // together; there only the two highest levels pay for it.
        if (software && quality < kSoftwareAnisotropyLevel) anisotropy = 1.0f;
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
        drawUi(size);
        if (present) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, finalTarget.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            window->swap();
        }
        if (frames % 60 == 0) pruneUnused();
        stats.textureBytes = textureBytes();
    }

    size_t textureBytes() const {
        size_t total =
            finalTarget.bytes() + sceneTarget.bytes() + shadowMap.bytes() + staticShadow.map.bytes();
        for (const auto& [k, t] : textures) total += t.bytes;
        return total;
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
        for (int y = 0; y < s.y; ++y)
            std::copy_n(rows.data() + size_t(s.y - 1 - y) * stride, stride, px.data() + size_t(y) * stride);
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        tex->markChanged();
        return tex;
    }
};

GlRenderSystem::GlRenderSystem(std::unique_ptr<Window> window) : impl_(std::make_unique<Impl>()) {
    impl_->window = std::move(window);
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

void GlRenderSystem::sceneLoaded(Engine&, Scene&) {
    // The first scene has no picture before it to keep showing.
    if (impl_->frames > 0) impl_->switched = true;
}

void GlRenderSystem::submitUi(const UiDrawList& list) {
    impl_->ui = list;
}
const UiDrawList& GlRenderSystem::lastUi() const {
    return impl_->ui;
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

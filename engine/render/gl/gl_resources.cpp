/*
 * Keeps the GL copies of the engine's meshes and textures, each filed under the address of its CPU
 * object. An entry holds a weak owner, which shows when an address has passed to another object,
 * and a version, which shows when the contents changed. copyOf and texture compare both on each
 * request, send data only on a difference, and stamp the entry with the current frame. pruneUnused
 * later reads those stamps, so startFrame has to set the frame before any draws. Everything that
 * touches GL needs the context current, and init must come before texture, which falls back on the
 * white texture.
 */
#include "engine/render/gl/gl_resources.h"

#include <algorithm>

#include "engine/render/mipmap.h"

namespace engine::gl {
namespace {

// The stride, the attribute offsets and the v[0] to v[11] writes in copyOf all follow this layout,
// so they change together.
constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4
// GPU copies not drawn for this many frames are freed.
constexpr long kUnusedFrames = 120;
// Interleaved floats of staging kept between uploads: the dynamic meshes' size, not the city's.
constexpr size_t kKeptScratchFloats = size_t(1) << 16;

}  // namespace

void Resources::init() {
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Without either extension the limit stays 1, and setAnisotropy then leaves the GL parameter
    // alone.
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
}

void Resources::release() {
    for (auto& [k, m] : meshes_) freeMesh(m);
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
}

void Resources::freeMesh(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m.vao = m.vbo = m.ibo = 0;
}

// Returns null only for a released mesh whose GPU copy is out of date. The pointer leads into
// meshes_, so it lasts until pruneUnused erases the entry.
Resources::GpuMesh* Resources::copyOf(const MeshPtr& mesh) {
    GpuMesh& g = meshes_[mesh.get()];
    if (g.vao && g.owner.lock() != mesh) {
        // The address was reused by a different mesh.
        freeMesh(g);
        g = GpuMesh{};
    }
    g.lastUsed = frame_;
    // The vertex array records the index buffer binding and, for each attribute, the vertex buffer
    // bound at the time of the call. Both buffers must therefore be bound before the pointers are
    // set.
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
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
        // Unbound so that a later index buffer binding cannot change this vertex array.
        glBindVertexArray(0);
    }
    if (g.version == mesh->version()) return &g;
    if (mesh->released()) {
        // Its arrays went with an upload to another renderer: nothing is left to send.
        log::warnOnce(warnings_, "released",
                      "GlRenderSystem: a mesh was released before this upload; not drawn");
        return nullptr;
    }
    g.version = mesh->version();
    Mesh& m = *mesh;
    const size_t n = m.positions.size();
    // Interleaves the separate arrays. Where one is shorter than the positions, the missing
    // entries become an upward normal, a zero uv and white.
    vertexScratch_.resize(n * kFloatsPerVertex);
    float* v = vertexScratch_.data();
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
    const size_t vbytes = vertexScratch_.size() * sizeof(float);
    if (m.dynamic && n <= g.vertexCapacity && n > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), vertexScratch_.data());
    } else {
        // A dynamic mesh gets half as much room again, at least 64 vertices, so that small growth
        // reuses the buffer: 100 vertices reserve 150, and any later count from 1 to 150 takes the
        // branch above. A static mesh gets exactly its size.
        size_t cap = m.dynamic ? std::max(n + n / 2, size_t(64)) : n;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cap * kFloatsPerVertex * sizeof(float)), nullptr, usage);
        if (vbytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), vertexScratch_.data());
        g.vertexCapacity = cap;
    }
    // The index buffer binding belongs to the vertex array, so binding that array is what aims the
    // uploads below at this mesh's index buffer.
    glBindVertexArray(g.vao);
    const size_t ni = indicesOk ? m.indices.size() : 0;
    if (!indicesOk) log::warn("GlRenderSystem: a mesh has indices past its {} vertices; not drawn", n);
    if (m.dynamic && ni <= g.indexCapacity && ni > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ni * sizeof(uint32_t)), m.indices.data());
    } else {
        size_t cap = m.dynamic ? std::max(ni + ni / 2, size_t(96)) : ni;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(cap * sizeof(uint32_t)), nullptr, usage);
        if (ni)
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ni * sizeof(uint32_t)), m.indices.data());
        g.indexCapacity = cap;
    }
    glBindVertexArray(0);
    // A dynamic mesh has just reserved at least 96 indices even with none to send. Zero capacity
    // is what makes drawRange skip the mesh.
    if (!indicesOk) g.indexCapacity = 0, g.version = 0;
    // From here the GPU copy is the only one, which is why pruneUnused spares released meshes
    // however long they go undrawn.
    if (m.releaseAfterUpload && !m.dynamic && indicesOk) m.releaseArrays();
    // A large static mesh's staging copy is let go; the small dynamic ones keep reusing it.
    if (!m.dynamic && vertexScratch_.capacity() > kKeptScratchFloats)
        std::vector<float>().swap(vertexScratch_);
    return &g;
}

// On an upload or an anisotropy change this binds the texture on whichever unit is active, so
// callers choose the unit first and bind the returned name themselves.
GLuint Resources::texture(const TexturePtr& t) {
    if (!t || t->width() <= 0 || t->height() <= 0) return whiteTexture_;
    GpuTexture& g = textures_[t.get()];
    if (g.id && g.owner.lock() != t) {
        glDeleteTextures(1, &g.id);
        g = GpuTexture{};
    }
    g.lastUsed = frame_;
    if (g.id && g.version == t->version()) {
        // A quality change alters only the sampling, so the pixels are not sent again.
        if (t->filter && g.anisotropy != anisotropy_) {
            glBindTexture(GL_TEXTURE_2D, g.id);
            setAnisotropy(g);
        }
        return g.id;
    }
    if (!g.id) glGenTextures(1, &g.id);
    g.owner = t;
    g.version = t->version();
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Rows are tightly packed. At GL's default alignment of 4, an Alpha8 texture 3 pixels wide
    // would be read as if each row took 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool alpha = t->format() == TextureFormat::Alpha8;
    g.bytes = size_t(t->width()) * size_t(t->height()) * (alpha ? 1 : 4);
    // The smaller levels add a quarter, a sixteenth and so on, close to a third in total: a
    // 256x256 RGBA texture counts 262144 + 87381 bytes.
    if (t->filter) g.bytes += g.bytes / 3;
    glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, t->width(), t->height(), 0,
                 alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
    const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (t->filter) {
        // The mipmapped filter set next needs every level down to 1x1, or GL treats the texture as
        // incomplete.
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

// The bound texture's smaller levels, made here as a filtered blit would make them: a software
// rasteriser makes them by drawing, which costs more for a small texture than its pixels do, and
// far more the first time.
void Resources::sendMipmaps(const Texture& t) {
    const bool alpha = t.format() == TextureFormat::Alpha8;
    int w = t.width(), h = t.height();
    const uint8_t* src = t.pixels().data();
    // Each side halves, rounding down but never below 1, until both are 1: 8x2 gives 4x1, 2x1 and
    // 1x1.
    for (int lvl = 1; w > 1 || h > 1; ++lvl) {
        nextMipLevel(src, w, h, alpha ? 1 : 4, mipScratch_);
        w = std::max(1, w / 2), h = std::max(1, h / 2);
        glTexImage2D(GL_TEXTURE_2D, lvl, alpha ? GL_R8 : GL_RGBA8, w, h, 0, alpha ? GL_RED : GL_RGBA,
                     GL_UNSIGNED_BYTE, mipScratch_.data());
        // The level just made becomes the source of the next one, and the older buffer is free to
        // be written. src must be taken again after the swap.
        mipLevel_.swap(mipScratch_);
        src = mipLevel_.data();
    }
    std::vector<uint8_t>().swap(mipScratch_);
    std::vector<uint8_t>().swap(mipLevel_);
}

// On the bound texture: this quality level's anisotropic filtering.
void Resources::setAnisotropy(GpuTexture& g) {
    // Recorded even when the driver has no such filtering, so texture() does not find a difference
    // on every call.
    g.anisotropy = anisotropy_;
    if (maxAnisotropy_ > 1.0f)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        std::clamp(anisotropy_, 1.0f, maxAnisotropy_));
}

// The first request creates the mesh. The reference stays good until pruneUnused drops the
// renderer's entry, after more than two frames without a request.
const MeshPtr& Resources::scratchMesh(const Renderer* r) {
    Scratch& s = scratch_[r];
    s.lastUsed = frame_;
    return s.mesh;
}

void Resources::drawRange(const DrawItem& item) {
    GpuMesh* g = copyOf(item.mesh);
    if (!g || g->indexCapacity == 0) return;
    glBindVertexArray(g->vao);
    // The offset is in bytes: firstIndex 300 starts at byte 1200.
    glDrawElements(GL_TRIANGLES, GLsizei(item.range.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(item.range.firstIndex) * sizeof(uint32_t)));
    stats_.triangles += int(item.range.indexCount / 3);
}

// Freed copies come back by themselves, since the next request finds no entry and uploads again.
// Scratch meshes are dropped last, so their GPU copies go in a later call, once the owner has
// expired.
void Resources::pruneUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // A released mesh's GPU copy is its only one: it goes when the mesh does.
        const MeshPtr owner = it->second.owner.lock();
        // A mesh last used in frame 100 is still kept in frame 220 and freed in frame 221.
        if (!owner || (!owner->released() && frame_ - it->second.lastUsed > kUnusedFrames)) {
            freeMesh(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired() || frame_ - it->second.lastUsed > kUnusedFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = scratch_.begin(); it != scratch_.end();)
        it = frame_ - it->second.lastUsed > 2 ? scratch_.erase(it) : std::next(it);
}

// Adds up the sizes noted at upload; the 1x1 white texture is not counted.
size_t Resources::textureBytes() const {
    size_t total = 0;
    for (const auto& [k, t] : textures_) total += t.bytes;
    return total;
}

}  // namespace engine::gl

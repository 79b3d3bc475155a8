#pragma once
// GPU meshes and textures: their upload, their release when unused, and the bytes they hold.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/log/log.h"
#include "engine/render/gl/gl_draw_item.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace engine {
class Renderer;
}

namespace engine::gl {

class Resources {
  public:
    explicit Resources(RenderStats& stats) : stats_(stats) {}
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The 1x1 white texture and the driver's anisotropy limit; with a current context.
    void init();
    // Frees every GPU copy; with a current context.
    void release();
    float maxAnisotropy() const { return maxAnisotropy_; }

    // The frame whose draws mark copies as used, and its quality level's anisotropic filtering.
    void startFrame(long frame, float anisotropy) {
        frame_ = frame;
        anisotropy_ = anisotropy;
    }

    // Sends the mesh's GPU copy, again when the mesh changed.
    void upload(const MeshPtr& mesh) { copyOf(mesh); }
    // The texture's GL name, sent again when it changed; the white texture for none.
    GLuint texture(const TexturePtr& t);
    GLuint whiteTexture() const { return whiteTexture_; }
    // A renderer's mesh rebuilt every frame (lines, particles), kept while it is drawn.
    const MeshPtr& scratchMesh(const Renderer* r);
    // The item's range, uploaded first; counts its triangles.
    void drawRange(const DrawItem& item);

    // Frees the copies not drawn for a while and those whose mesh or texture is gone.
    void pruneUnused();
    // Bytes the textures hold, mip levels included.
    size_t textureBytes() const;

  private:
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

    // The mesh's GPU copy, sent again when the mesh changed; null when it cannot be drawn.
    GpuMesh* copyOf(const MeshPtr& mesh);
    static void freeMesh(GpuMesh& m);
    void sendMipmaps(const Texture& t);
    void setAnisotropy(GpuTexture& g);

    RenderStats& stats_;
    log::Once warnings_;
    long frame_ = 0;
    GLuint whiteTexture_ = 0;
    float maxAnisotropy_ = 1.0f;
    float anisotropy_ = 1.0f;  // this frame's quality level's
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::unordered_map<const Renderer*, Scratch> scratch_;
    std::vector<float> vertexScratch_;
    // The bound texture's smaller levels while they are made.
    std::vector<uint8_t> mipScratch_, mipLevel_;
};

}  // namespace engine::gl

#pragma once
// What a surface looks like: a shader, named float/int/colour/texture properties, keywords and
// a render queue. Game code writes properties by name ("_Color", "_Glow", "_SrcBlend"...), so a
// material is a small property bag; the renderer reads the few names its shaders understand:
//   "_Color" (base colour, alpha is opacity), "_MainTex", "_EmissionColor", "_Glow" (extra
//   emission as a multiple of the base colour), "_Glossiness" (0..1 highlight), "_Cutoff" with
//   keyword "_ALPHATEST_ON", "_SrcBlend"/"_DstBlend" (BlendFactor numbers), "_ZWrite" (0/1).
// Blending is on for the Transparent shader, for queues from 2500 up, and with keyword
// "_ALPHABLEND_ON" or "_ALPHAPREMULTIPLY_ON".
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

enum class Shader {
    Lit,          // diffuse and highlight from the directional light, ambient, shadows, fog
    Unlit,        // colour times texture times vertex colour, fog
    Transparent,  // unlit and alpha blended, queue 3000 (lines, particles, glows)
};

// Numbers stored in "_SrcBlend" / "_DstBlend".
enum class BlendFactor {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

namespace renderQueue {
inline constexpr int kBackground = 1000;
inline constexpr int kGeometry = 2000;
inline constexpr int kAlphaTest = 2450;
inline constexpr int kTransparent = 3000;  // from 2500 up a queue is drawn blended, back to front
inline constexpr int kOverlay = 4000;
}  // namespace renderQueue

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
  public:
    explicit Material(Shader shader = Shader::Lit, glm::vec4 color = glm::vec4(1.0f));
    static MaterialPtr create(Shader shader = Shader::Lit, glm::vec4 color = glm::vec4(1.0f)) {
        return std::make_shared<Material>(shader, color);
    }
    static MaterialPtr create(Shader shader, glm::vec4 color, std::string materialName) {
        MaterialPtr m = create(shader, color);
        m->name = std::move(materialName);
        return m;
    }
    // A copy with the same properties, keywords and queue (a renderer's own instance).
    MaterialPtr clone() const;

    std::string name;
    Shader shader() const { return shader_; }
    void setShader(Shader s) {
        shader_ = s;
        ++version_;
    }

    // ---- the common properties ----
    glm::vec4 color() const { return getColor("_Color"); }
    void setColor(const glm::vec4& c) { setColor("_Color", c); }
    TexturePtr mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(TexturePtr t) { setTexture("_MainTex", std::move(t)); }
    // Texture coordinates are multiplied by scale then moved by offset.
    glm::vec2 textureScale{1.0f};
    glm::vec2 textureOffset{0.0f};
    bool doubleSided = false;

    // ---- named properties; reading an absent name gives the fallback ----
    void setFloat(std::string_view name, float v);
    float getFloat(std::string_view name, float fallback = 0.0f) const;
    void setInt(std::string_view name, int v) { setFloat(name, float(v)); }
    int getInt(std::string_view name, int fallback = 0) const { return int(getFloat(name, float(fallback))); }
    void setColor(std::string_view name, const glm::vec4& c);
    glm::vec4 getColor(std::string_view name, const glm::vec4& fallback = glm::vec4(1.0f)) const;
    void setTexture(std::string_view name, TexturePtr t);
    TexturePtr getTexture(std::string_view name) const;
    bool hasProperty(std::string_view name) const;

    // ---- keywords ----
    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& keywords() const { return keywords_; }

    // ---- render queue: -1 means the shader's own (2000, or 3000 for Transparent) ----
    void setRenderQueue(int queue) { queue_ = queue; }
    int renderQueue() const;
    int rawRenderQueue() const { return queue_; }

    // ---- what the renderer does with all of the above ----
    bool blended() const;
    bool alphaTested() const { return isKeywordEnabled("_ALPHATEST_ON"); }
    bool premultiplied() const { return isKeywordEnabled("_ALPHAPREMULTIPLY_ON"); }
    BlendFactor srcBlend() const;
    BlendFactor dstBlend() const;
    bool depthWrite() const;

    // Bumped on every change, for caches.
    uint64_t version() const { return version_; }

  private:
    struct FloatProp {
        std::string name;
        float value;
    };
    struct ColorProp {
        std::string name;
        glm::vec4 value;
    };
    struct TextureProp {
        std::string name;
        TexturePtr value;
    };

    Shader shader_;
    int queue_ = -1;
    std::vector<FloatProp> floats_;
    std::vector<ColorProp> colors_;
    std::vector<TextureProp> textures_;
    std::vector<std::string> keywords_;
    uint64_t version_ = 1;
};

}  // namespace engine

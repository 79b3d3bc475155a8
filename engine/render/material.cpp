/*
 * Keeps named properties in three lists, one per value type, and works out the render state from
 * them on request. Property and keyword setters update or append an entry and raise version_,
 * which tells caches to refresh. The functions at the end combine shader, queue, keywords and
 * properties into queue, blending and depth writing, with explicit properties going before the
 * defaults.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace engine {
namespace {

template <class V>
auto findProp(V& props, std::string_view name) {
    // A linear search by exact name; being a template, it serves const and non-const lists alike.
    return std::find_if(props.begin(), props.end(), [&](const auto& p) { return p.name == name; });
}

}  // namespace

Material::Material(Shader shader, glm::vec4 color) : shader_(shader) {
    setColor(color);
}

MaterialPtr Material::clone() const {
    auto m = std::make_shared<Material>(*this);
    // The copy would otherwise bring its source's count along. Versions are therefore comparable
    // only within one material.
    m->version_ = 1;
    return m;
}

void Material::setFloat(std::string_view n, float v) {
    if (auto it = findProp(floats_, n); it != floats_.end())
        it->value = v;
    else
        floats_.push_back({std::string(n), v});
    ++version_;
}

float Material::getFloat(std::string_view n, float fallback) const {
    auto it = findProp(floats_, n);
    return it != floats_.end() ? it->value : fallback;
}

void Material::setColor(std::string_view n, const glm::vec4& c) {
    if (auto it = findProp(colors_, n); it != colors_.end())
        it->value = c;
    else
        colors_.push_back({std::string(n), c});
    ++version_;
}

glm::vec4 Material::getColor(std::string_view n, const glm::vec4& fallback) const {
    auto it = findProp(colors_, n);
    return it != colors_.end() ? it->value : fallback;
}

void Material::setTexture(std::string_view n, TexturePtr t) {
    if (auto it = findProp(textures_, n); it != textures_.end())
        it->value = std::move(t);
    else
        textures_.push_back({std::string(n), std::move(t)});
    ++version_;
}

TexturePtr Material::getTexture(std::string_view n) const {
    auto it = findProp(textures_, n);
    return it != textures_.end() ? it->value : nullptr;
}

bool Material::hasProperty(std::string_view n) const {
    return findProp(floats_, n) != floats_.end() || findProp(colors_, n) != colors_.end() ||
           findProp(textures_, n) != textures_.end();
}

void Material::enableKeyword(std::string_view k) {
    // The check keeps each keyword in the list once, so enabling twice needs one disable. The
    // version rises either way.
    if (!isKeywordEnabled(k)) keywords_.emplace_back(k);
    ++version_;
}

void Material::disableKeyword(std::string_view k) {
    std::erase_if(keywords_, [&](const std::string& s) { return s == k; });
    ++version_;
}

bool Material::isKeywordEnabled(std::string_view k) const {
    return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end();
}

int Material::renderQueue() const {
    // Any negative value, not just -1, selects the shader's own queue.
    if (queue_ >= 0) return queue_;
    return shader_ == Shader::Transparent ? renderQueue::kTransparent : renderQueue::kGeometry;
}

bool Material::blended() const {
    // A Lit material blends at queue 3000 but not at 2450, while a Transparent one blends even at
    // 2000.
    return shader_ == Shader::Transparent || renderQueue() >= 2500 || isKeywordEnabled("_ALPHABLEND_ON") ||
           isKeywordEnabled("_ALPHAPREMULTIPLY_ON");
}

BlendFactor Material::srcBlend() const {
    // Clamping keeps the cast within the enum: 12 becomes 10 and -1 becomes 0. A colour or texture
    // stored under this name also counts as present, and then reads as 0, Zero.
    if (hasProperty("_SrcBlend")) return BlendFactor(std::clamp(getInt("_SrcBlend"), 0, 10));
    // Premultiplied colour already contains its alpha, so it must not be multiplied again.
    return premultiplied() ? BlendFactor::One : BlendFactor::SrcAlpha;
}

BlendFactor Material::dstBlend() const {
    if (hasProperty("_DstBlend")) return BlendFactor(std::clamp(getInt("_DstBlend"), 0, 10));
    return BlendFactor::OneMinusSrcAlpha;
}

bool Material::depthWrite() const {
    // An explicit value wins. Otherwise blended surfaces leave depth alone, so they don't hide
    // what is drawn behind them later.
    if (hasProperty("_ZWrite")) return getFloat("_ZWrite") != 0.0f;
    return !blended();
}

}  // namespace engine

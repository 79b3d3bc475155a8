// Materials as scene code drives them: named properties, keywords, render queue, and what the
// renderer makes of them (blending, depth writes), plus a renderer's own copy of its material.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "test_world.h"

namespace {

using engine::BlendFactor;
using engine::Material;
using engine::Shader;

// Sets material state by property name, keyword and queue number, then reads back the blending,
// depth writes and queue that follow from it. Nothing is drawn: the getters are the whole result.
// setFade and setOpaque put a material through full sets of such changes, so the tests can check
// that one undoes the other. The last test moves from the material to MeshRenderer, where a first
// call to material() swaps the shared material for a private copy.
TEST(MaterialTest, NamedPropertiesKeepValuesAndAbsentOnesFallBack) {
    Material m(Shader::Lit, {0.2f, 0.4f, 0.6f, 1.0f});
    EXPECT_EQ(m.color(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(m.getColor("_Color"), m.color());
    EXPECT_FALSE(m.hasProperty("_Glow"));
    EXPECT_EQ(m.getFloat("_Glow", 0.25f), 0.25f);
    // Taken before the writes, so the later check shows that setting a property moves the version
    // on.
    const uint64_t v = m.version();
    m.setFloat("_Glow", 0.8f);
    m.setFloat("_Glow", 0.9f);  // overwrites, does not add a second entry
    EXPECT_EQ(m.getFloat("_Glow"), 0.9f);
    EXPECT_GT(m.version(), v);
    m.setInt("_ZWrite", 0);
    // The stored 0 must win over the fallback of 1; a lookup that took zero for absent would fail
    // here.
    EXPECT_EQ(m.getInt("_ZWrite", 1), 0);
    m.setColor("_EmissionColor", {1, 0, 0, 1});
    EXPECT_EQ(m.getColor("_EmissionColor"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m.getColor("_Nope", glm::vec4(0.5f)), glm::vec4(0.5f));
    EXPECT_EQ(m.getTexture("_MainTex"), nullptr);
}

TEST(MaterialTest, KeywordsSwitchOnceAndOff) {
    Material m;
    EXPECT_FALSE(m.isKeywordEnabled("_ALPHABLEND_ON"));
    m.enableKeyword("_ALPHABLEND_ON");
    m.enableKeyword("_ALPHABLEND_ON");
    EXPECT_TRUE(m.isKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(m.keywords().size(), 1u);
    m.disableKeyword("_ALPHABLEND_ON");
    // Switching off a keyword that was never on changes nothing and raises no error.
    m.disableKeyword("_NEVER_ON");
    EXPECT_FALSE(m.isKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_TRUE(m.keywords().empty());
}

// The two ways body parts are switched: see-through and back to opaque.
void setFade(Material& m, float alpha) {
    m.setFloat("_Mode", 2);
    // The factors are passed as plain numbers: 5 reads back as SrcAlpha and 10 as
    // OneMinusSrcAlpha.
    m.setInt("_SrcBlend", 5);
    m.setInt("_DstBlend", 10);
    m.setInt("_ZWrite", 0);
    m.disableKeyword("_ALPHATEST_ON");
    m.enableKeyword("_ALPHABLEND_ON");
    m.disableKeyword("_ALPHAPREMULTIPLY_ON");
    m.setRenderQueue(3000);
    // Reads the current colour first, so only alpha changes and the red, green and blue survive
    // the round trip.
    glm::vec4 c = m.color();
    m.setColor({c.r, c.g, c.b, alpha});
}
// Undoes each setting of setFade: factors 1 and 0 read back as One and Zero, depth writes return,
// and queue -1 hands the choice back to the shader, which gives 2000 for Lit. Alpha is forced to
// 1, whatever it was before the fade.
void setOpaque(Material& m) {
    m.setFloat("_Mode", 0);
    m.setInt("_SrcBlend", 1);
    m.setInt("_DstBlend", 0);
    m.setInt("_ZWrite", 1);
    m.disableKeyword("_ALPHATEST_ON");
    m.disableKeyword("_ALPHABLEND_ON");
    m.disableKeyword("_ALPHAPREMULTIPLY_ON");
    m.setRenderQueue(-1);
    glm::vec4 c = m.color();
    m.setColor({c.r, c.g, c.b, 1.0f});
}

TEST(MaterialTest, FadeAndOpaqueSettingsDecideHowItIsDrawn) {
    Material m(Shader::Lit, {0.3f, 0.5f, 0.7f, 1.0f});
    EXPECT_FALSE(m.blended());
    EXPECT_TRUE(m.depthWrite());
    EXPECT_EQ(m.renderQueue(), 2000);

    setFade(m, 90.0f / 255.0f);
    EXPECT_TRUE(m.blended());
    EXPECT_EQ(m.srcBlend(), BlendFactor::SrcAlpha);
    EXPECT_EQ(m.dstBlend(), BlendFactor::OneMinusSrcAlpha);
    EXPECT_FALSE(m.depthWrite());
    EXPECT_EQ(m.renderQueue(), 3000);
    // Both sides work out 90 / 255 in the same way, so exact comparison holds.
    EXPECT_EQ(m.color(), glm::vec4(0.3f, 0.5f, 0.7f, 90.0f / 255.0f));

    setOpaque(m);
    EXPECT_FALSE(m.blended());
    EXPECT_EQ(m.srcBlend(), BlendFactor::One);
    EXPECT_EQ(m.dstBlend(), BlendFactor::Zero);
    EXPECT_TRUE(m.depthWrite());
    EXPECT_EQ(m.rawRenderQueue(), -1);
    EXPECT_EQ(m.renderQueue(), 2000);
    EXPECT_EQ(m.color().a, 1.0f);
}

TEST(MaterialTest, ShaderAndQueueChooseTheDefaults) {
    struct Case {
        Shader shader;
        int queue;
        bool blended;
        int effectiveQueue;
    };
    // Queue -1 takes the shader's own default, 2000 or 3000. An explicit queue replaces it and can
    // also turn blending on: Lit stays opaque at 2450 but blends at 2500. Transparent blends even
    // at 1000, so a low queue does not make it opaque.
    const Case cases[] = {
        {Shader::Lit, -1, false, 2000},        {Shader::Unlit, -1, false, 2000},
        {Shader::Transparent, -1, true, 3000}, {Shader::Lit, 2450, false, 2450},
        {Shader::Lit, 2500, true, 2500},       {Shader::Transparent, 1000, true, 1000},
    };
    for (const Case& c : cases) {
        Material m(c.shader);
        m.setRenderQueue(c.queue);
        EXPECT_EQ(m.blended(), c.blended) << int(c.shader) << " " << c.queue;
        EXPECT_EQ(m.renderQueue(), c.effectiveQueue);
        EXPECT_EQ(m.depthWrite(), !c.blended);
    }
    Material pre(Shader::Lit);
    // The keyword alone is enough to turn blending on, with no factor or queue set.
    pre.enableKeyword("_ALPHAPREMULTIPLY_ON");
    EXPECT_TRUE(pre.blended());
    EXPECT_EQ(pre.srcBlend(), BlendFactor::One);
    Material odd;
    // Factor 42 lands on the same value as 10, the top of the range.
    odd.setInt("_SrcBlend", 42);  // out of range reads as the nearest factor
    EXPECT_EQ(odd.srcBlend(), BlendFactor::OneMinusSrcAlpha);
}

class RendererMaterialTest : public courier::test::TestWorld {};

TEST_F(RendererMaterialTest, OwnMaterialIsCopiedOnceAndLeavesTheSharedOneAlone) {
    auto shared = Material::create(Shader::Lit, {1, 0, 0, 1});
    auto& a = engine.create("A").addComponent<engine::MeshRenderer>(engine::primitives::box(), shared);
    auto& b = engine.create("B").addComponent<engine::MeshRenderer>(engine::primitives::box(), shared);
    // The first call makes the copy and installs it, so sharedMaterial() on this renderer returns
    // the copy from then on, while b keeps the original.
    auto own = a.material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a.material(), own) << "the copy is made once";
    own->setColor({0, 1, 0, 1});
    EXPECT_EQ(shared->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(b.sharedMaterial(), shared);
    EXPECT_EQ(a.sharedMaterial(), own);
    // Assigning a shared material ends the use of the earlier copy; the next material() call must
    // copy afresh, or edits would reach b.
    a.setSharedMaterial(shared);
    EXPECT_NE(a.material(), shared) << "a new shared material is copied again on use";
    // With no material to copy, material() yields null and does not invent one.
    engine::MeshRenderer& none = engine.create("C").addComponent<engine::MeshRenderer>();
    EXPECT_EQ(none.material(), nullptr);
}

}  // namespace

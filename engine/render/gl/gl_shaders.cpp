/*
 * Holds the GLSL text of the scene, depth, flat, sky and UI programs. A vertex stage hands values
 * to its fragment stage by name, so a pair must be built with the same defines and renamed
 * together. Mesh attributes use fixed locations: 0 position, 1 normal, 2 texture coordinates, 3
 * colour. For shadows, the depth pair records what the light sees, the scene vertex stage projects
 * each vertex into that map, and the fragment stage compares depths there. A LIT build needs
 * SHADOW_FILTER defined even when it is 0, because GLSL does not read an undefined name in #if as
 * zero.
 */
#include "engine/render/gl/gl_shaders.h"

namespace engine::gl::shaders {

// The LIT variants need a non-zero normal and uLightDir, since both are normalised. The shadow
// offset shrinks as the surface faces the light: with uShadow.z at 0.1 it is 0.05 m at ndl 1 and
// the full 0.1 m at ndl 0. The fragment stage's shadowTerm returns 1 for fully lit, including
// outside the map, and fades the filtered result towards 1 before applying strength: a fully
// shadowed point at strength 0.6 gives 0.4, or 0.7 halfway through the fade. SHADOW_FILTER 1 takes
// one tap, 2 four, 3 nine, and higher values sixteen.
const char* const kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uTexST;
uniform vec3 uCameraPos;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
#ifdef LIT
uniform vec3 uLightDir;  // towards the light
#ifdef VERTEX_LIT
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec3 vLit;  // what the albedo is multiplied by in the light, ready for display
#if SHADOW_FILTER > 0
out vec3 vShade;  // the same in shadow
#endif
#endif
#if SHADOW_FILTER > 0
uniform mat4 uLightViewProj;
uniform vec4 uShadow;  // strength, texel size in uv, normal offset in metres, depth bias
out vec3 vShadowCoord;
#endif
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vColor = aColor;
#ifdef LIT
    vec3 n = normalize(vNormal);
    // The side the camera sees (two-sided surfaces are lit on both).
    if (dot(n, uCameraPos - vWorld) < 0.0) n = -n;
    vec3 l = normalize(uLightDir);
    float ndl = max(dot(n, l), 0.0);
#ifdef VERTEX_LIT
    // Without a highlight, sRGB out of linear light is the albedo times the light's own
    // conversion, so the powers are paid per vertex, not per pixel.
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vLit = pow(ambient + uLightColor * ndl, vec3(1.0 / 2.2));
#if SHADOW_FILTER > 0
    vShade = pow(ambient, vec3(1.0 / 2.2));
#endif
#endif
#if SHADOW_FILTER > 0
    // Offset along the normal, more where the light grazes, to keep surfaces from shadowing
    // themselves. The light's projection is orthographic, so the coordinates interpolate exactly.
    vec4 s = uLightViewProj * vec4(vWorld + n * uShadow.z * (1.0 - 0.5 * ndl), 1.0);
    vShadowCoord = s.xyz / s.w * 0.5 + 0.5;
    vShadowCoord.z -= uShadow.w;
#endif
#endif
    gl_Position = uViewProj * world;
}
)";

// Colours are authored in sRGB; lit shading runs in linear light and converts back at the end,
// so light falls off softly. Unlit surfaces keep their authored colour exactly. The lit
// program's light, ambient, fog and emission colours arrive already linear: converting them
// per pixel costs a software rasteriser several powers a pixel for the same answer. Discard
// only exists in the ALPHA_TEST variant, so every other draw keeps early depth rejection. The
// VERTEX_LIT variant lights per vertex without a highlight (exact on flat faces, which most of
// the city is); its fog and emission mix in sRGB, so they arrive unconverted.
const char* const kSceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uGloss;
uniform float uCutoff;
uniform int uPremultiply;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, end; end <= start means no fog
#ifdef LIT
uniform vec3 uLightDir;  // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
#ifdef VERTEX_LIT
in vec3 vLit;
#if SHADOW_FILTER > 0
in vec3 vShade;
#endif
#endif
#if SHADOW_FILTER > 0
in vec3 vShadowCoord;
uniform sampler2DShadow uShadowMap;
uniform vec4 uShadow;      // strength, texel size in uv, normal offset in metres, depth bias
uniform vec2 uShadowFade;  // distance from the camera where shadows start and finish fading
uniform int uReceiveShadows;
#endif
#endif

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 toSrgb(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }

float fogAmount() {
    if (uFog.y <= uFog.x) return 0.0;
    float d = distance(vWorld, uCameraPos);
    float f = clamp((d - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    return f * f * (3.0 - 2.0 * f);
}

#if defined(LIT) && SHADOW_FILTER > 0
float shadowTerm() {
    if (uReceiveShadows == 0) return 1.0;
    vec3 c = vShadowCoord;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float texel = uShadow.y;
    float lit = 0.0;
#if SHADOW_FILTER == 1
    // One filtered tap: the comparison's own bilinear blend, an edge one texel wide.
    lit = texture(uShadowMap, c);
#elif SHADOW_FILTER == 2
    // Four filtered taps half a texel out: a soft edge three texels wide.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            lit += texture(uShadowMap, vec3(c.xy + (vec2(x, y) - 0.5) * texel, c.z));
    lit *= 0.25;
#elif SHADOW_FILTER == 3
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) lit += texture(uShadowMap, vec3(c.xy + vec2(x, y) * texel, c.z));
    lit /= 9.0;
#else
    const vec2 disk[16] = vec2[](
        vec2(-0.942, -0.399), vec2(0.946, -0.769), vec2(-0.094, -0.929), vec2(0.345, 0.294),
        vec2(-0.916, 0.458), vec2(-0.815, -0.879), vec2(-0.383, 0.277), vec2(0.975, 0.756),
        vec2(0.443, -0.975), vec2(0.537, -0.474), vec2(-0.265, -0.419), vec2(0.792, 0.191),
        vec2(-0.242, 0.997), vec2(-0.814, 0.914), vec2(0.200, 0.786), vec2(0.144, -0.141));
    // A per-pixel turn of the disk trades banding for fine noise.
    float a = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
    mat2 r = mat2(cos(a), sin(a), -sin(a), cos(a));
    for (int i = 0; i < 16; ++i) lit += texture(uShadowMap, vec3(c.xy + r * disk[i] * texel * 2.2, c.z));
    lit /= 16.0;
#endif
    float d = distance(vWorld, uCameraPos);
    float fade = clamp((d - uShadowFade.x) / max(uShadowFade.y - uShadowFade.x, 0.001), 0.0, 1.0);
    return mix(mix(lit, 1.0, fade), 1.0, 1.0 - uShadow.x);
}
#endif

void main() {
    vec4 base = uColor * texture(uTex, vUv) * vColor;
#ifdef ALPHA_TEST
    if (base.a < uCutoff) discard;
#endif
    vec3 color;
#if defined(LIT) && defined(VERTEX_LIT)
#if SHADOW_FILTER > 0
    color = base.rgb * mix(vShade, vLit, shadowTerm()) + uEmission;
#else
    color = base.rgb * vLit + uEmission;
#endif
    color = mix(color, uFogColor, fogAmount());
#elif defined(LIT)
    vec3 albedo = toLinear(base.rgb);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = normalize(uLightDir);
    float ndl = max(dot(n, l), 0.0);
    float shadow = 1.0;
#if SHADOW_FILTER > 0
    shadow = shadowTerm();
#endif
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 h = normalize(l + v);
    float power = mix(8.0, 160.0, uGloss);
    float highlight = pow(max(dot(n, h), 0.0), power) * uGloss * 0.6 * step(0.0, dot(n, l));
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 light = uLightColor;
    color = albedo * (ambient + light * ndl * shadow) + light * highlight * shadow + uEmission;
    color = mix(color, uFogColor, fogAmount());
    color = toSrgb(color);
#else
    color = base.rgb + uEmission;
    color = mix(color, uFogColor, fogAmount());
#endif
    float alpha = base.a;
    if (uPremultiply != 0) color *= alpha;
    fragColor = vec4(color, alpha);
}
)";

// uLightViewProj must hold the same matrix here as in the scene vertex stage when the map is read,
// or shadows land away from their casters. The normal offset and depth bias are applied only on
// the reading side, so the map holds unshifted depths. The brackets keep this to two
// matrix-by-vector products.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// Empty because the rasteriser writes depth from gl_Position by itself. It has no discard, so a
// cut-out surface drawn with it casts the shadow of its whole triangles.
const char* const kDepthFragment = R"(
void main() {}
)";

// Writes uColor as it is, with no texture, vertex colour, cutoff or premultiplying. With
// kDepthVertex the view comes from uLightViewProj, so drawing from the camera means putting the
// camera's matrix in that uniform.
const char* const kFlatFragment = R"(
out vec4 fragColor;
uniform vec4 uColor;
void main() { fragColor = uColor; }
)";

// Needs no vertex attributes, just a draw of three vertices starting at 0: the index bits give
// corners (-1,-1), (3,-1) and (-1,3), whose triangle covers the whole -1 to 1 square. Depth comes
// out as exactly 1, so over a buffer cleared to 1 the depth test has to accept equal values or no
// sky appears.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle covering the screen.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    // On the far plane: drawn after the opaque scene, it shades only the pixels left uncovered.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Finds the view ray by unprojecting the pixel on the near and far planes and subtracting, so it
// needs no camera position. Above the horizon the 0.55 power moves quickly away from uHorizon;
// below it the ground colour is complete at a dir.y of -1/6, and -0.1 is 60 percent of the way.
// The 600 power draws a tight sun disc and the 12 power a wide, faint glow around it.
const char* const kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProj;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uGround;
uniform vec3 uSunDir;  // towards the sun
uniform vec3 uSunColor;
void main() {
    vec4 a = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float e = dir.y;
    vec3 c = e >= 0.0 ? mix(uHorizon, uZenith, pow(e, 0.55)) : mix(uHorizon, uGround, clamp(-e * 6.0, 0.0, 1.0));
    float sun = max(dot(dir, normalize(uSunDir)), 0.0);
    c += uSunColor * (pow(sun, 600.0) * 0.9 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

// Pixels count from the top left with y downwards, so y is flipped for clip space: on a 1920 by
// 1080 uScreen, (960, 270) becomes (0, 0.5). uScreen must be non-zero in both parts. Location 1 is
// skipped so that texture coordinates and colour keep the numbers the scene shader uses.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Mode 2 reads only the red channel and scales alpha with it, leaving the vertex colour's rgb
// alone. Nothing here multiplies rgb by alpha, so the output is premultiplied only if the inputs
// already are. Other mode values fall through to plain vertex colour.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform int uMode;  // 0 colour only, 1 RGBA texture, 2 coverage texture
void main() {
    if (uMode == 1) fragColor = vColor * texture(uTex, vUv);
    else if (uMode == 2) fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
    else fragColor = vColor;
}
)";

}  // namespace engine::gl::shaders

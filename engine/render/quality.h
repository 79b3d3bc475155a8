#pragma once
// What each of the engine's five quality levels 0..4 buys; every step up looks better than the
// one below it (resolution scale, lighting per pixel, shadows and their filter, draw distance,
// anti-aliasing).
namespace engine {

struct RenderQuality {
    float resolutionScale;  // of the window, for the 3D scene (the UI is always full size)
    // Lit materials at least this glossy are lit per pixel, with a highlight; the rest per
    // vertex, without one (above 1: every lit material per vertex).
    float perPixelGloss;
    bool shadows;
    int shadowMapSize;  // texels per side
    // 0 one filtered tap (a texel-wide edge), 1 small (4 taps), 2 soft (9), 3 wide soft (16)
    int shadowFilter;
    float drawDistance;  // metres; the far plane and culling distance
    int msaaSamples;
    float anisotropy;  // most texels a filtered texture averages along a slope (1: none)
};

RenderQuality renderQuality(int level);

// Render systems clamp the level they are given to 0..kMaxQualityLevel.
inline constexpr int kMaxQualityLevel = 4;

}  // namespace engine

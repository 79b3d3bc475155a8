#pragma once
// What each render quality level (tier) 0..2 buys. The engine's five quality levels are mapped
// onto these tiers by engine/services/quality_settings.h.
namespace engine {

struct RenderQuality {
    float resolutionScale;  // of the window, for the 3D scene (the UI is always full size)
    bool shadows;
    int shadowMapSize;   // texels per side
    int shadowFilter;    // 0 none, 1 small soft filter, 2 wide soft filter
    float drawDistance;  // metres; the far plane and culling distance
    int msaaSamples;
    float anisotropy;  // most texels a filtered texture averages along a slope (1: none)
};

RenderQuality renderQuality(int level);

// Render systems clamp the level they are given to 0..kMaxQualityLevel.
inline constexpr int kMaxQualityLevel = 2;

}  // namespace engine

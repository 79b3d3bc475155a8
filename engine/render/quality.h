#pragma once
// What each quality level buys. Levels above 2 (the tier switcher asks for 3 and 4) draw as 2.
namespace engine {

struct QualitySettings {
    float resolutionScale;  // of the window, for the 3D scene (the UI is always full size)
    bool shadows;
    int shadowMapSize;      // texels per side
    int shadowFilter;       // 0 none, 1 small soft filter, 2 wide soft filter
    float drawDistance;     // metres; the far plane and culling distance
    int msaaSamples;
};

QualitySettings qualitySettings(int level);

// Levels are stored in 0..kMaxQualityLevel; 3 and 4 draw like 2.
inline constexpr int kMaxQualityLevel = 4;

}  // namespace engine

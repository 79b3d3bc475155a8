#pragma once
// GLSL sources of the renderer's programs (version line and defines are added when built).
namespace engine::gl::shaders {

// Meshes, lines and particles. Defines: LIT, VERTEX_LIT (with LIT), SHADOW_FILTER 0..3 (none, 4,
// 9 or 16 taps), ALPHA_TEST.
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
// Depth only, from the light.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// One flat colour (with the depth vertex shader): the cheapest shading there is.
extern const char* const kFlatFragment;
// Full-screen sky gradient behind everything.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// The UI's triangles in window pixels.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace engine::gl::shaders

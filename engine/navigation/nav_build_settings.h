#pragma once
// How a navigation mesh is baked. Defaults suit the city: a rider-sized agent, 0.25 m cells
// (a 2 m lane is 8 cells wide) and 64 m tiles.
namespace engine {

struct NavBuildSettings {
    float cellSize = 0.25f;       // horizontal voxel size, metres
    float cellHeight = 0.1f;      // vertical voxel size, metres; heights are within half of it
    float agentRadius = 0.4f;     // the mesh keeps this far from walls and drops
    float agentHeight = 1.8f;     // clearance needed under ceilings
    float agentMaxClimb = 0.4f;   // step (kerb) height that still connects
    float agentMaxSlope = 45.0f;  // degrees
    // Side of one square tile in metres; 0 bakes everything as one tile (small scenes only:
    // a tile holds at most 65535 vertices).
    float tileSize = 64.0f;
    float regionMinSize = 8.0f;         // islands smaller than this many cells squared are dropped
    float regionMergeSize = 20.0f;      // regions smaller than this many cells squared are merged
    float edgeMaxLength = 12.0f;        // metres
    float edgeMaxError = 1.3f;          // cells
    float detailSampleDistance = 6.0f;  // cells
    float detailSampleMaxError = 0.5f;  // cell heights
    int threads = 0;                    // 0: one per hardware thread
};

}  // namespace engine

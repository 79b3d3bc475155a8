#pragma once
// The play scene's city as plain data: the road grid with its junctions and segments, the blocks
// (buildings, parks, plazas), lots and buildings, props, ramps and bike parking spots. Everything
// else (meshes, colliders, the navigation soup) is made from this plan, and the plan is made from
// a seed alone, so the city is the same on every run.
//
// Layout along X (and likewise Z): road 0, block 0, road 1, ..., block N-1, road N. Road i along Z
// covers x in [roadX[i], roadX[i] + roadWidth] for the full depth. The city is centred on the
// world origin; the road surface is at y = 0 and sidewalks stand kerbHeight above it.
#include <glm/glm.hpp>

#include <vector>

namespace courier::content {

struct CityParams {
    unsigned seed = 7;
    int blocksX = 10;
    int blocksZ = 10;
    float blockSize = 86.0f;  // side of a block, sidewalks included
    float roadWidth = 14.0f;  // kerb to kerb: two lanes each way
    float laneWidth = 3.5f;
    float sidewalkWidth = 4.5f;
    float kerbHeight = 0.15f;
    int ramps = 5;
    int bikeSpots = 8;
};

struct CityRect {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;

    float width() const { return maxX - minX; }
    float depth() const { return maxZ - minZ; }
    glm::vec2 centre() const { return {(minX + maxX) * 0.5f, (minZ + maxZ) * 0.5f}; }
    bool contains(glm::vec2 p, float margin = 0.0f) const {
        return p.x >= minX - margin && p.x <= maxX + margin && p.y >= minZ - margin && p.y <= maxZ + margin;
    }
    CityRect inset(float d) const { return {minX + d, minZ + d, maxX - d, maxZ - d}; }
};

struct Junction {
    int i = 0, j = 0;  // road along Z, road along X
    glm::vec3 centre{0.0f};
};

// The stretch of one road between two neighbouring junctions.
struct RoadSegment {
    bool alongX = false;         // the direction of travel
    int road = 0;                // index of the road it belongs to
    int span = 0;                // index of the block row or column it passes
    glm::vec3 a{0.0f}, b{0.0f};  // junction centres at its ends
    glm::vec3 centre() const { return (a + b) * 0.5f; }
};

enum class BlockKind { Buildings, Park, Plaza };

struct CityBlock {
    int bx = 0, bz = 0;
    BlockKind kind = BlockKind::Buildings;
    CityRect area;      // kerb to kerb
    CityRect interior;  // inside the sidewalk ring
};

struct Building {
    CityRect footprint;
    float height = 10.0f;
    glm::vec3 colour{0.8f};
    int windowStyle = 0;   // which window pattern the facade uses
    bool roofBox = false;  // a plant room on the roof
};

enum class PropKind { StreetLight, Tree, Bench, Bin, Hydrant, Fountain, Planter };

struct Prop {
    PropKind kind = PropKind::Tree;
    glm::vec3 position{0.0f};  // on the ground it stands on
    float yaw = 0.0f;          // degrees; a street light's arm points along its forward
    float scale = 1.0f;
};

// A kicker on one lane: a slope up along `yaw` from `start`, then a drop.
struct Ramp {
    glm::vec3 start{0.0f};  // middle of the low edge, on the road
    float yaw = 0.0f;       // degrees, the direction up the slope
    float length = 7.0f;
    float width = 3.0f;
    float height = 1.0f;
};

// Where a parked bike stands: on the road beside the kerb, facing along the traffic.
struct BikeSpot {
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
};

struct CityPlan {
    CityParams params;
    CityRect bounds;
    float sidewalkY = 0.15f;
    std::vector<float> roadX, roadZ;  // low edge of each road
    std::vector<Junction> junctions;
    std::vector<RoadSegment> segments;
    std::vector<CityBlock> blocks;
    std::vector<Building> buildings;
    std::vector<Prop> props;
    std::vector<Ramp> ramps;
    std::vector<BikeSpot> bikeSpots;  // the first is beside the player's spawn
    glm::vec3 playerSpawn{0.0f};
    float playerSpawnYaw = 0.0f;

    const Junction& junction(int i, int j) const { return junctions[size_t(j * (params.blocksX + 1) + i)]; }
    // X/Z on a road surface (kerb to kerb), grown by margin.
    bool onRoad(glm::vec3 p, float margin = 0.0f) const;
    // X/Z on a block's sidewalk ring, shrunk by margin on both edges.
    bool onSidewalk(glm::vec3 p, float margin = 0.0f) const;
    const CityBlock* blockAt(glm::vec3 p) const;
};

CityPlan generateCityPlan(const CityParams& params = {});

// A ramp's corners: low edge left/right, high edge left/right (the high edge stands at height).
struct RampCorners {
    glm::vec3 lowLeft, lowRight, highLeft, highRight;
};
RampCorners rampCorners(const Ramp& ramp);

}  // namespace courier::content

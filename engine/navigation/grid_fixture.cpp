/*
 * Builds road, sidewalk and building geometry for a rectangular city grid, then answers where
 * points fall on it by arithmetic alone. The constructor fills geometry_ from layout_; the point
 * queries never look at that geometry, so geometry added later by a caller does not change their
 * answers. roadStartX and roadStartZ hold the spacing rule that both the construction and the
 * point helpers use, and the two band tests repeat it as a period of roadWidth + blockSize. A
 * change to the spacing must therefore be made in both places.
 */
#include "engine/navigation/grid_fixture.h"

#include <cmath>

namespace engine {

RoadGridLayout RoadGridLayout::city() {
    RoadGridLayout l;
    l.blocksX = 12;
    l.blocksZ = 12;
    l.blockSize = 85.0f;
    l.roadWidth = 12.0f;
    l.sidewalkWidth = 4.0f;
    l.buildingHeight = 20.0f;
    return l;  // 13 roads x 12 m + 12 blocks x 85 m = 1176 m a side
}

RoadGrid::RoadGrid(const RoadGridLayout& layout) : layout_(layout) {
    // The areas are registered first because the floors below carry their ids, narrowed to eight
    // bits.
    sidewalkArea_ = geometry_.addArea(kSidewalkArea);
    roadArea_ = geometry_.addArea(kRoadArea);
    const auto road = std::uint8_t(roadArea_), walk = std::uint8_t(sidewalkArea_);
    const float R = layout_.roadWidth, B = layout_.blockSize, S = layout_.sidewalkWidth;
    const float y = layout_.origin.y, kerb = y + layout_.kerbHeight;
    const float z0 = layout_.origin.z;

    // Roads along Z run the full depth; roads along X fill only the gaps between them, so no
    // two road triangles overlap.
    for (int i = 0; i <= layout_.blocksX; ++i)
        geometry_.addFloor(roadStartX(i), z0, roadStartX(i) + R, z0 + depth(), y, road);
    for (int j = 0; j <= layout_.blocksZ; ++j)
        for (int i = 0; i < layout_.blocksX; ++i)
            geometry_.addFloor(roadStartX(i) + R, roadStartZ(j), roadStartX(i + 1), roadStartZ(j) + R, y,
                               road);

    // Two strips span the block's full X side and the other two fit between them, so the corners
    // are covered once. With the default layout that is two of 40 x 3 m and two of 3 x 34 m,
    // around a 34 x 34 m building. The box starts at road level y, not at the kerb.
    for (int bz = 0; bz < layout_.blocksZ; ++bz) {
        for (int bx = 0; bx < layout_.blocksX; ++bx) {
            float minX = roadStartX(bx) + R, minZ = roadStartZ(bz) + R;
            float maxX = minX + B, maxZ = minZ + B;
            geometry_.addFloor(minX, minZ, maxX, minZ + S, kerb, walk);
            geometry_.addFloor(minX, maxZ - S, maxX, maxZ, kerb, walk);
            geometry_.addFloor(minX, minZ + S, minX + S, maxZ - S, kerb, walk);
            geometry_.addFloor(maxX - S, minZ + S, maxX, maxZ - S, kerb, walk);
            geometry_.addBox({minX + S, y, minZ + S}, {maxX - S, y + layout_.buildingHeight, maxZ - S},
                             kNavObstacle);
        }
    }
}

float RoadGrid::width() const {
    return float(layout_.blocksX + 1) * layout_.roadWidth + float(layout_.blocksX) * layout_.blockSize;
}
float RoadGrid::depth() const {
    return float(layout_.blocksZ + 1) * layout_.roadWidth + float(layout_.blocksZ) * layout_.blockSize;
}
// i may equal blocksX, which gives the closing road: by default 3 * 50 = 150 m from the origin,
// and its 10 m end at width(), 160 m.
float RoadGrid::roadStartX(int i) const {
    return layout_.origin.x + float(i) * (layout_.roadWidth + layout_.blockSize);
}
float RoadGrid::roadStartZ(int j) const {
    return layout_.origin.z + float(j) * (layout_.roadWidth + layout_.blockSize);
}

glm::vec3 RoadGrid::intersection(int i, int j) const {
    return {roadStartX(i) + layout_.roadWidth * 0.5f, layout_.origin.y,
            roadStartZ(j) + layout_.roadWidth * 0.5f};
}

// By default block (0, 0) gives x = 10 + 20 = 30, z = 10 + 1.5 = 11.5 and a height of 0.15 from
// the origin.
glm::vec3 RoadGrid::sidewalkPoint(int bx, int bz) const {
    return {roadStartX(bx) + layout_.roadWidth + layout_.blockSize * 0.5f,
            layout_.origin.y + layout_.kerbHeight,
            roadStartZ(bz) + layout_.roadWidth + layout_.sidewalkWidth * 0.5f};
}

namespace {
// Offset of v inside the repeating road-and-block period that starts at `start`, in [0, period).
float periodOffset(float v, float start, float period) {
    // fmod keeps the sign of its first argument: -3 with a period of 50 gives -3, which becomes
    // 47.
    float t = std::fmod(v - start, period);
    return t < 0.0f ? t + period : t;
}
}  // namespace

bool RoadGrid::onRoad(glm::vec3 p, float margin) const {
    const float R = layout_.roadWidth, P = R + layout_.blockSize;
    if (p.x < layout_.origin.x - margin || p.x > layout_.origin.x + width() + margin) return false;
    if (p.z < layout_.origin.z - margin || p.z > layout_.origin.z + depth() + margin) return false;
    auto inRoadBand = [&](float v, float start) {
        float t = periodOffset(v, start, P);
        return t <= R + margin || t >= P - margin;
    };
    // One band is enough, as roads run along both axes; p.y is ignored.
    return inRoadBand(p.x, layout_.origin.x) || inRoadBand(p.z, layout_.origin.z);
}

bool RoadGrid::onSidewalk(glm::vec3 p, float margin) const {
    const float R = layout_.roadWidth, B = layout_.blockSize, S = layout_.sidewalkWidth, P = R + B;
    auto inBand = [&](float v, float start, int blocks, float& offsetInBlock) {
        // Without this range check the periodic test would also accept imaginary blocks beyond the
        // grid.
        if (v < start + R - margin || v > start + float(blocks) * P + margin) return false;
        float t = periodOffset(v - R, start, P);  // offset from the block's low edge
        // With default sizes and a margin of 1, a point 0.5 m before a block has t = 49.5, which
        // becomes -0.5 and passes the test below.
        if (t > P - margin) t -= P;               // just below a block's low edge
        offsetInBlock = t;
        return t >= -margin && t <= B + margin;
    };
    float ox = 0.0f, oz = 0.0f;
    if (!inBand(p.x, layout_.origin.x, layout_.blocksX, ox) ||
        !inBand(p.z, layout_.origin.z, layout_.blocksZ, oz))
        return false;
    // Inside the block; on the sidewalk unless inside the building (shrunk by the margin).
    bool insideBuildingX = ox > S + margin && ox < B - S - margin;
    // Both axes must agree: a point at ox = 20, oz = 1 is level with the building in X but still
    // stands on the low-Z strip.
    bool insideBuildingZ = oz > S + margin && oz < B - S - margin;
    return !(insideBuildingX && insideBuildingZ);
}

}  // namespace engine

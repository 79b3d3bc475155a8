#pragma once
// A generated road grid for tests and benchmarks: blocksX x blocksZ city blocks, each a
// building on a raised sidewalk ring (area "Walkable"), with roads (area "DriveAble") around
// and between them, including the outer ring road.
//
// Along X (and likewise Z) the layout is: road 0, block 0, road 1, block 1, ..., road N.
// Road i runs along Z over x in [roadStart(i), roadStart(i) + roadWidth]; the grid's min corner
// is `origin`.
#include "engine/navigation/nav_geometry.h"

#include <glm/vec3.hpp>

namespace engine {

struct RoadGridLayout {
    int blocksX = 3;
    int blocksZ = 3;
    float blockSize = 40.0f;  // side of a block including its sidewalks
    float roadWidth = 10.0f;
    float sidewalkWidth = 3.0f;
    float kerbHeight = 0.15f;  // sidewalks stand this much above the road
    float buildingHeight = 6.0f;
    glm::vec3 origin{0.0f};

    // About 1.2 km square: the size of the city.
    static RoadGridLayout city();
};

class RoadGrid {
  public:
    static constexpr const char* kRoadArea = "DriveAble";
    static constexpr const char* kSidewalkArea = "Walkable";

    explicit RoadGrid(const RoadGridLayout& layout = {});

    const RoadGridLayout& layout() const { return layout_; }
    // The soup to bake; tests may add to it (an island, a ramp) before baking.
    NavGeometry& geometry() { return geometry_; }
    const NavGeometry& geometry() const { return geometry_; }
    int roadArea() const { return roadArea_; }
    int sidewalkArea() const { return sidewalkArea_; }

    float width() const;  // extent along X
    float depth() const;  // extent along Z
    float roadStartX(int i) const;
    float roadStartZ(int j) const;
    // The centre of the crossing of road i (along Z) and road j (along X), on the road surface.
    glm::vec3 intersection(int i, int j) const;
    // The middle of the sidewalk on the low-Z side of block (bx, bz), on its surface.
    glm::vec3 sidewalkPoint(int bx, int bz) const;

    // Whether a point's X/Z lies on a road (grown by `margin`; a negative margin shrinks it).
    bool onRoad(glm::vec3 p, float margin = 0.0f) const;
    bool onSidewalk(glm::vec3 p, float margin = 0.0f) const;

  private:
    RoadGridLayout layout_;
    NavGeometry geometry_;
    int roadArea_ = -1;
    int sidewalkArea_ = -1;
};

}  // namespace engine

/*
 * Builds the triangles a navigation mesh is baked from, going through the plan in layers: roads at
 * height 0, ramps on them, raised blocks with their kerb faces, then buildings and large props.
 * Surfaces to travel on carry an area number from addArea, and the rest is marked as an obstacle.
 * Ramp corners come from the same rampCorners the drawn city uses, so the two agree.
 */
#include "content/city/city_nav.h"

namespace courier::content {

engine::NavGeometry cityNavGeometry(const CityPlan& plan) {
    engine::NavGeometry g;
    const auto walk = std::uint8_t(g.addArea(kCityWalkArea, 1.0f));
    const auto road = std::uint8_t(g.addArea(kCityRoadArea, 1.0f));
    const float R = plan.params.roadWidth;
    const CityRect& b = plan.bounds;

    // Roads along Z run the full depth; roads along X fill the gaps between them, so no road
    // triangles overlap.
    for (float x : plan.roadX) g.addFloor(x, b.minZ, x + R, b.maxZ, 0.0f, road);
    // Testing i + 1 against the size stops at the last gap and also copes with an empty list.
    for (float z : plan.roadZ)
        for (size_t i = 0; i + 1 < plan.roadX.size(); ++i)
            g.addFloor(plan.roadX[i] + R, z, plan.roadX[i + 1], z + R, 0.0f, road);

    for (const Ramp& ramp : plan.ramps) {
        const RampCorners c = rampCorners(ramp);
        // Just the slope is drivable. The back and sides are obstacles, so a route has to enter at
        // the low end.
        g.addQuad(c.lowLeft, c.highLeft, c.highRight, c.lowRight, road);
        const glm::vec3 down(0.0f, -ramp.height, 0.0f);
        g.addQuad(c.highLeft, c.highRight, c.highRight + down, c.highLeft + down, engine::kNavObstacle);
        g.addTriangle(c.lowLeft, c.highLeft, c.highLeft + down, engine::kNavObstacle);
        g.addTriangle(c.lowRight, c.highRight, c.highRight + down, engine::kNavObstacle);
    }

    // A block is one raised walkable floor (sidewalk ring, lots, park or plaza) with its kerb.
    const float y = plan.sidewalkY;
    for (const CityBlock& blk : plan.blocks) {
        const CityRect& a = blk.area;
        g.addFloor(a.minX, a.minZ, a.maxX, a.maxZ, y, walk);
        // Upright faces from the road to the sidewalk's height, one per side of the block.
        g.addQuad({a.minX, 0, a.minZ}, {a.maxX, 0, a.minZ}, {a.maxX, y, a.minZ}, {a.minX, y, a.minZ},
                  engine::kNavObstacle);
        g.addQuad({a.minX, 0, a.maxZ}, {a.maxX, 0, a.maxZ}, {a.maxX, y, a.maxZ}, {a.minX, y, a.maxZ},
                  engine::kNavObstacle);
        g.addQuad({a.minX, 0, a.minZ}, {a.minX, 0, a.maxZ}, {a.minX, y, a.maxZ}, {a.minX, y, a.minZ},
                  engine::kNavObstacle);
        g.addQuad({a.maxX, 0, a.minZ}, {a.maxX, 0, a.maxZ}, {a.maxX, y, a.maxZ}, {a.maxX, y, a.minZ},
                  engine::kNavObstacle);
    }
    for (const Building& bd : plan.buildings) {
        const CityRect& f = bd.footprint;
        g.addBox({f.minX, y, f.minZ}, {f.maxX, y + bd.height, f.maxZ}, engine::kNavObstacle);
    }
    for (const Prop& p : plan.props) {
        float half = 0.0f, h = 0.0f;
        // Half sizes match the drawn props: the fountain's basin is 8 m across, the planter 3 m.
        if (p.kind == PropKind::Fountain)
            half = 4.0f, h = 0.8f;
        else if (p.kind == PropKind::Planter)
            half = 1.5f, h = 0.6f;
        else
            continue;  // poles, trunks and benches are too small to matter to a route
        g.addBox({p.position.x - half, p.position.y, p.position.z - half},
                 {p.position.x + half, p.position.y + h, p.position.z + half}, engine::kNavObstacle);
    }
    return g;
}

}  // namespace courier::content

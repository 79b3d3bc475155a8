/*
 * Turns the city plan into four separate collision meshes, so that the caller can put road,
 * ground, buildings and props on different layers. Flat floors and upright boxes stand in for the
 * drawn shapes, and ramps are put together from single triangles. Heights build on each other:
 * asphalt at 0, block tops at the sidewalk height, and buildings standing on those.
 */
#include "content/city/city_colliders.h"

#include <cmath>

namespace courier::content {

namespace {

void addTriangle(engine::CollisionMesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // Taken before the insert, so it is the index of the first new corner: a mesh with 6 positions
    // gets indices 6, 7 and 8. Corners are not shared between triangles.
    const auto base = std::uint32_t(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// The corners must follow the outline in order, because the split runs from a to c; swapping two
// neighbours would fold the quad over itself.
void addQuad(engine::CollisionMesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    addTriangle(m, a, b, c);
    addTriangle(m, a, c, d);
}

// Converts edges to the centre and size that the mesh's own addQuad takes: from -20 to 120 gives
// centre 50 and width 140.
void addFloor(engine::CollisionMesh& m, float minX, float minZ, float maxX, float maxZ, float y) {
    m.addQuad({(minX + maxX) * 0.5f, y, (minZ + maxZ) * 0.5f}, maxX - minX, maxZ - minZ);
}

}  // namespace

CityCollision buildCityCollision(const CityPlan& plan) {
    auto road = std::make_shared<engine::CollisionMesh>();
    auto ground = std::make_shared<engine::CollisionMesh>();
    auto buildings = std::make_shared<engine::CollisionMesh>();
    auto props = std::make_shared<engine::CollisionMesh>();
    const CityRect& b = plan.bounds;

    // The asphalt reaches under the blocks so nothing falls through a seam at the kerb, and a
    // little past the city's edge.
    addFloor(*road, b.minX - 20.0f, b.minZ - 20.0f, b.maxX + 20.0f, b.maxZ + 20.0f, 0.0f);
    for (const Ramp& r : plan.ramps) {
        const RampCorners c = rampCorners(r);
        const glm::vec3 down(0.0f, -r.height, 0.0f);
        // The sloping top, then the upright face under the high edge and the two triangular sides.
        // The underside needs no face, as the road floor runs on beneath.
        addQuad(*road, c.lowLeft, c.highLeft, c.highRight, c.lowRight);
        addQuad(*road, c.highLeft, c.highRight, c.highRight + down, c.highLeft + down);
        addTriangle(*road, c.lowLeft, c.highLeft, c.highLeft + down);
        addTriangle(*road, c.lowRight, c.highRight + down, c.highRight);
    }

    const float y = plan.sidewalkY;
    for (const CityBlock& blk : plan.blocks) {
        const CityRect& a = blk.area;
        // Each box is placed by its centre, so half the height lifts its bottom to 0 and its top
        // to the sidewalk height; its sides form the kerb.
        ground->addBox({(a.minX + a.maxX) * 0.5f, y * 0.5f, (a.minZ + a.maxZ) * 0.5f},
                       {a.width(), y, a.depth()});
    }
    for (const Building& bd : plan.buildings) {
        const CityRect& f = bd.footprint;
        buildings->addBox({(f.minX + f.maxX) * 0.5f, y + bd.height * 0.5f, (f.minZ + f.maxZ) * 0.5f},
                          {f.width(), bd.height, f.depth()});
    }
    for (const Prop& p : plan.props) {
        // The position is the foot of the prop, so each box is raised by half its height, as with
        // 3 m for the 6 m street light.
        const glm::vec3 o = p.position;
        switch (p.kind) {
            case PropKind::StreetLight:
                props->addBox(o + glm::vec3(0, 3.0f, 0), {0.2f, 6.0f, 0.2f});
                break;
            case PropKind::Tree:
                // Scale applies to size and lift alike, keeping the foot in place: at scale 2 the
                // box is 5 m high with its centre 2.5 m up.
                props->addBox(o + glm::vec3(0, 1.25f * p.scale, 0), glm::vec3(0.32f, 2.5f, 0.32f) * p.scale);
                break;
            case PropKind::Bench:
                props->addBox(o + glm::vec3(0, 0.45f, 0), {1.2f, 0.9f, 1.2f});
                break;
            case PropKind::Bin:
                props->addBox(o + glm::vec3(0, 0.45f, 0), {0.55f, 0.9f, 0.55f});
                break;
            case PropKind::Hydrant:
                props->addBox(o + glm::vec3(0, 0.4f, 0), {0.3f, 0.8f, 0.3f});
                break;
            case PropKind::Fountain:
                props->addBox(o + glm::vec3(0, 0.3f, 0), {7.4f, 0.6f, 7.4f});
                break;
            case PropKind::Planter:
                props->addBox(o + glm::vec3(0, 0.3f, 0), {3.0f, 0.6f, 3.0f});
                break;
        }
    }
    // All four have the same type, so a changed order would still compile but put shapes on the
    // wrong layers.
    return {road, ground, buildings, props};
}

}  // namespace courier::content

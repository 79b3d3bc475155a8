/*
 * Lays out the whole city from a few parameters: the road grid first, then blocks, buildings,
 * props, bike spots, the player's start and the ramps. Later steps read what earlier ones stored,
 * so their order matters. One random generator runs through them all, which makes the plan
 * repeatable for a given set of parameters. It also means that one draw more or less changes what
 * is placed after it, and a navigation mesh baked from the old plan no longer fits. The member
 * functions answer position queries on the finished plan.
 */
#include "content/city/city_plan.h"

#include "content/city/city_random.h"

#include <algorithm>
#include <cmath>

namespace courier::content {

namespace {

constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;

// Yaw 0 looks along +Z and 90 along +X. std::atan2(x, z) is the way back, used below for lights
// and ramps.
glm::vec3 yawForward(float yawDegrees) {
    return {std::sin(yawDegrees * kDeg2Rad), 0.0f, std::cos(yawDegrees * kDeg2Rad)};
}

// A block side: which road it faces and which way traffic runs along it, so that things placed
// at the kerb (bikes, lights) face the right way. Traffic keeps to the right.
struct Side {
    glm::vec2 kerbA, kerbB;  // the kerb line, in the order traffic passes it
    glm::vec2 inward;        // from the kerb into the block
    float trafficYaw;
};

// Sides 0 to 2 are named and other values count as the high X side. In each case inward lies to
// the right of the traffic, so the block is on the kerb side of the lane.
Side blockSide(const CityBlock& b, int side) {
    const CityRect& r = b.area;
    switch (side) {
        case 0:
            return {{r.maxX, r.minZ}, {r.minX, r.minZ}, {0, 1}, 270.0f};  // low Z, traffic -X
        case 1:
            return {{r.minX, r.maxZ}, {r.maxX, r.maxZ}, {0, -1}, 90.0f};  // high Z, traffic +X
        case 2:
            return {{r.minX, r.minZ}, {r.minX, r.maxZ}, {1, 0}, 0.0f};  // low X, traffic +Z
        default:
            return {{r.maxX, r.maxZ}, {r.maxX, r.minZ}, {-1, 0}, 180.0f};  // high X, traffic -Z
    }
}

// Splits a rectangle into building lots, longest side first, until lots are of a size a
// building fits.
void splitLots(const CityRect& r, CityRandom& rng, std::vector<CityRect>& out, int depth = 0) {
    const float w = r.width(), d = r.depth();
    const float longest = std::max(w, d);
    // Sides over 42 m are split until depth 6, those between 24 and 42 m with a chance of 55 %,
    // and shorter ones stay whole. The chance is drawn just for that middle range, so the sizes
    // influence how many numbers are used up.
    const bool split = depth < 6 && (longest > 42.0f || (longest > 24.0f && rng.chance(0.55f)));
    if (!split) {
        out.push_back(r);
        return;
    }
    // A 60 m side with t = 0.4 becomes 24 and 36 m. Since a side must exceed 24 m to be cut, the
    // smaller piece keeps at least about 9.1 m.
    const float t = rng.range(0.38f, 0.62f);
    CityRect a = r, b = r;
    if (w >= d) {
        // Both halves get the same edge value, so there is no gap or overlap between lots.
        a.maxX = b.minX = r.minX + w * t;
    } else {
        a.maxZ = b.minZ = r.minZ + d * t;
    }
    splitLots(a, rng, out, depth + 1);
    splitLots(b, rng, out, depth + 1);
}

const glm::vec3 kFacadeColours[] = {
    {0.82f, 0.78f, 0.70f}, {0.70f, 0.74f, 0.80f}, {0.76f, 0.55f, 0.45f}, {0.90f, 0.88f, 0.82f},
    {0.55f, 0.60f, 0.66f}, {0.86f, 0.74f, 0.52f}, {0.62f, 0.68f, 0.58f}, {0.93f, 0.93f, 0.95f},
    {0.48f, 0.50f, 0.56f}, {0.80f, 0.62f, 0.60f},
};

void placeBuildings(CityPlan& plan, const CityBlock& block, CityRandom& rng) {
    std::vector<CityRect> lots;
    splitLots(block.interior, rng, lots);
    const glm::vec2 c = block.area.centre();
    const float half = plan.bounds.width() * 0.5f;
    // The city is centred on the origin, so the length of c is the distance from its middle.
    // Blocks near the corners can lie further out than half the width and are held at 1.
    const float fromCentre = std::min(1.0f, glm::length(c) / half);
    for (const CityRect& lot : lots) {
        // Lots this narrow would leave too little after the inset of up to 2.2 m.
        if (lot.width() < 8.0f || lot.depth() < 8.0f) continue;
        // A few lots stay open as small courtyards with a tree.
        if (rng.chance(0.07f)) {
            glm::vec2 m = lot.centre();
            plan.props.push_back(
                {PropKind::Tree, {m.x, plan.sidewalkY, m.y}, rng.range(0.0f, 360.0f), rng.range(0.9f, 1.3f)});
            continue;
        }
        Building b;
        b.footprint = lot.inset(rng.range(0.8f, 2.2f));
        // Downtown is taller; the floor count keeps window rows whole.
        const float tall = 78.0f - 62.0f * fromCentre;
        // tall falls from 78 in the middle to 16 at the edge. Halfway out it is 47, and a factor
        // of 1 gives 47 / 3.5, cut to 13 floors and a height of 46.5 m. Near the edge the division
        // can yield a single floor, which the clamp raises to 3.
        const int floors = std::clamp(int(tall * rng.range(0.35f, 1.25f) / 3.5f), 3, 30);
        b.height = float(floors) * 3.5f + 1.0f;
        b.colour = kFacadeColours[rng.next() % std::size(kFacadeColours)] * rng.range(0.9f, 1.05f);
        b.windowStyle = rng.range(0, 2);
        // The size tests come first, so small buildings draw no number here. The roof box is 6 by
        // 5 m and needs that room.
        b.roofBox = b.footprint.width() > 14.0f && b.footprint.depth() > 14.0f && rng.chance(0.5f);
        plan.buildings.push_back(b);
    }
}

void placePark(CityPlan& plan, const CityBlock& block, CityRandom& rng) {
    const CityRect& in = block.interior;
    const glm::vec2 c = in.centre();
    const float y = plan.sidewalkY;
    // Two paths cross the park; trees keep off them and off the edges.
    for (int n = 0; n < 60; ++n) {
        // Sixty attempts, not sixty trees: points near the paths are dropped, and half of the rest
        // as well.
        glm::vec2 p{rng.range(in.minX + 3.0f, in.maxX - 3.0f), rng.range(in.minZ + 3.0f, in.maxZ - 3.0f)};
        // The paths reach 2 m from the centre lines, so trunks stay 2.5 m clear of their edges.
        if (std::abs(p.x - c.x) < 4.5f || std::abs(p.y - c.y) < 4.5f) continue;
        if (rng.chance(0.5f)) continue;
        plan.props.push_back({PropKind::Tree, {p.x, y, p.y}, rng.range(0.0f, 360.0f), rng.range(0.8f, 1.5f)});
    }
    // Two benches line the path along X and two the path along Z, 0.6 m outside its edge. Yaw 180
    // looks to -Z and 270 to -X, in both cases towards the path.
    for (int k = 0; k < 4; ++k) {
        const float along = (k % 2 ? 1.0f : -1.0f) * in.width() * 0.22f;
        if (k < 2)
            plan.props.push_back({PropKind::Bench, {c.x + along, y, c.y + 2.6f}, 180.0f, 1.0f});
        else
            plan.props.push_back({PropKind::Bench, {c.x + 2.6f, y, c.y + along}, 270.0f, 1.0f});
    }
}

void placePlaza(CityPlan& plan, const CityBlock& block, CityRandom& rng) {
    const CityRect& in = block.interior;
    const glm::vec2 c = in.centre();
    const float y = plan.sidewalkY;
    plan.props.push_back({PropKind::Fountain, {c.x, y, c.y}, 0.0f, 1.0f});
    // Taken from the width and used along both axes, so the planters form a square around the
    // fountain.
    const float q = in.width() * 0.3f;
    for (int k = 0; k < 4; ++k) {
        // The lowest bit of k picks the side in X and the next bit the side in Z, so k = 0 to 3
        // visits the four corners once.
        glm::vec2 corner{c.x + (k & 1 ? q : -q), c.y + (k & 2 ? q : -q)};
        plan.props.push_back({PropKind::Planter, {corner.x, y, corner.y}, 0.0f, 1.0f});
        // Raised by the planter's height, so the trunk starts at its top.
        plan.props.push_back({PropKind::Tree, {corner.x, y + 0.6f, corner.y}, rng.range(0.0f, 360.0f), 1.1f});
        // Benches at +9 turn to -X and those at -9 to +X, so both look inward.
        plan.props.push_back({PropKind::Bench,
                              {c.x + (k & 1 ? 9.0f : -9.0f), y, c.y + (k & 2 ? 3.0f : -3.0f)},
                              k & 1 ? 270.0f : 90.0f,
                              1.0f});
    }
}

// Street furniture along one block side: lights at a steady spacing, trees, bins and hydrants
// between them.
void placeSidewalk(CityPlan& plan, const CityBlock& block, int side, CityRandom& rng) {
    const Side s = blockSide(block, side);
    const glm::vec2 dir = glm::normalize(s.kerbB - s.kerbA);
    const float len = glm::length(s.kerbB - s.kerbA);
    const float y = plan.sidewalkY;
    // The arm of a light points from the sidewalk over the road, that is against `inward`.
    const float armYaw = std::atan2(-s.inward.x, -s.inward.y) / kDeg2Rad;
    const float lightGap = 28.0f;
    // Leaves at least 6 m free at both ends and centres the row. A side of 80 m gives int(68 / 28)
    // + 1 = 3 lights, the first at (80 - 56) / 2 = 12 m.
    const int lights = int((len - 12.0f) / lightGap) + 1;
    const float first = (len - float(lights - 1) * lightGap) * 0.5f;
    for (int k = 0; k < lights; ++k) {
        glm::vec2 p = s.kerbA + dir * (first + float(k) * lightGap) + s.inward * 0.6f;
        plan.props.push_back({PropKind::StreetLight, {p.x, y, p.y}, armYaw, 1.0f});
        // The gaps between lights get one item at most, so there is nothing after the last light.
        if (k + 1 < lights) {
            glm::vec2 mid = s.kerbA + dir * (first + (float(k) + 0.5f) * lightGap);
            // A single roll decides: 55 % a tree, 15 % a bin, 10 % a hydrant and 20 % nothing.
            const float roll = rng.unit();
            if (roll < 0.55f) {
                glm::vec2 t = mid + s.inward * 1.3f;
                plan.props.push_back(
                    {PropKind::Tree, {t.x, y, t.y}, rng.range(0.0f, 360.0f), rng.range(0.7f, 1.0f)});
            } else if (roll < 0.7f) {
                glm::vec2 t = mid + s.inward * 0.7f;
                plan.props.push_back({PropKind::Bin, {t.x, y, t.y}, armYaw, 1.0f});
            } else if (roll < 0.8f) {
                glm::vec2 t = mid + s.inward * 0.5f;
                plan.props.push_back({PropKind::Hydrant, {t.x, y, t.y}, 0.0f, 1.0f});
            }
        }
    }
}

// t runs from 0 to 1 along the kerb in the direction of traffic. Going against inward places the
// bike 1 m out on the road, hence height 0.
BikeSpot bikeSpotAt(const CityBlock& block, int side, float t) {
    const Side s = blockSide(block, side);
    glm::vec2 p = s.kerbA + (s.kerbB - s.kerbA) * t - s.inward * 1.0f;
    return {{p.x, 0.0f, p.y}, s.trafficYaw};
}

}  // namespace

// Tests the strips along Z and X after a bounds check, which is needed because a strip test alone
// looks at one coordinate and would accept points far outside the city.
bool CityPlan::onRoad(glm::vec3 p, float margin) const {
    if (!bounds.contains({p.x, p.z}, margin)) return false;
    const float R = params.roadWidth;
    for (float x : roadX)
        if (p.x >= x - margin && p.x <= x + R + margin) return true;
    for (float z : roadZ)
        if (p.z >= z - margin && p.z <= z + R + margin) return true;
    return false;
}

bool CityPlan::onSidewalk(glm::vec3 p, float margin) const {
    const CityBlock* b = blockAt(p);
    if (!b) return false;
    // The margin is negated for the outer edge and not for the inner one, so it acts on both edges
    // of the ring in the same sense.
    return b->area.contains({p.x, p.z}, -margin) && !b->interior.contains({p.x, p.z}, margin);
}

// Points on a road belong to no block and give null. The pointer leads into blocks, so it holds
// while that vector is unchanged.
const CityBlock* CityPlan::blockAt(glm::vec3 p) const {
    for (const CityBlock& b : blocks)
        if (b.area.contains({p.x, p.z})) return &b;
    return nullptr;
}

// start is the middle of the low edge and top the middle of the high one. With yaw 0 the ramp
// climbs towards +Z and its right side is +X.
RampCorners rampCorners(const Ramp& ramp) {
    const glm::vec3 f = yawForward(ramp.yaw);
    const glm::vec3 r{f.z, 0.0f, -f.x};  // right = up x forward
    const glm::vec3 half = r * (ramp.width * 0.5f);
    const glm::vec3 top = ramp.start + f * ramp.length + glm::vec3(0, ramp.height, 0);
    return {ramp.start - half, ramp.start + half, top - half, top + half};
}

CityPlan generateCityPlan(const CityParams& params) {
    CityPlan plan;
    plan.params = params;
    plan.sidewalkY = params.kerbHeight;
    // Worked out in 64 bits, as the product is too large for 32.
    CityRandom rng(0xC17Cull * 1000003ull + params.seed);

    const int nx = params.blocksX, nz = params.blocksZ;
    const float R = params.roadWidth, B = params.blockSize, S = params.sidewalkWidth;
    // There is one road more than blocks in each direction, so roads also run around the outside.
    // With 2 blocks of 80 and roads of 14, the width is 3 * 14 + 2 * 80 = 202.
    const float width = float(nx + 1) * R + float(nx) * B;
    const float depth = float(nz + 1) * R + float(nz) * B;
    plan.bounds = {-width * 0.5f, -depth * 0.5f, width * 0.5f, depth * 0.5f};
    // Holds the low edge of each road, not its middle. In the same example these are -101, -7 and
    // 87.
    for (int i = 0; i <= nx; ++i) plan.roadX.push_back(plan.bounds.minX + float(i) * (R + B));
    for (int j = 0; j <= nz; ++j) plan.roadZ.push_back(plan.bounds.minZ + float(j) * (R + B));

    // Filled before the segments, which look their end points up through junction().
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i)
            plan.junctions.push_back(
                {i, j, {plan.roadX[size_t(i)] + R * 0.5f, 0.0f, plan.roadZ[size_t(j)] + R * 0.5f}});
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j < nz; ++j)
            plan.segments.push_back(
                {false, i, j, plan.junction(i, j).centre, plan.junction(i, j + 1).centre});
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i < nx; ++i)
            plan.segments.push_back({true, j, i, plan.junction(i, j).centre, plan.junction(i + 1, j).centre});

    // The player starts beside the block south-west of the centre, which always has buildings.
    const int spawnBx = nx / 2, spawnBz = nz / 2;
    for (int bz = 0; bz < nz; ++bz) {
        for (int bx = 0; bx < nx; ++bx) {
            CityBlock b;
            b.bx = bx;
            b.bz = bz;
            // From the far edge of one road to the near edge of the next, which is why there must
            // be a road beyond the last block.
            b.area = {plan.roadX[size_t(bx)] + R, plan.roadZ[size_t(bz)] + R, plan.roadX[size_t(bx + 1)],
                      plan.roadZ[size_t(bz + 1)]};
            b.interior = b.area.inset(S);
            // Drawn for the spawn block too, though its result is ignored there, so each block
            // uses up one number.
            const float roll = rng.unit();
            if (!(bx == spawnBx && bz == spawnBz)) {
                if (roll < 0.09f)
                    b.kind = BlockKind::Park;
                else if (roll < 0.14f)
                    b.kind = BlockKind::Plaza;
            }
            plan.blocks.push_back(b);
        }
    }
    // A second pass, so the kinds of all blocks are settled before furnishing draws from the
    // generator.
    for (const CityBlock& b : plan.blocks) {
        switch (b.kind) {
            case BlockKind::Buildings:
                placeBuildings(plan, b, rng);
                break;
            case BlockKind::Park:
                placePark(plan, b, rng);
                break;
            case BlockKind::Plaza:
                placePlaza(plan, b, rng);
                break;
        }
        for (int side = 0; side < 4; ++side) placeSidewalk(plan, b, side, rng);
    }

    // Bike parking: the first spot is beside the spawn, the others spread over the city.
    const CityBlock& spawnBlock = plan.blocks[size_t(spawnBz * nx + spawnBx)];
    // Added whatever bikeSpots says, because the spawn point below is measured from it. The plan
    // needs at least one block for this and for the random picks.
    plan.bikeSpots.push_back(bikeSpotAt(spawnBlock, 0, 0.5f));
    for (int k = 1; k < params.bikeSpots; ++k) {
        const CityBlock& b = plan.blocks[rng.next() % plan.blocks.size()];
        plan.bikeSpots.push_back(bikeSpotAt(b, rng.range(0, 3), rng.range(0.3f, 0.7f)));
    }
    {
        // Four metres behind the first bike and two in from the kerb, looking the way it faces.
        const BikeSpot& s = plan.bikeSpots[0];
        const glm::vec3 f = yawForward(s.yaw);
        // The shift along +Z leads from the road into the block because the first spot is on side
        // 0. Another side there would need another direction here.
        plan.playerSpawn =
            s.position - f * 4.0f + glm::vec3(0.0f, plan.sidewalkY, 0.0f) + glm::vec3(0.0f, 0.0f, 3.0f);
        plan.playerSpawnYaw = s.yaw;
    }

    // Nothing stands where a bike parks or where the player starts.
    auto nearSpot = [&](glm::vec3 p) {
        // Distances are measured on the ground plane, so a tree raised on a planter counts like
        // one at street level.
        if (glm::length(glm::vec2(p.x - plan.playerSpawn.x, p.z - plan.playerSpawn.z)) < 3.0f) return true;
        for (const BikeSpot& s : plan.bikeSpots)
            if (glm::length(glm::vec2(p.x - s.position.x, p.z - s.position.z)) < 3.5f) return true;
        return false;
    };
    // Runs after props, spots and spawn are all placed, since it compares them. Fountains stay
    // because they are the centre of their plaza.
    std::erase_if(plan.props,
                  [&](const Prop& p) { return p.kind != PropKind::Fountain && nearSpot(p.position); });

    // Ramps on the outer lane of a few segments, a quarter of the way along, clear of junctions.
    for (int k = 0, tries = 0; k < params.ramps && tries < 100; ++tries) {
        // Places are drawn until enough fit or 100 attempts are used up, so a small city may end
        // up with fewer ramps than asked for.
        const RoadSegment& seg = plan.segments[rng.next() % plan.segments.size()];
        // Picks the driving direction. The ramp then rises along it and stands on that direction's
        // right-hand side.
        const bool forward = rng.chance(0.5f);
        const glm::vec3 a = forward ? seg.a : seg.b, b = forward ? seg.b : seg.a;
        const glm::vec3 dir = glm::normalize(b - a);
        const glm::vec3 right{dir.z, 0.0f, -dir.x};
        Ramp ramp;
        ramp.yaw = std::atan2(dir.x, dir.z) / kDeg2Rad;
        // Counted from the junction's centre: with R = 14 and B = 80 the ramp starts 14 + 16.5 =
        // 30.5 m along. One and a half lanes to the right is the middle of the second lane.
        ramp.start = a + dir * (R + (B - R) * 0.25f) + right * (params.laneWidth * 1.5f);
        // Both ends are tested, as a bike or the player may be near the high end alone. Ramps must
        // also start at least 60 m apart.
        bool clear = !nearSpot(ramp.start) && !nearSpot(ramp.start + dir * ramp.length);
        for (const Ramp& other : plan.ramps)
            if (glm::length(other.start - ramp.start) < 60.0f) clear = false;
        if (!clear) continue;
        plan.ramps.push_back(ramp);
        ++k;
    }
    return plan;
}

}  // namespace courier::content

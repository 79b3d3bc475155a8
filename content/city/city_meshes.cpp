/*
 * Turns a city plan into triangle meshes, one per square tile. buildShapes walks the plan and
 * makes its geometry, while a Tiler picks the tile from one point of the shape and hands out a
 * MeshBuilder for that tile and surface. The builder writes either to a mesh part or to a bare
 * extent, as chosen when the Tiler is made. Both public functions run the same buildShapes, so
 * their tiles and surfaces come from the same calls. They then walk the tiles row by row, join the
 * parts and drop tiles that got nothing.
 */
#include "content/city/city_meshes.h"

#include "content/city/city_random.h"
#include "content/city/mesh_builder.h"
#include "engine/render/primitives.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace courier::content {

namespace {

constexpr int kSurfaces = int(CitySurface::Count);
// Asphalt lies at height 0, so marks at the same height would fight it for depth and flicker.
constexpr float kMarkY = 0.012f;  // markings float just above the asphalt
const glm::vec4 kWhite{0.95f, 0.95f, 0.92f, 1.0f};
const glm::vec4 kYellow{0.95f, 0.78f, 0.15f, 1.0f};
const glm::vec4 kConcrete{0.72f, 0.71f, 0.68f, 1.0f};

// Both arrays are indexed by CitySurface cast to a number. A run fills one of them and leaves the
// other empty, depending on the Tiler's extentsOnly flag.
struct TileMeshes {
    std::array<engine::Mesh, kSurfaces> part;
    std::array<MeshExtent, kSurfaces> extent;  // instead of the parts, when only the extent is kept
};

// Keeps a reference to the plan, which must outlive it. The tile vector gets its full size in the
// constructor and is not resized afterwards, so a builder's target stays in place while other
// shapes are added.
class Tiler {
  public:
    // n must be at least 1, because at() clamps to the range 0 to n - 1. Both callers ensure it
    // with std::max.
    Tiler(const CityPlan& plan, int n, bool extentsOnly)
        : plan_(plan), n_(n), extentsOnly_(extentsOnly), tiles_(size_t(n * n)) {}
    // Scales the point's position within the city bounds to a tile number. With bounds from -300
    // to 300 and n = 6, x = 50 gives 350 / 600 * 6 = 3.5, so column 3.
    TileMeshes& at(glm::vec2 p) {
        const CityRect& b = plan_.bounds;
        int tx = int((p.x - b.minX) / b.width() * float(n_)),
            tz = int((p.y - b.minZ) / b.depth() * float(n_));
        // A point exactly on the high edge works out as n, one past the last tile. The clamp
        // brings it back, and puts points outside the city into a border tile.
        tx = std::clamp(tx, 0, n_ - 1);
        tz = std::clamp(tz, 0, n_ - 1);
        return tiles_[size_t(tz * n_ + tx)];
    }
    // The whole of what is built goes to the tile under p, even where it reaches over the tile's
    // edge. A tile's bounds can therefore be larger than its square.
    MeshBuilder builder(glm::vec2 p, CitySurface s) {
        TileMeshes& tile = at(p);
        return extentsOnly_ ? MeshBuilder(tile.extent[size_t(s)]) : MeshBuilder(tile.part[size_t(s)]);
    }
    // Not const, because buildCityMeshes empties the parts while it joins them.
    std::vector<TileMeshes>& tiles() { return tiles_; }
    int n() const { return n_; }

  private:
    const CityPlan& plan_;
    int n_;
    bool extentsOnly_;
    std::vector<TileMeshes> tiles_;
};

// A marking strip from a to b (level, on the road), `width` across.
void strip(MeshBuilder& mb, glm::vec3 a, glm::vec3 b, float width, glm::vec4 colour) {
    // The ends must differ, as normalize would divide by zero, and must be level, or the side
    // vector below would come out too short.
    const glm::vec3 d = glm::normalize(b - a);
    const glm::vec3 side = glm::vec3(d.z, 0.0f, -d.x) * (width * 0.5f);
    // The height of the given points is dropped here, so callers can pass points at road level.
    a.y = b.y = kMarkY;
    mb.quad(a - side, b - side, b + side, a + side, {0, 1, 0}, colour);
}

// The segment's ends are junction centres. Its asphalt and markings both go to the tile of its
// middle, which keeps a stretch of road together for culling.
void roadSegment(Tiler& t, const CityPlan& plan, const RoadSegment& seg) {
    const float R = plan.params.roadWidth, L = plan.params.laneWidth;
    const glm::vec3 dir = glm::normalize(seg.b - seg.a);
    // A quarter turn from dir in the ground plane: for dir +Z it is +X, for dir +X it is -Z. It
    // points to the right of someone driving from a to b.
    const glm::vec3 side{dir.z, 0.0f, -dir.x};
    // The stretch between the two junction squares.
    const glm::vec3 a = seg.a + dir * (R * 0.5f), b = seg.b - dir * (R * 0.5f);
    const glm::vec2 mid{seg.centre().x, seg.centre().z};
    const float len = glm::length(b - a);

    MeshBuilder asphalt = t.builder(mid, CitySurface::Asphalt);
    const glm::vec3 h = side * (R * 0.5f);
    // side and dir may point towards negative axes, so the rectangle's low and high corners are
    // taken from all four corners. This fits exactly because segments run along X or Z; a slanted
    // one would get its enclosing rectangle.
    const glm::vec3 lo = glm::min(glm::min(a - h, a + h), glm::min(b - h, b + h));
    const glm::vec3 hi = glm::max(glm::max(a - h, a + h), glm::max(b - h, b + h));
    asphalt.floor(lo.x, lo.z, hi.x, hi.z, 0.0f, glm::vec4(1.0f), 8.0f);

    MeshBuilder mark = t.builder(mid, CitySurface::Markings);
    // Distances in from the junction square: the zebra ends at 3.5 m, and the centre lines and
    // lane dashes keep 4.7 m clear.
    const float crossing = 3.5f, stop = crossing + 1.2f;
    const glm::vec3 ma = a + dir * stop, mb = b - dir * stop;
    // Two strips 0.12 wide, set 0.15 to either side of the middle, leave a gap of 0.18 between
    // them.
    strip(mark, ma + side * 0.15f, mb + side * 0.15f, 0.12f, kYellow);
    strip(mark, ma - side * 0.15f, mb - side * 0.15f, 0.12f, kYellow);
    // For both halves of the road, an edge line runs the full stretch and dashes divide the lanes.
    // With len = 80 the dashes start at 5.7 m and must end before 75.3 m, which gives eight, the
    // last starting at 68.7 m.
    for (float s : {-1.0f, 1.0f}) {
        strip(mark, a + side * (s * (R * 0.5f - 0.35f)), b + side * (s * (R * 0.5f - 0.35f)), 0.15f, kWhite);
        // Lane dashes: 3 m on, 6 m off.
        for (float d = stop + 1.0f; d + 3.0f < len - stop; d += 9.0f)
            strip(mark, a + dir * d + side * (s * L), a + dir * (d + 3.0f) + side * (s * L), 0.12f, kWhite);
    }
    // Zebra crossings at both ends and stop lines on the approaching half.
    for (int end = 0; end < 2; ++end) {
        // o is the middle of the road at this end and in points away from the junction, so the
        // same offsets serve both ends.
        const glm::vec3 o = end == 0 ? a : b;
        const glm::vec3 in = end == 0 ? dir : -dir;
        // Stripes 0.55 wide every 1.1 m, so gaps and stripes are equal. With R = 14, x runs from
        // -6.2 to 5.9, twelve stripes.
        for (float x = -R * 0.5f + 0.8f; x < R * 0.5f - 0.6f; x += 1.1f)
            strip(mark, o + in * 0.6f + side * x, o + in * crossing + side * x, 0.55f, kWhite);
        // Traffic keeps right: the lanes arriving at this end are on the travel direction's right.
        const float towards = end == 0 ? -1.0f : 1.0f;
        // The line reaches from the road's middle to 0.3 short of its edge. Its centre lies 4.4 m
        // in and it is 0.4 wide, so it covers 4.2 to 4.6 m, between the zebra and the start of the
        // yellow lines.
        const glm::vec3 s0 = o + in * (stop - 0.3f), s1 = s0 + side * (towards * (R * 0.5f - 0.3f));
        strip(mark, s0, s1, 0.4f, kWhite);
    }
}

// Fills the square that roadSegment leaves out at its ends, so the two kinds of asphalt meet
// without overlapping.
void junction(Tiler& t, const CityPlan& plan, const Junction& j) {
    const float R = plan.params.roadWidth;
    MeshBuilder asphalt = t.builder({j.centre.x, j.centre.z}, CitySurface::Asphalt);
    asphalt.floor(j.centre.x - R * 0.5f, j.centre.z - R * 0.5f, j.centre.x + R * 0.5f, j.centre.z + R * 0.5f,
                  0.0f, glm::vec4(0.93f, 0.93f, 0.93f, 1.0f), 8.0f);
}

// area reaches to the kerb and interior is what lies inside the sidewalk. The ring between them is
// the same for all blocks, and the block's kind decides the filling.
void blockGround(Tiler& t, const CityPlan& plan, const CityBlock& blk, CityRandom& rng) {
    const glm::vec2 c = blk.area.centre();
    const float y = plan.sidewalkY, k = plan.params.kerbHeight;
    const CityRect& a = blk.area;
    const CityRect& in = blk.interior;
    MeshBuilder paving = t.builder(c, CitySurface::Paving);
    MeshBuilder plain = t.builder(c, CitySurface::Plain);
    const glm::vec4 walk{0.86f, 0.85f, 0.82f, 1.0f};
    // The sidewalk ring.
    paving.floor(a.minX, a.minZ, a.maxX, in.minZ, y, walk, 2.0f);
    paving.floor(a.minX, in.maxZ, a.maxX, a.maxZ, y, walk, 2.0f);
    // The last two sides span just the interior's depth, since the first two already cover the
    // corners.
    paving.floor(a.minX, in.minZ, in.minX, in.maxZ, y, walk, 2.0f);
    paving.floor(in.maxX, in.minZ, a.maxX, in.maxZ, y, walk, 2.0f);
    // Kerb stones: a lighter edge on top and the face down to the road.
    const float e = 0.3f, ky = y + 0.004f;
    // The edge strips lie 4 mm above the paving they cover, again to keep equal heights from
    // flickering.
    plain.floor(a.minX, a.minZ, a.maxX, a.minZ + e, ky, kConcrete);
    plain.floor(a.minX, a.maxZ - e, a.maxX, a.maxZ, ky, kConcrete);
    plain.floor(a.minX, a.minZ + e, a.minX + e, a.maxZ - e, ky, kConcrete);
    plain.floor(a.maxX - e, a.minZ + e, a.maxX, a.maxZ - e, ky, kConcrete);
    // The kerb face starts at road level, because generateCityPlan sets sidewalkY to kerbHeight
    // and y - k is therefore 0. Its top meets the raised edge strip, which leaves no slit.
    plain.box({a.minX, y - k, a.minZ}, {a.maxX, y + 0.004f, a.maxZ}, kConcrete, {1, 1}, false);

    switch (blk.kind) {
        case BlockKind::Buildings:
            paving.floor(in.minX, in.minZ, in.maxX, in.maxZ, y, glm::vec4(0.70f, 0.68f, 0.64f, 1.0f), 2.0f);
            break;
        case BlockKind::Plaza: {
            paving.floor(in.minX, in.minZ, in.maxX, in.maxZ, y, glm::vec4(0.95f, 0.90f, 0.80f, 1.0f), 2.0f);
            break;
        }
        // Four lawns fill the corners around two crossing paths, each 4 m wide. placePark keeps
        // its trees 4.5 m from the same centre lines, so widening the paths here needs a look
        // there.
        case BlockKind::Park: {
            MeshBuilder grass = t.builder(c, CitySurface::Grass);
            const glm::vec2 m = in.centre();
            const float p = 2.0f;  // half width of the paths
            const glm::vec4 g{1.0f, 1.0f, 1.0f, 1.0f};
            grass.floor(in.minX, in.minZ, m.x - p, m.y - p, y + 0.01f, g, 3.0f);
            grass.floor(m.x + p, in.minZ, in.maxX, m.y - p, y + 0.01f, g, 3.0f);
            grass.floor(in.minX, m.y + p, m.x - p, in.maxZ, y + 0.01f, g, 3.0f);
            grass.floor(m.x + p, m.y + p, in.maxX, in.maxZ, y + 0.01f, g, 3.0f);
            // This path runs the full width and covers the crossing. The other path is laid in two
            // pieces that stop at it, so the centre is not drawn twice.
            paving.floor(in.minX, m.y - p, in.maxX, m.y + p, y, glm::vec4(0.80f, 0.74f, 0.62f, 1.0f), 2.0f);
            paving.floor(m.x - p, in.minZ, m.x + p, m.y - p, y, glm::vec4(0.80f, 0.74f, 0.62f, 1.0f), 2.0f);
            paving.floor(m.x - p, m.y + p, m.x + p, in.maxZ, y, glm::vec4(0.80f, 0.74f, 0.62f, 1.0f), 2.0f);
            (void)rng;
            break;
        }
    }
}

// The walls start at the sidewalk's height, as blockGround has already paved the lot beneath.
void building(Tiler& t, const CityPlan& plan, const Building& b) {
    const CityRect& f = b.footprint;
    const glm::vec2 c = f.centre();
    const float y = plan.sidewalkY;
    // Relies on Facade0 to Facade2 being consecutive in CitySurface, and on windowStyle not being
    // negative.
    const auto facade = CitySurface(int(CitySurface::Facade0) + b.windowStyle % 3);
    MeshBuilder walls = t.builder(c, facade);
    // The 3.5 equals the floor height that placeBuildings multiplies by its floor count. Change
    // them together, or window rows may no longer come out whole.
    walls.box({f.minX, y, f.minZ}, {f.maxX, y + b.height, f.maxZ}, glm::vec4(b.colour, 1.0f), {3.0f, 3.5f},
              false);
    MeshBuilder plain = t.builder(c, CitySurface::Plain);
    const glm::vec4 roof{0.36f, 0.36f, 0.38f, 1.0f};
    const float top = y + b.height;
    plain.floor(f.minX, f.minZ, f.maxX, f.maxZ, top, roof);
    // A parapet keeps the roof line from looking cut off.
    const glm::vec4 edge(b.colour * 0.8f, 1.0f);
    const float p = 0.35f;
    // The parapet stands inside the footprint, flush with the walls. Two pieces take the full
    // width and the other two fit between them, so the corners do not overlap.
    plain.box({f.minX, top, f.minZ}, {f.maxX, top + 0.8f, f.minZ + p}, edge);
    plain.box({f.minX, top, f.maxZ - p}, {f.maxX, top + 0.8f, f.maxZ}, edge);
    plain.box({f.minX, top, f.minZ + p}, {f.minX + p, top + 0.8f, f.maxZ - p}, edge);
    plain.box({f.maxX - p, top, f.minZ + p}, {f.maxX, top + 0.8f, f.maxZ - p}, edge);
    // The box is 6 by 5 m and 3 m high. It fits because placeBuildings sets roofBox just for
    // footprints more than 14 m both ways.
    if (b.roofBox) {
        const glm::vec2 m = c;
        plain.box({m.x - 3.0f, top, m.y - 2.5f}, {m.x + 3.0f, top + 3.0f, m.y + 2.5f},
                  glm::vec4(0.6f, 0.6f, 0.6f, 1.0f));
    }
}

// Applied to a point, the scale comes first, then the yaw in degrees, then the move. Scaling
// therefore follows the shape's own axes and does not stretch its position.
glm::mat4 placed(glm::vec3 p, float yaw, glm::vec3 scale = glm::vec3(1.0f)) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
    m = glm::rotate(m, glm::radians(yaw), glm::vec3(0, 1, 0));
    return glm::scale(m, scale);
}

// Shapes of diameter 1 and height 1, so the scale given to placed() reads directly as width and
// height in metres. The disc has more sides because it is used for the wide fountain parts, where
// corners would show.
struct PropShapes {
    engine::MeshPtr cylinder = engine::primitives::cylinder(0.5f, 1.0f, 8);
    engine::MeshPtr sphere = engine::primitives::sphere(0.5f, 8, 6);
    engine::MeshPtr disc = engine::primitives::cylinder(0.5f, 1.0f, 20);
};

// position is the point where the prop touches the ground. The shapes are centred, so each is
// lifted by half its height to stand on it.
void prop(Tiler& t, const Prop& p, const PropShapes& s, CityRandom& rng) {
    MeshBuilder mb = t.builder({p.position.x, p.position.z}, CitySurface::Plain);
    const glm::vec3 o = p.position;
    // The tree is the one kind that reads the scale; the others have fixed sizes.
    const float k = p.scale;
    switch (p.kind) {
        case PropKind::StreetLight: {
            const glm::vec4 pole{0.25f, 0.27f, 0.30f, 1.0f};
            mb.shape(*s.cylinder, placed(o + glm::vec3(0, 3.0f, 0), 0, {0.18f, 6.0f, 0.18f}), pole);
            // The direction of the yaw: 0 degrees is +Z and 90 is +X, as yawForward has it in
            // city_plan.cpp.
            const glm::vec3 f{std::sin(glm::radians(p.yaw)), 0.0f, std::cos(glm::radians(p.yaw))};
            // The arm is 1.6 long with its middle 0.8 out, so it begins at the pole. The lamp head
            // hangs just below its far end.
            mb.orientedBox(o + glm::vec3(0, 5.9f, 0) + f * 0.8f, {0.1f, 0.1f, 1.6f}, p.yaw, pole);
            mb.orientedBox(o + glm::vec3(0, 5.8f, 0) + f * 1.55f, {0.35f, 0.15f, 0.6f}, p.yaw,
                           {1.0f, 0.96f, 0.8f, 1.0f});
            break;
        }
        case PropKind::Tree: {
            mb.shape(*s.cylinder, placed(o + glm::vec3(0, 1.25f * k, 0), 0, glm::vec3(0.3f, 2.5f, 0.3f) * k),
                     {0.42f, 0.30f, 0.20f, 1.0f});
            // Values in braces are evaluated from left to right, so the two draws land in red and
            // green in a fixed order. Each tree takes two numbers from rng, and adding a draw
            // would recolour the trees after it.
            const glm::vec4 leaf{0.20f + 0.1f * rng.unit(), 0.42f + 0.15f * rng.unit(), 0.16f, 1.0f};
            // At scale 1 the crown spans heights 1.9 to 4.9 and so hides the top of the 2.5 m
            // trunk. The heights grow with k, which keeps the parts joined.
            mb.shape(*s.sphere, placed(o + glm::vec3(0, 3.4f * k, 0), p.yaw, glm::vec3(3.4f, 3.0f, 3.4f) * k),
                     leaf);
            mb.shape(*s.sphere, placed(o + glm::vec3(0.6f, 4.4f * k, 0.3f), p.yaw, glm::vec3(2.2f) * k),
                     leaf * 1.1f);
            break;
        }
        case PropKind::Bench: {
            const glm::vec4 wood{0.55f, 0.36f, 0.2f, 1.0f}, iron{0.2f, 0.2f, 0.22f, 1.0f};
            const glm::vec3 f{std::sin(glm::radians(p.yaw)), 0.0f, std::cos(glm::radians(p.yaw))};
            mb.orientedBox(o + glm::vec3(0, 0.45f, 0), {1.8f, 0.08f, 0.5f}, p.yaw, wood);
            // The back rest sits behind the seat, so someone on the bench looks along the yaw. The
            // plan's bench angles count on this.
            mb.orientedBox(o + glm::vec3(0, 0.75f, 0) - f * 0.25f, {1.8f, 0.4f, 0.06f}, p.yaw, wood);
            const glm::vec3 r{f.z, 0.0f, -f.x};
            for (float x : {-0.75f, 0.75f})
                mb.orientedBox(o + r * x + glm::vec3(0, 0.22f, 0), {0.08f, 0.45f, 0.5f}, p.yaw, iron);
            break;
        }
        case PropKind::Bin:
            mb.shape(*s.cylinder, placed(o + glm::vec3(0, 0.45f, 0), 0, {0.55f, 0.9f, 0.55f}),
                     {0.15f, 0.35f, 0.2f, 1.0f});
            break;
        case PropKind::Hydrant:
            mb.shape(*s.cylinder, placed(o + glm::vec3(0, 0.35f, 0), 0, {0.25f, 0.7f, 0.25f}),
                     {0.8f, 0.12f, 0.1f, 1.0f});
            // Centred on the top of the cylinder, so the upper half of the ball shows as a round
            // cap.
            mb.shape(*s.sphere, placed(o + glm::vec3(0, 0.7f, 0), 0, glm::vec3(0.26f)),
                     {0.8f, 0.12f, 0.1f, 1.0f});
            break;
        case PropKind::Fountain:
            mb.shape(*s.disc, placed(o + glm::vec3(0, 0.3f, 0), 0, {8.0f, 0.6f, 8.0f}),
                     {0.78f, 0.76f, 0.72f, 1.0f});
            // The water is 7.3 m across in a basin of 8, which leaves a rim 0.35 wide, and its top
            // is 5 cm higher than the rim so that it is seen.
            mb.shape(*s.disc, placed(o + glm::vec3(0, 0.35f, 0), 0, {7.3f, 0.6f, 7.3f}),
                     {0.30f, 0.55f, 0.75f, 1.0f});
            mb.shape(*s.disc, placed(o + glm::vec3(0, 1.2f, 0), 0, {0.8f, 2.4f, 0.8f}),
                     {0.78f, 0.76f, 0.72f, 1.0f});
            mb.shape(*s.disc, placed(o + glm::vec3(0, 2.3f, 0), 0, {2.4f, 0.2f, 2.4f}),
                     {0.78f, 0.76f, 0.72f, 1.0f});
            break;
        case PropKind::Planter:
            // The box is 0.6 high, the height at which placePlaza sets the tree that grows from
            // it. The planting lies 1 cm above the top.
            mb.box(o + glm::vec3(-1.5f, 0, -1.5f), o + glm::vec3(1.5f, 0.6f, 1.5f),
                   {0.66f, 0.62f, 0.56f, 1.0f});
            mb.floor(o.x - 1.3f, o.z - 1.3f, o.x + 1.3f, o.z + 1.3f, o.y + 0.61f, {0.25f, 0.4f, 0.18f, 1.0f});
            break;
    }
}

// Closes the ramp with a slope, a back and two sides. There is no face underneath, as it stands on
// the road.
void ramp(Tiler& t, const Ramp& r) {
    MeshBuilder mb = t.builder({r.start.x, r.start.z}, CitySurface::Plain);
    const RampCorners c = rampCorners(r);
    const glm::vec3 down(0.0f, -r.height, 0.0f);
    const glm::vec4 top{0.92f, 0.55f, 0.12f, 1.0f}, side{0.55f, 0.52f, 0.5f, 1.0f};
    // The cross product may point either way, so the quad below takes whichever sign faces up.
    const glm::vec3 slopeNormal = glm::normalize(glm::cross(c.highLeft - c.lowLeft, c.lowRight - c.lowLeft));
    mb.quad(c.lowLeft, c.lowRight, c.highRight, c.highLeft, slopeNormal.y > 0 ? slopeNormal : -slopeNormal,
            top);
    // Taking the height out of the slope's edge leaves its level part, which points forward, out
    // of the high end.
    const glm::vec3 back = glm::normalize(c.highLeft - c.lowLeft - glm::vec3(0, r.height, 0));
    mb.quad(c.highLeft, c.highRight, c.highRight + down, c.highLeft + down, back, side);
    mb.triangle(c.lowLeft, c.highLeft + down, c.highLeft, side);
    mb.triangle(c.lowRight, c.highRight, c.highRight + down, side);
    // The triangles' winding follows from their order; both sides are drawn by pairing them.
    mb.triangle(c.lowLeft, c.highLeft, c.highLeft + down, side);
    mb.triangle(c.lowRight, c.highRight + down, c.highRight, side);
}

// Every shape of the city, made into the tiler's tiles.
void buildShapes(Tiler& t, const CityPlan& plan) {
    // A generator of its own, so draws made here do not shift the layout. Seed 7 gives 7 * 31 + 5
    // = 222.
    CityRandom rng(plan.params.seed * 31u + 5u);
    for (const RoadSegment& s : plan.segments) roadSegment(t, plan, s);
    for (const Junction& j : plan.junctions) junction(t, plan, j);
    for (const CityBlock& b : plan.blocks) blockGround(t, plan, b, rng);
    for (const Building& b : plan.buildings) building(t, plan, b);
    // Made once and shared by the props, instead of building the same cylinders and spheres for
    // each.
    const PropShapes shapes;
    for (const Prop& p : plan.props) prop(t, p, shapes, rng);
    for (const Ramp& r : plan.ramps) ramp(t, r);
}

}  // namespace

std::vector<CityTileMesh> buildCityMeshes(const CityPlan& plan, int tilesPerSide) {
    Tiler t(plan, std::max(1, tilesPerSide), false);
    buildShapes(t, plan);

    std::vector<CityTileMesh> out;
    for (int tz = 0; tz < t.n(); ++tz)
        for (int tx = 0; tx < t.n(); ++tx) {
            // A reference and not a copy, as the parts are emptied below.
            TileMeshes& parts = t.tiles()[size_t(tz * t.n() + tx)];
            CityTileMesh tile;
            tile.tx = tx;
            tile.tz = tz;
            tile.mesh = std::make_shared<engine::Mesh>();
            // Sized once, and each part let go as soon as it is in: the parts and the tiles
            // are never all held at once (the city's meshes are its largest allocation).
            size_t vertices = 0, indices = 0;
            // Optional attributes get space if at least one part of the tile has them.
            bool normals = false, uvs = false, colors = false;
            for (const engine::Mesh& part : parts.part) {
                vertices += part.positions.size();
                indices += part.indices.size();
                normals |= !part.normals.empty();
                uvs |= !part.uvs.empty();
                colors |= !part.colors.empty();
            }
            engine::Mesh& m = *tile.mesh;
            m.positions.reserve(vertices);
            if (normals) m.normals.reserve(vertices);
            if (uvs) m.uvs.reserve(vertices);
            if (colors) m.colors.reserve(vertices);
            m.indices.reserve(indices);
            for (int s = 0; s < kSurfaces; ++s) {
                engine::Mesh& part = parts.part[size_t(s)];
                // A surface without triangles gets neither a submesh nor an entry in surfaces, so
                // the two lists keep matching by position.
                if (part.indices.empty()) continue;
                // Must be read before the append, while the index count still marks where this
                // part will begin.
                const uint32_t first = uint32_t(m.indices.size());
                m.append(part);
                m.submeshes.push_back({first, uint32_t(part.indices.size())});
                tile.surfaces.push_back(CitySurface(s));
                part = engine::Mesh();
            }
            // Empty tiles are left out, so the result can be shorter than n * n. Find a tile by
            // its tx and tz, not by its position in the list.
            if (tile.surfaces.empty()) continue;
            m.markChanged();
            out.push_back(std::move(tile));
        }
    return out;
}

std::vector<CityTileMesh> buildCityTileOutlines(const CityPlan& plan, int tilesPerSide) {
    // The true makes the builders record extents, so the shapes are still walked in full but no
    // vertices are stored.
    Tiler t(plan, std::max(1, tilesPerSide), true);
    buildShapes(t, plan);

    std::vector<CityTileMesh> out;
    for (int tz = 0; tz < t.n(); ++tz)
        for (int tx = 0; tx < t.n(); ++tx) {
            const TileMeshes& parts = t.tiles()[size_t(tz * t.n() + tx)];
            CityTileMesh tile;
            tile.tx = tx;
            tile.tz = tz;
            MeshExtent all;
            for (int s = 0; s < kSurfaces; ++s) {
                // Plays the part of the empty-indices test in buildCityMeshes, so that both
                // functions list the same surfaces.
                if (parts.extent[size_t(s)].empty()) continue;
                all.add(parts.extent[size_t(s)]);
                tile.surfaces.push_back(CitySurface(s));
            }
            if (tile.surfaces.empty()) continue;
            tile.mesh = std::make_shared<engine::Mesh>();
            // The mesh has no vertices to work its bounds out from, so they are set by hand from
            // the union of the surface extents.
            tile.mesh->setBounds(engine::Bounds::fromMinMax(all.lo, all.hi));
            out.push_back(std::move(tile));
        }
    return out;
}

}  // namespace courier::content

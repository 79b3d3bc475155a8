#include "content/missions/mission_places.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "content/city/city_builder.h"
#include "engine/log/log.h"

namespace courier::content {

namespace {

constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;
// The bike stops this far out from the kerb, on the kerb-side lane.
constexpr float kLaneOffset = 2.0f;

// Spawn, shop, customer. Short hops near the start first, then longer rides with more turns;
// the timed ones are kept to what the clock allows.
const std::array<MissionSpots, kMissionCount> kSpots{{
    {{5, 5, 0, 0.30f}, {3, 5, 0, 0.50f}, {3, 5, 2, 0.55f}},
    {{5, 5, 1, 0.60f}, {6, 6, 0, 0.40f}, {7, 6, 3, 0.50f}},
    {{5, 5, 2, 0.50f}, {4, 7, 3, 0.50f}, {2, 7, 0, 0.50f}},
    {{5, 4, 1, 0.50f}, {6, 3, 2, 0.50f}, {5, 2, 1, 0.50f}},
    {{4, 4, 3, 0.50f}, {3, 4, 0, 0.50f}, {2, 5, 2, 0.50f}},
    {{5, 5, 0, 0.70f}, {8, 2, 2, 0.50f}, {1, 8, 3, 0.50f}},
    {{6, 5, 0, 0.50f}, {7, 4, 3, 0.50f}, {6, 2, 1, 0.50f}},
    {{4, 5, 1, 0.50f}, {3, 6, 3, 0.50f}, {1, 6, 0, 0.50f}},
    {{5, 6, 2, 0.50f}, {5, 8, 1, 0.50f}, {8, 8, 3, 0.50f}},
    {{5, 5, 3, 0.50f}, {6, 4, 0, 0.50f}, {7, 4, 1, 0.50f}},
    {{4, 4, 1, 0.50f}, {3, 3, 1, 0.50f}, {4, 2, 3, 0.50f}},
    {{5, 5, 1, 0.30f}, {5, 6, 3, 0.50f}, {6, 7, 2, 0.50f}},
}};

struct Side {
    glm::vec2 kerbA, kerbB;  // in the order the kerb-side traffic passes
    glm::vec2 inward;
    float trafficYaw;
};

Side blockSide(const CityBlock& b, int side) {
    const CityRect& r = b.area;
    switch (side) {
        case 0:
            return {{r.maxX, r.minZ}, {r.minX, r.minZ}, {0, 1}, 270.0f};
        case 1:
            return {{r.minX, r.maxZ}, {r.maxX, r.maxZ}, {0, -1}, 90.0f};
        case 2:
            return {{r.minX, r.minZ}, {r.minX, r.maxZ}, {1, 0}, 0.0f};
        default:
            return {{r.maxX, r.maxZ}, {r.maxX, r.minZ}, {-1, 0}, 180.0f};
    }
}

const CityBlock* blockAt(const CityPlan& plan, int bx, int bz) {
    if (bx < 0 || bz < 0 || bx >= plan.params.blocksX || bz >= plan.params.blocksZ) return nullptr;
    return &plan.blocks[size_t(bz * plan.params.blocksX + bx)];
}

float yawOf(glm::vec2 dir) {
    return std::atan2(dir.x, dir.y) / kDeg2Rad;
}
glm::vec3 at(glm::vec2 p, float y) {
    return {p.x, y, p.y};
}

float distanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Nothing in the way of the bike stopping at `lane` and of a walk from there to `door`.
bool clear(const CityPlan& plan, glm::vec2 lane, glm::vec2 door) {
    for (const Prop& p : plan.props)
        if (distanceToSegment({p.position.x, p.position.z}, lane, door) < 1.6f) return false;
    for (const BikeSpot& s : plan.bikeSpots)
        if (glm::length(glm::vec2(s.position.x, s.position.z) - lane) < 7.0f) return false;
    for (const Ramp& r : plan.ramps) {
        const RampCorners c = rampCorners(r);
        for (glm::vec3 q : {r.start, (c.highLeft + c.highRight) * 0.5f})
            if (glm::length(glm::vec2(q.x, q.z) - lane) < 12.0f) return false;
    }
    return true;
}

struct Stop {
    glm::vec2 lane;
    glm::vec2 facade;  // where the building's front meets the walk from the lane
    glm::vec2 inward;
    float trafficYaw;
};

// The lane point at t and, across the sidewalk, the first building front.
std::optional<Stop> stopAt(const CityPlan& plan, const CityBlock& block, int side, float t,
                           bool needBuilding) {
    const Side s = blockSide(block, side);
    const glm::vec2 kerb = s.kerbA + (s.kerbB - s.kerbA) * t;
    Stop stop{kerb - s.inward * kLaneOffset, kerb, s.inward, s.trafficYaw};
    if (!needBuilding) return stop;
    const glm::vec2 inner = kerb + s.inward * plan.params.sidewalkWidth;
    for (float d = 0.0f; d <= 6.0f; d += 0.25f) {
        const glm::vec2 p = inner + s.inward * d;
        for (const Building& b : plan.buildings)
            if (b.footprint.contains(p)) {
                stop.facade = p - s.inward * 0.25f;
                if (!clear(plan, stop.lane, stop.facade)) return std::nullopt;
                return stop;
            }
    }
    return std::nullopt;
}

// The requested spot, or the nearest one along the same kerb (then on a neighbouring block)
// that works.
Stop resolve(const CityPlan& plan, const KerbSpot& spot, bool needBuilding) {
    const int tries[][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& shift : tries) {
        const CityBlock* block = blockAt(plan, spot.bx + shift[0], spot.bz + shift[1]);
        if (!block || (needBuilding && block->kind != BlockKind::Buildings)) continue;
        for (int k = 0; k <= 14; ++k) {
            const float dt = float((k + 1) / 2) * 0.05f * (k % 2 ? 1.0f : -1.0f);
            const float t = spot.t + dt;
            if (t < 0.15f || t > 0.85f) continue;
            if (auto stop = stopAt(plan, *block, spot.side, t, needBuilding)) {
                if (!needBuilding && !clear(plan, stop->lane, stop->lane)) continue;
                return *stop;
            }
        }
    }
    engine::log::error("missionPlaces: no clear spot near block ({}, {}) side {}", spot.bx, spot.bz,
                       spot.side);
    const CityBlock* block = blockAt(plan, spot.bx, spot.bz);
    if (!block) block = &plan.blocks.front();
    return *stopAt(plan, *block, spot.side, spot.t, false);
}

MissionPlace place(const CityPlan& plan, const MissionSpots& spots) {
    const float y = plan.sidewalkY;
    MissionPlace m;
    const Stop start = resolve(plan, spots.spawn, false);
    m.spawn = at(start.lane, 0.0f);
    m.spawnYaw = start.trafficYaw;
    const Stop shop = resolve(plan, spots.shop, true);
    m.pickup = at(shop.lane, 0.0f);
    m.giver = at(shop.facade - shop.inward * 0.6f, y);
    m.giverYaw = yawOf(-shop.inward);
    const Stop home = resolve(plan, spots.customer, true);
    m.secondDestination = at(home.lane, 0.0f);
    m.door = at(home.facade - home.inward * 1.0f, y);
    m.customer = at(home.facade - home.inward * 0.35f, y);
    m.customerYaw = yawOf(-home.inward);
    return m;
}

}  // namespace

const std::array<MissionSpots, kMissionCount>& missionSpots() {
    return kSpots;
}

const std::array<MissionPlace, kMissionCount>& missionPlaces() {
    static const std::array<MissionPlace, kMissionCount> places = [] {
        std::array<MissionPlace, kMissionCount> out;
        const CityPlan& plan = cityPlan();
        for (size_t i = 0; i < out.size(); ++i) out[i] = place(plan, kSpots[i]);
        return out;
    }();
    return places;
}

}  // namespace courier::content

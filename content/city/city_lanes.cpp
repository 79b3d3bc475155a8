#include "content/city/city_lanes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "content/city/city_plan.h"

namespace courier::content {

namespace {

// Metres between the points of a junction's curve, as the route's own points are spaced.
constexpr float kCurveSpacing = 1.0f;
// Metres before the route's end over which the path eases from the lane to the end.
constexpr float kEaseToTarget = 10.0f;
// Metres: drawn points closer than this to the one before are dropped.
constexpr float kMinStep = 0.6f;
// Points this many steps either side tell which way a road is travelled.
constexpr std::ptrdiff_t kDirectionWindow = 3;

enum class Kind { Off, AlongX, AlongZ, Junction };

struct Place {
    Kind kind = Kind::Off;
    int road = -1;
    float sign = 1.0f;  // along the road's axis
};

int roadIndex(const std::vector<float>& lows, float v, float width) {
    for (std::size_t i = 0; i < lows.size(); ++i)
        if (v >= lows[i] && v <= lows[i] + width) return int(i);
    return -1;
}

glm::vec3 axisOf(const Place& p) {
    return p.kind == Kind::AlongX ? glm::vec3(p.sign, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, p.sign);
}

float cross2(glm::vec3 a, glm::vec3 b) {
    return a.x * b.z - a.z * b.x;
}

glm::vec3 bezier(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, float t) {
    const float s = 1.0f - t;
    return a * (s * s * s) + b * (3.0f * s * s * t) + c * (3.0f * s * t * t) + d * (t * t * t);
}

// The points strictly between `from` (heading `in`) and `to` (heading `out`) on a curve that
// leaves and meets both lanes along their headings.
void appendCurve(std::vector<glm::vec3>& out, glm::vec3 from, glm::vec3 in, glm::vec3 to, glm::vec3 out_) {
    const float gap = glm::distance(from, to);
    glm::vec3 c1 = from + in * (gap / 3.0f), c2 = to - out_ * (gap / 3.0f);
    const float turn = cross2(in, out_);
    if (std::fabs(turn) > 0.1f) {
        // Where the two lanes' lines meet: a turn rounds that corner.
        const float t = cross2(to - from, out_) / turn;
        const glm::vec3 corner = from + in * t;
        const float u = glm::dot(to - corner, out_);
        if (t > 0.0f && u > 0.0f) {
            // 0.55 of the way to the corner makes a near circular quarter.
            c1 = from + in * (t * 0.55f);
            c2 = to - out_ * (u * 0.55f);
        }
    } else if (glm::dot(in, out_) < 0.0f) {
        c1 = from + in * 4.0f;  // turning back: a loop out and round
        c2 = to - out_ * 4.0f;
    }
    const float length = glm::distance(from, c1) + glm::distance(c1, c2) + glm::distance(c2, to);
    const int n = std::max(2, int(std::ceil(length / kCurveSpacing)));
    for (int i = 1; i < n; ++i) out.push_back(bezier(from, c1, c2, to, float(i) / float(n)));
}

}  // namespace

float kerbLaneCentre(const CityPlan& plan, bool alongX, int road, float sign) {
    const float R = plan.params.roadWidth, L = plan.params.laneWidth;
    // Traffic keeps right: along +X the right is low Z, along +Z it is high X.
    if (alongX) {
        const float low = plan.roadZ[std::size_t(road)];
        return sign > 0.0f ? low + L * 0.5f : low + R - L * 0.5f;
    }
    const float low = plan.roadX[std::size_t(road)];
    return sign > 0.0f ? low + R - L * 0.5f : low + L * 0.5f;
}

std::vector<glm::vec3> laneRibbon(const CityPlan& plan, const std::vector<glm::vec3>& points,
                                  bool reachesTarget) {
    const std::ptrdiff_t n = std::ptrdiff_t(points.size());
    if (n < 2) return points;
    const float R = plan.params.roadWidth;
    std::vector<Place> places(points.size());
    for (std::ptrdiff_t k = 0; k < n; ++k) {
        const glm::vec3 p = points[std::size_t(k)];
        Place& place = places[std::size_t(k)];
        if (!plan.bounds.contains({p.x, p.z})) continue;
        const int ix = roadIndex(plan.roadX, p.x, R), iz = roadIndex(plan.roadZ, p.z, R);
        if (ix >= 0 && iz >= 0) {
            place.kind = Kind::Junction;
            continue;
        }
        if (ix < 0 && iz < 0) continue;
        place.kind = ix >= 0 ? Kind::AlongZ : Kind::AlongX;
        place.road = ix >= 0 ? ix : iz;
        const glm::vec3 d = points[std::size_t(std::min(k + kDirectionWindow, n - 1))] -
                            points[std::size_t(std::max(k - kDirectionWindow, std::ptrdiff_t(0)))];
        place.sign = (place.kind == Kind::AlongX ? d.x : d.z) < 0.0f ? -1.0f : 1.0f;
    }
    auto along = [&](std::ptrdiff_t k) {
        const Kind kind = places[std::size_t(k)].kind;
        return kind == Kind::AlongX || kind == Kind::AlongZ;
    };
    auto onLane = [&](std::ptrdiff_t k) {
        const Place& place = places[std::size_t(k)];
        glm::vec3 p = points[std::size_t(k)];
        if (place.kind == Kind::Off || place.kind == Kind::Junction) return p;
        const float lane = kerbLaneCentre(plan, place.kind == Kind::AlongX, place.road, place.sign);
        (place.kind == Kind::AlongX ? p.z : p.x) = lane;
        p.y = 0.0f;  // the road surface
        return p;
    };

    std::vector<glm::vec3> out;
    out.reserve(points.size() + 16);
    std::size_t lastRoadFrom = 0;  // where the run on the last road begins in `out`
    for (std::ptrdiff_t k = 0; k < n;) {
        if (k > 0 && along(k) && !along(k - 1)) lastRoadFrom = out.size();
        if (places[std::size_t(k)].kind != Kind::Junction) {
            // From one road straight onto another (the route's samples stepped over the junction's
            // corner): the same curve as through the junction.
            if (k > 0 && along(k) && along(k - 1)) {
                const Place &a = places[std::size_t(k - 1)], &c = places[std::size_t(k)];
                if (a.kind != c.kind || a.road != c.road)
                    appendCurve(out, out.back(), axisOf(a), onLane(k), axisOf(c));
            }
            out.push_back(onLane(k));
            ++k;
            continue;
        }
        std::ptrdiff_t b = k;
        while (b < n && places[std::size_t(b)].kind == Kind::Junction) ++b;
        const bool before = k > 0 && along(k - 1), after = b < n && along(b);
        if (before && after) {
            appendCurve(out, out.back(), axisOf(places[std::size_t(k - 1)]), onLane(b),
                        axisOf(places[std::size_t(b)]));
        } else if (before && b == n) {
            // The path ends in the junction: on along the lane, or across to the route's end.
            const glm::vec3 from = out.back(), in = axisOf(places[std::size_t(k - 1)]);
            const glm::vec3 end = points.back();
            for (std::ptrdiff_t m = k; m < n; ++m) {
                const glm::vec3 raw = points[std::size_t(m)];
                glm::vec3 p = reachesTarget ? from + (end - from) * (float(m - k + 1) / float(n - k))
                                            : from + in * glm::dot(raw - from, in);
                p.y = 0.0f;
                out.push_back(p);
            }
        } else if (after && k == 0) {
            // The rider is in the junction: from where the route starts round onto the lane.
            glm::vec3 from = points.front();
            from.y = 0.0f;
            glm::vec3 in = points[std::size_t(std::min(b, k + kDirectionWindow))] - points.front();
            in.y = 0.0f;
            in = glm::length(in) > 1e-3f ? glm::normalize(in) : axisOf(places[std::size_t(b)]);
            out.push_back(from);
            // Onto the lane a little way past the junction, so the curve is not a hook at its edge.
            std::ptrdiff_t onto = b;
            while (onto + 1 < n && along(onto + 1) &&
                   glm::distance(points[std::size_t(onto)], points[std::size_t(b)]) < R * 0.5f)
                ++onto;
            appendCurve(out, from, in, onLane(onto), axisOf(places[std::size_t(onto)]));
            k = onto;
            continue;
        } else {
            // It leads off the roads: the route as it is.
            for (std::ptrdiff_t m = k; m < b; ++m) out.push_back(points[std::size_t(m)]);
        }
        k = b;
    }

    // Where the route crosses a road its points fall on one spot of the lane: one of them is kept.
    std::size_t kept = 1;
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (i == lastRoadFrom) lastRoadFrom = kept;
        if (glm::distance(out[i], out[kept - 1]) >= kMinStep || i + 1 == out.size()) out[kept++] = out[i];
    }
    out.resize(kept);
    if (out.size() >= 3 && glm::distance(out[kept - 1], out[kept - 2]) < kMinStep) {
        out.erase(out.end() - 2);
        lastRoadFrom = std::min(lastRoadFrom, out.size() - 1);
    }

    if (reachesTarget && along(n - 1)) {
        // Across from the lane to the end over the last few metres.
        const Place& last = places.back();
        const bool alongX = last.kind == Kind::AlongX;
        const glm::vec3 end = points.back();
        const float shift = alongX ? end.z - out.back().z : end.x - out.back().x;
        // A target across the road is eased to over a longer run, so the crossing is gentle.
        const float ease = std::max(kEaseToTarget, 2.0f * std::fabs(shift));
        float run = 0.0f;
        // Only along the last road: the turn onto it keeps its curve.
        for (std::ptrdiff_t i = std::ptrdiff_t(out.size()) - 1;
             i >= std::ptrdiff_t(lastRoadFrom) && run < ease; --i) {
            glm::vec3& p = out[std::size_t(i)];
            const glm::vec3 before = p;
            (alongX ? p.z : p.x) += shift * std::max(0.0f, 1.0f - run / ease);
            if (i > 0) run += glm::distance(before, out[std::size_t(i - 1)]);
        }
    }
    return out;
}

}  // namespace courier::content

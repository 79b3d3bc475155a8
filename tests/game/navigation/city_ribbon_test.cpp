// The route ribbon on the baked city mesh, over the missions' legs: its points lie where the
// route's corners put them, a metre apart up to the lookahead, and each takes the height that
// Detour's own polygon-height query gives at that point.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "city_route.h"
#include "content/city/city_nav_file.h"
#include "content/missions/mission_places.h"
#include "engine/core/scene_object.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_data.h"
#include "game/navigation/bike_navigation_system.h"
#include "plain_detour.h"
#include "test_world.h"

namespace courier::test {
namespace {

// Detour on its own over the same bytes, asked for the height of every road polygon under a point.
class DetourHeights {
  public:
    explicit DetourHeights(const engine::NavMeshData& d) : mesh_(plainDetourMesh(d)) {
        if (!query_) throw std::runtime_error("no Detour query");
        if (dtStatusFailed(query_->init(mesh_, 2048))) throw std::runtime_error("no Detour query");
        filter_.setIncludeFlags(plainDriveAbleFlags(d));
    }
    ~DetourHeights() {
        dtFreeNavMeshQuery(query_);
        dtFreeNavMesh(mesh_);
    }
    DetourHeights(const DetourHeights&) = delete;
    DetourHeights& operator=(const DetourHeights&) = delete;

    // getPolyHeight on each road polygon the point lies over. A point on an outline (route
    // corners are polygon corners) may lie over none: then the height of each polygon whose
    // nearest point is within a millimetre across the ground.
    std::vector<float> at(const glm::vec3& point) const {
        const float extents[3] = {0.05f, 20.0f, 0.05f};
        dtPolyRef refs[32];
        int count = 0;
        query_->queryPolygons(&point.x, extents, &filter_, refs, &count, 32);
        std::vector<float> over, beside;
        for (int i = 0; i < count; ++i) {
            float h = 0.0f;
            if (dtStatusSucceed(query_->getPolyHeight(refs[i], &point.x, &h))) {
                over.push_back(h);
                continue;
            }
            glm::vec3 closest;
            if (dtStatusSucceed(query_->closestPointOnPoly(refs[i], &point.x, &closest.x, nullptr)) &&
                std::hypot(closest.x - point.x, closest.z - point.z) < 1e-3f)
                beside.push_back(closest.y);
        }
        return over.empty() ? beside : over;
    }

  private:
    dtNavMesh* mesh_;
    dtNavMeshQuery* query_ = dtAllocNavMeshQuery();
    dtQueryFilter filter_;
};

struct City {
    const engine::NavMeshData& data;
    std::vector<std::pair<glm::vec3, glm::vec3>> legs;

    static const City& get() {
        static const City c;
        return c;
    }

  private:
    City() : data(cityNavMeshData()), legs(missionLegs()) {}
};

class CityRibbon : public TestWorld {
  protected:
    void SetUp() override {
        ASSERT_TRUE(city.build(engine));
        bike = city.bike;
        target = city.target;
        route = city.route;
        stepFrames(1);
    }

    // The ribbon the route's corners call for with the bike at `at`: the point of the route
    // nearest the bike, then points a metre apart (each segment cut into whole steps) until the
    // lookahead is run, with heights from `height`.
    template <class Height>
    std::vector<glm::vec3> expectedRibbon(const glm::vec3& at, Height&& height) const {
        const std::vector<glm::vec3>& c = route->routeCorners();
        size_t k = 0;
        glm::vec3 q = c[0];
        float best = std::numeric_limits<float>::max();
        for (size_t i = 0; i + 1 < c.size(); ++i) {
            const glm::vec3 p = BikeNavigationSystem::ClosestPointOnLine(c[i], c[i + 1], at);
            if (glm::distance(at, p) < best) {
                best = glm::distance(at, p);
                k = i;
                q = p;
            }
        }
        std::vector<glm::vec3> out{height(q)};
        float run = 0.0f;
        for (size_t j = k; j + 1 < c.size() && run < route->maxLookaheadDistance; ++j) {
            const glm::vec3 start = j == k ? q : c[j], end = c[j + 1];
            const int n = int(std::ceil(glm::distance(start, end) / route->pointSpacing));
            for (int m = 1; m <= n && run < route->maxLookaheadDistance; ++m) {
                const glm::vec3 p =
                    height(start + (end - start) * std::clamp(float(m) / float(n), 0.0f, 1.0f));
                run += glm::distance(out.back(), p);
                out.push_back(p);
            }
        }
        return out;
    }

    CityRoute city;
    engine::SceneObject* bike = nullptr;
    engine::SceneObject* target = nullptr;
    BikeNavigationSystem* route = nullptr;
};

TEST_F(CityRibbon, PointsFollowTheRouteAtDetoursPolygonHeights) {
    const DetourHeights detour(City::get().data);
    float worst = 0.0f;
    size_t points = 0;
    for (const auto& [from, to] : City::get().legs) {
        bike->transform().setPosition(from);
        target->transform().setPosition(to);
        route->CalculatePath();
        ASSERT_TRUE(route->hasRoute()) << from.x << ", " << from.z;
        // From the leg's start, and from corners along the way.
        std::vector<glm::vec3> bikeAt{from};
        const std::vector<glm::vec3> corners = route->routeCorners();
        for (size_t i = 1; i + 1 < corners.size(); ++i)
            bikeAt.push_back(corners[i] + glm::vec3(0.4f, 0, 0.3f));
        for (const glm::vec3& at : bikeAt) {
            if (at != from) {
                bike->transform().setPosition(at);
                route->UpdatePathFromCurrentPosition();
            }
            const std::vector<glm::vec3>& ribbon = route->ribbonPoints();
            // The ribbon's own heights carry on the lookahead run: the count is compared with them.
            size_t next = 0;
            const std::vector<glm::vec3> expected = expectedRibbon(at, [&](glm::vec3 p) {
                if (next < ribbon.size()) p.y = ribbon[next].y;
                ++next;
                return p;
            });
            ASSERT_EQ(ribbon.size(), expected.size()) << "bike at " << at.x << ", " << at.z;
            for (size_t i = 0; i < ribbon.size(); ++i) {
                const glm::vec3 p = ribbon[i];
                ASSERT_EQ(p.x, expected[i].x) << i;
                ASSERT_EQ(p.z, expected[i].z) << i;
                const std::vector<float> heights = detour.at(p);
                ASSERT_FALSE(heights.empty()) << "no road under " << p.x << ", " << p.z;
                for (float h : heights) {
                    worst = std::max(worst, std::abs(p.y - h));
                    ASSERT_NEAR(p.y, h, 1e-4f) << p.x << ", " << p.z;
                }
                ++points;
            }
        }
    }
    EXPECT_GT(points, 5000u);
    RecordProperty("worstHeightDifference", std::to_string(worst));
}

}  // namespace
}  // namespace courier::test

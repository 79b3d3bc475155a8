// The minimap, the pause map and the speedometer in the real play scene: the rider's marker sits in
// the middle and turns the map with the heading (or keeps north up, as the setting says), on foot
// and riding; the route and the target show while an order runs; the speed reads the bike in km/h
// with its gear.
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "content/hud/city_map.h"
#include "content/scenes/play_helpers.h"
#include "delivery_fixture.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_builder.h"
#include "engine/ui/ui_layout.h"
#include "game/navigation/bike_navigation_system.h"
#include "game/progress/zv_main_menu_setting_2.h"

namespace courier::test {
namespace {

using content::CityMap;

class CityMapInPlay : public DeliveryInPlay {
  protected:
    CityMap& map(const char* name) {
        engine::SceneObject* o = engine.findAnywhere(name, true);
        EXPECT_NE(o, nullptr) << name;
        return *o->getComponent<CityMap>();
    }
    glm::vec2 sizeOf(const CityMap& m) { return engine::layoutOf(m.object()).size; }
    // What the map draws this frame, in window pixels.
    engine::UiDrawList drawn(CityMap& m) {
        engine::UiDrawList list;
        engine::GlyphAtlas atlas(64);
        engine::UiDrawBuilder out(list, atlas);
        m.populate(out, engine::layoutOf(m.object()), 1.0f);
        return list;
    }
    // Vertices drawn in `colour`, and whether all of them lie inside the map's rect.
    std::pair<int, bool> verticesOf(CityMap& m, glm::vec4 colour) {
        const engine::UiRect r = m.rect();
        int n = 0;
        bool inside = true;
        for (const engine::UiBatch& b : drawn(m).batches)
            for (const engine::UiVertex& v : b.vertices)
                if (glm::all(glm::lessThan(glm::abs(v.color - colour), glm::vec4(1e-3f)))) {
                    ++n;
                    // The route may run past the edge; the batch's clip is the map's rect.
                    inside = inside && b.clip.z > 0 && b.clip.x >= int(r.x) - 1 && b.clip.y >= int(r.y) - 1 &&
                             b.clip.x + b.clip.z <= int(r.x + r.width) + 1 &&
                             b.clip.y + b.clip.w <= int(r.y + r.height) + 1;
                }
        return {n, inside};
    }
};

void face(engine::SceneObject& o, float yawDegrees) {
    o.transform().setRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
}

TEST_F(CityMapInPlay, TheRiderMarkerFollowsTheRiderAndTurnsWithTheHeadingOrKeepsNorthUp) {
    JN_HiddenData::instance.CurrentMission = 0;
    JN_HiddenData::instance.setInt(content::kHowToPlayKey, 1);
    for (bool northUp : {false, true}) {
        SCOPED_TRACE(northUp ? "north up" : "heading up");
        JN_HiddenData::instance.setInt(ZV_MainMenu_Setting_2::MAP_NORTH_UP_KEY, northUp ? 1 : 0);
        ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
        stepFrames(2);
        boarding = engine.findObjectOfType<BikeEnterExitSystem>();
        ASSERT_NE(boarding, nullptr);
        CityMap& mini = map("MinimapView");
        EXPECT_EQ(mini.northUp, northUp) << "the stored setting";
        const glm::vec2 size = sizeOf(mini);
        ASSERT_GT(size.x, 0.0f);
        for (bool riding : {false, true}) {
            if (riding) {
                boarding->EnterBike(0);
                stepFrames(3);
                ASSERT_TRUE(boarding->IsPlayerOnBike());
            }
            engine::SceneObject* who = riding ? boarding->GetCurrentBike() : boarding->activePlayer();
            ASSERT_NE(who, nullptr);
            // Riding turns the bike's heading node, as steering does, not its root.
            engine::SceneObject* turned = who;
            if (riding) {
                auto* bike = who->getComponentInChildren<VelmoraBikeController>();
                ASSERT_TRUE(bike && bike->bikeReferences.Rotator);
                turned = &bike->bikeReferences.Rotator->object();
            }
            for (float yaw : {0.0f, 90.0f, 200.0f}) {
                SCOPED_TRACE((riding ? "riding, yaw " : "on foot, yaw ") + std::to_string(int(yaw)));
                face(*turned, yaw);
                const glm::vec3 p = who->transform().position();
                const glm::vec3 f = turned->transform().forward(), right = turned->transform().right();
                const auto m = mini.riderMarker(size);
                const auto v = mini.view(size);
                ASSERT_TRUE(m && v);
                EXPECT_NEAR(glm::length(m->at), 0.0f, 1e-3f) << "the rider is at the middle";
                // What lies ahead of the rider and to the right, on the map.
                const glm::vec2 ahead = glm::normalize(v->toBox(p + 20.0f * f));
                const glm::vec2 toRight = glm::normalize(v->toBox(p + 20.0f * right));
                const glm::vec2 north = glm::normalize(v->toBox(p + glm::vec3(0, 0, 20)));
                const glm::vec2 east = glm::normalize(v->toBox(p + glm::vec3(20, 0, 0)));
                if (northUp) {
                    EXPECT_NEAR(north.y, 1.0f, 1e-3f);
                    EXPECT_NEAR(east.x, 1.0f, 1e-3f);
                    EXPECT_NEAR(m->facing.x, std::sin(glm::radians(yaw)), 1e-3f);
                    EXPECT_NEAR(m->facing.y, std::cos(glm::radians(yaw)), 1e-3f);
                } else {
                    EXPECT_NEAR(ahead.y, 1.0f, 1e-3f) << "the heading points up";
                    EXPECT_NEAR(toRight.x, 1.0f, 1e-3f) << "the rider's right is the map's right";
                    EXPECT_NEAR(m->facing.y, 1.0f, 1e-3f);
                }
                // The streets under the box are the streets around the rider.
                EXPECT_NEAR(glm::distance(v->toWorld({0, 0}), glm::vec2(p.x, p.z)), 0.0f, 1e-2f);
            }
            // Moved, the rider stays in the middle and the city slides under them.
            const glm::vec3 before = who->transform().position();
            const glm::vec2 landmark = mini.view(size)->toBox(before + glm::vec3(30, 0, 0));
            who->transform().setPosition(before + glm::vec3(10, 0, 0));
            EXPECT_NEAR(glm::length(mini.riderMarker(size)->at), 0.0f, 1e-3f);
            const glm::vec2 moved = mini.view(size)->toBox(before + glm::vec3(30, 0, 0));
            EXPECT_NEAR(glm::length(moved), glm::length(landmark) * 2.0f / 3.0f, 1e-2f);
            who->transform().setPosition(before);
        }
    }
}

TEST_F(CityMapInPlay, TheRouteAndTheTargetShowWhileAnOrderRuns) {
    JN_HiddenData::instance.setInt(content::kHowToPlayKey, 1);
    JN_HiddenData::instance.setInt(ZV_MainMenu_Setting_2::MAP_NORTH_UP_KEY, 0);
    JN_HiddenData::instance.CurrentMission = 0;
    ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
    stepFrames(2);
    for (const char* name : {"MinimapView", "PauseMapView"}) {
        CityMap& m = map(name);
        EXPECT_FALSE(m.showsRoute()) << name << ": no order yet";
        EXPECT_FALSE(m.targetMarker(sizeOf(m))) << name;
        EXPECT_EQ(verticesOf(m, m.routeColor).first, 0) << name;
    }
    acceptTheOrder();
    if (HasFatalFailure()) return;
    stepSeconds(1.0);  // the route is planned
    auto* route = engine.findAnywhere("BikeNavigation")->getComponent<BikeNavigationSystem>();
    ASSERT_TRUE(route->hasRoute());
    const glm::vec3 target = route->targetTransform->transform().position();
    for (const char* name : {"MinimapView", "PauseMapView"}) {
        SCOPED_TRACE(name);
        CityMap& m = map(name);
        const glm::vec2 size = sizeOf(m);
        EXPECT_TRUE(m.showsRoute());
        const auto [routeVertices, inside] = verticesOf(m, m.routeColor);
        EXPECT_GE(routeVertices, 6);
        EXPECT_TRUE(inside) << "the route is cut to the map";
        EXPECT_GT(verticesOf(m, m.targetColor).first, 0);
        // The target's marker points from the rider towards the target, inside the box.
        const auto t = m.targetMarker(size);
        ASSERT_TRUE(t);
        EXPECT_LE(std::abs(t->x), size.x * 0.5f);
        EXPECT_LE(std::abs(t->y), size.y * 0.5f);
        const glm::vec2 toTarget = m.view(size)->toBox(target) - m.riderMarker(size)->at;
        const glm::vec2 toMarker = *t - m.riderMarker(size)->at;
        if (m.wholeCity)
            EXPECT_NEAR(glm::distance(*t, m.view(size)->toBox(target)), 0.0f, 1e-3f) << "the city fits";
        else
            EXPECT_GT(glm::dot(glm::normalize(toTarget), glm::normalize(toMarker)), 0.999f);
    }
    // The pause map holds the whole city, north up.
    CityMap& whole = map("PauseMapView");
    EXPECT_TRUE(whole.wholeCity);
    const glm::vec2 size = sizeOf(whole);
    const auto v = whole.view(size);
    const content::CityRect b = whole.area;
    for (glm::vec3 corner : {glm::vec3(b.minX, 0, b.minZ), glm::vec3(b.maxX, 0, b.maxZ)}) {
        const glm::vec2 at = v->toBox(corner);
        EXPECT_LE(std::abs(at.x), size.x * 0.5f + 1e-2f);
        EXPECT_LE(std::abs(at.y), size.y * 0.5f + 1e-2f);
    }
    EXPECT_GT(v->toBox({0, 0, b.maxZ}).y, v->toBox({0, 0, b.minZ}).y) << "north up";
    // Mission done, the target goes and the route with it.
    route->targetTransform->setActive(false);
    stepFrames(2);
    EXPECT_FALSE(map("MinimapView").showsRoute());
    EXPECT_FALSE(map("MinimapView").targetMarker(sizeOf(map("MinimapView"))));
}

TEST_F(CityMapInPlay, TheSpeedometerReadsTheRiddenBikeInKilometresAnHourAndItsGear) {
    JN_HiddenData::instance.setInt(content::kHowToPlayKey, 1);
    JN_HiddenData::instance.CurrentMission = 0;
    ASSERT_TRUE(engine.loadSceneNow("ZV_PlayGame"));
    stepFrames(2);
    boarding = engine.findObjectOfType<BikeEnterExitSystem>();
    boarding->EnterBike(0);
    stepFrames(3);
    VelmoraBikeController* bike = riddenBike();
    ASSERT_NE(bike, nullptr);
    auto* speed = engine.findAnywhere("SpeedText")->getComponent<engine::Text>();
    auto* gear = engine.findAnywhere("GearText")->getComponent<engine::Text>();
    stepFrames(1);
    EXPECT_EQ(speed->text, "0 km/h");
    EXPECT_EQ(gear->text, "GEAR " + std::to_string(bike->currentGear));
    bike->currentGear = 3;  // the gear as it changes, whatever moved it
    engine.input().setKey(engine::Key::W, true);
    int checked = 0;
    for (int i = 0; i < 240; ++i) {
        stepFrames(1);
        if (i % 40 != 39) continue;
        // From the body itself, not the controller's copy of it.
        const float kmh = glm::length(bike->bikeReferences.BikeRb->velocity()) * 3.6f;
        EXPECT_NEAR(std::stof(speed->text), kmh, 1.5f) << speed->text;
        EXPECT_NE(speed->text.find(" km/h"), std::string::npos);
        EXPECT_EQ(gear->text, "GEAR " + std::to_string(bike->currentGear));
        ++checked;
    }
    engine.input().setKey(engine::Key::W, false);
    EXPECT_GT(glm::length(bike->localBikeVelocity()) * 3.6f, 10.0f) << "the bike got going";
    EXPECT_EQ(checked, 6);
}

}  // namespace
}  // namespace courier::test

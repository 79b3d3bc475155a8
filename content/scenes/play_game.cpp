// The play scene "ZV_PlayGame", built in stages so each can be replaced on its own: the ground,
// the riders and bikes, the missions, the HUD, then the managers that tie them together. The
// riders, bikes and ground are placeholder models for now.
#include <string>

#include "content/hud/play_hud.h"
#include "content/missions/mission_table.h"
#include "content/scenes/scene_builders.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/level/zv_game_manger.h"

namespace courier::content {

namespace {

using engine::Scene;
using engine::SceneObject;
namespace prim = engine::primitives;

constexpr int kRiderCount = 3;
constexpr int kBikeCount = 3;
const glm::vec3 kSpawn{0.0f, 0.0f, 0.0f};

SceneObject& model(Scene& s, const std::string& name, SceneObject* parent, engine::MeshPtr mesh, glm::vec4 color,
                   glm::vec3 position) {
    auto& o = s.create(name, parent);
    o.transform().setLocalPosition(position);
    o.addComponent<engine::MeshRenderer>(std::move(mesh), engine::Material::create(engine::Shader::Lit, color));
    return o;
}

void stageGround(Scene& s) {
    auto& cam = s.create("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<engine::Camera>();
    cam.transform().setPosition(kSpawn + glm::vec3(0.0f, 4.0f, -9.0f));
    cam.transform().lookAt(kSpawn + glm::vec3(0.0f, 1.0f, 0.0f));

    auto& sun = s.create("Sun");
    sun.addComponent<engine::DirectionalLight>();
    sun.transform().setLocalEulerAngles({50.0f, 30.0f, 0.0f});

    auto& ground = model(s, "Ground", nullptr, prim::plane(200.0f, 200.0f, glm::vec2(20.0f)),
                         {0.36f, 0.40f, 0.38f, 1.0f}, {0, 0, 0});
    // A few blocks so the player can tell where they are.
    const glm::vec3 blocks[] = {{20, 0, 30}, {-25, 0, 20}, {30, 0, -25}, {-30, 0, -30}, {0, 0, 45}, {50, 0, 0}};
    for (size_t i = 0; i < std::size(blocks); ++i) {
        const float h = 6.0f + float(i % 3) * 4.0f;
        model(s, "Block" + std::to_string(i), &ground, prim::box({10.0f, h, 10.0f}), {0.62f, 0.58f, 0.52f, 1.0f},
              blocks[i] + glm::vec3(0, h * 0.5f, 0));
    }
}

void stageRidersAndBikes(Scene& s) {
    const glm::vec4 riderColors[kRiderCount] = {
        {0.90f, 0.35f, 0.20f, 1}, {0.20f, 0.50f, 0.90f, 1}, {0.30f, 0.75f, 0.35f, 1}};
    auto& riders = s.create("Riders");
    for (int i = 0; i < kRiderCount; ++i) {
        auto& r = s.create("Rider" + std::to_string(i), &riders);
        r.transform().setLocalPosition(kSpawn + glm::vec3(-1.5f, 0.0f, 0.0f));
        model(s, "Body", &r, prim::capsule(0.3f, 1.4f), riderColors[i], {0, 0.7f, 0});
        model(s, "Head", &r, prim::sphere(0.2f), {0.95f, 0.80f, 0.65f, 1}, {0, 1.6f, 0});
        // Only the chosen rider is activated by the level manager.
        r.setActive(false);
    }
    const glm::vec4 bikeColors[kBikeCount] = {
        {0.85f, 0.10f, 0.10f, 1}, {0.10f, 0.10f, 0.12f, 1}, {0.95f, 0.80f, 0.10f, 1}};
    auto& bikes = s.create("Bikes");
    for (int i = 0; i < kBikeCount; ++i) {
        auto& b = s.create("Bike" + std::to_string(i), &bikes);
        b.transform().setLocalPosition(kSpawn + glm::vec3(1.0f, 0.0f, 0.0f));
        model(s, "Frame", &b, prim::box({0.35f, 0.45f, 1.5f}), bikeColors[i], {0, 0.65f, 0});
        model(s, "Box", &b, prim::box({0.5f, 0.45f, 0.5f}), {0.85f, 0.55f, 0.20f, 1}, {0, 1.05f, -0.55f});
        for (float z : {-0.65f, 0.65f}) {
            auto& w = model(s, z < 0 ? "RearWheel" : "FrontWheel", &b, prim::cylinder(0.33f, 0.12f),
                            {0.08f, 0.08f, 0.08f, 1}, {0, 0.33f, z});
            w.transform().setLocalEulerAngles({0, 0, 90});
        }
        b.setActive(false);
    }
}

void stageMissions(Scene& s) {
    auto& root = s.create("Missions");
    const auto& table = missionTable();
    for (int i = 0; i < kMissionCount; ++i) {
        const MissionEntry& e = table[size_t(i)];
        auto& m = s.create("Mission" + std::to_string(i + 1), &root);
        model(s, "Pickup", &m, prim::cylinder(1.2f, 0.1f), {0.2f, 0.6f, 1.0f, 1}, e.pickup + glm::vec3(0, 0.05f, 0));
        model(s, "Destination", &m, prim::cylinder(1.2f, 0.1f), {1.0f, 0.7f, 0.1f, 1},
              e.destination + glm::vec3(0, 0.05f, 0));
        // The accepted mission's content is activated by the level manager.
        m.setActive(false);
    }
}

void stageHud(Scene& s) { buildPlayHud(s); }

void stageManagers(Scene& s) {
    auto& o = s.create("GameManager");
    auto& m = o.addComponent<ZV_GameManger>();
    m.GameMenu = Scenes::ZV_GameMenu;
    for (int i = 0; i < kRiderCount; ++i) m.players.emplace_back(s.findAnywhere("Rider" + std::to_string(i), true));
    for (int i = 0; i < kBikeCount; ++i) m.bikes.emplace_back(s.findAnywhere("Bike" + std::to_string(i), true));
    m.MissionCanPlay = kMissionCount;
    const auto& table = missionTable();
    for (int i = 0; i < kMissionCount; ++i) {
        const MissionEntry& e = table[size_t(i)];
        Mission_Data d;
        d.MissionObject = s.findAnywhere("Mission" + std::to_string(i + 1), true);
        d.isTimeBased = e.timed;
        d.Minutes = e.minutes;
        d.Seconds = e.seconds;
        d.isRewardBase = e.rewarded;
        d.coinReward = e.coinReward;
        d.TimerReward = e.timerReward;
        m.Missions.push_back(d);
    }
    wirePlayHud(s, m);
}

}  // namespace

std::vector<engine::SceneStage> playGameStages() {
    return {stageGround, stageRidersAndBikes, stageMissions, stageHud, stageManagers};
}

}  // namespace courier::content

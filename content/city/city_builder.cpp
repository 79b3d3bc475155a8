#include "content/city/city_builder.h"

#include "content/city/city_colliders.h"
#include "content/city/city_layers.h"
#include "content/city/city_meshes.h"
#include "content/city/city_nav_file.h"
#include "content/city/city_navigation.h"
#include "content/city/city_params.h"
#include "content/city/city_textures.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/directional_light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_environment.h"
#include "engine/render/render_system.h"

#include <fmt/format.h>

#include <array>
#include <optional>

namespace courier::content {

namespace {

using engine::Material;
using engine::MaterialPtr;
using engine::Shader;

const std::array<MaterialPtr, size_t(CitySurface::Count)>& cityMaterials() {
    static const auto materials = [] {
        const CityTextures& tex = CityTextures::get();
        std::array<MaterialPtr, size_t(CitySurface::Count)> m;
        auto make = [](const char* name, engine::TexturePtr t, float gloss) {
            MaterialPtr mat = Material::create(Shader::Lit);
            mat->name = name;
            if (t) mat->setMainTexture(std::move(t));
            mat->setFloat("_Glossiness", gloss);
            return mat;
        };
        m[size_t(CitySurface::Asphalt)] = make("City/Asphalt", tex.asphalt, 0.05f);
        m[size_t(CitySurface::Markings)] = make("City/Markings", nullptr, 0.1f);
        m[size_t(CitySurface::Paving)] = make("City/Paving", tex.paving, 0.05f);
        m[size_t(CitySurface::Grass)] = make("City/Grass", tex.grass, 0.0f);
        m[size_t(CitySurface::Facade0)] = make("City/Facade0", tex.windows[0], 0.3f);
        m[size_t(CitySurface::Facade1)] = make("City/Facade1", tex.windows[1], 0.4f);
        m[size_t(CitySurface::Facade2)] = make("City/Facade2", tex.windows[2], 0.3f);
        m[size_t(CitySurface::Plain)] = make("City/Plain", nullptr, 0.1f);
        return m;
    }();
    return materials;
}

// A set of drawn tiles made by prepareCityTiles(), for one engine's next city.
struct TilesAhead {
    std::optional<std::vector<CityTileMesh>> tiles;
};

// Without a picture the tiles are only outlines, the same for every load: made once per process.
// Drawn tiles are made for each load (about 25 ms; taken from prepareCityTiles() when it ran) and
// belong to the scene: the renderer lets their arrays go once it has them (the city's vertices
// are its largest allocation), so a copy shared between loads or renderers could not be drawn
// twice.
std::vector<CityTileMesh> cityTiles(engine::Engine& engine, bool drawn) {
    if (!drawn) {
        static const std::vector<CityTileMesh> outlines = buildCityTileOutlines(cityPlan());
        return outlines;
    }
    std::vector<CityTileMesh> tiles;
    if (TilesAhead* ahead = engine.findShared<TilesAhead>(); ahead && ahead->tiles) {
        tiles = std::move(*ahead->tiles);
        ahead->tiles.reset();
    } else {
        tiles = buildCityMeshes(cityPlan());
    }
    for (CityTileMesh& t : tiles) t.mesh->releaseAfterUpload = true;
    return tiles;
}

// The colliders are made once per process and shared by every load of the scene.
const CityCollision& cityCollision() {
    static const CityCollision collision = buildCityCollision(cityPlan());
    return collision;
}

}  // namespace

const CityPlan& cityPlan() {
    static const CityPlan plan = generateCityPlan(cityParams());
    return plan;
}

engine::SceneObject& buildCity(engine::Scene& scene) {
    engine::SceneObject& root = scene.create("City");

    engine::SceneObject& sun = scene.create("Sun", &root);
    sun.transform().setEulerAngles({48.0f, 215.0f, 0.0f});
    auto& light = sun.addComponent<engine::DirectionalLight>();
    light.intensity = 1.05f;

    auto& env = scene.create("Environment", &root).addComponent<engine::RenderEnvironment>();
    env.settings.fogStart = 180.0f;
    env.settings.fogEnd = 650.0f;
    env.settings.shadowDistance = 70.0f;

    engine::SceneObject& geometry = scene.create("Geometry", &root);
    const auto& materials = cityMaterials();
    // A renderer that draws nothing (headless) gets the tiles without their vertices.
    for (const CityTileMesh& tile :
         cityTiles(scene.engine(), engine::RenderSystem::drawsIn(scene.engine()))) {
        engine::SceneObject& o = scene.create(fmt::format("CityTile_{}_{}", tile.tx, tile.tz), &geometry);
        auto& r = o.addComponent<engine::MeshRenderer>();
        r.mesh = tile.mesh;
        r.isStatic = true;  // the city never moves: its shadows are kept between frames
        std::vector<MaterialPtr> mats;
        for (CitySurface s : tile.surfaces) mats.push_back(materials[size_t(s)]);
        r.setSharedMaterials(std::move(mats));
    }

    const CityCollision& c = cityCollision();
    const std::pair<const char*, std::pair<engine::CollisionMeshPtr, int>> colliders[] = {
        {"RoadCollider", {c.road, layers::kRoad}},
        {"GroundCollider", {c.ground, layers::kGround}},
        {"BuildingCollider", {c.buildings, layers::kBuilding}},
        {"PropCollider", {c.props, layers::kProp}},
    };
    engine::SceneObject& solid = scene.create("Colliders", &root);
    for (const auto& [name, meshLayer] : colliders) {
        engine::SceneObject& o = scene.create(name, &solid);
        o.setLayer(meshLayer.second);
        o.addComponent<engine::MeshCollider>().setMesh(meshLayer.first);
    }

    // The route finder's mesh, baked at build time from the same plan.
    auto& nav = scene.create("CityNavMesh", &root).addComponent<CityNavigation>();
    if (!nav.mesh.load(cityNavMeshFile()))
        engine::log::error("buildCity: no navigation mesh at '{}'; routes are unavailable",
                           cityNavMeshFile().string());
    return root;
}

void prepareCityTiles(engine::Engine& engine) {
    if (!engine::RenderSystem::drawsIn(engine)) return;
    TilesAhead& ahead = engine.shared<TilesAhead>();
    if (!ahead.tiles) ahead.tiles = buildCityMeshes(cityPlan());
}

bool cityTilesWaiting(engine::Engine& engine) {
    const TilesAhead* ahead = engine.findShared<TilesAhead>();
    return ahead && ahead->tiles;
}

void keepCityColliders(engine::Engine& engine) {
    const CityCollision& c = cityCollision();
    for (const engine::CollisionMeshPtr& mesh : {c.road, c.ground, c.buildings, c.props})
        engine::MeshCollider::keepTree(engine, mesh);
}

}  // namespace courier::content

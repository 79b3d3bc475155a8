/*
 * Builds each bike as a parked dummy and a switched-off ridable bike at the same ground point and
 * yaw. buildBikePairs picks the rider from the settings and calls buildBikePair for each
 * selectable bike, then for each remaining spot of the city plan. buildBikePair makes the dummy
 * first, then the courier bike, and adds what boarding and crashes need: a camera, the rig link,
 * the crash handlers and the boarding pose. The results are plain pointers to objects created in
 * the scene.
 */
#include "content/bikes/bike_pairs.h"

#include "content/bikes/courier_bike.h"
#include "content/city/city_builder.h"
#include "content/city/city_layers.h"
#include "content/models/bike_model.h"
#include "content/models/rider.h"
#include "content/models/selection_roster.h"
#include "engine/camera/camera_director.h"
#include "engine/core/engine.h"
#include "engine/core/instance_of.h"
#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/storage/settings_store.h"
#include "game/bike/camera_controller.h"
#include "game/bike/ragdoll_activator.h"
#include "game/boarding/bike_camera_rig_link.h"
#include "game/boarding/bike_pose.h"
#include "game/contracts/scene_names.h"
#include "game/progress/stored_keys.h"

#include <fmt/format.h>

#include <optional>
#include <string>

namespace courier::content {

namespace {

using engine::Scene;
using engine::SceneObject;

// A soft ring on the ground and a marker floating over the seat, both off until offered.
void glowMarkers(Scene& s, SceneObject& dummy) {
    const engine::MaterialPtr glow = engine::perEngine([] {
        auto m = engine::Material::create(engine::Shader::Transparent, {0.35f, 1.0f, 0.45f, 0.45f});
        m->name = "Bike/Glow";
        return m;
    });
    const engine::MeshPtr ring =
        engine::perEngine([] { return engine::primitives::cylinder(1.1f, 0.02f, 32); });
    const engine::MeshPtr gem = engine::perEngine([] { return engine::primitives::sphere(0.16f, 10, 6); });
    SceneObject& a = s.create(names::kGlowBike, &dummy);
    a.transform().setLocalPosition({0.0f, 0.03f, 0.0f});
    a.addComponent<engine::MeshRenderer>(ring, glow).castShadows = false;
    a.setActive(false);
    // This marker has the same name as the ring, so a search by name has to expect two under each
    // dummy. The scale of 1.6 in y stretches the sphere into an upright gem.
    SceneObject& b = s.create(names::kGlowBike, &dummy);
    b.transform().setLocalPosition({0.0f, 2.1f, 0.0f});
    b.transform().setLocalScale({1.0f, 1.6f, 1.0f});
    b.addComponent<engine::MeshRenderer>(gem, glow).castShadows = false;
    b.setActive(false);
}

// While crashed the bike is switched off, and with it the camera that rides on it: the camera
// waits in the world until the bike comes back.
void keepCameraThroughCrashes(RagdollActivator& crash, SceneObject& bike, SceneObject& camera) {
    // The handlers hold Refs and test get() at each event, so a camera or bike that is gone by
    // then makes them do nothing.
    engine::Ref<SceneObject> cam = &camera, home = &bike;
    crash.onRagdollActivated.subscribe([cam] {
        if (SceneObject* c = cam.get()) c->transform().setParent(nullptr, true);
    });
    crash.onBikeReEnabled.subscribe([cam, home] {
        SceneObject* c = cam.get();
        SceneObject* b = home.get();
        if (c && b) c->transform().setParent(&b->transform(), true);
    });
}

}  // namespace

SceneObject& buildDummyBike(Scene& scene, SceneObject* parent, const std::string& name, glm::vec3 ground,
                            float yaw, const std::optional<glm::vec3>& paint) {
    SceneObject& dummy = scene.create(name, parent);
    dummy.transform().setPositionAndRotation(ground, engine::math::angleAxis(yaw, engine::math::worldUp()));
    SceneObject& lean = scene.create("Model", &dummy);
    BikeModelParts parts = buildBikeModel(lean, courierBikeTuning().model);
    if (paint) paintBikeModel(lean, *paint);
    if (parts.rider) parts.rider->setActive(false);  // nobody sits on a parked bike
    // The markers hang on the dummy's root, outside the "Model" child that was painted, so the
    // bike's paint does not reach them.
    glowMarkers(scene, dummy);
    return dummy;
}

engine::Camera& buildBikeCamera(Scene& scene, SceneObject& realBike) {
    SceneObject& cam = scene.create(names::kMainCamera, &realBike);
    // Every pair has a camera with this tag. Each hangs under its own bike, which buildBikePair
    // leaves inactive, so the tagged cameras stay off until their bike is switched on.
    cam.setTag(tags::kMainCamera);
    auto& camera = cam.addComponent<engine::Camera>();
    camera.farClip = 900.0f;
    cam.addComponent<engine::CameraDirector>().defaultBlend = 0.6f;
    return camera;
}

BikeData buildBikePair(Scene& scene, SceneObject* parent, const std::string& suffix, glm::vec3 ground,
                       float yaw, const RiderLook* rider, const std::optional<glm::vec3>& paint) {
    BikeData d;
    d.dummyBike = &buildDummyBike(scene, parent, fmt::format("DummyBike{}", suffix), ground, yaw, paint);
    CourierBikeOptions opt;
    // The suffix must differ between pairs: this name also goes into the crash templates, and the
    // crashed bike registered under it carries this pair's paint.
    opt.name = fmt::format("VLM_Kit_CourierBike{}", suffix);
    opt.riderLook = rider;
    opt.paint = paint;
    opt.crashLayers = engine::layerBit(layers::kBuilding) | engine::layerBit(layers::kProp);
    CourierBike bike = buildCourierBike(scene, ground, yaw, opt);
    SceneObject& real = *bike.root;
    // buildCourierBike places the root in world space and takes no parent, so the parent is set
    // afterwards, with the world pose kept.
    if (parent) real.transform().setParent(&parent->transform(), true);
    SceneObject& cam = buildBikeCamera(scene, real).object();
    if (bike.cameras) real.addComponent<BikeCameraRigLink>().rig = &bike.cameras->object();
    if (bike.crash) keepCameraThroughCrashes(*bike.crash, real, cam);
    // The same height by which buildCourierBike lifted the root above the ground. The two agree
    // because opt.tuning is left unset here, so both read courierBikeTuning().
    real.addComponent<BikeBoardingPose>().restHeight = courierBikeTuning().restHeight;
    real.setActive(false);
    d.realBike = &real;
    return d;
}

CityBikes buildBikePairs(Scene& scene, int selectableCount) {
    CityBikes out;
    const CityPlan& plan = cityPlan();
    SceneObject& root = scene.create("Bikes");
    // The plan needs at least one spot, as front() on an empty list is undefined.
    const BikeSpot& home = plan.bikeSpots.front();
    // The rider the player chose sits on every ridable bike; each selectable bike wears its paint.
    const auto& offers = riderOffers();
    const int chosen = scene.engine().settings().getInt(StoredKeys::selectedPlayer, 0);
    const auto& looks = riderLooks();
    // A stored choice outside the offers falls back to look 0: with four offers, both -1 and 4 do,
    // while 2 takes the lookIndex of the third offer.
    const int lookIndex =
        chosen >= 0 && size_t(chosen) < offers.size() ? offers[size_t(chosen)].lookIndex : 0;
    const RiderLook& rider = looks[size_t(lookIndex) % looks.size()];
    const auto& bikeLooks = bikeOffers();
    for (int i = 0; i < selectableCount; ++i) {
        SceneObject& sel = scene.create(fmt::format("Bike{}", i), &root);
        std::optional<glm::vec3> paint;
        // Bikes beyond the end of the offers get no paint and keep the model's own colours.
        if (size_t(i) < bikeLooks.size()) paint = bikeLooks[size_t(i)].paint;
        out.pairs.push_back(
            buildBikePair(scene, &sel, fmt::format("_{}", i), home.position, home.yaw, &rider, paint));
        sel.setActive(false);  // the level manager switches on the chosen one
        out.selectable.push_back(&sel);
    }
    SceneObject& parked = scene.create("ParkedBikes", &root);
    // Spot 0 is already taken by the selectable bikes, so parking starts at 1. The "_P" keeps
    // these names apart from theirs, "_P1" against "_1", and their shared root stays active so the
    // dummies show.
    for (size_t k = 1; k < plan.bikeSpots.size(); ++k) {
        const BikeSpot& spot = plan.bikeSpots[k];
        out.pairs.push_back(
            buildBikePair(scene, &parked, fmt::format("_P{}", k), spot.position, spot.yaw, &rider, {}));
    }
    return out;
}

}  // namespace courier::content

#include "content/missions/on_foot_props.h"

#include <string>
#include <vector>

#include "content/city/city_layers.h"
#include "content/sounds/sound_bank.h"
#include "engine/core/engine.h"
#include "engine/core/instance_of.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/behaviours/timed_behaviours.h"
#include "game/boarding/collision_level_fail.h"
#include "game/boarding/hit_and_reset_object.h"
#include "game/contracts/scene_names.h"
#include "game/missions/activate_ik.h"
#include "game/missions/ik_control.h"
#include "game/navigation/nav_mesh_arrow_path.h"

namespace courier::content {

namespace {

using engine::Scene;
using engine::SceneObject;
namespace prim = engine::primitives;

// The parcel held in both hands, in the rider's frame: chest high, in front of the body.
const glm::vec3 kCarryAt{0.0f, 1.08f, 0.30f};
const float kGripHalfWidth = 0.18f;
// Missions (by index) whose start lane is closed behind the bike, and the one with a pit.
constexpr int kClosedRoadMissions[] = {2, 6};
constexpr int kPitMissions[] = {4, 9};

SceneObject& solid(Scene& s, const std::string& name, SceneObject* parent, engine::MeshPtr mesh,
                   engine::MaterialPtr mat, glm::vec3 local) {
    SceneObject& o = s.create(name, parent);
    o.transform().setLocalPosition(local);
    o.addComponent<engine::MeshRenderer>(std::move(mesh), std::move(mat));
    return o;
}

glm::quat yawRotation(float yaw) {
    return engine::math::angleAxis(yaw, engine::math::worldUp());
}

// A prop the bike or the walker knocks over: a trigger a little larger than the prop, and the
// solid shape it falls with, off until then.
SceneObject& knockable(Scene& s, SceneObject& root, const std::string& name, glm::vec3 at, glm::vec3 size,
                       engine::MeshPtr mesh, engine::MaterialPtr mat) {
    SceneObject& o = s.create(name, &root);
    o.setLayer(layers::kProp);
    o.transform().setPosition(at);
    solid(s, "Model", &o, std::move(mesh), std::move(mat), {0.0f, size.y * 0.5f, 0.0f});
    auto& trigger = o.addComponent<engine::BoxCollider>();
    trigger.setSize(size + glm::vec3(0.3f, 0.2f, 0.3f));
    trigger.setCenter({0.0f, size.y * 0.5f, 0.0f});
    trigger.setTrigger(true);
    auto& body = o.addComponent<engine::BoxCollider>();
    body.setSize(size);
    body.setCenter({0.0f, size.y * 0.5f, 0.0f});
    body.setEnabled(false);
    auto& prop = o.addComponent<HitAndResetObject>();
    prop.MeshCol = &body;
    prop.hitSound = sounds::hit();
    return o;
}

SceneObject& cone(Scene& s, SceneObject& root, const std::string& name, glm::vec3 at) {
    const engine::MeshPtr mesh = engine::perEngine([] { return prim::cylinder(0.16f, 0.6f, 12); });
    const engine::MaterialPtr mat = engine::perEngine([] {
        return engine::Material::create(engine::Shader::Lit, {1.0f, 0.42f, 0.08f, 1.0f}, "Prop/Cone");
    });
    return knockable(s, root, name, at, {0.32f, 0.6f, 0.32f}, mesh, mat);
}

SceneObject& bin(Scene& s, SceneObject& root, const std::string& name, glm::vec3 at) {
    const engine::MeshPtr mesh = engine::perEngine([] { return prim::cylinder(0.26f, 0.9f, 14); });
    const engine::MaterialPtr mat = engine::perEngine([] {
        return engine::Material::create(engine::Shader::Lit, {0.16f, 0.42f, 0.22f, 1.0f}, "Prop/Bin");
    });
    return knockable(s, root, name, at, {0.52f, 0.9f, 0.52f}, mesh, mat);
}

// A hazard that fails the level when touched; it lives under the mission root, so it exists only
// while its mission runs.
void hazard(Scene& s, SceneObject& root, const char* name, glm::vec3 at, float yaw, glm::vec3 size,
            glm::vec4 look) {
    SceneObject& o = s.create(name, &root);
    o.transform().setPositionAndRotation(at, yawRotation(yaw));
    solid(s, "Model", &o, prim::box(size), engine::Material::create(engine::Shader::Lit, look, "Hazard"),
          {0.0f, size.y * 0.5f, 0.0f});
    auto& trigger = o.addComponent<engine::BoxCollider>();
    trigger.setSize(size + glm::vec3(0.0f, 0.5f, 0.0f));
    trigger.setCenter({0.0f, size.y * 0.5f, 0.0f});
    trigger.setTrigger(true);
    o.addComponent<CollisionLevelFail>();
}

void arrowRow(Scene& s, SceneObject& holder) {
    SceneObject& row = s.create("WalkArrows", &holder);
    auto& arrows = row.addComponent<NavMeshArrowPath>();
    arrows.target = &holder;
    arrows.arrowTemplate = kRouteArrowTemplate;
    arrows.arrowParent = &row;
    arrows.arrowSpacing = 1.6f;
    arrows.arrowHeight = 0.06f;
}

SceneObject& routeArrow(Scene& s) {
    const engine::MeshPtr mesh = engine::perEngine([] {
        return prim::extrudedPolygon({{-0.28f, -0.22f},
                                      {0.0f, 0.12f},
                                      {0.28f, -0.22f},
                                      {0.28f, -0.06f},
                                      {0.0f, 0.30f},
                                      {-0.28f, -0.06f}},
                                     0.02f);
    });
    const engine::MaterialPtr mat = engine::perEngine([] {
        return engine::Material::create(engine::Shader::Unlit, {1.0f, 0.86f, 0.15f, 1.0f}, "Route/Arrow");
    });
    SceneObject& o = s.create("RouteArrow");
    auto& r = o.addComponent<engine::MeshRenderer>(mesh, mat);
    r.castShadows = false;
    return o;
}

}  // namespace

void buildOnFootProps(Scene& s, SceneObject& root, const MissionPlace& m, int index) {
    const glm::vec3 f = engine::math::forwardOf(yawRotation(m.spawnYaw));
    const glm::vec3 side{f.z, 0.0f, -f.x};
    for (int i : kClosedRoadMissions)
        if (i == index)
            hazard(s, root, "ClosedRoad", m.spawn - f * 24.0f, m.spawnYaw, {7.0f, 1.1f, 0.4f},
                   {0.9f, 0.12f, 0.1f, 1.0f});
    for (int i : kPitMissions)
        if (i == index)
            hazard(s, root, "ConstructionPit", m.spawn - f * 24.0f, m.spawnYaw, {4.0f, 0.3f, 3.0f},
                   {0.25f, 0.2f, 0.16f, 1.0f});

    // Street furniture on the two walks: a cone on the way to the customer's door, a bin by the
    // shop and a cone at the bike's stop there.
    const glm::vec3 toDoor = m.door - m.secondDestination;
    cone(s, root, "Cone", m.secondDestination + toDoor * 0.55f);
    const glm::vec3 toGiver = m.giver - m.pickup;
    const glm::vec3 across =
        glm::length(toGiver) > 0.01f ? glm::normalize(glm::vec3(-toGiver.z, 0, toGiver.x)) : side;
    bin(s, root, "Bin", m.pickup + toGiver * 0.5f + across * 1.6f);
    cone(s, root, "Cone", m.pickup + f * 3.5f + side * 1.2f);

    // A parcel turning over the pickup point, seen from far down the street.
    if (engine::Transform* pickup = root.transform().findDeep("PickupPoint")) {
        const engine::MeshPtr mesh = engine::perEngine([] { return prim::box({0.5f, 0.38f, 0.44f}); });
        const engine::MaterialPtr mat = engine::perEngine([] {
            return engine::Material::create(engine::Shader::Lit, {0.85f, 0.62f, 0.34f, 1.0f},
                                            "Mission/BeaconParcel");
        });
        SceneObject& beacon = solid(s, "ParcelBeacon", &pickup->object(), mesh, mat, {0.0f, 3.0f, 0.0f});
        beacon.addComponent<moveObstacle>().speed = 90.0f;
    }

    // The arrows of the two walks: to the giver once the player is off the bike at the shop, to
    // the door once the parcel is out of the bag.
    if (engine::Transform* t = root.transform().findDeep(names::kParcelInteract)) arrowRow(s, t->object());
    if (engine::Transform* t = root.transform().findDeep("FinalDestination")) arrowRow(s, t->object());
    // Taking the parcel from the giver switches this on; the parcel is in the hands 2 s later.
    SceneObject& handOver = s.create("ParcelHandOver", &root);
    handOver.addComponent<ActivateIK_>();
    handOver.setActive(false);
}

void fitCarryingPose(Scene& s, SceneObject& rider) {
    const engine::MeshPtr mesh = engine::perEngine([] { return prim::box({0.34f, 0.26f, 0.3f}); });
    const engine::MaterialPtr mat = engine::perEngine([] {
        return engine::Material::create(engine::Shader::Lit, {0.72f, 0.52f, 0.30f, 1.0f}, "Mission/Parcel");
    });
    auto holder = [&](const char* name, const char* parcelName) -> SceneObject& {
        SceneObject& h = s.create(name, &rider);
        h.transform().setLocalPosition(kCarryAt);
        SceneObject& p = solid(s, parcelName, &h, mesh, mat, {});
        p.setActive(false);
        return p;
    };
    holder(names::kHandParcle, "CarriedParcel").setTag(tags::kParcel);
    holder(names::kHandParcel, "ParcelInHand");
    SceneObject& right = s.create("RightGrip", &rider);
    right.transform().setLocalPosition(kCarryAt + glm::vec3(kGripHalfWidth, 0.0f, 0.0f));
    SceneObject& left = s.create("LeftGrip", &rider);
    left.transform().setLocalPosition(kCarryAt - glm::vec3(kGripHalfWidth, 0.0f, 0.0f));
    engine::Transform* model = rider.transform().findDeep("RiderModel");
    auto& ik = (model ? model->object() : rider).addComponent<IKControl>();
    ik.rightHandObj = &right;
    ik.leftHandObj = &left;
}

void wireWalkArrows(Scene& s, SceneObject* player, const engine::NavMesh* mesh, const engine::Object* owner) {
    s.engine().addTemplate(kRouteArrowTemplate, routeArrow);
    for (NavMeshArrowPath* a : s.findObjectsOfType<NavMeshArrowPath>(true)) {
        a->player = player;
        if (mesh && owner) a->setNavMesh(mesh, *owner);
    }
}

}  // namespace courier::content

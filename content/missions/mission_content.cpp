/*
 * Puts the courier missions into the city and connects them to the level manager, the bikes and
 * the HUD. buildMissions makes one inactive object tree per mission; addMissionRecords and
 * buildMissionSystem later find these trees by name, so the trees have to be built first, from a
 * table in the same order. buildMissionSystem then creates the order screens, describes each tree
 * to MissionSystem, fits parcel boxes to the bikes and binds the parcel buttons. The handlers look
 * up the current mission when pressed, because all missions share one set of buttons. The route
 * shown on the road is set up last.
 */
#include "content/missions/mission_content.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "content/bikes/courier_bike.h"
#include "content/city/city_builder.h"
#include "content/city/city_lanes.h"
#include "content/city/city_navigation.h"
#include "content/missions/mission_file.h"
#include "content/missions/mission_places.h"
#include "content/missions/mission_table.h"
#include "content/missions/on_foot_props.h"
#include "content/models/rider.h"
#include "content/ui/menu_style.h"
#include "content/ui/screen_common.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/instance_of.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/widgets/navigation_marker.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/boarding/game_utlites.h"
#include "game/contracts/scene_names.h"
#include "game/controls/display_settings.h"
#include "game/level/zv_game_manger.h"
#include "game/missions/activate_ik.h"
#include "game/missions/bike_bag.h"
#include "game/missions/cutscene_camera_path.h"
#include "game/missions/glow_controller.h"
#include "game/missions/ik_control.h"
#include "game/missions/interaction_prompt.h"
#include "game/missions/mission_system.h"
#include "game/navigation/bike_navigation_system.h"
#include "game/navigation/nav_mesh_path_visualizer.h"
#include "game/navigation/route_display_choice.h"
#include "game/navigation/route_target.h"
#include "game/progress/jn_hidden_data.h"
#include "game/progress/zv_main_menu_setting_2.h"

namespace courier::content {

namespace {

using engine::Scene;
using engine::SceneObject;
using engine::UiPlace;
namespace prim = engine::primitives;

const glm::vec4 kParcelColour{0.72f, 0.52f, 0.30f, 1.0f};

SceneObject& shape(Scene& s, const std::string& name, SceneObject* parent, engine::MeshPtr mesh,
                   engine::MaterialPtr mat, glm::vec3 local) {
    // `local` is measured from the parent, unlike point(), which takes a position in the world.
    // Shadows are off for the rings and glows made this way; parcel() turns them on again for its
    // solid box.
    SceneObject& o = s.create(name, parent);
    o.transform().setLocalPosition(local);
    auto& r = o.addComponent<engine::MeshRenderer>(std::move(mesh), std::move(mat));
    r.castShadows = false;
    return o;
}

SceneObject& parcel(Scene& s, const std::string& name, SceneObject* parent, glm::vec3 local) {
    const engine::MeshPtr mesh = engine::perEngine([] { return prim::box({0.34f, 0.26f, 0.3f}); });
    const engine::MaterialPtr mat = engine::perEngine(
        [] { return engine::Material::create(engine::Shader::Lit, kParcelColour, "Mission/Parcel"); });
    SceneObject& o = shape(s, name, parent, mesh, mat, local);
    o.getComponent<engine::MeshRenderer>()->castShadows = true;
    return o;
}

// A soft ring on the ground, to see where to stop or stand.
void groundRing(Scene& s, SceneObject& parent, glm::vec4 colour, float radius) {
    glm::vec4 c = colour;
    c.a = 0.4f;
    auto mat = engine::Material::create(engine::Shader::Transparent, c, "Mission/Ring");
    // The disc is 0.02 thick and raised by 0.03, which keeps it off the road surface; at the same
    // height the two would flicker through each other.
    shape(s, "Ring", &parent, prim::cylinder(radius, 0.02f, 40), mat, {0.0f, 0.03f, 0.0f});
}

SceneObject& point(Scene& s, const std::string& name, SceneObject& parent, glm::vec3 at, float yaw = 0.0f) {
    // The object is parented first and then placed in world space, so the places in the mission
    // table are city positions whatever the parent's own position.
    SceneObject& o = s.create(name, &parent);
    o.transform().setPositionAndRotation(at, engine::math::angleAxis(yaw, engine::math::worldUp()));
    return o;
}

void markTarget(SceneObject& o, glm::vec4 colour, bool route) {
    // The marker gets no canvas here: buildMissionSystem hands one to every marker in the scene
    // once the HUD is known.
    auto& marker = o.addComponent<engine::NavigationMarker>();
    marker.color = colour;
    // Pinned or not, it stays below the banners' band at the top of the screen.
    marker.topMargin = kHudRowTop + 28.0f;
    if (route) o.addComponent<RouteTarget>();
}

SceneObject& person(Scene& s, const std::string& name, SceneObject& parent, glm::vec3 at, float yaw,
                    const RiderLook& look) {
    SceneObject& o = point(s, name, parent, at, yaw);
    buildRiderFigure(s, &o, look);
    return o;
}

const RiderLook& giverLook() {
    static const RiderLook look{"Shopkeeper",          {0.20f, 0.42f, 0.30f}, {0.25f, 0.24f, 0.28f},
                                {0.86f, 0.68f, 0.54f}, {0.18f, 0.12f, 0.08f}, {0.15f, 0.12f, 0.10f}};
    return look;
}

const RiderLook& customerLook(int i) {
    static const std::array<RiderLook, 3> looks{{
        {"Customer",
         {0.62f, 0.22f, 0.30f},
         {0.20f, 0.24f, 0.40f},
         {0.95f, 0.80f, 0.68f},
         {0.40f, 0.26f, 0.12f},
         {0.12f, 0.12f, 0.12f}},
        {"Customer",
         {0.85f, 0.80f, 0.35f},
         {0.30f, 0.30f, 0.32f},
         {0.60f, 0.42f, 0.30f},
         {0.08f, 0.07f, 0.07f},
         {0.40f, 0.20f, 0.10f}},
        {"Customer",
         {0.30f, 0.50f, 0.80f},
         {0.55f, 0.50f, 0.42f},
         {0.78f, 0.58f, 0.44f},
         {0.55f, 0.52f, 0.50f},
         {0.20f, 0.20f, 0.22f}},
    }};
    // The looks repeat after three missions: index 4 gives 4 % 3 = 1, the second look. Any number
    // of missions is therefore covered.
    return looks[size_t(i) % looks.size()];
}

// A cutscene root with its camera flying along `path` and looking at `target`.
SceneObject& cutscene(Scene& s, const std::string& name, SceneObject& parent, std::vector<glm::vec3> path,
                      SceneObject& target, float duration) {
    // The root starts switched off, and the camera with it, so the flight does not compete for the
    // picture until the cutscene is shown. Its priority of 100 then sets it above cameras with a
    // lower one.
    SceneObject& root = s.create(name, &parent);
    SceneObject& cam = s.create("CutsceneCamera", &root);
    cam.setTag(tags::kMainCamera);
    auto& flight = cam.addComponent<CutsceneCameraPath>();
    flight.points = std::move(path);
    flight.lookAt = &target;
    flight.duration = duration;
    cam.addComponent<engine::VirtualCamera>().priority = 100;
    cam.addComponent<engine::Camera>().farClip = 900.0f;
    root.setActive(false);
    return root;
}

glm::vec3 forwardOf(float yaw) {
    return engine::math::forwardOf(engine::math::angleAxis(yaw, engine::math::worldUp()));
}

void buildMission(Scene& s, SceneObject& root, const MissionPlace& m, int i) {
    // The palette's colours are copied at build time, so a palette chosen later does not recolour
    // rings and markers already made.
    const GamePalette& colours = currentPalette(s.engine());
    const glm::vec4 kPickupColour = colours.pickup, kDeliveryColour = colours.delivery,
                    kDoorColour = colours.door;
    // The bike is put with its origin here: its body rides at its rest height over the road.
    SceneObject& spawn = point(s, "SpawnPoint", root,
                               m.spawn + glm::vec3(0.0f, courierBikeTuning().restHeight, 0.0f), m.spawnYaw);

    // The pickup, the giver and the customer are active from the start. The prompts, the second
    // destination, the door, the customer's parcel and both cutscenes start switched off and come
    // in as the mission moves on. The names are a contract, since buildMissionSystem and the code
    // after it search for them.
    SceneObject& pickup = point(s, "PickupPoint", root, m.pickup);
    groundRing(s, pickup, kPickupColour, 2.2f);
    markTarget(pickup, kPickupColour, true);
    SceneObject& giver = person(s, "ParcelGiver", root, m.giver, m.giverYaw, giverLook());
    parcel(s, "GiverParcel", &giver, {0.0f, 1.0f, 0.32f});
    SceneObject& interact = point(s, names::kParcelInteract, root, m.giver);
    auto& take = interact.addComponent<InteractionPrompt>();
    take.reach = 3.0f;
    take.releaseBeyond = 20.0f;
    interact.setActive(false);

    SceneObject& second = point(s, names::kSecondDestination, root, m.secondDestination);
    groundRing(s, second, kDeliveryColour, 2.2f);
    markTarget(second, kDeliveryColour, true);
    second.setActive(false);
    SceneObject& secondInteract = point(s, "SecondParcelInteract", root, m.secondDestination);
    secondInteract.addComponent<InteractionPrompt>().reach = 6.0f;
    secondInteract.setActive(false);

    SceneObject& customer = person(s, "Customer", root, m.customer, m.customerYaw, customerLook(i));
    // Held at the same offset from the figure as the giver's parcel. It stays hidden until the
    // finish cutscene begins, whose handler shows it as the delivered one.
    parcel(s, "CustomerParcel", &customer, {0.0f, 1.0f, 0.32f}).setActive(false);
    SceneObject& door = point(s, "FinalDestination", root, m.door);
    groundRing(s, door, kDoorColour, 1.2f);
    markTarget(door, kDoorColour, false);
    door.setActive(false);

    // The start cutscene swings round the bike at its start; the finish one looks at the door.
    const glm::vec3 f = forwardOf(m.spawnYaw), r{f.z, 0.0f, -f.x}, up{0.0f, 1.0f, 0.0f};
    // `f` points ahead of the bike and `r` a quarter turn away, to its side. For a bike at the
    // origin facing +z they are (0, 0, 1) and (1, 0, 0), and the path runs from (0, 7, -14) behind
    // it over (9, 3.5, 0) beside it to (-3, 2, 7) in front, sinking all the way. The camera looks
    // at the spawn point throughout.
    cutscene(s, "StartCutscene", root,
             {m.spawn - f * 14.0f + up * 7.0f, m.spawn + r * 9.0f + up * 3.5f,
              m.spawn + f * 7.0f - r * 3.0f + up * 2.0f},
             spawn, 5.0f);
    const glm::vec3 out = forwardOf(m.customerYaw), side{out.z, 0.0f, -out.x};
    // The path is laid out from the door along the customer's facing, but the camera keeps looking
    // at the customer. The flight lasts 4 seconds, the same as `finishCutsceneAutoTime` in
    // buildMissionSystem, so the two should be changed together.
    cutscene(s, "FinishCutscene", root,
             {m.door + out * 8.0f + side * 5.0f + up * 3.5f, m.door + out * 5.0f - side * 2.0f + up * 2.0f},
             customer, 4.0f);
}

// ---- the parcel box on the bikes -------------------------------------------------------------

std::shared_ptr<const engine::AnimatorController> bagController() {
    // One controller is built on the first call and shared by all bags; each bag has its own
    // Animator. Closed has no clip, so nothing moves the lid until the trigger arrives.
    static const auto controller = [] {
        auto open = std::make_shared<engine::AnimationClip>("OpenBox", 1.0f);
        // The first key is the shut lid, 0.22 above the box's origin. The keys address a part by
        // its name, so the box needs one called "Lid".
        open->addEulerKey("Lid", 0.0f, {0.0f, 0.0f, 0.0f}).addPositionKey("Lid", 0.0f, {0.0f, 0.22f, 0.0f});
        open->addEulerKey("Lid", 1.0f, {-105.0f, 0.0f, 0.0f})
            .addPositionKey("Lid", 1.0f, {0.0f, 0.45f, -0.24f});
        auto held = std::make_shared<engine::AnimationClip>("Open", 1.0f);
        // A single key equal to the last one of OpenBox holds the lid at -105 degrees, so going
        // from the moving clip to this one shows no jump.
        held->addEulerKey("Lid", 0.0f, {-105.0f, 0.0f, 0.0f})
            .addPositionKey("Lid", 0.0f, {0.0f, 0.45f, -0.24f});
        auto c = std::make_shared<engine::AnimatorController>();
        c->addTrigger("OpenBox");
        c->addState("Closed");
        c->addState("OpenBox", open);
        c->addState("Open", held);
        c->addTransition("Closed", "OpenBox").onTrigger("OpenBox");
        // A box that is open already can be triggered again, and the opening then plays from the
        // shut position once more. The handlers ask for an opening twice in a mission: when the
        // parcel is stowed and when it is taken out.
        c->addTransition("Open", "OpenBox").onTrigger("OpenBox");
        c->addTransition("OpenBox", "Open").afterExitTime(1.0f);
        return c;
    }();
    return controller;
}

// The animated bag, its glow marker and, on a parked bike, the place to put a parcel in.
BikeBag* fitBag(Scene& s, SceneObject& bike, bool parked) {
    engine::Transform* box = bike.transform().findDeep("ParcelBox");
    if (!box) {
        engine::log::warn("buildMissionSystem: bike '{}' has no ParcelBox", bike.name());
        return nullptr;
    }
    SceneObject& bag = box->object();
    bag.addComponent<engine::Animator>().setController(bagController());
    SceneObject& holder = s.create("BagGlow", &bag);
    // Added to the parcel's colour this gives about (1.02, 0.82, 0.40), a lighter shade of it. The
    // alpha is then replaced by 0.45, so the sum's alpha does not matter.
    glm::vec4 glowColour = kParcelColour + glm::vec4(0.3f, 0.3f, 0.1f, 0.0f);
    glowColour.a = 0.45f;
    shape(s, "Glow", &holder, prim::box({0.62f, 0.54f, 0.6f}),
          engine::Material::create(engine::Shader::Transparent, glowColour, "Mission/BagGlow"), {})
        .setActive(false);
    auto& b = bag.addComponent<BikeBag>();
    b.animatedBag = &bag;
    b.glowHolder = &holder;
    if (engine::Transform* lid = box->findDeep("Lid")) b.closedLid = &lid->object();
    if (parked) {
        // The stowing spot must be a direct child of the bike: the handler for taking a parcel
        // goes from the prompt to its parent to find the bike's GameUtlites. Only parked bikes
        // have the spot, so `stowPrompt` is left unset on ridden ones.
        SceneObject& stow = s.create(names::kTriggerEnterBag, &bike);
        stow.transform().setLocalPosition({0.0f, 0.0f, -0.6f});
        stow.addComponent<InteractionPrompt>().reach = 2.6f;
        stow.setActive(false);
        b.stowPrompt = &stow;
    }
    return &b;
}

// A parcel control is offered only once the mission waits for it: pressed earlier it would not count.
std::function<bool()> stepIs(MissionSystem& mission, ParcelStep step) {
    // The step is asked for at each call, not stored. The reference is tested first, so a prompt
    // that outlives the mission system simply gets false.
    return [m = engine::Ref<MissionSystem>(&mission), step] { return m && m->parcelStep() == step; };
}

// ---- the interface ---------------------------------------------------------------------------

struct OrderUi {
    // All of these are set by buildOrderUi and belong to the scene; the struct is only a list of
    // pointers for buildMissionSystem to hand out.
    engine::Button* orderButton = nullptr;
    engine::Text* orderTimer = nullptr;
    engine::Button* noOrderButton = nullptr;
    SceneObject* noOrderPanel = nullptr;
    engine::Text* noOrderText = nullptr;
    SceneObject* panel = nullptr;
    engine::Text* title = nullptr;
    engine::Text* description = nullptr;
    engine::Text* countdown = nullptr;
    engine::Text* pay = nullptr;
    engine::Image* picture = nullptr;
    engine::Button* accept = nullptr;
    engine::Button* reject = nullptr;
    engine::Button* skip = nullptr;
    SceneObject* loading = nullptr;
    engine::Button* takeParcel = nullptr;
    engine::Button* stowParcel = nullptr;
    engine::Button* takeOut = nullptr;
    SceneObject* ringHint = nullptr;
    engine::Text* ringHintText = nullptr;
};

UiPlace centred(glm::vec2 size, glm::vec2 position = {0, 0}) {
    UiPlace p = UiPlace::at({0.5f, 0.5f}, size, position);
    p.pivot = {0.5f, 0.5f};
    return p;
}

OrderUi buildOrderUi(Scene& s, SceneObject& canvas) {
    OrderUi ui;
    ui.orderButton =
        &engine::createButton(s, canvas, "OrderButton", UiPlace::at({1.0f, 0.5f}, {340, 150}, {-60, 60}),
                              "NEW ORDER", palette::primary);
    ui.orderTimer = &engine::createText(s, ui.orderButton->object(), "OrderTimer",
                                        UiPlace::at({1.0f, 1.0f}, {90, 60}, {-8, -4}), "15", 40.0f,
                                        engine::TextAnchor::MiddleRight, {0.1f, 0.1f, 0.1f, 1.0f});
    // Beside the order button, clear of the riding controls below and the top row above.
    ui.noOrderButton =
        &engine::createButton(s, canvas, "NoOrderButton", UiPlace::at({1.0f, 0.5f}, {260, 90}, {-420, 60}),
                              "No order?", palette::quietButton);

    auto& noOrder = engine::createImage(s, canvas, "NoOrderPanel", centred({820, 320}), palette::panel);
    ui.noOrderPanel = &noOrder.object();
    ui.noOrderText =
        &engine::createText(s, noOrder.object(), "NoOrderText", centred({760, 120}, {0, 60}), "", 44.0f);
    auto& close = engine::createButton(s, noOrder.object(), "NoOrderCloseButton",
                                       centred({260, 100}, {0, -90}), "OK", palette::quietButton);
    engine::Ref<SceneObject> panelRef = &noOrder.object();
    bindClick(close, [panelRef] {
        if (panelRef) panelRef->setActive(false);
    });

    // Opaque: the controls it covers while the offer is read must not show through its words.
    auto& card = engine::createImage(s, canvas, "MissionPanel", centred({1100, 660}),
                                     glm::vec4(glm::vec3(palette::panel), 1.0f));
    ui.panel = &card.object();
    ui.picture = &engine::createImage(s, card.object(), "MissionImage",
                                      UiPlace::at({0.0f, 1.0f}, {260, 260}, {40, -40}));
    ui.title = &engine::createText(s, card.object(), "MissionTitle",
                                   UiPlace::at({0.0f, 1.0f}, {720, 100}, {330, -40}), "", 64.0f,
                                   engine::TextAnchor::MiddleLeft, palette::primary);
    ui.description = &engine::createText(s, card.object(), "MissionDescription",
                                         UiPlace::at({0.0f, 1.0f}, {720, 160}, {330, -150}), "", 40.0f,
                                         engine::TextAnchor::UpperLeft);
    // Under the picture and the description, over the buttons: what it pays and how far it is.
    ui.pay =
        &engine::createText(s, card.object(), "MissionPay", UiPlace::at({0.0f, 1.0f}, {1020, 70}, {40, -330}),
                            "", 40.0f, engine::TextAnchor::MiddleLeft, palette::cash);
    ui.countdown = &engine::createText(s, card.object(), "MissionCountdown",
                                       UiPlace::at({1.0f, 1.0f}, {140, 100}, {-30, -30}), "15", 64.0f,
                                       engine::TextAnchor::MiddleRight);
    ui.accept =
        &engine::createButton(s, card.object(), "AcceptButton",
                              UiPlace::at({0.5f, 0.0f}, {400, 130}, {-230, 50}), "ACCEPT", palette::success);
    ui.reject =
        &engine::createButton(s, card.object(), "RejectButton",
                              UiPlace::at({0.5f, 0.0f}, {400, 130}, {230, 50}), "REJECT", palette::failure);

    ui.skip =
        &engine::createButton(s, canvas, "SkipCutsceneButton",
                              UiPlace::at({0.5f, 1.0f}, {300, 100}, {0, -290}), "SKIP", palette::quietButton);
    // The three parcel buttons and the ring hint share one place. They may overlap because they
    // belong to different moments: taking and stowing are tied to different parcel steps in
    // buildMissionSystem, and the hint stands where the first button will be while the bike is too
    // far away.
    const glm::vec2 promptSize{460, 130}, promptAt{0, 220};
    ui.takeParcel =
        &engine::createButton(s, canvas, "TakeParcelButton", UiPlace::at({0.5f, 0.0f}, promptSize, promptAt),
                              "TAKE THE PARCEL", palette::primary);
    ui.stowParcel =
        &engine::createButton(s, canvas, "StowParcelButton", UiPlace::at({0.5f, 0.0f}, promptSize, promptAt),
                              "PUT IT IN THE BOX", palette::primary);
    ui.takeOut = &engine::createButton(s, canvas, "TakeOutParcelButton",
                                       UiPlace::at({0.5f, 0.0f}, promptSize, promptAt), "TAKE THE PARCEL OUT",
                                       palette::primary);
    for (engine::Button* b : {ui.takeParcel, ui.stowParcel, ui.takeOut}) b->object().setActive(false);
    // Where TAKE THE PARCEL will be, until the bike is in the ring.
    auto& ringHint = engine::createImage(s, canvas, "PickupRingHint",
                                         UiPlace::at({0.5f, 0.0f}, promptSize, promptAt), palette::panel);
    ui.ringHint = &ringHint.object();
    ui.ringHintText =
        &engine::createText(s, ringHint.object(), "PickupRingHintText", UiPlace::fill(), "", 32.0f);
    ringHint.object().setActive(false);

    // Drawn over everything else on the HUD, so it also keeps the controls from being pressed.
    auto& loading =
        engine::createImage(s, canvas, "FakeLoadingPanel", UiPlace::fill(), {0.04f, 0.05f, 0.08f, 1.0f});
    engine::createText(s, loading.object(), "LoadingText", centred({900, 140}), "Loading...", 72.0f);
    loading.object().setActive(false);
    ui.loading = &loading.object();
    return ui;
}

// What the interaction controls change besides the mission controller: the parcels and the
// markers of the mission being played.
struct MissionProps {
    // References rather than plain pointers, as the click handlers keep them and test them at each
    // press. Both are empty for a mission whose root was not found.
    engine::Ref<SceneObject> giverParcel, customerParcel;
};

SceneObject* activeRider(BikeEnterExitSystem& boarding) {
    if (engine::Transform* t = boarding.GetPlayerTransform()) return &t->object();
    return nullptr;
}

}  // namespace

void buildMissions(Scene& s) {
    buildMissions(s, missionsOf(s.engine()).places);
}

void buildMissions(Scene& s, std::span<const MissionPlace> places) {
    SceneObject& all = s.create("Missions");
    for (size_t i = 0; i < places.size(); ++i) {
        // Numbering starts at 1, so places[0] becomes "Mission1". addMissionRecords and
        // buildMissionSystem build the same names from their table index; a place left out in the
        // middle of the list would pair every later mission with the wrong entry.
        SceneObject& root = s.create("Mission" + std::to_string(i + 1), &all);
        buildMission(s, root, places[i], int(i));
        buildOnFootProps(s, root, places[i], int(i));
        // The level manager switches on the accepted mission.
        root.setActive(false);
    }
}

void addMissionRecords(Scene& s, ZV_GameManger& m, std::span<const MissionEntry> table) {
    // The records are appended while the count is set, so a second call for the same manager would
    // leave twice the records under the old count.
    m.MissionCanPlay = int(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const MissionEntry& e = table[i];
        Mission_Data d;
        // The roots are switched off when built, so the search takes in inactive objects. If a
        // root is absent the record keeps a null object and nothing is reported here;
        // buildMissionSystem logs it.
        d.MissionObject = s.findAnywhere("Mission" + std::to_string(i + 1), true);
        d.isTimeBased = e.timed;
        d.Minutes = e.minutes;
        d.Seconds = e.seconds;
        d.isRewardBase = e.rewarded;
        d.coinReward = e.coinReward;
        d.TimerReward = e.timerReward;
        m.Missions.push_back(d);
    }
}

MissionSystem& buildMissionSystem(Scene& s, ZV_GameManger& manager) {
    return buildMissionSystem(s, manager, missionsOf(s.engine()).entries);
}

MissionSystem& buildMissionSystem(Scene& s, ZV_GameManger& manager, std::span<const MissionEntry> table) {
    // buildPlayHud names its canvas "HUD". A scene without one gets a canvas made here, so the
    // order screens have somewhere to go. The canvas is needed again below for the markers.
    SceneObject* canvasObject = s.findAnywhere("HUD", true);
    if (!canvasObject) canvasObject = &engine::createCanvas(s, "MissionHUD", 20).object();
    engine::Canvas* canvas = canvasObject->getComponent<engine::Canvas>();
    const OrderUi ui = buildOrderUi(s, *canvasObject);

    // May be null. The mission system is still built then, without parcel boxes or riders, and the
    // handlers test their own reference.
    auto* boarding = s.findObjectOfType<BikeEnterExitSystem>(true);
    SceneObject& o = s.create("MissionSystem");
    auto& mission = o.addComponent<MissionSystem>();
    // On the same object as MissionSystem, because the button handler finds it with
    // `missionRef->getComponent`.
    o.addComponent<GlowController>();
    mission.bikeSystem = boarding;
    mission.gameManager = &manager;
    mission.missionPanel = ui.panel;
    mission.acceptButton = ui.accept;
    mission.rejectButton = ui.reject;
    mission.skipCutsceneButton = ui.skip;
    mission.missionTitleText = ui.title;
    mission.missionDescriptionText = ui.description;
    mission.missionCountdownText = ui.countdown;
    mission.missionImageUI = ui.picture;
    mission.missionPayText = ui.pay;
    mission.missionButton = ui.orderButton;
    mission.missionButtonTimerText = ui.orderTimer;
    mission.noOrderButton = ui.noOrderButton;
    mission.noOrderPanel = ui.noOrderPanel;
    mission.noOrderText = ui.noOrderText;
    mission.fakeLoadingPanel = ui.loading;

    // Runs in step with `missionFlowData`: entry i of both belongs to mission i, which is how
    // `CurrentMission` selects from this list.
    std::vector<MissionProps> props;
    for (size_t i = 0; i < table.size(); ++i) {
        SceneObject* root = s.findAnywhere("Mission" + std::to_string(i + 1), true);
        if (!root) {
            engine::log::warn("buildMissionSystem: no mission root Mission{}", i + 1);
            // Empty entries keep the numbering: with Mission2 absent, Mission3 is still found at
            // index 2.
            mission.missionFlowData.emplace_back();
            props.emplace_back();
            continue;
        }
        auto child = [&](const char* name) -> SceneObject* {
            engine::Transform* t = root->transform().findDeep(name);
            return t ? &t->object() : nullptr;
        };
        const MissionEntry& e = table[i];
        MissionFlowData d;
        d.missionTitle = std::string(e.name);
        d.missionDescription = std::string(e.message);
        d.missionImage = menu::parcelPortrait(e.timed);
        d.startCutscene = child("StartCutscene");
        d.finishCutscene = child("FinishCutscene");
        d.finishCutsceneAutoTime = 4.0f;
        d.spawnPoint = child("SpawnPoint");
        d.pickupPoint = child("PickupPoint");
        d.secondDestinationPoint = child(names::kSecondDestination);
        d.finalDestinationPoint = child("FinalDestination");
        d.parcelInteract = child(names::kParcelInteract);
        d.secondParcelInteract = child("SecondParcelInteract");
        // buildMission puts an InteractionPrompt on the object of this name, so its presence is
        // not tested. The button, hint panel and hint text are shared by all missions; that works
        // because only the accepted mission's tree is switched on.
        if (SceneObject* p = child(names::kParcelInteract)) {
            auto* take = p->getComponent<InteractionPrompt>();
            take->control = &ui.takeParcel->object();
            take->stepBegun = stepIs(mission, ParcelStep::TakeParcel);
            take->waitingHint = ui.ringHint;
            take->waitingText = ui.ringHintText;
            take->waitingLine = [m = engine::Ref<MissionSystem>(&mission)]() -> std::string {
                // A negative distance means there is nothing to measure, and the hint is then
                // empty.
                const float away = m ? m->bikeDistanceToPickup() : -1.0f;
                if (away < 0.0f) return {};
                // The distance left is counted to the edge of the reach, not to the centre, so a
                // bike 7.5 m beyond the reach reads "7.5 m to go". Within the reach the difference
                // would be zero or less; the floor keeps the line at 0.1.
                const float toGo = std::max(0.1f, away - MissionFlow::kPickupReach);
                return fmt::format("Bring your bike into the ring: {:.1f} m to go", toGo);
            };
        }
        if (SceneObject* p = child("SecondParcelInteract"))
            p->getComponent<InteractionPrompt>()->control = &ui.takeOut->object();
        mission.missionFlowData.push_back(std::move(d));
        props.push_back({child("GiverParcel"), child("CustomerParcel")});
    }
    // The finish cutscene shows the parcel changing hands.
    engine::Ref<MissionSystem> missionRef = &mission;
    // Subscribed in a pass of its own, after the list has reached its final size. An entry without
    // a mission root has an empty parcel reference, which the handler tests.
    for (size_t i = 0; i < mission.missionFlowData.size(); ++i) {
        engine::Ref<SceneObject> customerParcel = props[i].customerParcel;
        mission.missionFlowData[i].OnFinishCutsceneBegin.subscribe(
            [missionRef, customerParcel, b = engine::Ref<BikeEnterExitSystem>(boarding)] {
                if (missionRef) missionRef->DisableAllHandParcelFirstChild();
                SceneObject* rider = b ? activeRider(*b) : nullptr;
                if (IKControl* ik = rider ? rider->getComponentInChildren<IKControl>() : nullptr)
                    ik->IKActive(false);
                if (customerParcel) customerParcel->setActive(true);
            });
    }

    // Takes in the markers of missions that are still switched off. A marker added to the scene
    // after this loop would not get its canvas from here.
    for (engine::NavigationMarker* m : s.findObjectsOfType<engine::NavigationMarker>(true))
        m->canvas = canvas;

    // The parcel box on every bike, and the parcels a rider can hold.
    std::vector<engine::Ref<BikeBag>> bags;
    if (boarding) {
        for (const BikeData& pair : boarding->bikes) {
            // Each pair has a parked bike and a ridden one, and a parcel box goes on both. Only
            // the parked one gets a stowing prompt, and only its bag is listed for the handlers
            // below.
            if (SceneObject* dummy = pair.dummyBike.get())
                if (BikeBag* b = fitBag(s, *dummy, true)) {
                    auto* stow = b->stowPrompt->getComponent<InteractionPrompt>();
                    stow->control = &ui.stowParcel->object();
                    stow->stepBegun = stepIs(mission, ParcelStep::StowParcel);
                    bags.emplace_back(b);
                }
            if (SceneObject* real = pair.realBike.get()) {
                fitBag(s, *real, false);
                // Props react to the ridden bike as they do to the walker.
                real->setTag(tags::kPlayer);
            }
        }
        for (const auto& rider : boarding->onFootPlayers) {
            SceneObject* r = rider.get();
            if (!r) continue;
            fitCarryingPose(s, *r);
        }
    } else {
        engine::log::warn(
            "buildMissionSystem: no BikeEnterExitSystem in the scene; missions cannot be played");
    }

    // ---- the interaction controls ----
    engine::Ref<BikeEnterExitSystem> boardingRef = boarding;
    // These small functions are copied into the click handlers and run at the press, when the
    // current mission may differ from what it is now.
    auto current = [missionRef]() -> MissionFlowData* {
        return missionRef ? missionRef->GetCurrentMissionData() : nullptr;
    };
    // The list is copied into the function, and the handler keeps a copy of the function, so the
    // pointer returned stays valid as long as the handler does. An index outside the list gives
    // null.
    auto currentProps = [props]() -> const MissionProps* {
        const int i = JN_HiddenData::instance.CurrentMission;
        return i >= 0 && size_t(i) < props.size() ? &props[size_t(i)] : nullptr;
    };
    // The mission's root is reached as the parent of the pickup point, which buildMission puts
    // directly under it; moving that point deeper would break the search. Any missing link gives
    // null, which the callers test.
    auto handOver = [missionRef]() -> ActivateIK_* {
        MissionFlowData* d = missionRef ? missionRef->GetCurrentMissionData() : nullptr;
        engine::Transform* root = d && d->pickupPoint ? d->pickupPoint->transform().parent() : nullptr;
        engine::Transform* t = root ? root->findDeep("ParcelHandOver") : nullptr;
        return t ? t->object().getComponent<ActivateIK_>() : nullptr;
    };
    auto carryPose = [boardingRef](bool on) {
        SceneObject* rider = boardingRef ? activeRider(*boardingRef) : nullptr;
        if (IKControl* ik = rider ? rider->getComponentInChildren<IKControl>() : nullptr) ik->IKActive(on);
    };
    bindClick(*ui.takeParcel, [missionRef, boardingRef, bags, current, currentProps, handOver] {
        if (!missionRef) return;
        missionRef->UI_PickParcelFromNPC();
        SceneObject* rider = boardingRef ? activeRider(*boardingRef) : nullptr;
        engine::Transform* carried = rider ? rider->transform().findDeep("CarriedParcel") : nullptr;
        if (carried) carried->setLocalPosition({});
        // The giver hands the parcel over: it travels to the rider's arms, where the carrying
        // pose takes it two seconds after the press.
        if (const MissionProps* p = currentProps(); p && p->giverParcel) {
            engine::Ref<SceneObject> given = p->giverParcel;
            engine::Ref<SceneObject> arms = carried ? &carried->object() : nullptr;
            // The starting point is fixed at the press. The flight lasts 1.9 seconds, so it is
            // over just before the pose takes the parcel at two seconds, and the flying one is
            // hidden in time.
            const glm::vec3 from = given->transform().position();
            // The rider may walk on during the hand-over: the parcel flies to where the arms are
            // now, not to where they were at the press.
            engine::TweenSystem::of(given->engine())
                .value(*given, 0.0f, 1.0f, 1.9f,
                       [given, arms, from](float t) {
                           SceneObject* g = given.get();
                           if (!g) return;
                           // With no arms to fly to, the target is the starting point: the parcel
                           // stays where it is and is hidden when the time is up.
                           const glm::vec3 to = arms ? arms->transform().position() : from;
                           g->transform().setPosition(glm::mix(from, to, t));
                       })
                .setEase(engine::Ease::InOutQuad)
                .onComplete([given] {
                    if (SceneObject* g = given.get()) g->setActive(false);
                });
        }
        if (ActivateIK_* h = handOver()) {
            // Switched off and on again, so that an object already active is enabled anew. Without
            // a hand-over object the carried parcel is shown at once instead.
            h->object().setActive(false);
            h->object().setActive(true);
        } else if (carried) {
            carried->object().setActive(true);
        }
        if (MissionFlowData* d = current()) {
            if (d->parcelInteract) d->parcelInteract->setActive(false);
            // Switching off the pickup point also removes its ring, marker and route target, which
            // hang on it.
            if (d->pickupPoint) d->pickupPoint->setActive(false);
        }
        if (auto* glow = missionRef->getComponent<GlowController>()) glow->GlowEnableBag();
        for (const auto& b : bags) {
            // Bags that are gone or are not the current one are passed over. A bike with
            // GameUtlites is told through BagParcel; on a bike without it the stowing prompt is
            // switched on directly.
            SceneObject* stow = b && b->current() ? b->stowPrompt.get() : nullptr;
            if (!stow) continue;
            engine::Transform* bike = stow->transform().parent();
            if (auto* u = bike ? bike->object().getComponent<GameUtlites>() : nullptr)
                u->BagParcel(true);
            else
                stow->setActive(true);
        }
    });
    bindClick(*ui.stowParcel, [missionRef, handOver, carryPose] {
        if (!missionRef) return;
        // A parcel stowed before the hand-over finished is not shown in the hands afterwards.
        if (ActivateIK_* h = handOver()) h->cancelCalls("ss");
        missionRef->UI_PutParcelOnBox();
        missionRef->OpenBagAndEnableBikeEnter();
        carryPose(false);
    });
    bindClick(*ui.takeOut, [missionRef, current, carryPose] {
        if (!missionRef) return;
        // The counterpart of stowing: the box is opened, the carrying pose returns and
        // MissionSystem is told. The prompt is then switched off, so the same parcel is not
        // offered again.
        missionRef->SecondOpenBagAndEnableBikeEnter();
        carryPose(true);
        missionRef->UI_PickParcelForCustomer();
        if (MissionFlowData* d = current(); d && d->secondParcelInteract)
            d->secondParcelInteract->setActive(false);
    });

    // ---- the route on the road ----
    SceneObject& routeObject = s.create("BikeNavigation");
    auto& line = routeObject.addComponent<engine::LineRenderer>();
    line.setSharedMaterial(engine::Material::create(engine::Shader::Transparent,
                                                    currentPalette(s.engine()).route, "Mission/Route"));
    line.castShadows = false;
    auto& route = routeObject.addComponent<BikeNavigationSystem>();
    // A lane wide, on the kerb-side lane the traffic keeps to, round the junctions' turns.
    route.roadWidth = 2.6f;
    // The path across the navigation mesh is turned into a ribbon on the traffic lane. cityPlan()
    // is asked at each call, so the function holds no reference of its own.
    route.shapeRibbon = [](const std::vector<glm::vec3>& points, bool reachesTarget) {
        return laneRibbon(cityPlan(), points, reachesTarget);
    };
    SceneObject* navObject = s.findAnywhere("CityNavMesh", true);
    auto* nav = navObject ? navObject->getComponent<CityNavigation>() : nullptr;
    // Both route displays get the address of the mesh inside this component, so the component has
    // to stay for as long as they do. Without it the missions are still built, only without a
    // route.
    if (nav)
        route.setNavMesh(&nav->mesh, *nav);
    else
        engine::log::warn("buildMissionSystem: no CityNavMesh; the route cannot be shown");
    // The lighter line the player may choose on the settings panel in place of the ribbon: the
    // same bike and target, drawn thin over every area.
    SceneObject& lightObject = s.create("LightRoute", &routeObject);
    auto& lightLine = lightObject.addComponent<engine::LineRenderer>();
    lightLine.setSharedMaterial(engine::Material::create(engine::Shader::Transparent,
                                                         {1.0f, 0.86f, 0.2f, 0.85f}, "Mission/LightRoute"));
    lightLine.castShadows = false;
    lightLine.startWidth = lightLine.endWidth = 0.5f;
    // Flat on the road like the ribbon: this object turns with its parent, whose forward is up.
    lightLine.alignment = engine::LineAlignment::TransformZ;
    lightLine.numCornerVertices = 2;
    auto& light = lightObject.addComponent<NavMeshPathVisualizer>();
    light.lineHeightOffset = 0.12f;
    if (nav) light.setNavMesh(&nav->mesh, *nav);
    lightObject.setActive(false);
    auto& choice = routeObject.addComponent<RouteDisplayChoice>();
    choice.ribbon = &route;
    choice.lightRoute = &light;
    // The setting is read once, here; a later change has to be passed on to `useLightRoute`.
    choice.useLightRoute = ZV_MainMenu_Setting_2::RouteDisplay() == ZV_MainMenu_Setting_2::kLineRoute;
    // The walks are shown to the rider the level manager will switch on (it falls back to the
    // first when the stored choice is not one of them).
    SceneObject* walker = nullptr;
    if (boarding && !boarding->onFootPlayers.empty()) {
        // With three riders the numbers 0 to 2 are used as they are, while -1 or 5 falls back to
        // rider 0.
        const int chosen = JN_HiddenData::instance.finalPlayer();
        const size_t i = chosen >= 0 && size_t(chosen) < boarding->onFootPlayers.size() ? size_t(chosen) : 0;
        walker = boarding->onFootPlayers[i].get();
    }
    wireWalkArrows(s, walker, nav ? &nav->mesh : nullptr, nav);
    return mission;
}

}  // namespace courier::content

/*
 * Builds the rider figures and the animation that drives them. buildRiderFigure creates the
 * skeleton, hangs each body part from a bone so that it follows the bone, and adds an Animator
 * running riderController. The clips address bones by name, so they fit any figure made from the
 * same skeleton. Clips, controller and looks are function statics, made on first use and shared by
 * all riders, while meshes and materials are shared per engine.
 */
#include "content/models/rider.h"

#include "content/models/humanoid.h"
#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/instance_of.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"

#include <map>
#include <tuple>

namespace courier::content {

using engine::AnimationClip;
using engine::HumanBone;

namespace {

// The key is the exact colour plus the gloss, so changing a returned material shows on each part
// with the same values. Without a current engine the cache is a local that dies with the call, and
// the returned pointer alone keeps the new material alive.
engine::MaterialPtr colourMaterial(glm::vec3 c, float gloss = 0.2f) {
    // Riders of one engine share a material per colour.
    struct Materials {
        std::map<std::tuple<float, float, float, float>, engine::MaterialPtr> byColour;
    };
    Materials scratch;
    engine::Engine* e = engine::Engine::current();
    auto& cache = (e ? e->shared<Materials>() : scratch).byColour;
    auto& m = cache[{c.r, c.g, c.b, gloss}];
    if (!m) {
        m = engine::Material::create(engine::Shader::Lit, glm::vec4(c, 1.0f));
        m->name = "Rider/Colour";
        m->setFloat("_Glossiness", gloss);
    }
    return m;
}

void part(engine::Scene& scene, engine::SceneObject* bone, const char* name, engine::MeshPtr mesh,
          glm::vec3 offset, glm::vec3 colour, glm::vec3 scale = glm::vec3(1.0f), float gloss = 0.2f) {
    engine::SceneObject& o = scene.create(name, bone);
    o.transform().setLocalPosition(offset);
    o.transform().setLocalScale(scale);
    auto& r = o.addComponent<engine::MeshRenderer>(std::move(mesh), colourMaterial(colour, gloss));
    r.castShadows = true;
}

// Uses the same function that names the bone objects in buildHumanoidBones, which is what lets a
// clip's keys find them.
std::string boneName(HumanBone b) {
    return std::string(engine::humanBoneName(b));
}

// Adds a looping X swing to a bone: value(t) at each of the given times.
void swing(AnimationClip& clip, HumanBone bone, std::initializer_list<std::pair<float, float>> keys,
           float y = 0.0f, float z = 0.0f) {
    for (auto [t, x] : keys) clip.addEulerKey(boneName(bone), t, {x, y, z});
}

// Makes a looping cycle of two steps from a few angles. The left leg starts in front and the right
// one behind, they trade places at half time, and each arm swings against the leg on its own side.
// In each track the key at L repeats the one at 0, or the loop would jump.
std::shared_ptr<AnimationClip> gait(const char* name, float length, float hip, float knee, float arm,
                                    float elbow, float lean, float bob) {
    auto c = std::make_shared<AnimationClip>(name, length, true);
    const float L = length;
    // Negative X swings a hanging limb forward.
    swing(*c, HumanBone::LeftUpperLeg, {{0, -hip}, {L * 0.5f, hip}, {L, -hip}});
    swing(*c, HumanBone::RightUpperLeg, {{0, hip}, {L * 0.5f, -hip}, {L, hip}});
    // A knee bends most while its leg travels forward: the left one at 0.75 L, between its rear
    // position at 0.5 L and its front position at L, the right one half a cycle away.
    swing(*c, HumanBone::LeftLowerLeg, {{0, 5}, {L * 0.25f, 8}, {L * 0.5f, 10}, {L * 0.75f, knee}, {L, 5}});
    swing(*c, HumanBone::RightLowerLeg, {{0, 10}, {L * 0.25f, knee}, {L * 0.5f, 5}, {L * 0.75f, 8}, {L, 10}});
    swing(*c, HumanBone::LeftFoot, {{0, -10}, {L * 0.5f, 15}, {L, -10}});
    swing(*c, HumanBone::RightFoot, {{0, 15}, {L * 0.5f, -10}, {L, 15}});
    swing(*c, HumanBone::LeftUpperArm, {{0, arm}, {L * 0.5f, -arm}, {L, arm}}, 0.0f, -6.0f);
    swing(*c, HumanBone::RightUpperArm, {{0, -arm}, {L * 0.5f, arm}, {L, -arm}}, 0.0f, 6.0f);
    swing(*c, HumanBone::LeftLowerArm, {{0, -elbow}, {L, -elbow}});
    swing(*c, HumanBone::RightLowerArm, {{0, -elbow}, {L, -elbow}});
    c->addEulerKey(boneName(HumanBone::Spine), 0, {lean, 6, 0});
    c->addEulerKey(boneName(HumanBone::Spine), L * 0.5f, {lean, -6, 0});
    c->addEulerKey(boneName(HumanBone::Spine), L, {lean, 6, 0});
    const float y = 0.95f;
    // Five keys, the odd ones lowered by bob: in the walk the hips are at 0.95 at 0, 0.5 and 1 s
    // and at 0.925 at 0.25 and 0.75 s, one dip per step. The base height repeats the Hips rest
    // height of humanoidSkeleton.
    for (int k = 0; k <= 4; ++k)
        c->addPositionKey(boneName(HumanBone::Hips), L * float(k) / 4.0f, {0, y - (k % 2 ? bob : 0.0f), 0});
    return c;
}

}  // namespace

const std::vector<RiderLook>& riderLooks() {
    // The colours are positional, in the order jacket, trousers, skin, helmet, shoes, and swapping
    // two still compiles. buildRiders numbers its riders by their place in this list, so
    // reordering it renumbers them.
    static const std::vector<RiderLook> looks = {
        {"Rider_Red",
         {0.80f, 0.16f, 0.12f},
         {0.16f, 0.18f, 0.24f},
         {0.86f, 0.66f, 0.52f},
         {0.95f, 0.95f, 0.95f},
         {0.1f, 0.1f, 0.1f}},
        {"Rider_Blue",
         {0.14f, 0.36f, 0.80f},
         {0.22f, 0.22f, 0.22f},
         {0.62f, 0.45f, 0.32f},
         {0.96f, 0.78f, 0.10f},
         {0.9f, 0.9f, 0.9f}},
        {"Rider_Green",
         {0.18f, 0.62f, 0.30f},
         {0.30f, 0.25f, 0.18f},
         {0.94f, 0.78f, 0.66f},
         {0.10f, 0.10f, 0.12f},
         {0.4f, 0.25f, 0.1f}},
        {"Rider_Yellow",
         {0.96f, 0.74f, 0.10f},
         {0.12f, 0.14f, 0.30f},
         {0.42f, 0.30f, 0.22f},
         {0.80f, 0.10f, 0.10f},
         {0.15f, 0.15f, 0.15f}},
        {"Rider_Purple",
         {0.50f, 0.24f, 0.66f},
         {0.10f, 0.10f, 0.10f},
         {0.80f, 0.60f, 0.46f},
         {0.20f, 0.70f, 0.75f},
         {0.95f, 0.95f, 0.95f}},
    };
    return looks;
}

engine::SceneObject& buildRiderFigure(engine::Scene& scene, engine::SceneObject* parent,
                                      const RiderLook& look) {
    using namespace engine::primitives;
    engine::SceneObject& root = scene.create("RiderModel", parent);
    auto bones = buildHumanoidBones(scene, root);
    auto b = [&](HumanBone h) { return bones[size_t(h)]; };
    // Cube and ball measure 1 across, so the scale passed to part is the finished size: the pelvis
    // is 0.34 wide, 0.18 high and 0.22 deep. The limb capsules are made at their real size and
    // stay unscaled, which keeps their ends round.
    const engine::MeshPtr cube = engine::perEngine([] { return box(glm::vec3(1.0f)); });
    const engine::MeshPtr ball = engine::perEngine([] { return sphere(0.5f, 14, 10); });
    const engine::MeshPtr upperArm = engine::perEngine([] { return capsule(0.055f, 0.32f, 10, 4); });
    const engine::MeshPtr lowerArm = engine::perEngine([] { return capsule(0.047f, 0.28f, 10, 4); });
    const engine::MeshPtr thigh = engine::perEngine([] { return capsule(0.078f, 0.46f, 10, 4); });
    const engine::MeshPtr shin = engine::perEngine([] { return capsule(0.062f, 0.44f, 10, 4); });
    const engine::MeshPtr neck = engine::perEngine([] { return cylinder(0.05f, 0.12f, 10); });

    part(scene, b(HumanBone::Hips), "Pelvis", cube, {0, -0.02f, 0}, look.trousers, {0.34f, 0.18f, 0.22f});
    part(scene, b(HumanBone::Spine), "Belly", cube, {0, 0.07f, 0}, look.jacket, {0.31f, 0.16f, 0.20f});
    part(scene, b(HumanBone::Chest), "Torso", cube, {0, 0.07f, 0}, look.jacket, {0.35f, 0.16f, 0.22f});
    part(scene, b(HumanBone::UpperChest), "Shoulders", cube, {0, 0.07f, 0}, look.jacket,
         {0.42f, 0.16f, 0.24f});
    // The back of the shoulders is at z -0.12; the stripe, 0.01 thick around -0.121, reaches
    // -0.126 and so stands 0.006 proud instead of sharing that surface.
    part(scene, b(HumanBone::UpperChest), "Stripe", cube, {0, 0.05f, -0.121f}, look.helmet,
         {0.30f, 0.04f, 0.01f});
    part(scene, b(HumanBone::Neck), "NeckPart", neck, {0, 0.04f, 0}, look.skin);
    part(scene, b(HumanBone::Head), "Face", ball, {0, 0.1f, 0.01f}, look.skin, {0.2f, 0.23f, 0.21f});
    part(scene, b(HumanBone::Head), "Helmet", ball, {0, 0.135f, -0.01f}, look.helmet, {0.25f, 0.23f, 0.27f},
         0.7f);
    part(scene, b(HumanBone::Head), "Visor", cube, {0, 0.12f, 0.115f}, {0.08f, 0.08f, 0.1f},
         {0.18f, 0.06f, 0.03f}, 0.9f);
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        auto pick = [&](HumanBone l, HumanBone r) { return b(left ? l : r); };
        part(scene, pick(HumanBone::LeftUpperArm, HumanBone::RightUpperArm), "UpperArmPart", upperArm,
             {0, -0.13f, 0}, look.jacket);
        part(scene, pick(HumanBone::LeftLowerArm, HumanBone::RightLowerArm), "LowerArmPart", lowerArm,
             {0, -0.12f, 0}, look.jacket);
        // Hands take the shoe colour, not the skin colour, so a change to a look's shoes shows
        // here too.
        part(scene, pick(HumanBone::LeftHand, HumanBone::RightHand), "HandPart", ball, {0, -0.05f, 0},
             look.shoes, {0.08f, 0.1f, 0.05f});
        part(scene, pick(HumanBone::LeftUpperLeg, HumanBone::RightUpperLeg), "ThighPart", thigh,
             {0, -0.2f, 0}, look.trousers);
        part(scene, pick(HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg), "ShinPart", shin, {0, -0.2f, 0},
             look.trousers);
        part(scene, pick(HumanBone::LeftFoot, HumanBone::RightFoot), "Shoe", cube, {0, -0.035f, 0.05f},
             look.shoes, {0.11f, 0.08f, 0.26f});
    }

    auto& animator = root.addComponent<engine::Animator>();
    animator.setHumanoid(engine::HumanoidBoneMap::standard());
    animator.setController(riderController());
    return root;
}

// One breath takes 3 s: at 1.5 s the chest tips by -2.5 and the hips sink by 0.005. The upper arms
// turn by the same 2.5 the other way, so they keep hanging although the chest carries them.
// Comparing t with 1.5f is exact, since the loop uses that very literal.
std::shared_ptr<const AnimationClip> riderIdleClip() {
    static const auto clip = [] {
        auto c = std::make_shared<AnimationClip>("Idle", 3.0f, true);
        for (float t : {0.0f, 1.5f, 3.0f}) {
            const float breath = t == 1.5f ? 2.5f : 0.0f;
            c->addEulerKey(boneName(HumanBone::Chest), t, {-breath, 0, 0});
            c->addEulerKey(boneName(HumanBone::LeftUpperArm), t, {breath, 0, -5.0f - breath});
            c->addEulerKey(boneName(HumanBone::RightUpperArm), t, {breath, 0, 5.0f + breath});
            c->addEulerKey(boneName(HumanBone::LeftLowerArm), t, {-10, 0, 0});
            c->addEulerKey(boneName(HumanBone::RightLowerArm), t, {-10, 0, 0});
            c->addPositionKey(boneName(HumanBone::Hips), t, {0, 0.95f - breath * 0.002f, 0});
        }
        return c;
    }();
    return clip;
}

std::shared_ptr<const AnimationClip> riderWalkClip() {
    // Two strides of about 0.9 m each take a second at 1.8 m/s.
    static const auto clip = gait("Walk", 1.0f, 24.0f, 45.0f, 20.0f, 15.0f, 3.0f, 0.025f);
    return clip;
}

std::shared_ptr<const AnimationClip> riderRunClip() {
    // At 5.5 m/s a cycle of 0.62 s covers about 3.4 m, or 1.7 m per step. Change the length along
    // with kRiderRunSpeed, or the feet no longer keep pace with the ground.
    static const auto clip = gait("Run", 0.62f, 42.0f, 95.0f, 38.0f, 80.0f, 12.0f, 0.05f);
    return clip;
}

// Two equal keys hold a still pose. Angles add up down the chain: the trunk's 18 + 10 forward and
// the neck's 22 back leave the head 6 forward, and -75 at the thigh with 85 at the knee leaves the
// shin 10 behind straight down. The hips have no key, so this clip sets no height.
std::shared_ptr<const AnimationClip> riderSeatedClip() {
    static const auto clip = [] {
        auto c = std::make_shared<AnimationClip>("Seated", 1.0f, true);
        for (float t : {0.0f, 1.0f}) {
            c->addEulerKey(boneName(HumanBone::Spine), t, {18, 0, 0});
            c->addEulerKey(boneName(HumanBone::Chest), t, {10, 0, 0});
            c->addEulerKey(boneName(HumanBone::Neck), t, {-22, 0, 0});
            c->addEulerKey(boneName(HumanBone::LeftUpperLeg), t, {-75, 0, -8});
            c->addEulerKey(boneName(HumanBone::RightUpperLeg), t, {-75, 0, 8});
            c->addEulerKey(boneName(HumanBone::LeftLowerLeg), t, {85, 0, 0});
            c->addEulerKey(boneName(HumanBone::RightLowerLeg), t, {85, 0, 0});
            c->addEulerKey(boneName(HumanBone::LeftUpperArm), t, {-62, 0, -10});
            c->addEulerKey(boneName(HumanBone::RightUpperArm), t, {-62, 0, 10});
            c->addEulerKey(boneName(HumanBone::LeftLowerArm), t, {-25, 0, 0});
            c->addEulerKey(boneName(HumanBone::RightLowerArm), t, {-25, 0, 0});
        }
        return c;
    }();
    return clip;
}

std::shared_ptr<const engine::AnimatorController> riderController() {
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->addFloat("Speed").addBool("Seated");
        c->addState("Idle", riderIdleClip());
        c->addState("Walk", riderWalkClip());
        c->addState("Run", riderRunClip());
        c->addState("Seated", riderSeatedClip());
        // The run threshold is midway between the two speeds: (1.8 + 5.5) / 2 = 3.65 m/s. Each
        // threshold serves both directions, up and down.
        const float walkFrom = 0.25f, runFrom = (kRiderWalkSpeed + kRiderRunSpeed) * 0.5f;
        c->addTransition("Idle", "Walk").when("Speed", engine::ConditionMode::Greater, walkFrom).blend(0.2f);
        c->addTransition("Walk", "Idle").when("Speed", engine::ConditionMode::Less, walkFrom).blend(0.25f);
        c->addTransition("Walk", "Run").when("Speed", engine::ConditionMode::Greater, runFrom).blend(0.2f);
        c->addTransition("Run", "Walk").when("Speed", engine::ConditionMode::Less, runFrom).blend(0.25f);
        c->addTransition("Run", "Idle").when("Speed", engine::ConditionMode::Less, walkFrom).blend(0.3f);
        // Sitting down works from whichever state is playing. Getting up leads to Idle, and Speed
        // then takes the rider on through Walk to Run, as Idle has no direct way to Run.
        c->addAnyStateTransition("Seated").when("Seated", engine::ConditionMode::If).blend(0.2f);
        c->addTransition("Seated", "Idle").when("Seated", engine::ConditionMode::IfNot).blend(0.2f);
        return c;
    }();
    return controller;
}

}  // namespace courier::content

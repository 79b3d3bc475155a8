/*
 * Defines the shared skeleton as a flat table and turns it into scene objects. humanoidSkeleton
 * holds each bone's parent and its offset from that parent, without rotations. buildHumanoidBones
 * walks the table once, creates an object per row and files it by bone, so that later rows can
 * find their parent.
 */
#include "content/models/humanoid.h"

#include "engine/core/scene.h"

namespace courier::content {

using engine::HumanBone;

const std::array<HumanoidBoneRest, 22>& humanoidSkeleton() {
    // Offsets add up along a chain: the left foot is 0.95 - 0.04 - 0.42 - 0.42 = 0.07 above the
    // ground. The clips in rider.cpp repeat the Hips height of 0.95, so change both together.
    static const std::array<HumanoidBoneRest, 22> bones = {{
        {HumanBone::Hips, HumanBone::LastBone, {0.0f, 0.95f, 0.0f}},
        {HumanBone::Spine, HumanBone::Hips, {0.0f, 0.10f, 0.0f}},
        {HumanBone::Chest, HumanBone::Spine, {0.0f, 0.14f, 0.0f}},
        {HumanBone::UpperChest, HumanBone::Chest, {0.0f, 0.14f, 0.0f}},
        {HumanBone::Neck, HumanBone::UpperChest, {0.0f, 0.16f, 0.0f}},
        {HumanBone::Head, HumanBone::Neck, {0.0f, 0.09f, 0.0f}},
        {HumanBone::LeftShoulder, HumanBone::UpperChest, {-0.06f, 0.11f, 0.0f}},
        {HumanBone::LeftUpperArm, HumanBone::LeftShoulder, {-0.14f, 0.0f, 0.0f}},
        {HumanBone::LeftLowerArm, HumanBone::LeftUpperArm, {0.0f, -0.28f, 0.0f}},
        {HumanBone::LeftHand, HumanBone::LeftLowerArm, {0.0f, -0.25f, 0.0f}},
        {HumanBone::RightShoulder, HumanBone::UpperChest, {0.06f, 0.11f, 0.0f}},
        {HumanBone::RightUpperArm, HumanBone::RightShoulder, {0.14f, 0.0f, 0.0f}},
        {HumanBone::RightLowerArm, HumanBone::RightUpperArm, {0.0f, -0.28f, 0.0f}},
        {HumanBone::RightHand, HumanBone::RightLowerArm, {0.0f, -0.25f, 0.0f}},
        {HumanBone::LeftUpperLeg, HumanBone::Hips, {-0.10f, -0.04f, 0.0f}},
        {HumanBone::LeftLowerLeg, HumanBone::LeftUpperLeg, {0.0f, -0.42f, 0.0f}},
        {HumanBone::LeftFoot, HumanBone::LeftLowerLeg, {0.0f, -0.42f, 0.0f}},
        {HumanBone::LeftToes, HumanBone::LeftFoot, {0.0f, -0.05f, 0.13f}},
        {HumanBone::RightUpperLeg, HumanBone::Hips, {0.10f, -0.04f, 0.0f}},
        {HumanBone::RightLowerLeg, HumanBone::RightUpperLeg, {0.0f, -0.42f, 0.0f}},
        {HumanBone::RightFoot, HumanBone::RightLowerLeg, {0.0f, -0.42f, 0.0f}},
        {HumanBone::RightToes, HumanBone::RightFoot, {0.0f, -0.05f, 0.13f}},
    }};
    return bones;
}

std::array<engine::SceneObject*, engine::kHumanBoneCount> buildHumanoidBones(engine::Scene& scene,
                                                                             engine::SceneObject& root) {
    std::array<engine::SceneObject*, engine::kHumanBoneCount> out{};
    for (const HumanoidBoneRest& b : humanoidSkeleton()) {
        // LastBone marks the top of the chain and is not used as an index. A row placed before its
        // parent's row would read a slot that is still null and lose its place in the hierarchy.
        engine::SceneObject* parent = b.parent == HumanBone::LastBone ? &root : out[size_t(b.parent)];
        engine::SceneObject& bone = scene.create(std::string(engine::humanBoneName(b.bone)), parent);
        bone.transform().setLocalPosition(b.localPosition);
        out[size_t(b.bone)] = &bone;
    }
    return out;
}

}  // namespace courier::content

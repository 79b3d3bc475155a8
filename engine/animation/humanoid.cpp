/*
 * Maps humanoid bone kinds to built-in names and to a character's own bone names. The lookups turn
 * the enum into an array index and answer an out-of-range kind, LastBone included, with an empty
 * name; set ignores such a kind.
 */
#include "engine/animation/humanoid.h"

namespace engine {
namespace {
// Indexed by HumanBone, so the order must match the enum: LeftHand is 11 and reads the twelfth
// entry.
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "Hips",          "Spine",         "Chest",         "UpperChest",    "Neck",         "Head",
    "LeftEye",       "RightEye",      "LeftShoulder",  "LeftUpperArm",  "LeftLowerArm", "LeftHand",
    "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg", "LeftLowerLeg",
    "LeftFoot",      "LeftToes",      "RightUpperLeg", "RightLowerLeg", "RightFoot",    "RightToes",
};
// name returns a reference, so its empty answer needs storage that outlives the call.
const std::string kEmpty;
}  // namespace

std::string_view humanBoneName(HumanBone bone) {
    int i = int(bone);
    return i >= 0 && i < kHumanBoneCount ? kNames[size_t(i)] : std::string_view{};
}

HumanoidBoneMap HumanoidBoneMap::standard() {
    HumanoidBoneMap m;
    for (int i = 0; i < kHumanBoneCount; ++i) m.names_[size_t(i)] = std::string(kNames[size_t(i)]);
    return m;
}

void HumanoidBoneMap::set(HumanBone bone, std::string name) {
    int i = int(bone);
    if (i >= 0 && i < kHumanBoneCount) names_[size_t(i)] = std::move(name);
}

const std::string& HumanoidBoneMap::name(HumanBone bone) const {
    int i = int(bone);
    return i >= 0 && i < kHumanBoneCount ? names_[size_t(i)] : kEmpty;
}

}  // namespace engine

#pragma once
// The humanoid bone kinds a character rig can name, and the map from kind to bone name that
// lets code reach a bone (a hip, a hand) without knowing how the model's bones are called.
#include <array>
#include <string>
#include <string_view>

namespace engine {

enum class HumanBone {
    Hips,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    LeftEye,
    RightEye,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    LeftToes,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    RightToes,
    LastBone  // end of the list, not a bone
};

inline constexpr int kHumanBoneCount = int(HumanBone::LastBone);

// "Hips", "LeftUpperArm", ...; "" for LastBone.
std::string_view humanBoneName(HumanBone bone);

class HumanoidBoneMap {
  public:
    HumanoidBoneMap() = default;
    // Every kind mapped to the bone of the same name ("Hips", "LeftHand", ...), as our models name them.
    static HumanoidBoneMap standard();

    void set(HumanBone bone, std::string name);
    // "" when the kind is not mapped.
    const std::string& name(HumanBone bone) const;
    bool mapped(HumanBone bone) const { return !name(bone).empty(); }

  private:
    std::array<std::string, kHumanBoneCount> names_;
};

}  // namespace engine

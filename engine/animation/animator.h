#pragma once
// Plays an AnimatorController on the bones under its object (the rig root), and carries the
// IK goals and look-at that behaviours set in their onIkPass. The AnimationSystem steps it each
// frame: state machine, clip sampling and blending, onIkPass, IK solve; rig constraints follow.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/animation/driven_pose.h"
#include "engine/animation/humanoid.h"
#include "engine/core/component.h"
#include "engine/log/log.h"

namespace engine {

class SceneObject;
class Transform;

enum class IKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

class Animator : public Component {
  public:
    // Multiplies every state's speed; 0 holds the pose where it is.
    float speed = 1.0f;
    // Whether behaviours of this object get onIkPass and the goals are solved.
    bool ikPass = true;

    void setController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // ---- parameters (unknown names and wrong types are logged once and ignored) ----
    void setFloat(std::string_view name, float value);
    void setInteger(std::string_view name, int value);
    void setBool(std::string_view name, bool value);
    // Stays set until a transition that tests it fires, or resetTrigger.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    float getFloat(std::string_view name) const;
    int getInteger(std::string_view name) const;
    // Also reads whether a trigger is set.
    bool getBool(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // ---- state queries ----
    // The state the machine is in; during a cross-fade that is the state being faded to.
    std::string_view currentStateName() const;
    bool isInState(std::string_view name) const;
    // Seconds one pass of the current state takes at its own speed (one second without a clip).
    float currentStateLength() const;
    // Passes through the current state: 0 on entry, 1 at the end of the first pass, and on past
    // 1 (looping clips repeat, others hold their last pose).
    float normalizedTime() const;
    bool isInTransition() const { return blending_; }
    // The state being faded out, "" when no cross-fade runs.
    std::string_view previousStateName() const;
    // Jumps to a state at once, with no cross-fade.
    void play(std::string_view state, float normalizedTime = 0.0f);

    // ---- humanoid bones ----
    void setHumanoid(HumanoidBoneMap map);
    bool isHuman() const { return human_; }
    // Null when the rig is not humanoid or the bone is not there.
    Transform* getBoneTransform(HumanBone bone) const;

    // ---- IK goals and look-at (solved after onIkPass, on top of the animated pose) ----
    // Values persist between frames; behaviours usually set them every onIkPass. Weight 0 leaves
    // the limb to the animation (and to the pose it had before IK, on bones no clip moves).
    void setIKPosition(IKGoal goal, const glm::vec3& position);
    void setIKRotation(IKGoal goal, const glm::quat& rotation);
    void setIKPositionWeight(IKGoal goal, float weight);
    void setIKRotationWeight(IKGoal goal, float weight);
    glm::vec3 getIKPosition(IKGoal goal) const { return goals_[size_t(goal)].position; }
    glm::quat getIKRotation(IKGoal goal) const { return goals_[size_t(goal)].rotation; }
    float getIKPositionWeight(IKGoal goal) const { return goals_[size_t(goal)].positionWeight; }
    float getIKRotationWeight(IKGoal goal) const { return goals_[size_t(goal)].rotationWeight; }
    void setLookAtPosition(const glm::vec3& position) { lookAt_.position = position; }
    // clampWeight 0 lets the head turn all the way round, 1 not at all, 0.5 up to 90 degrees.
    void setLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                         float eyesWeight = 0.0f, float clampWeight = 0.5f);
    float lookAtWeight() const { return lookAt_.weight; }

    // ---- driven by the AnimationSystem ----
    // State machine, then sampling and blending onto the bones.
    void updateStates(float dt);
    // onIkPass on this object's behaviours, then the IK goals and look-at.
    void runIkPass();
    DrivenPose& drivenPose() { return drivenPose_; }
    // Bones are found by name on first use; call after changing the rig's hierarchy.
    void rebind();

  protected:
    void componentActivated() override;
    void componentDeactivated() override;
    void componentDestroyed() override;

  private:
    struct Goal {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    struct LookAt {
        glm::vec3 position{0.0f};
        float weight = 0.0f, body = 0.0f, head = 1.0f, eyes = 0.0f, clamp = 0.5f;
    };
    struct Playing {
        int state = -1;
        float normalized = 0.0f;
        float previous = 0.0f;
    };
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Binding {
        Ref<SceneObject> bone;
        BonePose rest;
    };
    struct Sample {
        SceneObject* bone;
        unsigned channels;
        BonePose a, b;
    };

    int findParameter(std::string_view name, AnimatorParameterType type, bool write) const;
    void warnOnce(std::string_view what, std::string_view name) const;
    const AnimatorState* stateAt(int index) const;
    float stateLength(int index) const;
    void advance(Playing& p, float dt) const;
    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitTimeReached(const AnimatorTransition& t) const;
    void startTransition(const AnimatorTransition& t);
    void consumeTriggers(const AnimatorTransition& t);
    const std::vector<Binding>& bindingsFor(const AnimationClip& clip);
    void samplePose();
    void gatherSamples(const Playing& p, bool second);
    void solveLimb(IKGoal goal);
    void solveLookAt();
    Transform* bone(HumanBone b) const { return getBoneTransform(b); }

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    Playing current_;
    Playing source_;
    bool blending_ = false;
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;

    bool human_ = false;
    HumanoidBoneMap boneMap_;
    mutable std::array<Ref<SceneObject>, kHumanBoneCount> bones_;
    mutable bool bonesResolved_ = false;
    mutable long resolvedFrame_ = -1;

    std::array<Goal, 4> goals_;
    LookAt lookAt_;

    std::unordered_map<const AnimationClip*, std::vector<Binding>> bindings_;
    std::unordered_map<const SceneObject*, BonePose> restPoses_;
    std::vector<Sample> samples_;
    DrivenPose drivenPose_;
    mutable log::Once warnings_;
};

}  // namespace engine

#pragma once
// A state machine of clips: states, parameters, and transitions with conditions, exit times and
// blend durations. Authored once and shared; each Animator keeps its own parameter values.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// Greater/Less/Equals/NotEqual compare a float or int parameter with the threshold;
// If/IfNot test a bool or a trigger; Trigger needs the trigger set (If on a trigger is the same).
enum class ConditionMode { Greater, Less, Equals, NotEqual, If, IfNot, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // none: the state holds the pose and lasts a second
    float speed = 1.0f;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = -1;  // -1: the transition was declared with an unknown state and never fires
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;             // normalised time of the source state
    float duration = 0.0f;             // seconds of cross-fade
    bool canTransitionToSelf = false;  // any-state transitions only

    AnimatorTransition& when(std::string parameter, ConditionMode mode, float threshold = 0.0f) {
        conditions.push_back({mode, std::move(parameter), threshold});
        return *this;
    }
    AnimatorTransition& onTrigger(std::string trigger) {
        return when(std::move(trigger), ConditionMode::Trigger);
    }
    AnimatorTransition& afterExitTime(float normalizedTime) {
        hasExitTime = true;
        exitTime = normalizedTime;
        return *this;
    }
    AnimatorTransition& blend(float seconds) {
        duration = seconds < 0.0f ? 0.0f : seconds;
        return *this;
    }
};

class AnimatorController {
  public:
    AnimatorController& addFloat(std::string name, float defaultValue = 0.0f);
    AnimatorController& addInt(std::string name, int defaultValue = 0);
    AnimatorController& addBool(std::string name, bool defaultValue = false);
    AnimatorController& addTrigger(std::string name);

    // The first state added is the default state unless setDefaultState says otherwise.
    int addState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr, float speed = 1.0f);
    void setDefaultState(std::string_view name);
    int defaultState() const { return defaultState_; }

    // References stay valid while the controller lives, so a transition can be configured in place.
    // An unknown state name is logged and gives a transition that never fires.
    AnimatorTransition& addTransition(std::string_view from, std::string_view to);
    AnimatorTransition& addAnyStateTransition(std::string_view to);

    int stateIndex(std::string_view name) const;
    int parameterIndex(std::string_view name) const;
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::deque<AnimatorTransition>& transitions() const { return transitions_; }

  private:
    AnimatorController& addParameter(AnimatorParameter p);

    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::deque<AnimatorTransition> transitions_;
    int defaultState_ = -1;
};

}  // namespace engine

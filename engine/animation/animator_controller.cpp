/*
 * Builds the state machine from names and stores it by index. States and parameters are only
 * appended, so an index once handed out keeps its meaning. Transitions turn state names into
 * indices as they are added, so both states must exist by then, while their conditions keep
 * parameter names as text.
 */
#include "engine/animation/animator_controller.h"

#include "engine/log/log.h"

namespace engine {

// Names are shared across the parameter types: addFloat("x") followed by addBool("x") leaves only
// the float, with its default.
AnimatorController& AnimatorController::addParameter(AnimatorParameter p) {
    if (parameterIndex(p.name) >= 0) {
        log::warn("AnimatorController: parameter '{}' added twice; the first is kept", p.name);
        return *this;
    }
    parameters_.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::addFloat(std::string name, float defaultValue) {
    AnimatorParameter p{std::move(name), AnimatorParameterType::Float};
    p.defaultFloat = defaultValue;
    return addParameter(std::move(p));
}

AnimatorController& AnimatorController::addInt(std::string name, int defaultValue) {
    AnimatorParameter p{std::move(name), AnimatorParameterType::Int};
    p.defaultInt = defaultValue;
    return addParameter(std::move(p));
}

AnimatorController& AnimatorController::addBool(std::string name, bool defaultValue) {
    AnimatorParameter p{std::move(name), AnimatorParameterType::Bool};
    p.defaultBool = defaultValue;
    return addParameter(std::move(p));
}

AnimatorController& AnimatorController::addTrigger(std::string name) {
    return addParameter({std::move(name), AnimatorParameterType::Trigger});
}

// A repeated name returns the first state's index and drops the new clip and speed.
int AnimatorController::addState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed) {
    if (int existing = stateIndex(name); existing >= 0) {
        log::warn("AnimatorController: state '{}' added twice; the first is kept", name);
        return existing;
    }
    states_.push_back({std::move(name), std::move(clip), speed});
    // Only the first state finds -1 here, so a later setDefaultState choice survives further
    // additions.
    if (defaultState_ < 0) defaultState_ = 0;
    return int(states_.size()) - 1;
}

void AnimatorController::setDefaultState(std::string_view name) {
    int i = stateIndex(name);
    if (i < 0) {
        log::warn("AnimatorController: default state '{}' not found", name);
        return;
    }
    defaultState_ = i;
}

AnimatorTransition& AnimatorController::addTransition(std::string_view from, std::string_view to) {
    AnimatorTransition t;
    t.from = stateIndex(from);
    t.to = stateIndex(to);
    if (t.from < 0 || t.to < 0) {
        log::warn("AnimatorController: transition '{}' -> '{}' names an unknown state", from, to);
        // stateIndex reports a miss as -1, which is also kAnyState; without the -2 an unknown
        // source would become an any-state transition.
        t.from = -2;  // matches no state, so it never fires
        t.to = -1;
    }
    // push_back on a deque leaves existing elements in place, so references returned earlier still
    // hold.
    transitions_.push_back(std::move(t));
    return transitions_.back();
}

AnimatorTransition& AnimatorController::addAnyStateTransition(std::string_view to) {
    AnimatorTransition t;
    t.from = AnimatorTransition::kAnyState;
    t.to = stateIndex(to);
    // from stays kAnyState here, so a to of -1 is the only mark of a dead transition.
    if (t.to < 0) log::warn("AnimatorController: any-state transition to unknown state '{}'", to);
    transitions_.push_back(std::move(t));
    return transitions_.back();
}

int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return int(i);
    return -1;
}

int AnimatorController::parameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return int(i);
    return -1;
}

}  // namespace engine

/*
 * Ties a behaviour to its engine. Operations are looked up by name in the class's table and run
 * here, while routines and timed calls are handed to the engine with this behaviour as their
 * owner. Default per-frame hooks report back through hookNotOverridden, which records them and
 * tells the engine.
 */
#include "engine/core/behaviour.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"

namespace engine {

Behaviour::~Behaviour() {
    if (registered_) object().engine().behaviourGone(*this);
}

void Behaviour::hookNotOverridden(Hook h) {
    // Each hook has its own bit, so kPostFrameHook (2) sets the value 4 and leaves the others
    // alone.
    notOverridden_ |= static_cast<unsigned char>(1u << h);
    if (registered_) object().engine().behaviourHooksChanged();
}

const OperationTable& Behaviour::operations() const {
    static const OperationTable empty;
    return empty;
}

bool Behaviour::invoke(std::string_view name, const OperationArg& arg) {
    const auto* call = operations().find(name);
    if (!call) {
        log::warn("{}: no operation named '{}'", className(), name);
        return false;
    }
    // The operation returns false when it cannot use the argument.
    if (!(*call)(*this, arg)) {
        log::warn("{}: operation '{}' does not take that argument", className(), name);
        return false;
    }
    return true;
}

RoutineHandle Behaviour::launch(Routine routine) {
    return engine().launch(*this, std::move(routine));
}

void Behaviour::callLater(std::string_view name, double delay) {
    // The negative interval marks a call that does not repeat.
    engine().addCall(*this, name, delay, -1.0);
}
void Behaviour::callRepeating(std::string_view name, double delay, double interval) {
    engine().addCall(*this, name, delay, interval);
}
void Behaviour::cancelCalls(std::string_view name) {
    engine().cancelCalls(*this, name, false);
}
void Behaviour::cancelCalls() {
    engine().cancelCalls(*this, {}, true);
}
bool Behaviour::hasPendingCall(std::string_view name) const {
    return engine().hasPendingCall(*this, name, false);
}
bool Behaviour::hasPendingCall() const {
    return engine().hasPendingCall(*this, {}, true);
}

}  // namespace engine

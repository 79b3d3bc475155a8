/*
 * Plays a controller's states on a hierarchy of bones and then bends the result with IK. Each
 * frame updateStates() advances the playing state, or both states of a cross-fade, may start one
 * transition, and writes local transforms through samplePose(). runIkPass() must come after that,
 * since it lets behaviours set goals and then turns the limbs and head from the sampled pose.
 * Parameters set from outside take effect at the next updateStates() that is not in a fade.
 * Unknown names, wrong types and absent bones give a warning and are skipped.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_system.h"
#include "engine/animation/two_bone_ik.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/math/math.h"

namespace engine {
namespace {

struct LimbBones {
    HumanBone root, mid, tip;
    bool leg;
};

LimbBones limbOf(IKGoal goal) {
    switch (goal) {
        case IKGoal::LeftFoot:
            return {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot, true};
        case IKGoal::RightFoot:
            return {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot, true};
        case IKGoal::LeftHand:
            return {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand, false};
        case IKGoal::RightHand:
            return {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand, false};
    }
    return {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand, false};
}

const char* typeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

BonePose localPose(const Transform& t) {
    return {t.localPosition(), t.localRotation(), t.localScale()};
}

// The ends return the inputs untouched, so a full or zero weight is exact and costs no slerp.
glm::quat mixRotation(const glm::quat& a, const glm::quat& b, float w) {
    if (w <= 0.0f) return a;
    if (w >= 1.0f) return b;
    return math::slerp(a, b, w);
}

// Channels without a bit are left alone, so a clip that only rotates a bone does not disturb a
// position set elsewhere.
void write(Transform& t, unsigned channels, const BonePose& p) {
    if (channels & kChannelPosition) t.setLocalPosition(p.position);
    if (channels & kChannelRotation) t.setLocalRotation(p.rotation);
    if (channels & kChannelScale) t.setLocalScale(p.scale);
}

// Turn that takes `from` onto `to`, no larger than maxDegrees.
glm::quat limitedTurn(const glm::vec3& from, const glm::vec3& to, float maxDegrees) {
    glm::quat q = math::fromToRotation(from, to);
    float angle = math::quatAngle(glm::quat(1, 0, 0, 0), q);
    // Takes part of the turn when it is too large: 90 degrees with a limit of 45 becomes half the
    // turn, about the same axis.
    if (angle > maxDegrees && angle > 0.0f) q = math::slerp(glm::quat(1, 0, 0, 0), q, maxDegrees / angle);
    return q;
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------------------

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    // Everything tied to the old controller goes: clip bindings, parameter values, and any running
    // fade. The recorded rest poses are kept, as they belong to the rig.
    controller_ = std::move(controller);
    bindings_.clear();
    values_.clear();
    blending_ = false;
    current_ = {};
    source_ = {};
    if (!controller_) return;
    // values_ runs parallel to the controller's parameters, so one index serves both.
    for (const AnimatorParameter& p : controller_->parameters())
        values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    current_.state = controller_->defaultState();
}

void Animator::rebind() {
    // Call after the hierarchy has changed. The bone slots are emptied as well as the flag because
    // getBoneTransform() skips slots that still hold a bone.
    bindings_.clear();
    for (auto& b : bones_) b.reset();
    bonesResolved_ = false;
}

void Animator::componentActivated() {
    AnimationSystem::of(engine()).add(*this);
}

void Animator::componentDeactivated() {
    // Looks the system up without creating it, so going away never brings one into being.
    if (auto* s = engine().system<AnimationSystem>()) s->remove(*this);
}

void Animator::componentDestroyed() {
    if (auto* s = engine().system<AnimationSystem>()) s->remove(*this);
}

void Animator::warnOnce(std::string_view what, std::string_view name) const {
    // The key joins the message and the name, so a problem that recurs every frame is reported
    // once while a different name still gets its own line.
    log::warnOnce(warnings_, std::string(what) + "|" + std::string(name), "Animator: {} '{}' on '{}'", what,
                  name, object().name());
}

// ---- parameters -----------------------------------------------------------------------------

int Animator::findParameter(std::string_view name, AnimatorParameterType type, bool write) const {
    if (!controller_) {
        warnOnce("no controller for parameter", name);
        return -1;
    }
    int i = controller_->parameterIndex(name);
    if (i < 0) {
        warnOnce("parameter not found:", name);
        return -1;
    }
    AnimatorParameterType actual = controller_->parameters()[size_t(i)].type;
    // A trigger may be read as a bool but not written as one, so setBool() on a trigger is refused
    // while getBool() works.
    bool readsTrigger =
        !write && type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger;
    if (actual != type && !readsTrigger) {
        warnOnce(std::string("parameter is a ") + typeName(actual) + ", not a " + typeName(type) + ":", name);
        return -1;
    }
    return i;
}

void Animator::setFloat(std::string_view name, float value) {
    if (int i = findParameter(name, AnimatorParameterType::Float, true); i >= 0) values_[size_t(i)].f = value;
}
void Animator::setInteger(std::string_view name, int value) {
    if (int i = findParameter(name, AnimatorParameterType::Int, true); i >= 0) values_[size_t(i)].i = value;
}
void Animator::setBool(std::string_view name, bool value) {
    if (int i = findParameter(name, AnimatorParameterType::Bool, true); i >= 0) values_[size_t(i)].b = value;
}
void Animator::setTrigger(std::string_view name) {
    // Stays set until a transition that tests it is taken or resetTrigger() is called, so it can
    // wait out a cross-fade.
    if (int i = findParameter(name, AnimatorParameterType::Trigger, true); i >= 0)
        values_[size_t(i)].b = true;
}
void Animator::resetTrigger(std::string_view name) {
    if (int i = findParameter(name, AnimatorParameterType::Trigger, true); i >= 0)
        values_[size_t(i)].b = false;
}
float Animator::getFloat(std::string_view name) const {
    int i = findParameter(name, AnimatorParameterType::Float, false);
    return i >= 0 ? values_[size_t(i)].f : 0.0f;
}
int Animator::getInteger(std::string_view name) const {
    int i = findParameter(name, AnimatorParameterType::Int, false);
    return i >= 0 ? values_[size_t(i)].i : 0;
}
bool Animator::getBool(std::string_view name) const {
    int i = findParameter(name, AnimatorParameterType::Bool, false);
    return i >= 0 && values_[size_t(i)].b;
}
bool Animator::hasParameter(std::string_view name) const {
    return controller_ && controller_->parameterIndex(name) >= 0;
}

// ---- state queries --------------------------------------------------------------------------

const AnimatorState* Animator::stateAt(int index) const {
    // Covers a missing controller as well as both ends of the range, so callers need test only the
    // pointer.
    if (!controller_ || index < 0 || index >= int(controller_->states().size())) return nullptr;
    return &controller_->states()[size_t(index)];
}

float Animator::stateLength(int index) const {
    const AnimatorState* s = stateAt(index);
    if (!s) return 0.0f;
    // A state without a clip, or with an empty one, counts as one second long, matching advance().
    float clipLength = s->clip && s->clip->length() > 0.0f ? s->clip->length() : 1.0f;
    float rate = std::fabs(s->speed);
    // A 2 s clip at speed -2 lasts 1 s. At speed 0 the plain clip length is returned to avoid
    // dividing by zero. The animator's own speed is not included.
    return rate > 0.0f ? clipLength / rate : clipLength;
}

std::string_view Animator::currentStateName() const {
    const AnimatorState* s = stateAt(current_.state);
    return s ? std::string_view(s->name) : std::string_view{};
}

bool Animator::isInState(std::string_view name) const {
    // The state itself is checked too, or an empty name would match when nothing is playing.
    return stateAt(current_.state) && currentStateName() == name;
}

float Animator::currentStateLength() const {
    return stateLength(current_.state);
}

float Animator::normalizedTime() const {
    return current_.normalized;
}

std::string_view Animator::previousStateName() const {
    const AnimatorState* s = blending_ ? stateAt(source_.state) : nullptr;
    return s ? std::string_view(s->name) : std::string_view{};
}

void Animator::play(std::string_view state, float normalizedTime) {
    int i = controller_ ? controller_->stateIndex(state) : -1;
    if (i < 0) {
        warnOnce("state not found:", state);
        return;
    }
    blending_ = false;
    // Cuts straight to the state, dropping any fade. Both times are set alike so the jump does not
    // count as having crossed an exit time.
    current_ = {i, normalizedTime, normalizedTime};
}

// ---- humanoid -------------------------------------------------------------------------------

void Animator::setHumanoid(HumanoidBoneMap map) {
    boneMap_ = std::move(map);
    human_ = true;
    bonesResolved_ = false;
}

Transform* Animator::getBoneTransform(HumanBone bone) const {
    int i = int(bone);
    if (!human_ || i < 0 || i >= kHumanBoneCount) return nullptr;
    Ref<SceneObject>& slot = bones_[size_t(i)];
    // Resolved lazily so a rig built after the animator is still found; a bone that is missing
    // (or was destroyed) is looked for again at most once a frame.
    const long frame = engine().time().frameCount;
    // The first call searches for all the mapped bones. Later calls search again only if the
    // requested bone is mapped but absent and this frame has had no search, which keeps a
    // permanently absent bone from costing a search per call.
    if (!bonesResolved_ || (!slot && boneMap_.mapped(bone) && resolvedFrame_ != frame)) {
        bonesResolved_ = true;
        resolvedFrame_ = frame;
        for (int k = 0; k < kHumanBoneCount; ++k) {
            const std::string& name = boneMap_.name(HumanBone(k));
            // Bones already found are kept, so a repeat search only fills the gaps.
            if (name.empty() || bones_[size_t(k)]) continue;
            Transform* t =
                object().name() == name ? &object().transform() : object().transform().findDeep(name);
            bones_[size_t(k)] = t ? &t->object() : nullptr;
        }
    }
    SceneObject* o = slot.get();
    return o ? &o->transform() : nullptr;
}

// ---- IK goals -------------------------------------------------------------------------------

void Animator::setIKPosition(IKGoal goal, const glm::vec3& position) {
    goals_[size_t(goal)].position = position;
}
void Animator::setIKRotation(IKGoal goal, const glm::quat& rotation) {
    // Goal rotations are blended by slerp later, so they are brought to unit length on entry.
    goals_[size_t(goal)].rotation = glm::normalize(rotation);
}
void Animator::setIKPositionWeight(IKGoal goal, float weight) {
    goals_[size_t(goal)].positionWeight = math::clamp01(weight);
}
void Animator::setIKRotationWeight(IKGoal goal, float weight) {
    goals_[size_t(goal)].rotationWeight = math::clamp01(weight);
}

void Animator::setLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    lookAt_.weight = math::clamp01(weight);
    lookAt_.body = math::clamp01(bodyWeight);
    lookAt_.head = math::clamp01(headWeight);
    lookAt_.eyes = math::clamp01(eyesWeight);
    // The clamp narrows the largest allowed turn: 0 permits 180 degrees, 0.5 permits 90, and 1
    // permits none.
    lookAt_.clamp = math::clamp01(clampWeight);
}

// ---- state machine --------------------------------------------------------------------------

void Animator::advance(Playing& p, float dt) const {
    // The time before this step is saved for exitTimeReached(), which needs to see what the step
    // crossed.
    p.previous = p.normalized;
    const AnimatorState* s = stateAt(p.state);
    if (!s) return;
    float clipLength = s->clip && s->clip->length() > 0.0f ? s->clip->length() : 1.0f;
    // Measured in passes of the clip and never wrapped here: 0.1 s at speed 2 on a 4 s clip adds
    // 0.05, and 2.25 means a quarter into the third pass.
    p.normalized += dt * s->speed / clipLength;
}

// All conditions must hold; an empty list holds, which leaves such a transition to its exit time.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        int i = controller_->parameterIndex(c.parameter);
        if (i < 0) {
            warnOnce("transition tests unknown parameter", c.parameter);
            return false;
        }
        const AnimatorParameterType type = controller_->parameters()[size_t(i)].type;
        const Value& v = values_[size_t(i)];
        const bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        // Ints are compared as floats for Greater and Less, while the equality modes below round
        // the threshold instead, so 2.6 tests an int against 3.
        const float number = type == AnimatorParameterType::Int ? float(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::Greater:
                ok = numeric && number > c.threshold;
                break;
            case ConditionMode::Less:
                ok = numeric && number < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = numeric && (type == AnimatorParameterType::Int ? v.i == int(std::lround(c.threshold))
                                                                    : v.f == c.threshold);
                break;
            case ConditionMode::NotEqual:
                ok = numeric && (type == AnimatorParameterType::Int ? v.i != int(std::lround(c.threshold))
                                                                    : v.f != c.threshold);
                break;
            case ConditionMode::If:
                // Accepts triggers as well as bools, whereas the Trigger mode accepts triggers
                // alone. A numeric parameter fails here.
                ok = !numeric && v.b;
                break;
            case ConditionMode::IfNot:
                ok = !numeric && !v.b;
                break;
            case ConditionMode::Trigger:
                ok = type == AnimatorParameterType::Trigger && v.b;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::exitTimeReached(const AnimatorTransition& t) const {
    const AnimatorState* s = stateAt(current_.state);
    bool loops = s && s->clip && s->clip->loop();
    if (loops && t.exitTime < 1.0f) {
        // A looping state offers the exit once per pass, as the time crosses it.
        return std::floor(current_.normalized - t.exitTime) > std::floor(current_.previous - t.exitTime);
    }
    // For other states, and for exit times of a full pass or more, the exit stays open once
    // reached.
    return current_.normalized >= t.exitTime;
}

// Clears the triggers named by the transition being taken. Those tested by transitions that were
// not chosen stay set.
void Animator::consumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        int i = controller_->parameterIndex(c.parameter);
        if (i >= 0 && controller_->parameters()[size_t(i)].type == AnimatorParameterType::Trigger)
            values_[size_t(i)].b = false;
    }
}

void Animator::startTransition(const AnimatorTransition& t) {
    consumeTriggers(t);
    if (t.duration > 0.0f) {
        // The outgoing state is copied with its time before current_ is overwritten below, so it
        // keeps moving during the fade.
        source_ = current_;
        blending_ = true;
        blendElapsed_ = 0.0f;
        blendDuration_ = t.duration;
    } else {
        blending_ = false;
    }
    current_ = {t.to, 0.0f, 0.0f};
}

void Animator::updateStates(float dt) {
    if (!controller_ || controller_->states().empty()) return;
    // Falls back to the default state when the index is not valid for this controller.
    if (!stateAt(current_.state)) current_ = {controller_->defaultState(), 0.0f, 0.0f};
    const float step = dt * speed;
    if (blending_) {
        // One cross-fade at a time: transitions wait until it has ended.
        advance(source_, step);
        advance(current_, step);
        // The absolute value lets a fade finish during reverse playback. At speed 0 the fade is
        // frozen along with the states.
        blendElapsed_ += std::fabs(step);
        if (blendElapsed_ >= blendDuration_) blending_ = false;
    } else {
        advance(current_, step);
        const AnimatorTransition* chosen = nullptr;
        // The first pass considers the any-state transitions and the second those leaving the
        // current state, so the former win wherever both apply. Within a pass the order in the
        // controller decides.
        for (int pass = 0; pass < 2 && !chosen; ++pass) {
            for (const AnimatorTransition& t : controller_->transitions()) {
                bool any = t.from == AnimatorTransition::kAnyState;
                if (t.to < 0 || any != (pass == 0)) continue;
                // Unless allowed, an any-state transition may not restart the state it leads to,
                // or a condition that stays true would restart it again and again.
                if (any ? (t.to == current_.state && !t.canTransitionToSelf) : t.from != current_.state)
                    continue;
                if (!t.hasExitTime && t.conditions.empty()) continue;  // would fire every frame
                if (t.hasExitTime && !exitTimeReached(t)) continue;
                if (!conditionsHold(t)) continue;
                chosen = &t;
                break;
            }
        }
        // At most one transition starts per frame. A new fade has weight 0, so this frame still
        // shows the outgoing pose.
        if (chosen) startTransition(*chosen);
    }
    samplePose();
}

// ---- sampling -------------------------------------------------------------------------------

const std::vector<Animator::Binding>& Animator::bindingsFor(const AnimationClip& clip) {
    // Searching the hierarchy by name is slow, so the result is kept per clip address until
    // setController() or rebind() clears it.
    auto it = bindings_.find(&clip);
    if (it != bindings_.end()) return it->second;
    std::vector<Binding> out;
    Transform& rootT = object().transform();
    for (const AnimationClip::Track& track : clip.tracks()) {
        Transform* t = nullptr;
        // An empty name or the object's own name means the root, a slash means a path from it, and
        // anything else is searched for at any depth.
        if (track.bone.empty() || track.bone == object().name())
            t = &rootT;
        else if (track.bone.find('/') != std::string::npos)
            t = rootT.find(track.bone);
        else
            t = rootT.findDeep(track.bone);
        Binding b;
        if (t) {
            b.bone = &t->object();
            // Keeps the first pose recorded for a bone. By the time a second clip is bound the
            // bone may already be animated, and its current pose would be wrong as a rest pose.
            auto rest = restPoses_.try_emplace(&t->object(), localPose(*t));
            b.rest = rest.first->second;
        } else {
            warnOnce("bone not found under the rig for clip '" + clip.name() + "':", track.bone);
        }
        // Added even when no bone was found, so that binding k belongs to track k.
        out.push_back(std::move(b));
    }
    return bindings_.emplace(&clip, std::move(out)).first->second;
}

// Fills side a or, when second is set, side b of the per-bone samples. Both states of a fade share
// one entry per bone.
void Animator::gatherSamples(const Playing& p, bool second) {
    const AnimatorState* s = stateAt(p.state);
    if (!s || !s->clip) return;
    const AnimationClip& clip = *s->clip;
    // Turns passes into seconds and wraps: 2.25 passes of a looping 2 s clip are 4.5 s, which
    // samples at 0.5 s.
    const float time = clip.wrapTime(p.normalized * clip.length());
    const auto& binds = bindingsFor(clip);
    // The second bound covers tracks added to the clip after its bindings were cached; those are
    // not played until the bindings are rebuilt.
    for (size_t k = 0; k < clip.tracks().size() && k < binds.size(); ++k) {
        SceneObject* boneObject = binds[k].bone.get();
        if (!boneObject) continue;
        Sample* entry = nullptr;
        for (Sample& e : samples_)
            if (e.bone == boneObject) entry = &e;
        if (!entry) {
            // Both sides start at rest, so a bone or channel keyed in only one of the two clips
            // fades to or from its rest pose.
            samples_.push_back({boneObject, 0u, binds[k].rest, binds[k].rest});
            entry = &samples_.back();
        }
        entry->channels |= AnimationClip::sample(clip.tracks()[k], time, second ? entry->b : entry->a);
    }
}

void Animator::samplePose() {
    samples_.clear();
    // Outside a fade only the current state is sampled and side b is ignored.
    if (!blending_) {
        gatherSamples(current_, false);
        for (Sample& e : samples_) write(e.bone->transform(), e.channels, e.a);
        return;
    }
    gatherSamples(source_, false);
    gatherSamples(current_, true);
    // Share of the incoming state: 0.05 s into a 0.2 s fade gives 0.25, so three quarters still
    // come from the outgoing one.
    const float w = blendDuration_ > 0.0f ? math::clamp01(blendElapsed_ / blendDuration_) : 1.0f;
    for (Sample& e : samples_) {
        BonePose p;
        p.position = e.a.position * (1.0f - w) + e.b.position * w;
        p.rotation = mixRotation(e.a.rotation, e.b.rotation, w);
        p.scale = e.a.scale * (1.0f - w) + e.b.scale * w;
        // The channel bits are the union of both clips, so a channel keyed in either is written
        // for the whole fade.
        write(e.bone->transform(), e.channels, p);
    }
}

// ---- IK pass --------------------------------------------------------------------------------

void Animator::runIkPass() {
    if (!ikPass) return;
    // A copy of the list; destroys are deferred, so every behaviour in it outlives the walk.
    for (Behaviour* b : object().getComponents<Behaviour>())
        if (b->isActiveAndEnabled() && b->started()) b->onIkPass(0);
    // Checked after the hooks, since one of them may have disabled this animator.
    if (!human_ || !isActiveAndEnabled()) return;
    // The body and head turn first, so the hands are solved from where the chest ends up.
    solveLookAt();
    for (IKGoal g : {IKGoal::LeftFoot, IKGoal::RightFoot, IKGoal::LeftHand, IKGoal::RightHand}) solveLimb(g);
}

void Animator::solveLimb(IKGoal goal) {
    const Goal& g = goals_[size_t(goal)];
    // Leaves the limb exactly as sampled, and avoids a bone warning for goals that are not in use.
    if (g.positionWeight <= 0.0f && g.rotationWeight <= 0.0f) return;
    LimbBones limb = limbOf(goal);
    Transform* root = bone(limb.root);
    Transform* mid = bone(limb.mid);
    Transform* tip = bone(limb.tip);
    if (!root || !mid || !tip) {
        warnOnce("IK goal has no bones for", humanBoneName(limb.tip));
        return;
    }
    // All three bones are touched before the solver writes to them, as the pose has to know them
    // while they still hold their sampled values.
    drivenPose_.touch(*root);
    drivenPose_.touch(*mid);
    drivenPose_.touch(*tip);
    if (g.positionWeight > 0.0f) {
        TwoBoneIkGoal ik;
        ik.target = g.position;
        ik.weight = g.positionWeight;
        // Knees bend forward and elbows back when the limb is straight.
        ik.fallbackBend = limb.leg ? transform().forward() : -transform().forward();
        // Turning the upper bones carries the tip along, so its world rotation is saved and put
        // back after the solve. With a rotation weight this is skipped and the blend below starts
        // from the carried rotation.
        glm::quat tipRotation = tip->rotation();
        solveTwoBoneIk(*root, *mid, *tip, ik);
        if (g.rotationWeight <= 0.0f) tip->setRotation(tipRotation);
    }
    if (g.rotationWeight > 0.0f) tip->setRotation(mixRotation(tip->rotation(), g.rotation, g.rotationWeight));
}

void Animator::solveLookAt() {
    if (lookAt_.weight <= 0.0f) return;
    // Needed even for a body-only look, because the chest's turn is measured from the head.
    Transform* head = bone(HumanBone::Head);
    if (!head) {
        warnOnce("look-at has no bone", "Head");
        return;
    }
    // Bones face +Z in our rigs, as every other object does.
    const float maxDegrees = 180.0f * (1.0f - lookAt_.clamp);
    auto turn = [&](Transform& t, const glm::vec3& from, const glm::vec3& forward, float fraction) {
        if (fraction <= 0.0f) return;
        // The turn is worked out in world space from the given facing towards the target, limited,
        // and then applied in part on top of the bone's present rotation.
        glm::quat q = limitedTurn(forward, lookAt_.position - from, maxDegrees);
        drivenPose_.touch(t);
        t.setRotation(glm::normalize(mixRotation(glm::quat(1, 0, 0, 0), q, fraction) * t.rotation()));
    };
    if (lookAt_.body > 0.0f) {
        Transform* chest = bone(HumanBone::Chest);
        if (!chest) chest = bone(HumanBone::Spine);
        // The chest turns by what the head's facing needs, at half strength: weight 0.8 and body
        // 0.5 give a fraction of 0.2.
        if (chest) turn(*chest, head->position(), head->forward(), lookAt_.weight * lookAt_.body * 0.5f);
    }
    // The head's position and facing are read again after the chest has moved, so a head below the
    // chest only makes up what is left.
    turn(*head, head->position(), head->forward(), lookAt_.weight * lookAt_.head);
    if (lookAt_.eyes <= 0.0f) return;
    // The eyes come last for the same reason, and an eye without a bone is passed over silently.
    for (HumanBone e : {HumanBone::LeftEye, HumanBone::RightEye})
        if (Transform* eye = bone(e))
            turn(*eye, eye->position(), eye->forward(), lookAt_.weight * lookAt_.eyes);
}

}  // namespace engine

// The animator's state machine: triggers, conditions, exit times, cross-fades, state queries,
// and how its time follows the game clock.
#include <memory>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "test_world.h"

namespace courier::test {
namespace {

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorController;
using engine::ConditionMode;
using engine::SceneObject;

// Builds a clip that moves "Lid" along x from 0 to toX at an even rate, so x shows how far the
// state has played: with length 2 and toX 1, half a second gives 0.25. With toX 0 the clip only
// supplies a duration.
std::shared_ptr<AnimationClip> slide(const char* name, float length, float toX, bool loop = false) {
    auto clip = std::make_shared<AnimationClip>(name, length, loop);
    clip->addPositionKey("Lid", 0.0f, {0, 0, 0}).addPositionKey("Lid", length, {toX, 0, 0});
    return clip;
}

// Keeps the animated object and its animator apart, as in a real prefab: the Animator sits on
// "Bag" and its clips move the child "Lid" by name.
class AnimatorTest : public TestWorld {
  protected:
    // Sets lid as well as returning the animator, so a test must call this before it reads lid.
    Animator& makeAnimator(std::shared_ptr<AnimatorController> controller) {
        SceneObject& bag = engine.create("Bag");
        lid = &engine.create("Lid", &bag).transform();
        Animator& a = bag.addComponent<Animator>();
        a.setController(std::move(controller));
        return a;
    }
    engine::Transform* lid = nullptr;
};

TEST_F(AnimatorTest, TriggerWaitsForItsTransitionThenIsConsumed) {
    auto c = std::make_shared<AnimatorController>();
    c->addTrigger("OpenBox").addBool("Unlocked");
    c->addState("Idle", slide("Idle", 1.0f, 0.0f, true));
    c->addState("OpenBox", slide("OpenBox", 2.0f, 1.0f));
    // Both conditions must hold in the same frame. Setting the trigger alone leaves the state and
    // the trigger as they were, and the transition fires once the bool joins it.
    c->addTransition("Idle", "OpenBox").onTrigger("OpenBox").when("Unlocked", ConditionMode::If);
    Animator& a = makeAnimator(c);

    stepFrames(2);
    EXPECT_TRUE(a.isInState("Idle"));
    a.setTrigger("OpenBox");
    stepFrames(10);
    EXPECT_TRUE(a.isInState("Idle")) << "the other condition does not hold yet";
    EXPECT_TRUE(a.getBool("OpenBox")) << "a trigger stays set until a transition takes it";

    a.setBool("Unlocked", true);
    stepFrames(1);
    EXPECT_EQ(a.currentStateName(), "OpenBox");
    EXPECT_FALSE(a.getBool("OpenBox"));
    EXPECT_FLOAT_EQ(a.currentStateLength(), 2.0f);

    // "OpenBox" has no transition of its own that would take the trigger, so only the reset can
    // clear it here.
    a.setTrigger("OpenBox");
    a.resetTrigger("OpenBox");
    EXPECT_FALSE(a.getBool("OpenBox"));
}

// Normalised time is elapsed state time over state length: half a second of a 2 s clip is 0.25.
// The lid's x follows the same fraction because the clip ends at 1.
TEST_F(AnimatorTest, NormalisedTimeFollowsGameTime) {
    auto c = std::make_shared<AnimatorController>();
    c->addState("OpenBox", slide("OpenBox", 2.0f, 1.0f));
    Animator& a = makeAnimator(c);
    stepFrames(1);
    // Measures from after the first frame, so the checks compare differences and do not depend on
    // how much time that frame counted.
    float start = a.normalizedTime();
    stepFrames(30);  // half a second
    EXPECT_NEAR(a.normalizedTime() - start, 0.25f, 1e-4f);
    EXPECT_NEAR(lid->localPosition().x, a.normalizedTime() * 1.0f, 1e-4f);

    engine.setTimeScale(0.0f);
    float paused = a.normalizedTime();
    stepFrames(30);
    EXPECT_FLOAT_EQ(a.normalizedTime(), paused);

    engine.setTimeScale(2.0f);
    // Fifteen frames are a quarter second, doubled by the time scale to half a second of game
    // time, so the clip again advances by 0.25.
    stepFrames(15);
    EXPECT_NEAR(a.normalizedTime() - paused, 0.25f, 1e-4f);

    engine.setTimeScale(1.0f);
    stepFrames(300);  // far past the end: a clip that does not loop holds its last key
    // The state clock keeps counting past 1 while the sampled pose stays at the last key; code
    // that waits for a clip to finish can compare against 1.
    EXPECT_GT(a.normalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(lid->localPosition().x, 1.0f);
}

TEST_F(AnimatorTest, ExitTimeTransitionsAfterTheSourceHasPlayed) {
    auto c = std::make_shared<AnimatorController>();
    c->addFloat("Speed");
    c->addState("Open", slide("Open", 1.0f, 1.0f));
    // A state may have no clip. "Opened" and "Run" serve only as destinations here.
    c->addState("Opened", nullptr);
    c->addState("Walk", slide("Walk", 1.0f, 0.0f, true));
    c->addState("Run", nullptr);
    c->addTransition("Open", "Opened").afterExitTime(1.0f);
    // A looping state offers its exit once per pass, as the time crosses it.
    c->addTransition("Walk", "Run").afterExitTime(0.5f).when("Speed", ConditionMode::Greater, 3.0f);
    Animator& a = makeAnimator(c);

    // Fifty frames are 0.83 of the 1 s clip and 65 are 1.08, so the exit time of 1.0 falls between
    // the two checks.
    stepFrames(50);
    EXPECT_TRUE(a.isInState("Open"));
    stepFrames(15);
    EXPECT_TRUE(a.isInState("Opened"));

    a.play("Walk");
    stepFrames(6);  // 0.1 of a pass
    // The condition already holds at 0.3 of the pass, yet the state stays until the time crosses
    // 0.5: exit time and condition are both required.
    a.setFloat("Speed", 5.0f);
    stepFrames(12);  // 0.3
    EXPECT_TRUE(a.isInState("Walk"));
    stepFrames(18);  // crosses 0.5
    EXPECT_TRUE(a.isInState("Run"));
}

// Walks one controller through a chain of states, each left by a different condition mode, and
// ends with a transition that can start from any state.
TEST_F(AnimatorTest, ConditionModesAndAnyStateTransitions) {
    auto c = std::make_shared<AnimatorController>();
    c->addFloat("F").addInt("I").addBool("B").addTrigger("Crash");
    for (const char* s : {"Start", "Greater", "Less", "Equals", "NotEqual", "IfNot", "Crashed"})
        c->addState(s, nullptr);
    c->addTransition("Start", "Greater").when("F", ConditionMode::Greater, 1.0f);
    c->addTransition("Greater", "Less").when("F", ConditionMode::Less, 0.0f);
    // The threshold is a float even for an integer parameter, so 3.0f is compared with the int 3.
    c->addTransition("Less", "Equals").when("I", ConditionMode::Equals, 3.0f);
    c->addTransition("Equals", "NotEqual").when("I", ConditionMode::NotEqual, 3.0f);
    c->addTransition("NotEqual", "IfNot").when("B", ConditionMode::IfNot);
    c->addAnyStateTransition("Crashed").onTrigger("Crash");
    Animator& a = makeAnimator(c);
    // IfNot holds while B is false, so B must be true until the step that lowers it. Otherwise
    // "NotEqual" would be left one frame too early.
    a.setBool("B", true);

    // Pairs a change of parameter with the state expected one frame later. The lambdas capture
    // nothing, so they convert to plain function pointers.
    struct Step {
        void (*act)(Animator&);
        const char* expect;
    };
    // The order matters, because each step starts from the state the one before it reached. For
    // example, F = -1 leads to "Less" only from "Greater", and I = 2 then leaves it there, since
    // the next transition asks for 3.
    const Step steps[] = {
        {[](Animator& x) { x.setFloat("F", 1.0f); }, "Start"},  // not greater than 1
        {[](Animator& x) { x.setFloat("F", 1.5f); }, "Greater"},
        {[](Animator& x) { x.setFloat("F", -1.0f); }, "Less"},
        {[](Animator& x) { x.setInteger("I", 2); }, "Less"},
        {[](Animator& x) { x.setInteger("I", 3); }, "Equals"},
        {[](Animator& x) { x.setInteger("I", 4); }, "NotEqual"},
        {[](Animator& x) { x.setBool("B", false); }, "IfNot"},
        {[](Animator& x) { x.setTrigger("Crash"); }, "Crashed"},
        {[](Animator& x) { x.setTrigger("Crash"); }, "Crashed"},  // not into itself unless asked
    };
    for (const Step& s : steps) {
        s.act(a);
        stepFrames(1);
        EXPECT_EQ(a.currentStateName(), s.expect);
    }
    EXPECT_TRUE(a.getBool("Crash")) << "no transition took the second trigger";
}

// Each clip has a single key and so a constant pose, -1 or 1. Any x in between comes from the
// blend alone, and an even mix gives 0.
TEST_F(AnimatorTest, CrossFadeBlendsThePosesOverItsDuration) {
    auto c = std::make_shared<AnimatorController>();
    c->addTrigger("Go");
    auto left = std::make_shared<AnimationClip>("Left", 1.0f, true);
    left->addPositionKey("Lid", 0.0f, {-1, 0, 0});
    auto right = std::make_shared<AnimationClip>("Right", 1.0f, true);
    right->addPositionKey("Lid", 0.0f, {1, 0, 0});
    c->addState("Left", left);
    c->addState("Right", right);
    c->addTransition("Left", "Right").onTrigger("Go").blend(0.5f);
    Animator& a = makeAnimator(c);
    stepFrames(1);
    EXPECT_FLOAT_EQ(lid->localPosition().x, -1.0f);

    a.setTrigger("Go");
    stepFrames(1);
    EXPECT_TRUE(a.isInTransition());
    // From the first frame of the fade the destination counts as the current state, and the source
    // is reported as the previous one.
    EXPECT_EQ(a.currentStateName(), "Right");
    EXPECT_EQ(a.previousStateName(), "Left");
    stepFrames(15);  // a quarter second into the half-second fade
    // The frame that takes the trigger adds nothing to the fade: one frame more would shift x by
    // about 0.07, far beyond this tolerance.
    EXPECT_NEAR(lid->localPosition().x, 0.0f, 1e-3f);
    // This makes 31 frames after the fade began, one more than its 30, so rounding cannot leave it
    // unfinished.
    stepFrames(16);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_FLOAT_EQ(lid->localPosition().x, 1.0f);
}

// Disabling stops the state clock and leaves the last pose on the lid. Enabling goes on from the
// held time and does not restart the state.
TEST_F(AnimatorTest, DisabledAnimatorHoldsItsPoseAndState) {
    auto c = std::make_shared<AnimatorController>();
    c->addState("Open", slide("Open", 1.0f, 1.0f));
    Animator& a = makeAnimator(c);
    stepFrames(10);
    a.setEnabled(false);
    float t = a.normalizedTime();
    float x = lid->localPosition().x;
    stepFrames(20);
    EXPECT_FLOAT_EQ(a.normalizedTime(), t);
    EXPECT_FLOAT_EQ(lid->localPosition().x, x);
    a.setEnabled(true);
    stepFrames(1);
    EXPECT_GT(a.normalizedTime(), t);
}

// A state's own speed shortens its reported length: 1 s at speed 2 is 0.5 s. The animator's speed
// multiplies with it, so 2 * 0.5 plays at the normal rate and 30 frames cover half the clip.
TEST_F(AnimatorTest, SpeedScalesTheStateClock) {
    auto c = std::make_shared<AnimatorController>();
    c->addState("Open", slide("Open", 1.0f, 1.0f), 2.0f);
    Animator& a = makeAnimator(c);
    stepFrames(1);
    float start = a.normalizedTime();
    EXPECT_FLOAT_EQ(a.currentStateLength(), 0.5f);
    a.speed = 0.5f;
    stepFrames(30);
    EXPECT_NEAR(a.normalizedTime() - start, 0.5f, 1e-4f);
}

// Bad names and wrong types must not stop the game: the call is logged, the parameter or state
// stays as it was, and repeating the same mistake adds no second line.
TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceAndIgnored) {
    auto c = std::make_shared<AnimatorController>();
    c->addFloat("Speed");
    c->addState("Idle");
    Animator& a = makeAnimator(c);
    a.setTrigger("Missing");
    a.setTrigger("Missing");
    a.setBool("Speed", true);
    EXPECT_EQ(logs.count("parameter not found: 'Missing'"), 1);
    EXPECT_EQ(logs.count("parameter is a float, not a bool"), 1);
    // The rejected bool was not converted to 1; the float keeps its starting value.
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0.0f);
    a.play("Nowhere");
    // No frame has been stepped yet, so this also shows that the first state added is current as
    // soon as the controller is set.
    EXPECT_TRUE(a.isInState("Idle"));

    Animator& bare = engine.create("NoController").addComponent<Animator>();
    EXPECT_EQ(bare.currentStateName(), "");
    EXPECT_FLOAT_EQ(bare.currentStateLength(), 0.0f);
    stepFrames(2);  // nothing to play, nothing breaks
    // The animator without a controller is counted too: it is registered with the system although
    // it has nothing to play.
    EXPECT_EQ(engine.system<engine::AnimationSystem>()->animatorCount(), 2u);
}

}  // namespace
}  // namespace courier::test

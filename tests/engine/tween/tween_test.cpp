// Tweens on transforms and colours: easing ends, delay, kill, complete, callbacks, game and real
// time, destroyed targets, loops and the restartable recipe component.
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/tween/tween_animation.h"
#include "engine/tween/tween_system.h"
#include "test_world.h"

namespace courier::test {
namespace {

using engine::Ease;
using engine::SceneObject;
using engine::Tween;

// Each curve listed here goes through the end-point test below. A curve added to the enum is not
// covered until it is listed here as well.
constexpr Ease kAllEases[] = {
    Ease::Linear,       Ease::InSine,    Ease::OutSine,   Ease::InOutSine,   Ease::InQuad,
    Ease::OutQuad,      Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,    Ease::InOutCubic,
    Ease::InBack,       Ease::OutBack,   Ease::InOutBack, Ease::InElastic,   Ease::OutElastic,
    Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce, Ease::InOutBounce,
};

// Checks interior points against values worked out by hand, because the end points alone cannot
// tell one curve from another. For InOutQuad at 0.25 the first half is 2t², so 2 × 0.0625 = 0.125.
// InBounce mirrors OutBounce, so at 0.5 the two values add up to one: 0.234375 + 0.765625.
TEST(EasingTest, KnownValuesAlongTheCurves) {
    struct Case {
        Ease curve;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InSine, 0.5f, 0.29289f},    {Ease::OutSine, 0.5f, 0.70711f},
        {Ease::InOutSine, 0.5f, 0.5f},     {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f}, {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f},
    };
    // The enum is printed as its number, so a failure names the curve by its position in the
    // declaration.
    for (const Case& c : cases) EXPECT_NEAR(engine::ease(c.curve, c.t), c.expected, 1e-4f) << int(c.curve);
    // Back and elastic overshoot, which is what they are for.
    EXPECT_GT(engine::ease(Ease::OutBack, 0.7f), 1.0f);
    // InBack first pulls away from the target: at 0.2 the value is about -0.046, below the start.
    EXPECT_LT(engine::ease(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(engine::ease(Ease::OutElastic, 0.15f), 1.0f);
}

class TweenTest : public TestWorld {
  protected:
    // Creates the object at the scene root, which the end-point test relies on when it walks the
    // roots. All boxes share one name, so tests must hold on to the returned reference.
    SceneObject& box(glm::vec3 at = {0, 0, 0}) {
        SceneObject& o = engine.create("Box");
        o.transform().setPosition(at);
        return o;
    }
};

// The comparisons are exact, without a tolerance. The target has components that binary floats
// cannot hold exactly, so a final step that added up rounded increments could miss it. The last
// frame has to land on the target value itself.
TEST_F(TweenTest, EveryEaseEndsExactlyOnTheTarget) {
    const glm::vec3 target{3.3f, -1.7f, 12.9f};
    for (Ease e : kAllEases) {
        EXPECT_EQ(engine::ease(e, 0.0f), 0.0f) << int(e);
        EXPECT_EQ(engine::ease(e, 1.0f), 1.0f) << int(e);
        SceneObject& o = box({0.1f, 0.2f, 0.3f});
        engine::tween::move(o.transform(), target, 0.3f).setEase(e);
    }
    // Frames advance 1/60 s, so 0.3 s takes 18 frames and 20 leaves a little room. The loop then
    // compares each root object with the target, so any other root object in this scene would fail
    // the test.
    stepFrames(20);
    for (SceneObject* o : engine.activeScene().roots()) EXPECT_EQ(o->transform().position(), target);
    EXPECT_EQ(engine.system<engine::TweenSystem>()->activeCount(), 0u);
}

TEST_F(TweenTest, MovesOverItsDurationOnGameTime) {
    SceneObject& o = box();
    Tween t = engine::tween::move(o.transform(), {6, 0, 0}, 0.5f).setEase(Ease::Linear);
    // 15 frames are 0.25 s, half of the duration, so x is half of 6.
    stepFrames(15);
    EXPECT_NEAR(o.transform().position().x, 3.0f, 1e-3f);
    engine.setTimeScale(0.0f);
    stepFrames(60);
    EXPECT_NEAR(o.transform().position().x, 3.0f, 1e-3f) << "game time stands still at time scale 0";
    engine.setTimeScale(1.0f);
    // With the frozen frames not counted, this makes 29 of the 30 frames, so the tween must still
    // be running. The next two frames pass the end with one to spare for rounding in the summed
    // time.
    stepFrames(14);
    EXPECT_TRUE(t.active());
    stepFrames(2);
    EXPECT_FALSE(t.active());
    EXPECT_EQ(o.transform().position(), glm::vec3(6, 0, 0));
}

// Both tweens are alike except for setRealTime, so b shows that the pause really holds and that a
// moves only because of its clock.
TEST_F(TweenTest, RealTimeTweenRunsWhilePaused) {
    SceneObject& a = box();
    SceneObject& b = box();
    engine::tween::move(a.transform(), {1, 0, 0}, 0.5f).setEase(Ease::Linear).setRealTime();
    engine::tween::move(b.transform(), {1, 0, 0}, 0.5f).setEase(Ease::Linear);
    engine.setTimeScale(0.0f);
    stepFrames(15);
    EXPECT_NEAR(a.transform().position().x, 0.5f, 1e-3f);
    EXPECT_EQ(b.transform().position().x, 0.0f);
}

// The start value has to be read when the delay runs out, not when the tween is created. The
// object is moved to y = 1 during the delay, so halfway through the move y is 1.5; a start
// captured at creation would give 1.0.
TEST_F(TweenTest, DelayReadsTheStartValueWhenItEnds) {
    SceneObject& o = box();
    std::vector<std::string> order;
    engine::tween::localMove(o.transform(), {0, 2, 0}, 0.5f)
        .setDelay(0.5f)
        .setEase(Ease::Linear)
        .onComplete([&] { order.push_back("done"); });
    stepFrames(15);
    o.transform().setLocalPosition({0, 1, 0});  // moved by someone else during the delay
    stepFrames(15);
    EXPECT_NEAR(o.transform().localPosition().y, 1.0f, 1e-3f);
    stepFrames(15);
    EXPECT_NEAR(o.transform().localPosition().y, 1.5f, 1e-3f);
    EXPECT_TRUE(order.empty());
    // Delay and move take 60 frames together; this brings the total to 61, so the callback has run
    // by now.
    stepFrames(16);
    EXPECT_EQ(order, std::vector<std::string>{"done"});
}

// Contrasts the two ways to end a tween early. kill leaves the value where it is and skips the
// callback, while complete writes the end value and calls back at once, before another frame runs.
// Both handles can still be asked for their state afterwards.
TEST_F(TweenTest, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
    SceneObject& a = box();
    SceneObject& b = box();
    std::vector<std::string> calls;
    Tween killed = engine::tween::move(a.transform(), {4, 0, 0}, 1.0f).setEase(Ease::Linear).onComplete([&] {
        calls.push_back("killed");
    });
    Tween completed =
        engine::tween::move(b.transform(), {4, 0, 0}, 1.0f).onComplete([&] { calls.push_back("completed"); });
    stepFrames(15);
    killed.kill();
    completed.complete();
    completed.complete();  // once only
    EXPECT_EQ(calls, std::vector<std::string>{"completed"});
    EXPECT_EQ(b.transform().position(), glm::vec3(4, 0, 0));
    float x = a.transform().position().x;
    // A quarter of the way after 15 of 60 frames: 4 × 0.25 = 1.
    EXPECT_NEAR(x, 1.0f, 1e-3f);
    stepFrames(60);
    EXPECT_EQ(a.transform().position().x, x);
    EXPECT_FALSE(killed.active());
    EXPECT_FALSE(completed.active());
}

// b's tween starts first although a was created first, so the expected order can only come from
// the start order of the tweens. The callbacks cut the position down to an int, so "b at 2" needs
// the final value to be in place already; 1.99 would read as 1.
TEST_F(TweenTest, CallbacksRunInStartOrderAfterTheFinalValue) {
    SceneObject& a = box();
    SceneObject& b = box();
    std::vector<std::string> calls;
    engine::tween::move(b.transform(), {2, 0, 0}, 0.25f).onComplete([&] {
        calls.push_back("b at " + std::to_string(int(b.transform().position().x)));
    });
    engine::tween::move(a.transform(), {1, 0, 0}, 0.25f).onComplete([&] {
        calls.push_back("a at " + std::to_string(int(a.transform().position().x)));
        // A tween started from a callback runs on from the next frame.
        engine::tween::move(a.transform(), {5, 0, 0}, 0.25f).onComplete([&] { calls.push_back("a again"); });
    });
    // The first pair ends after about 15 frames and the tween started in the callback about 15
    // later, so 35 cover both rounds.
    stepFrames(35);
    EXPECT_EQ(calls, (std::vector<std::string>{"b at 2", "a at 1", "a again"}));
    EXPECT_EQ(a.transform().position().x, 5.0f);
}

// Neither way of ending may call back. killAll reports how many tweens it ended, here the move and
// the scale on a, and leaves b's alone; b's tween ends because its target is destroyed.
TEST_F(TweenTest, KillAllOnAnObjectAndDestroyedTargetsEndSilently) {
    SceneObject& a = box();
    SceneObject& b = box();
    int callbacks = 0;
    engine::tween::move(a.transform(), {1, 0, 0}, 1.0f).onComplete([&] { ++callbacks; });
    engine::tween::scale(a.transform(), {2, 2, 2}, 1.0f).onComplete([&] { ++callbacks; });
    Tween onB = engine::tween::move(b.transform(), {1, 0, 0}, 1.0f).onComplete([&] { ++callbacks; });
    EXPECT_EQ(engine::tween::killAll(a), 2);
    EXPECT_FALSE(engine.system<engine::TweenSystem>()->isTweening(a));
    engine.destroy(b);
    // Longer than the 60 frames the tweens would have needed, so one that had survived would have
    // called back by now.
    stepFrames(90);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(onB.active());
    EXPECT_EQ(engine.system<engine::TweenSystem>()->activeCount(), 0u);
}

TEST_F(TweenTest, ColourFadesThroughItsSetterAndRotationTakesTheShortWay) {
    SceneObject& image = box();
    glm::vec4 colour{0.0f};
    engine::tween::color(image, {1, 1, 1, 0}, {1, 1, 1, 1}, 0.5f, [&](const glm::vec4& c) {
        colour = c;
    }).setEase(Ease::Linear);
    engine::tween::rotate(image.transform(), engine::math::angleAxis(-170, {0, 1, 0}), 0.5f)
        .setEase(Ease::Linear);
    // Set after the tween was created, yet it must count as the start, as the value is read when
    // the tween begins to run. From 170 to -170 degrees the short way is 20 degrees through 180,
    // which is the midpoint checked below; the long way would pass through 0.
    image.transform().setRotation(engine::math::angleAxis(170, {0, 1, 0}));
    stepFrames(15);
    EXPECT_NEAR(colour.a, 0.5f, 1e-3f);
    EXPECT_LT(engine::math::quatAngle(image.transform().rotation(), engine::math::angleAxis(180, {0, 1, 0})),
              0.5f);
    stepFrames(16);
    EXPECT_EQ(colour, glm::vec4(1));
}

// The loop count is the total number of passes, so two passes of 0.5 s take 60 frames.
TEST_F(TweenTest, LoopsRepeatOrYoyo) {
    SceneObject& a = box();
    SceneObject& b = box();
    engine::tween::localMove(a.transform(), {1, 0, 0}, 0.5f).setEase(Ease::Linear).setLoops(2);
    engine::tween::localMove(b.transform(), {1, 0, 0}, 0.5f)
        .setEase(Ease::Linear)
        .setLoops(2, engine::LoopType::Yoyo);
    stepFrames(45);  // three quarters of the way through two passes
    EXPECT_NEAR(a.transform().localPosition().x, 0.5f, 1e-3f);
    EXPECT_NEAR(b.transform().localPosition().x, 0.5f, 1e-3f);
    // At 45 frames both loop types stand at 0.5 and cannot be told apart. At 55 the second pass is
    // 25/30 done: the repeating one is near 0.83 and the yoyo, on its way back, near 0.17.
    stepFrames(10);
    EXPECT_GT(a.transform().localPosition().x, 0.8f);
    EXPECT_LT(b.transform().localPosition().x, 0.2f);
    stepFrames(10);
    EXPECT_EQ(a.transform().localPosition().x, 1.0f);
    EXPECT_EQ(b.transform().localPosition().x, 0.0f);
}

TEST_F(TweenTest, TweenAnimationRestartsFromItsBeginning) {
    SceneObject* panel = nullptr;
    engine::TweenAnimation* anim = nullptr;
    int completions = 0;
    // The fields are filled in inside the build callback, so they are in place when the component
    // starts playing on activation.
    engine.build([&](engine::Scene& s) {
        panel = &s.create("TaskImage");
        anim = &panel->addComponent<engine::TweenAnimation>();
        anim->kind = engine::TweenAnimation::Kind::Scale;
        anim->from = {0, 0, 0};
        anim->to = {1, 1, 1};
        anim->duration = 0.5f;
        anim->ease = Ease::Linear;
        anim->onComplete.subscribe([&] { ++completions; });
    });
    EXPECT_EQ(panel->transform().localScale(), glm::vec3(0))
        << "playing on activation starts at the beginning";
    stepFrames(31);
    EXPECT_EQ(panel->transform().localScale(), glm::vec3(1));
    EXPECT_EQ(completions, 1);

    stepFrames(5);
    // A finished animation can be played again, and the start value is written at once, without
    // waiting for a frame.
    anim->restart();
    EXPECT_EQ(panel->transform().localScale(), glm::vec3(0));
    stepFrames(15);
    EXPECT_NEAR(panel->transform().localScale().x, 0.5f, 1e-3f);
    // Without a real reset, 15 more frames would finish the run at scale 1 instead of reaching 0.5
    // again.
    anim->restart();  // while playing: back to the beginning again
    stepFrames(15);
    EXPECT_NEAR(panel->transform().localScale().x, 0.5f, 1e-3f);

    // Deactivating the object ends the restarted run without completing it, so the count stays at
    // the one from the first run.
    panel->setActive(false);
    EXPECT_FALSE(anim->isPlaying());
    stepFrames(60);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweenAnimationFadeNeedsASetter) {
    engine::TweenAnimation* anim = nullptr;
    engine.build([&](engine::Scene& s) {
        anim = &s.create("Fader").addComponent<engine::TweenAnimation>();
        anim->kind = engine::TweenAnimation::Kind::Fade;
    });
    anim->restart();
    EXPECT_EQ(logs.count("TweenAnimation: colorSetter missing on 'Fader'"), 2);  // on activation and now
    EXPECT_FALSE(anim->isPlaying());

    glm::vec4 colour{0.0f};
    anim->colorSetter = [&](const glm::vec4& c) { colour = c; };
    anim->restart();
    EXPECT_EQ(colour, anim->fromColor);
    // The duration is left at its default, so this relies on that default being no more than about
    // one second.
    stepFrames(61);
    EXPECT_EQ(colour, anim->toColor);
}

}  // namespace
}  // namespace courier::test

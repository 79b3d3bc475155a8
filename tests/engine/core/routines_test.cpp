// Timed routines and named calls: what game time, real time and the time scale do to them.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "test_world.h"

namespace courier::test {
namespace {

using namespace engine;

// Gives the tests something to launch and to call by name. The routines and Mark append to out, so
// its order shows when each part ran, while Tick only counts. Names such as "Tick" resolve through
// operations(), so a method missing from that table can't be called by name.
struct Host : Behaviour {
    std::vector<std::string> out;
    int ticks = 0;
    void Tick() { ++ticks; }
    void Mark() { out.push_back("mark@" + std::to_string(engine().time().frameCount)); }
    const OperationTable& operations() const override {
        // Built on the first call and shared by every Host. That works because it holds member
        // pointers and no instance.
        static const OperationTable t =
            OperationTable::of<Host>().add("Tick", &Host::Tick).add("Mark", &Host::Mark);
        return t;
    }

    Routine waitsGame(double s) {
        // Written before the first suspension, so it shows what launch() itself runs, before a
        // frame has passed.
        out.push_back("begin");
        co_await waitGameTime(s);
        out.push_back("game");
    }
    Routine waitsReal(double s) {
        co_await waitRealTime(s);
        out.push_back("real");
    }
    Routine inner() {
        out.push_back("inner-begin");
        co_await nextFrame();
        out.push_back("inner-end");
    }
    Routine outer() {
        out.push_back("outer-begin");
        co_await inner();
        out.push_back("outer-end");
    }
    // The caller owns n, which must outlive the routine. Counting comes before the wait, so the
    // launch adds 1 and each later frame adds 1 more.
    Routine counting(int* n) {
        while (true) {
            ++*n;
            co_await nextFrame();
        }
    }
    // Takes a pointer to the handle because the part up to the first wait runs inside launch(),
    // before the caller has a handle to store. self may only be used after that wait.
    Routine selfStopping(RoutineHandle* self) {
        out.push_back("a");
        co_await nextFrame();
        self->stop();
        out.push_back("b");  // still runs to the next suspension
        co_await nextFrame();
        out.push_back("never");
    }
};

class RoutinesTest : public TestWorld {
  protected:
    // Builds the object on first use and returns the same Host afterwards, active or not. host_ is
    // a plain pointer that isn't reset when the object is destroyed, so a test must not call
    // host() after that.
    Host& host() {
        if (!host_) engine.build([&](Scene& s) { host_ = &s.create("host").addComponent<Host>(); });
        return *host_;
    }
    Host* host_ = nullptr;
};

TEST_F(RoutinesTest, LaunchRunsToFirstWaitAndWaitsNeverEndInTheSameFrame) {
    // Even a wait of zero seconds suspends, so "game" needs one more frame.
    host().launch(host().waitsGame(0.0));
    EXPECT_EQ(host().out, (std::vector<std::string>{"begin"}));
    stepFrames(1);
    EXPECT_EQ(host().out, (std::vector<std::string>{"begin", "game"}));
}

TEST_F(RoutinesTest, GameTimeStandsStillAtTimeScaleZeroAndRealTimeGoesOn) {
    host().launch(host().waitsGame(0.5));
    host().launch(host().waitsReal(0.5));
    // Two real seconds pass here with no game time, so only the real wait ends. The game wait
    // still needs its full 0.5 s: 0.4 leaves it short, and a further 0.2 brings it to 0.6.
    engine.setTimeScale(0);
    stepSeconds(2);
    EXPECT_EQ(host().out, (std::vector<std::string>{"begin", "real"}));
    engine.setTimeScale(1);
    stepSeconds(0.4);
    EXPECT_EQ(host().out.size(), 2u);
    stepSeconds(0.2);
    EXPECT_EQ(host().out, (std::vector<std::string>{"begin", "real", "game"}));
}

TEST_F(RoutinesTest, NestedRoutineFinishesBeforeItsCaller) {
    host().launch(host().outer());
    // Awaiting a routine starts it at once, so both beginnings are written during launch(). One
    // frame later inner ends and outer goes on within that same frame.
    EXPECT_EQ(host().out, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    stepFrames(1);
    EXPECT_EQ(host().out, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutinesTest, HandleStopsAndDeactivationStopsAndRoutineMayStopItself) {
    int a = 0, b = 0;
    auto ha = host().launch(host().counting(&a));
    stepFrames(3);
    // One count from the launch and one from each of the three frames.
    EXPECT_EQ(a, 4);
    ha.stop();
    EXPECT_FALSE(ha.running());
    stepFrames(3);
    EXPECT_EQ(a, 4);

    auto hb = host().launch(host().counting(&b));
    // Deactivating stops the routine for good, so b keeps the 1 from its launch.
    host().object().setActive(false);
    stepFrames(2);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(hb.running());
    // Needed for the next launch, as an inactive object refuses routines.
    host().object().setActive(true);

    RoutineHandle self;
    self = host().launch(host().selfStopping(&self));
    stepFrames(3);
    EXPECT_EQ(host().out, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutinesTest, WaitForChecksEachFrameAndFixedStepWaitResumesAfterAStep) {
    bool flag = false;
    int stage = 0;
    // The coroutine reaches flag and stage through the closure, so r must be a named local that
    // lives until the routine ends; a temporary lambda would leave it with dangling captures.
    auto r = [&](Host&) -> Routine {
        co_await waitFor([&] { return flag; });
        stage = 1;
        co_await nextFixedStep();
        stage = 2;
    };
    host().launch(r(host()));
    stepFrames(5);
    EXPECT_EQ(stage, 0);
    flag = true;
    engine.frame(0.005);  // no fixed step owed in this frame
    EXPECT_EQ(stage, 1);
    engine.frame(0.005);
    EXPECT_EQ(stage, 1);
    // A fixed step is 0.02 s, so this frame owes at least one whatever time was left over from
    // before.
    engine.frame(0.02);
    EXPECT_EQ(stage, 2);
}

TEST_F(RoutinesTest, LaunchOnInactiveObjectIsRefused) {
    host().object().setActive(false);
    int n = 0;
    auto h = host().launch(host().counting(&n));
    EXPECT_FALSE(h.running());
    // The body never started, since counting() adds 1 before its first wait.
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(logs.contains("routine not launched"));
}

TEST_F(RoutinesTest, NamedCallsRunOnGameTime) {
    struct Case {
        const char* name;
        float timeScale;
        double seconds;
        int expectedTicks;
    };
    for (Case c :
         {Case{"normal", 1.0f, 1.05, 1}, Case{"paused", 0.0f, 5.0, 0}, Case{"fast", 2.0f, 0.55, 1}}) {
        // Each case gets its own engine, so no time scale or pending call carries over.
        Engine e;
        Host* h = nullptr;
        e.build([&](Scene& s) { h = &s.create("h").addComponent<Host>(); });
        e.setTimeScale(c.timeScale);
        h->callLater("Tick", 1.0);
        EXPECT_TRUE(h->hasPendingCall("Tick")) << c.name;
        // Seconds here are real. The fast case runs int(0.55 * 60) = 33 frames, which at scale 2
        // is 1.1 s of game time, enough for the call due at 1.0.
        e.stepFrames(int(c.seconds * 60), 1.0 / 60);
        EXPECT_EQ(h->ticks, c.expectedTicks) << c.name;
        // A single call leaves the pending list once it has run; under a time scale of zero it
        // stays there.
        EXPECT_EQ(h->hasPendingCall("Tick"), c.expectedTicks == 0) << c.name;
    }
}

TEST_F(RoutinesTest, RepeatingCallsCancelAndSurviveDeactivation) {
    host().callRepeating("Tick", 0.5, 0.25);
    stepSeconds(1.0);  // at 0.5, 0.75, 1.0
    EXPECT_EQ(host().ticks, 3);
    host().object().setActive(false);
    stepSeconds(0.5);
    // The calls at 1.25 and 1.5 still run on the inactive object. Routines differ: deactivation
    // stops them.
    EXPECT_EQ(host().ticks, 5);
    host().cancelCalls("Tick");
    EXPECT_FALSE(host().hasPendingCall());
    stepSeconds(1.0);
    EXPECT_EQ(host().ticks, 5);
}

TEST_F(RoutinesTest, UnknownOperationIsLoggedAndDoesNothing) {
    EXPECT_FALSE(host().invoke("NoSuchThing"));
    EXPECT_EQ(logs.count(log::Level::Warning, "Host: no operation named 'NoSuchThing'"), 1);
    host().callLater("AlsoMissing", 0.1);
    EXPECT_FALSE(host().hasPendingCall());
    stepFrames(10);
    // The name is looked up when the call is made, not when it falls due, so ten frames later
    // there is still one message.
    EXPECT_EQ(logs.count("AlsoMissing"), 1);
    EXPECT_TRUE(host().invoke("Mark"));
}

TEST_F(RoutinesTest, CallsAndRoutinesEndWithTheirBehaviour) {
    int n = 0;
    host().launch(host().counting(&n));
    host().callLater("Tick", 0.1);
    engine.destroy(host().object());
    stepFrames(20);
    EXPECT_EQ(n, 2);  // one more step in the frame before the deferred destroy
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST(EventTest, CallsInOrderAndUnsubscribesByTokenOrByObjectOperation) {
    struct Listener {
        std::vector<int>* out;
        int id;
        // Puts the listener's id and the value in one number: id 1 with value 5 gives 105.
        void On(int v) { out->push_back(id * 100 + v); }
    };
    std::vector<int> out;
    Event<int> ev;
    Listener a{&out, 1}, b{&out, 2};
    ev.subscribe(&a, &Listener::On);
    int t = ev.subscribe([&](int v) { out.push_back(v); });
    ev.subscribe(&b, &Listener::On);
    ev.raise(5);
    EXPECT_EQ(out, (std::vector<int>{105, 5, 205}));
    out.clear();
    ev.unsubscribe(t);
    // Object and operation together identify the subscription. b uses the same On and stays
    // subscribed, which is why 201 is still written.
    ev.unsubscribe(&a, &Listener::On);
    ev.raise(1);
    EXPECT_EQ(out, (std::vector<int>{201}));
    // A subscriber added while raising waits for the next raise; one removed while raising is skipped.
    out.clear();
    Event<> ev2;
    int late = 0, second = 0;
    // Declared before the first subscriber because that one captures it by reference; the real
    // token is stored below, before the raise.
    int secondToken = 0;
    ev2.subscribe([&] {
        ev2.subscribe([&] { ++late; });
        ev2.unsubscribe(secondToken);
    });
    secondToken = ev2.subscribe([&] { ++second; });
    ev2.raise();
    EXPECT_EQ(late, 0);
    EXPECT_EQ(second, 0);
    // The first subscriber and the one it added; second is gone.
    EXPECT_EQ(ev2.count(), 2u);
}

}  // namespace
}  // namespace courier::test

// The order in which the engine calls behaviour hooks, checked by recording the calls.
#include <string>
#include <vector>

#include "test_world.h"

namespace courier::test {
namespace {

using engine::Behaviour;
using engine::Ref;
using engine::Scene;
using engine::SceneObject;

// Records the hooks the engine calls on behaviours and compares the list with the expected order.
// A recorder writes its id and the hook's name into a list owned by the fixture, and a test
// empties that list whenever it has checked or wants to skip a stretch. Small helper behaviours
// change the world in mid-frame, to show when created and destroyed objects join or leave the
// calls. Objects are made inside a build, which holds their hooks back until they are set up.
struct Recorder : Behaviour {
    std::vector<std::string>* out = nullptr;
    std::string id;
    // Off by default, so that tests about waking and sleeping are not flooded with per-frame
    // entries.
    bool frames = false;
    void put(const char* what) {
        // The list may be unset: it is assigned after the component is added, and taken away again
        // before the engine is torn down.
        if (out) out->push_back(id + "." + what);
    }
    void onCreate() override { put("create"); }
    void onStart() override { put("start"); }
    void onActivate() override { put("activate"); }
    void onDeactivate() override { put("deactivate"); }
    void onFixedStep() override {
        if (frames) put("fixed");
    }
    void onFrame() override {
        if (frames) put("frame");
    }
    void onPostFrame() override {
        if (frames) put("post");
    }
    void onDestroy() override { put("destroy"); }
};

class LifecycleTest : public TestWorld {
  protected:
    // The engine outlives this fixture's members; its teardown must not record into them.
    ~LifecycleTest() override {
        // Inactive recorders are included, since they too would be destroyed with the engine and
        // write to a list that is gone.
        for (Recorder* r : engine.findObjectsOfType<Recorder>(true)) r->out = nullptr;
    }
    // Call this inside a build. The hooks then wait until the list and id are set; otherwise the
    // first ones could go unrecorded.
    Recorder& add(SceneObject& o, std::string id, bool frames = false) {
        auto& r = o.addComponent<Recorder>();
        r.out = &calls;
        r.id = std::move(id);
        r.frames = frames;
        return r;
    }
    // Hands over the calls and leaves the list empty, so the next check sees just what happened
    // since.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, BuiltHierarchyWakesParentFirstAndStartsBeforeFirstFrame) {
    engine.build([&](Scene& s) {
        auto& parent = s.create("parent");
        add(parent, "p");
        auto& child = s.create("child", &parent);
        add(child, "c");
    });
    // Creation and activation run as a pair for the parent before the child gets either. Starting
    // waits for the first frame.
    EXPECT_EQ(take(), (Calls{"p.create", "p.activate", "c.create", "c.activate"}));
    stepFrames(1);
    EXPECT_EQ(take(), (Calls{"p.start", "c.start"}));
    stepFrames(1);
    EXPECT_TRUE(take().empty());
}

TEST_F(LifecycleTest, FrameRunsFixedThenFrameThenPostFrame) {
    engine.build([&](Scene& s) { add(s.create("a"), "a", true); });
    // Drops the create and activate calls from the build, which are not the subject here.
    take();
    engine.frame(0.02);  // exactly one fixed step owed
    EXPECT_EQ(take(), (Calls{"a.start", "a.fixed", "a.frame", "a.post"}));
    engine.frame(0.01);  // half a step: no fixed step this frame
    EXPECT_EQ(take(), (Calls{"a.frame", "a.post"}));
}

TEST_F(LifecycleTest, DeactivationRunsChildrenFirstAndCreateStartRunOnce) {
    SceneObject* parent = nullptr;
    engine.build([&](Scene& s) {
        parent = &s.create("parent");
        add(*parent, "p");
        add(s.create("child", parent), "c");
    });
    stepFrames(1);
    take();
    parent->setActive(false);
    EXPECT_EQ(take(), (Calls{"c.deactivate", "p.deactivate"}));
    parent->setActive(true);
    // Waking again goes parent first, the reverse of going to sleep, and neither create nor start
    // is repeated.
    EXPECT_EQ(take(), (Calls{"p.activate", "c.activate"}));
    stepFrames(2);
    EXPECT_TRUE(take().empty());
}

TEST_F(LifecycleTest, ChildOfInactiveParentSleepsUntilActivated) {
    SceneObject* parent = nullptr;
    SceneObject* child = nullptr;
    engine.build([&](Scene& s) {
        parent = &s.create("parent");
        // Made inactive before the child exists, so the child is asleep from its very beginning.
        parent->setActive(false);
        child = &s.create("child", parent);
        add(*child, "c");
    });
    stepFrames(2);
    EXPECT_TRUE(take().empty());
    // The child's own flag stays on; it is the parent that keeps it asleep in the hierarchy.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    // Activating the child alone changes nothing while its parent is inactive.
    child->setActive(true);
    EXPECT_TRUE(take().empty());
    parent->setActive(true);
    // Even creation was held back until now, so code in that hook cannot count on running at load
    // time.
    EXPECT_EQ(take(), (Calls{"c.create", "c.activate"}));
    stepFrames(1);
    EXPECT_EQ(take(), (Calls{"c.start"}));
}

TEST_F(LifecycleTest, DisabledBehaviourIsCreatedButNotActivated) {
    engine.build([&](Scene& s) {
        auto& r = add(s.create("a"), "a");
        r.setEnabled(false);
    });
    // The object is active, so creation runs, but activation and the later start need the
    // behaviour to be enabled as well.
    EXPECT_EQ(take(), (Calls{"a.create"}));
    stepFrames(1);
    EXPECT_TRUE(take().empty());
}

// A behaviour that acts on the world in the middle of a frame.
struct Actor : Behaviour {
    std::function<void()> onFirstFrame;
    void onFrame() override {
        // Emptied before it is called, so the action runs once, however many frames follow.
        if (onFirstFrame) std::exchange(onFirstFrame, nullptr)();
    }
};

TEST_F(LifecycleTest, ObjectCreatedMidFrameStartsNextFrame) {
    engine.build([&](Scene& s) {
        auto& actor = s.create("actor").addComponent<Actor>();
        actor.onFirstFrame = [&] {
            // Runs in a later frame, when the outer build's scene argument is out of scope, so it
            // opens a build of its own.
            engine.build([&](Scene& scene) { add(scene.create("late"), "late", true); });
        };
    });
    stepFrames(1);
    // Created and activated at once; no frame hooks in the frame it was made.
    EXPECT_EQ(take(), (Calls{"late.create", "late.activate"}));
    engine.frame(0.02);
    EXPECT_EQ(take(), (Calls{"late.start", "late.fixed", "late.frame", "late.post"}));
}

// Overrides onFrame alone: the engine leaves it out of the other two walks.
struct FrameOnly : Behaviour {
    // Written to without a check, so it must be set before the first frame.
    std::vector<std::string>* out = nullptr;
    void onFrame() override { out->push_back("f.frame"); }
};

TEST_F(LifecycleTest, EachHookReachesItsOverridersInOrderAsBehavioursComeAndGo) {
    SceneObject* first = nullptr;
    Actor* actor = nullptr;
    engine.build([&](Scene& s) {
        first = &s.create("a");
        add(*first, "a", true);
        s.create("f").addComponent<FrameOnly>().out = &calls;
        add(s.create("b"), "b", true);
        actor = &s.create("actor").addComponent<Actor>();
    });
    engine.frame(0.02);
    // Throws away the creates, activates and starts along with the first frame, leaving a steady
    // frame to compare.
    take();
    engine.frame(0.02);
    // One hook is run for all behaviours before the next hook begins, in the order they were made.
    // The frame-only one appears just once, between a and b.
    EXPECT_EQ(take(), (Calls{"a.fixed", "b.fixed", "a.frame", "f.frame", "b.frame", "a.post", "b.post"}));
    // Mid-frame, one goes (at the frame's end) and one comes (from the next frame on).
    actor->onFirstFrame = [&] {
        engine.destroy(*first);
        engine.build([&](Scene& s) { add(s.create("c"), "c", true); });
    };
    engine.frame(0.02);
    // The frame of the change itself is skipped; the order after it is what counts.
    take();
    engine.frame(0.02);
    // The newcomer starts before the fixed step and joins at the end of each walk, while the
    // others keep their order.
    EXPECT_EQ(take(),
              (Calls{"c.start", "b.fixed", "c.fixed", "f.frame", "b.frame", "c.frame", "b.post", "c.post"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToFrameEndAndRunsChildrenFirst) {
    SceneObject* parent = nullptr;
    Ref<Recorder> childRef;
    engine.build([&](Scene& s) {
        parent = &s.create("parent");
        add(*parent, "p", true);
        childRef = &add(s.create("child", parent), "c");
        auto& actor = s.create("actor").addComponent<Actor>();
        // The pointer is a local of the test, which outlives the frame in which this runs.
        actor.onFirstFrame = [&] { engine.destroy(*parent); };
    });
    Ref<SceneObject> parentRef = parent;
    // One frame of 1/60 second is shorter than the 0.02 fixed step, which is why no fixed call is
    // expected from p.
    stepFrames(1);
    // The actor runs after p in the walk, so p still had its frame; then the end-of-frame destroy.
    EXPECT_EQ(take(), (Calls{"p.create", "p.activate", "c.create", "c.activate", "p.start", "c.start",
                             "p.frame", "p.post", "c.deactivate", "p.deactivate", "c.destroy", "p.destroy"}));
    // References turn false by themselves once the object is gone; the raw pointer must not be
    // used after this.
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(engine.find("parent", true), nullptr);
}

TEST_F(LifecycleTest, DestroyAfterDelayFollowsGameTime) {
    SceneObject* a = nullptr;
    engine.build([&](Scene& s) { a = &s.create("a"); });
    Ref<SceneObject> ref = a;
    engine.destroy(*a, 1.0);
    // With time stopped, three seconds of frames use up none of the one-second delay.
    engine.setTimeScale(0);
    stepSeconds(3);
    EXPECT_TRUE(ref);
    engine.setTimeScale(1);
    stepSeconds(0.9);
    EXPECT_TRUE(ref);
    // Brings the game time to 1.1 seconds, just past the delay.
    stepSeconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    SceneObject* a = nullptr;
    Recorder* r = nullptr;
    engine.build([&](Scene& s) {
        a = &s.create("a");
        r = &add(*a, "a");
    });
    take();
    Ref<Recorder> ref = r;
    engine.destroy(*r);
    // Destroying is put off to the end of the frame, so the component can still be reached.
    EXPECT_TRUE(ref);
    stepFrames(1);
    // It still gets its start in its last frame, then is deactivated before it is destroyed.
    EXPECT_EQ(take(), (Calls{"a.start", "a.deactivate", "a.destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(a->getComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, LookupsSeeActiveObjectsUnlessAsked) {
    engine.build([&](Scene& s) {
        auto& a = s.create("a");
        a.setTag("Player");
        add(a, "a");
        auto& b = s.create("b", &a);
        b.setTag("Player");
        // Switches off the child as well, so both tagged objects drop out of ordinary lookups.
        a.setActive(false);
    });
    EXPECT_EQ(engine.find("a"), nullptr);
    ASSERT_NE(engine.find("a", true), nullptr);
    // A path of names finds a child through its parent.
    EXPECT_NE(engine.find("a/b", true), nullptr);
    EXPECT_EQ(engine.findWithTag("Player"), nullptr);
    EXPECT_EQ(engine.findAllWithTag("Player", true).size(), 2u);
    EXPECT_EQ(engine.findObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(engine.findObjectOfType<Recorder>(true), nullptr);
}

TEST_F(LifecycleTest, ComponentAddedToAnExistingObjectDuringABuildWakesAfterIt) {
    SceneObject& existing = engine.create("existing");
    engine.build([&](Scene&) {
        add(existing, "late");
        // The object itself was already awake, yet the build holds back the new component too.
        EXPECT_TRUE(calls.empty());  // still held
    });
    EXPECT_EQ(take(), (Calls{"late.create", "late.activate"}));
}

TEST_F(LifecycleTest, SpawnedTemplateWakesConfigured) {
    struct Configured : Behaviour {
        int value = 0;
        // Starts at -1, so that a missing creation call can be told from one that saw the unset
        // value 0.
        int seenOnCreate = -1;
        void onCreate() override { seenOnCreate = value; }
    };
    engine.addTemplate("crate", [](Scene& s) -> SceneObject& {
        auto& o = s.create("crate");
        o.addComponent<Configured>().value = 7;
        return o;
    });
    SceneObject* parent = &engine.create("holder");
    SceneObject* o = engine.spawn("crate", {1, 2, 3}, glm::quat(1, 0, 0, 0), parent);
    ASSERT_NE(o, nullptr);
    // Seeing 7 shows that the template's function had finished before creation ran.
    EXPECT_EQ(o->getComponent<Configured>()->seenOnCreate, 7);
    EXPECT_EQ(o->transform().position(), glm::vec3(1, 2, 3));
    // An unknown name gives null and a log line, so callers have to check the result.
    EXPECT_EQ(engine.spawn("nothing"), nullptr);
    EXPECT_TRUE(logs.contains("no template named 'nothing'"));
}

}  // namespace
}  // namespace courier::test

// Scene switches, background loading with held activation, and the persistent set.
#include "test_world.h"

namespace courier::test {
namespace {

using namespace engine;

// claimFirstInstance lets the first Manager hold the slot and outlive scene switches; one created
// later is destroyed. Both scenes create one, so a switch always brings a duplicate.
struct Manager : Behaviour {
    static inline InstanceOf<Manager> instance;
    void onCreate() override { engine().claimFirstInstance(instance, *this); }
};

struct Marker : Behaviour {};

// Registers two scenes, and the order of registration gives the build index: First is 0 and Second
// is 1. First is built by one function, Second by three stages that a background load spreads over
// frames.
class ScenesTest : public TestWorld {
  protected:
    ScenesTest() {
        engine.catalogue().add("First", [](Scene& s) {
            s.create("first-thing").addComponent<Marker>();
            s.create("manager").addComponent<Manager>();
        });
        engine.catalogue().add("Second", std::vector<SceneStage>{
                                             [](Scene& s) { s.create("second-a"); },
                                             [](Scene& s) { s.create("second-b").addComponent<Marker>(); },
                                             [](Scene& s) { s.create("manager").addComponent<Manager>(); },
                                         });
    }
};

TEST_F(ScenesTest, LoadSwitchesAtFrameEndAndOnlyThePersistentSetSurvives) {
    ASSERT_TRUE(engine.loadSceneNow("First"));
    Ref<Manager> first = Manager::instance;
    ASSERT_TRUE(first);
    Ref<SceneObject> thing = engine.find("first-thing");
    ASSERT_TRUE(thing);

    ASSERT_TRUE(engine.loadScene(1));
    EXPECT_EQ(engine.activeScene().name(), "First");  // not before the frame ends
    stepFrames(1);
    EXPECT_EQ(engine.activeScene().name(), "Second");
    EXPECT_EQ(engine.activeScene().buildIndex(), 1);
    // The object went with its scene; a Ref reads false once its object is destroyed, where a raw
    // pointer would dangle.
    EXPECT_FALSE(thing);
    // The first manager survives; the second scene's duplicate is destroyed.
    EXPECT_TRUE(first);
    EXPECT_EQ(Manager::instance.get(), first.get());
    stepFrames(1);
    EXPECT_EQ(engine.findObjectsOfType<Manager>().size(), 1u);
    EXPECT_NE(engine.find("second-b"), nullptr);
}

TEST_F(ScenesTest, UnknownSceneIsLoggedAndIgnored) {
    EXPECT_FALSE(engine.loadScene("Nowhere"));
    EXPECT_FALSE(engine.loadScene(7));
    EXPECT_EQ(engine.loadSceneInBackground("Nowhere"), nullptr);
    EXPECT_TRUE(logs.contains("no scene named 'Nowhere'"));
    EXPECT_TRUE(logs.contains("no scene at build index 7"));
}

TEST_F(ScenesTest, BackgroundLoadBuildsOverFramesAndHoldsActivation) {
    engine.loadSceneNow("First");
    auto load = engine.loadSceneInBackground("Second");
    ASSERT_TRUE(load);
    // Set before the first frame runs; otherwise the load could activate as soon as its last stage
    // is built.
    load->allowActivation = false;
    std::vector<float> progress;
    // Three frames build the stages, one each, and two more show that a held load stays put.
    for (int i = 0; i < 5; ++i) {
        stepFrames(1);
        progress.push_back(load->progress);
        EXPECT_FALSE(load->isDone);
        EXPECT_EQ(engine.activeScene().name(), "First");
    }
    // Building fills the first 0.9 of the progress: 0.9 * 1/3 = 0.3 after one stage, 0.6 after
    // two, then 0.9 until activation adds the rest.
    EXPECT_NEAR(progress[0], 0.3f, 1e-5);
    EXPECT_NEAR(progress[1], 0.6f, 1e-5);
    EXPECT_NEAR(progress[4], 0.9f, 1e-5);
    // Objects of the scene being built had no lifecycle yet, so no second manager was destroyed.
    EXPECT_EQ(engine.findObjectsOfType<Marker>().size(), 1u);
    load->allowActivation = true;
    stepFrames(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_EQ(engine.activeScene().name(), "Second");
    EXPECT_NE(engine.find("second-b"), nullptr);
}

TEST(TransformTest, ReparentingKeepsWorldPoseWhenAsked) {
    Engine e;
    auto& a = e.create("a");
    auto& b = e.create("b");
    a.transform().setPosition({10, 0, 0});
    a.transform().setEulerAngles({0, 90, 0});
    b.transform().setPosition({0, 0, 5});
    b.transform().setParent(&a.transform(), true);
    EXPECT_NEAR(glm::distance(b.transform().position(), glm::vec3(0, 0, 5)), 0.0f, 1e-5f);
    // +Z rotated 90 degrees about +Y points along +X; b sits 10 m behind a's local +X.
    EXPECT_NEAR(glm::distance(a.transform().forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    // b lies (-10, 0, 5) from a in world space. a's local X points along world -Z and its local Z
    // along world +X, giving -5 and -10.
    EXPECT_NEAR(glm::distance(b.transform().localPosition(), glm::vec3(-5, 0, -10)), 0.0f, 1e-4f);
    auto& c = e.create("c");
    c.transform().setPosition({1, 2, 3});
    // Without keeping the world pose the local numbers stay and are read relative to a, so c moves
    // in the world.
    c.transform().setParent(&a.transform(), false);
    EXPECT_EQ(c.transform().localPosition(), glm::vec3(1, 2, 3));
    // Moving an ancestor twice between reads still moves the grandchild.
    auto& g = e.create("g", &c);
    g.transform().setLocalPosition({0, 1, 0});
    glm::vec3 before = g.transform().position();
    a.transform().translate({0, 5, 0}, true);
    a.transform().translate({0, 5, 0}, true);
    EXPECT_NEAR(g.transform().position().y - before.y, 10.0f, 1e-4f);
    // The version changes when an ancestor moves, though nothing is set on g itself.
    unsigned long v = g.transform().version();
    a.transform().translate({1, 0, 0}, true);
    EXPECT_NE(g.transform().version(), v);
    // A parent never becomes its own descendant's child.
    a.transform().setParent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
}

TEST(TimeTest, FixedStepsFollowScaledTimeWithACatchUpCap) {
    struct Case {
        float scale;
        double frame;
        int frames;
        long expectedSteps;
    };
    // 60 frames of 1/60 s make 1 s and 50 steps, so a step is 0.02 s. Frames of 0.1 s need 5 steps
    // each; frames of 0.5 s would need 25 but get 5, so 4 frames give 20.
    for (Case c : {Case{1, 1.0 / 60, 60, 50}, Case{0, 1.0 / 60, 60, 0}, Case{0.5f, 1.0 / 60, 60, 25},
                   Case{1, 0.1, 10, 50}, Case{1, 0.5, 4, 20}}) {
        Engine e;
        e.setTimeScale(c.scale);
        e.stepFrames(c.frames, c.frame);
        EXPECT_EQ(e.time().fixedStepCount, c.expectedSteps) << c.scale << " " << c.frame;
    }
}

}  // namespace
}  // namespace courier::test

namespace courier::test {
namespace {

TEST(SystemsTest, ASystemAddedByAnotherSystemsHookJoinsAfterTheWalk) {
    struct Counter : engine::EngineSystem {
        int frames = 0;
        // Before Adder, which has the default place, so it joins ahead of the system that added it.
        engine::SystemOrder order() const override { return engine::SystemOrder::Driver; }
        void afterFrame(engine::Engine&, float) override { ++frames; }
    };
    // Adds Counter in the middle of the engine's walk over its systems. The check keeps the second
    // frame from adding another.
    struct Adder : engine::EngineSystem {
        void afterFrame(engine::Engine& e, float) override {
            if (!e.system<Counter>()) e.addSystem<Counter>();
            EXPECT_NE(e.system<Counter>(), nullptr);  // found at once, though not yet run
        }
    };
    engine::Engine e;
    e.addSystem<Adder>();
    e.frame(0.02);
    ASSERT_NE(e.system<Counter>(), nullptr);
    // Counter joined during the first frame's walk and was left out of it; the second frame is the
    // first to call it.
    EXPECT_EQ(e.system<Counter>()->frames, 0);
    e.frame(0.02);
    EXPECT_EQ(e.system<Counter>()->frames, 1);
}

}  // namespace
}  // namespace courier::test

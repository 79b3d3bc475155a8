// State that game code reaches through statics belongs to the engine that made it: two engines in
// one process, stepped in turn, never see each other's manager, service or sources.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/instance_of.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "test_world.h"

namespace courier::test {
namespace {

using namespace engine;

struct Greeter {
    virtual ~Greeter() = default;
    virtual int id() const = 0;
};
using Greeters = ServiceSlot<Greeter>;

// A manager as the game writes them: registers itself and provides a service while it lives.
struct Manager : Behaviour, Greeter {
    static inline InstanceOf<Manager> instance;
    int number = 0;
    void onCreate() override {
        instance = this;
        Greeters::provide(this, *this);
    }
    void onDestroy() override {
        if (instance == this) instance = nullptr;
    }
    int id() const override { return number; }
};

// What a behaviour of each engine sees through the statics, frame by frame.
struct Probe : Behaviour {
    std::vector<int> managers, services;
    void onFrame() override {
        managers.push_back(Manager::instance ? Manager::instance->number : -1);
        services.push_back(Greeters::get() ? Greeters::get()->id() : -1);
    }
};

struct World {
    explicit World(int number) {
        engine->build([&](Scene& s) {
            manager = &s.create("manager").addComponent<Manager>();
            manager->number = number;
            probe = &s.create("probe").addComponent<Probe>();
            source = &s.create("source").addComponent<AudioSource>();
        });
    }
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    Manager* manager = nullptr;
    Probe* probe = nullptr;
    AudioSource* source = nullptr;
};

TEST(SharedState, TwoEnginesSteppedInTurnEachSeeTheirOwnAndNothingOutlivesItsEngine) {
    log::Capture logs;
    ASSERT_EQ(Engine::current(), nullptr);
    World a(1);
    World b(2);
    EXPECT_EQ(Engine::current(), b.engine.get());  // the latest created

    for (int i = 0; i < 3; ++i) {
        a.engine->frame(1.0 / 60);
        b.engine->frame(1.0 / 60);
    }
    EXPECT_EQ(a.probe->managers, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(a.probe->services, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(b.probe->managers, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(b.probe->services, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(AudioSource::activeSources(*a.engine), std::vector<AudioSource*>{a.source});
    EXPECT_EQ(AudioSource::activeSources(*b.engine), std::vector<AudioSource*>{b.source});

    // Outside any frame the statics read the current engine: the latest created.
    EXPECT_EQ(Manager::instance.get(), b.manager);
    EXPECT_EQ(Greeters::get(), b.manager);

    // The newest engine goes first: the statics read A's state again, never what B had.
    b.engine.reset();
    EXPECT_EQ(Engine::current(), a.engine.get());
    EXPECT_EQ(Manager::instance.get(), a.manager);
    EXPECT_EQ(Greeters::get(), a.manager);
    EXPECT_EQ(AudioSource::activeSources(*a.engine), std::vector<AudioSource*>{a.source});

    // A's manager goes: its instance and service read null.
    a.engine->destroy(a.manager->object());
    a.engine->stepFrames(2, 1.0 / 60);  // destroys run at the end of the first
    EXPECT_EQ(a.probe->managers.back(), -1);
    EXPECT_EQ(a.probe->services.back(), -1);

    // A gone too: nothing is current and the facades read null.
    a.engine.reset();
    EXPECT_EQ(Engine::current(), nullptr);
    EXPECT_FALSE(Manager::instance);
    EXPECT_EQ(Greeters::get(), nullptr);
}

TEST(SharedState, AnEngineDestroyedOutOfOrderLeavesTheNewerOneCurrent) {
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    Manager* kept = nullptr;
    second->build([&](Scene& s) { kept = &s.create("manager").addComponent<Manager>(); });
    first.reset();  // the older one goes while the newer lives
    EXPECT_EQ(Engine::current(), second.get());
    EXPECT_EQ(Manager::instance.get(), kept);
    {
        EngineScope scope(*second);
        EXPECT_EQ(Engine::current(), second.get());
    }
    second.reset();
    EXPECT_EQ(Engine::current(), nullptr);
}

// An asset built in code is made once per engine: the same object within one engine, never the
// other engine's (whose edits it must not see), and a fresh one with no engine at all.
TEST(SharedState, PerEngineAssetsAreMadeOncePerEngine) {
    int made = 0;
    auto asset = [&made] {
        return engine::perEngine([&made] {
            ++made;
            return std::make_shared<int>(made);
        });
    };
    std::shared_ptr<int> a1, a2, b1;
    {
        Engine a;
        a1 = asset();
        a2 = asset();
        Engine b;
        b1 = asset();
    }
    EXPECT_EQ(a1, a2);
    EXPECT_NE(a1, b1);
    EXPECT_EQ(made, 2);
    ASSERT_EQ(Engine::current(), nullptr);
    EXPECT_NE(asset(), asset());
    EXPECT_EQ(made, 4);
}

// Asked for by an engine that is not the current one (a renderer's default material), the asset
// is that engine's.
TEST(SharedState, PerEngineAssetsAreKeptByTheEngineAskedFor) {
    int made = 0;
    auto asset = [&made](Engine& e) {
        return engine::perEngine(e, [&made] {
            ++made;
            return std::make_shared<int>(made);
        });
    };
    Engine a;
    Engine b;
    ASSERT_EQ(Engine::current(), &b);
    const std::shared_ptr<int> a1 = asset(a);
    EXPECT_EQ(asset(a), a1);
    EXPECT_NE(asset(b), a1);
    EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace courier::test

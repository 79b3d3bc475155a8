#pragma once
// The engine instance: scenes, the frame loop, time, the scheduler of routines and named calls,
// and services.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/instance_of.h"
#include "engine/core/scene.h"
#include "engine/core/scene_catalogue.h"
#include "engine/core/scheduler.h"
#include "engine/core/system_order.h"
#include "engine/core/time.h"

namespace engine {

class Input;
class InputSource;
class SettingsStore;

// Engine::current(): the engine of the innermost open EngineScope. Frames, builds, loads and teardown
// open one, and each engine holds one for its life: the running frame's engine, else the newest alive.
class EngineScope {
  public:
    explicit EngineScope(Engine& engine);
    ~EngineScope();
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

    Engine& engine() const { return *engine_; }

  private:
    friend class Engine;
    Engine* engine_;
    // Scopes form a stack; one closed out of order (an engine destroyed while a newer one lives)
    // is unlinked from the middle, so no scope ever points at a gone engine.
    EngineScope* outer_;
    EngineScope* inner_ = nullptr;
};

// A service that takes part in the frame (physics, animation, rendering, audio, UI routing).
// Every hook is optional; systems run in ascending order() (system_order.h gives the order).
// What each system does in each hook is listed once, above Engine::frame in engine.cpp.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual SystemOrder order() const { return SystemOrder::Default; }
    // After the input is polled, before any behaviour's hook of the frame.
    virtual void beginFrame(Engine&) {}
    // In each fixed step, after every behaviour's onFixedStep.
    virtual void fixedStep(Engine&, float /*dt*/) {}
    // After onFrame, routines and named calls, before onPostFrame; dt is the frame's game time.
    virtual void afterFrame(Engine&, float /*dt*/) {}
    // After destroys and scene switches, to draw the frame.
    virtual void render(Engine&) {}
    // Last in the frame, after every render hook.
    virtual void audio(Engine&) {}
    // Before the objects of a scene are destroyed by a switch.
    virtual void sceneUnloading(Engine&, Scene&) {}
    // Once a switched-to scene is live and its objects awake.
    virtual void sceneLoaded(Engine&, Scene&) {}
};

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine whose frame is running, or the latest created; game code's statics reach it here.
    static Engine* current();

    // ---- state shared by the code running in this engine ----
    // One entry of each type, made on first use and destroyed with the engine, newest first. A
    // manager's `instance`, the service slots and caches live here instead of in statics.
    template <class T>
    T& shared() {
        return *detail::makeSharedIn<T>(this);
    }
    // The entry of type T, or null when nothing has made it yet.
    template <class T>
    T* findShared() const {
        return detail::findShared<T>(const_cast<Engine*>(this));
    }

    // ---- the frame ----
    void frame(double realDelta);
    void stepFrames(int n, double dt);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    float timeScale() const { return time_.timeScale; }
    void setTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }

    // ---- scenes ----
    SceneCatalogue& catalogue() { return catalogue_; }
    Scene& activeScene() { return *active_; }
    // Scenes switched to so far: it changes with every load, a scene loaded again included.
    long sceneSwitches() const { return sceneSwitches_; }
    Scene& persistentScene() { return *persistent_; }
    // Switches at the end of the frame. Unknown names or indices are logged and ignored.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    std::shared_ptr<SceneLoad> loadSceneInBackground(std::string_view name);
    std::shared_ptr<SceneLoad> loadSceneInBackground(int buildIndex);
    // Builds a scene at once (tests, --scene): no frame needed.
    bool loadSceneNow(std::string_view name);
    bool sceneLoadPending() const;

    // Creates an object in the active scene.
    SceneObject& create(std::string name, SceneObject* parent = nullptr);
    // Runs a builder with lifecycle calls held, so its objects wake up fully configured.
    void build(const std::function<void(Scene&)>& builder);

    // Lookups over the active scene and the persistent set; active objects only unless asked.
    SceneObject* find(std::string_view nameOrPath, bool includeInactive = false) const;
    SceneObject* findAnywhere(std::string_view name, bool includeInactive = false) const;
    SceneObject* findWithTag(std::string_view tag, bool includeInactive = false) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag, bool includeInactive = false) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        if (T* t = active_->findObjectOfType<T>(includeInactive)) return t;
        return persistent_->findObjectOfType<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        auto out = active_->findObjectsOfType<T>(includeInactive);
        auto more = persistent_->findObjectsOfType<T>(includeInactive);
        out.insert(out.end(), more.begin(), more.end());
        return out;
    }

    // Destroy is deferred to the end of the frame (or later, on game time, with a delay).
    void destroy(SceneObject& object, double delay = 0.0);
    void destroy(Component& component);
    void keepAcrossLoads(SceneObject& object);
    // Destroys every object of the active scene and the persistent set now, with their hooks.
    void destroyAllObjects();

    // Persistent managers keep the first instance: returns true when `self` is (or becomes) it;
    // otherwise destroys self's object and returns false.
    template <class Slot, class T>
    bool claimFirstInstance(Slot& instance, T& self) {
        if (instance && instance.get() != &self) {
            destroy(self.object());
            return false;
        }
        instance = &self;
        keepAcrossLoads(self.object().transform().root().object());
        return true;
    }

    // ---- templates ----
    using TemplateBuilder = std::function<SceneObject&(Scene&)>;
    void addTemplate(std::string name, TemplateBuilder builder);
    SceneObject* spawn(std::string_view templateName, const glm::vec3& position = {},
                       const glm::quat& rotation = glm::quat(1, 0, 0, 0), SceneObject* parent = nullptr);

    // ---- services ----
    Input& input() { return *input_; }
    void setInputSource(std::unique_ptr<InputSource> source);
    InputSource* inputSource() const { return inputSource_.get(); }
    SettingsStore& settings() { return *settings_; }
    void setSettings(std::unique_ptr<SettingsStore> store);
    const std::filesystem::path& dataDir() const { return dataDir_; }
    void setDataDir(std::filesystem::path dir) { dataDir_ = std::move(dir); }

    template <class T, class... A>
    T& addSystem(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        insertSystem(std::move(s));
        return ref;
    }
    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        for (auto& s : pendingSystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    void removeSystem(EngineSystem& s);

    void requestQuit() { quit_ = true; }
    bool quitRequested() const;

    // Counters for tests and the debug overlay.
    size_t behaviourCount() const;
    size_t routineCount() const { return scheduler_.routineCount(); }

    // Logs every behaviour whose onFrame took longer than this many microseconds (0: off).
    void setSlowBehaviourThreshold(double microseconds) { slowThresholdUs_ = microseconds; }

    // ---- used by the object model; not for game code ----
    void refreshActivity(SceneObject& root);
    void refreshComponent(Component& c);
    // Routines and named calls are the scheduler's (scheduler.h); behaviours reach it here.
    RoutineHandle launch(Behaviour& owner, Routine routine) {
        return scheduler_.launch(owner, std::move(routine));
    }
    void addCall(Behaviour& owner, std::string_view name, double delay, double interval) {
        scheduler_.addCall(owner, name, delay, interval);
    }
    void cancelCalls(const Behaviour& owner, std::string_view name, bool all) {
        scheduler_.cancelCalls(owner, name, all);
    }
    bool hasPendingCall(const Behaviour& owner, std::string_view name, bool any) const {
        return scheduler_.hasPendingCall(owner, name, any);
    }
    void behaviourGone(Behaviour& b);
    // A behaviour found a per-frame hook it does not override: the hook lists are built again.
    void behaviourHooksChanged() { hookListsStale_ = true; }

  private:
    friend void* detail::sharedEntry(Engine*, const void*, detail::MakeShared);
    void* findSharedEntry(const void* key) const;
    void addSharedEntry(const void* key, std::unique_ptr<SharedEntry> entry);

    void insertSystem(std::unique_ptr<EngineSystem> s);
    template <class F>
    void forEachSystem(F&& f);
    void runStarts();
    // Every started, live behaviour that overrides hook h, in registration order.
    template <class F>
    void forEachLiveBehaviour(Behaviour::Hook h, F&& f);
    void rebuildHookLists();
    void processDestroys();
    void destroyNow(SceneObject& object);
    void processSceneLoads();
    void switchTo(std::unique_ptr<Scene> next);
    void goLive(Scene& scene);
    std::unique_ptr<Scene> buildScene(const SceneRecipe& recipe, int index);
    const SceneRecipe* recipeFor(std::string_view name, int index, int* resolvedIndex) const;

    // First members: the shared entries outlive every other member, and the engine stays current
    // (unless a newer one lives) until the last of them is gone.
    EngineScope lifetime_;
    std::vector<std::unique_ptr<SharedEntry>> sharedEntries_;
    std::unordered_map<const void*, SharedEntry*> sharedIndex_;

    Time time_;
    double accumulator_ = 0.0;
    SceneCatalogue catalogue_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> loading_;
    std::shared_ptr<SceneLoad> backgroundLoad_;
    std::string pendingLoad_;
    int pendingLoadIndex_ = -1;
    long sceneSwitches_ = 0;
    bool hasPendingLoad_ = false;

    std::vector<Behaviour*> behaviours_;
    size_t nullBehaviours_ = 0;
    // Per frame hook, the behaviours that override it, in the order of behaviours_; built again
    // before a walk once registrations, removals or a hook found not overridden made them stale.
    std::array<std::vector<Behaviour*>, Behaviour::kHookCount> hookLists_;
    bool hookListsStale_ = true;
    int walkingBehaviours_ = 0;
    Scheduler scheduler_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<std::pair<std::string, TemplateBuilder>> templates_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<std::unique_ptr<EngineSystem>> pendingSystems_;
    int walkingSystems_ = 0;

    std::unique_ptr<Input> input_;
    std::unique_ptr<InputSource> inputSource_;
    std::unique_ptr<SettingsStore> settings_;
    std::filesystem::path dataDir_;
    bool quit_ = false;
    int holdLifecycle_ = 0;
    std::vector<Ref<SceneObject>> heldObjects_;
    double slowThresholdUs_ = 0.0;
};

}  // namespace engine

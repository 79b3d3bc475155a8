#include "engine/core/engine.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/log/log.h"
#include "engine/storage/memory_settings_store.h"

namespace engine {
namespace {
// The innermost open scope: the only process-wide state of the engine layer besides the log.
EngineScope* g_innermost = nullptr;
}  // namespace

// A scope on the stack is linked in while it lives and unlinked by its destructor; GCC cannot see
// the unlinking and reports the stored address.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
EngineScope::EngineScope(Engine& engine) : engine_(&engine), outer_(g_innermost) {
    // The scopes form a doubly linked list from innermost to outermost, so one can be taken out at
    // any position.
    if (outer_) outer_->inner_ = this;
    g_innermost = this;
}
#pragma GCC diagnostic pop

EngineScope::~EngineScope() {
    // Scopes need not end in reverse order. One with an inner scope is cut out of the middle and
    // leaves g_innermost alone; the innermost one hands that role to its outer scope.
    if (inner_)
        inner_->outer_ = outer_;
    else
        g_innermost = outer_;
    if (outer_) outer_->inner_ = inner_;
}

Engine* Engine::current() {
    return g_innermost ? g_innermost->engine_ : nullptr;
}

void* Engine::findSharedEntry(const void* key) const {
    auto it = sharedIndex_.find(key);
    return it == sharedIndex_.end() ? nullptr : it->second->get();
}

void Engine::addSharedEntry(const void* key, std::unique_ptr<SharedEntry> entry) {
    sharedIndex_[key] = entry.get();
    sharedEntries_.push_back(std::move(entry));
}

void* detail::sharedEntry(Engine* engine, const void* key, MakeShared make) {
    if (!engine) engine = Engine::current();
    if (!engine) return nullptr;
    if (void* p = engine->findSharedEntry(key)) return p;
    if (!make) return nullptr;
    // The entry is stored after make returns, so another entry that make itself asks for is stored
    // earlier and, with newest-first teardown, outlives this one.
    std::unique_ptr<SharedEntry> entry = make();
    void* p = entry->get();
    engine->addSharedEntry(key, std::move(entry));
    return p;
}

Engine::Engine()
    : lifetime_(*this),
      active_(std::make_unique<Scene>(*this, "", -1)),
      persistent_(std::make_unique<Scene>(*this, "(persistent)", -1)),
      scheduler_(*this),
      input_(std::make_unique<Input>()),
      settings_(std::make_unique<MemorySettingsStore>()) {
    active_->live_ = true;
    persistent_->live_ = true;
}

Engine::~Engine() {
    EngineScope scope(*this);
    // Tear the scenes down with their hooks while every service still exists.
    destroyAllObjects();
    scheduler_.destroyRoutines();
    if (settings_) settings_->flush();
    loading_.reset();
    active_.reset();
    persistent_.reset();
    systems_.clear();
    // Newest first: an entry made from another one's code goes before it. One made while
    // another is destroyed is destroyed too.
    while (!sharedEntries_.empty()) {
        std::unique_ptr<SharedEntry> last = std::move(sharedEntries_.back());
        sharedEntries_.pop_back();
        std::erase_if(sharedIndex_, [&](const auto& e) { return e.second == last.get(); });
        last.reset();
    }
}

// ---------------------------------------------------------------------------------------------
// The frame: the one place that says who does what in it, and every other file relies on it.
// Systems run in SystemOrder (system_order.h) within each phase, behaviours in the order they
// first woke up.
//  1. The clocks advance; the input's edges of last frame clear and the source (SDL, a replay)
//     is polled.
//  2. beginFrame, before any behaviour reads the frame:
//     - --show-banners raises the top banners again on what the last frame left (app);
//     - a test harness injects its keys and pointers, then the drivers (autoplay, monkey) tap
//       buttons and give the bike's and rider's controls, so the UI and the bike read them now;
//     - the ads SDK completes due loads and runs its callbacks, and analytics runs the results
//       its worker handed back, before the UI, so a tap this frame sees what they delivered;
//     - physics puts back the simulated poses of bodies shown interpolated last frame, so game
//       code reads and moves them where the simulation has them;
//     - the UI routes pointer events to its controls and updates the selected one;
//     - the renderer writes the window's size into the input (the null one its size, once) and
//       toggles full screen on F11.
//  3. onStart for behaviours that have not started (objects made last frame wake up first).
//  4. The fixed steps owed by the scaled clock, at most maxFixedStepsPerFrame, each: onFixedStep,
//     then physics steps the world and delivers the step's contacts and triggers, then routines
//     waiting for a fixed step resume.
//  5. onFrame, then routines and named calls that are due (the scheduler), so they see this
//     frame's state.
//  6. afterFrame, once the behaviours have moved things:
//     - physics shows interpolated bodies between the last two steps, for cameras and drawing;
//     - tweens move, rotate, scale and colour their targets;
//     - animation runs state machines, onIkPass, IK and rig constraints, where tweens put things;
//     - the house-ads overlay syncs its panels with what the SDK shows, and the notice banner
//       (app) builds its strip once, so both are laid out and drawn this frame.
//  7. onPostFrame: cameras follow here, after everything has moved.
//  8. Deferred destroys (delayed ones that are due too), then a pending scene switch or the next
//     stage of a background load; nothing is freed while a walk is running.
//  9. render: particles step once, drawn or not; the UI builds its draw list and hands it to the
//     renderer, which draws the scene and then the list over it.
// 10. audio: the sources' voices go to the backend, paused with the listener. Then the settings
//     store writes what is due.
// ---------------------------------------------------------------------------------------------
template <class F>
void Engine::forEachSystem(F&& f) {
    // A system added by a hook joins after the walk, so the list never changes under it.
    ++walkingSystems_;
    for (size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
    --walkingSystems_;
    // Walks can nest, so the waiting systems go in when the outermost one ends. They are moved to
    // a local list first because insertSystem may append to pendingSystems_.
    if (walkingSystems_ == 0 && !pendingSystems_.empty()) {
        auto pending = std::move(pendingSystems_);
        pendingSystems_.clear();
        for (auto& p : pending) insertSystem(std::move(p));
    }
}

void Engine::frame(double realDelta) {
    EngineScope scope(*this);
    if (!(realDelta >= 0.0)) realDelta = 0.0;

    time_.frameCount++;
    time_.unscaledDeltaTime = float(realDelta);
    time_.unscaledTime += realDelta;
    double gameDelta = std::min(realDelta, double(time_.maximumDeltaTime)) * time_.timeScale;
    time_.deltaTime = float(gameDelta);
    time_.time += gameDelta;

    // 1.
    input_->beginFrame();
    if (inputSource_) inputSource_->poll(*input_, time_.unscaledTime);

    // 2.
    forEachSystem([&](EngineSystem& s) { s.beginFrame(*this); });

    // 3.
    runStarts();

    // 4.
    accumulator_ += gameDelta;
    const double fixed = time_.fixedDeltaTime;
    int steps = 0;
    const float frameDelta = time_.deltaTime;
    while (fixed > 0 && accumulator_ + 1e-9 >= fixed && steps < time_.maxFixedStepsPerFrame) {
        accumulator_ -= fixed;
        time_.fixedTime += fixed;
        time_.fixedStepCount++;
        time_.inFixedStep = true;
        time_.deltaTime = float(fixed);
        forEachLiveBehaviour(Behaviour::kFixedStepHook, [](Behaviour& b) { b.onFixedStep(); });
        forEachSystem([&](EngineSystem& s) { s.fixedStep(*this, float(fixed)); });
        scheduler_.resumeRoutines(true);
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
        ++steps;
    }
    if (steps == time_.maxFixedStepsPerFrame && accumulator_ > fixed) accumulator_ = fixed;  // drop the debt
    if (accumulator_ < 0) accumulator_ = 0;
    time_.interpolation = fixed > 0 ? float(std::clamp(accumulator_ / fixed, 0.0, 1.0)) : 0.0f;

    // 5.
    if (slowThresholdUs_ > 0) {
        forEachLiveBehaviour(Behaviour::kFrameHook, [this](Behaviour& b) {
            auto t0 = std::chrono::steady_clock::now();
            b.onFrame();
            double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            if (us > slowThresholdUs_)
                log::info("slow behaviour: {} on '{}' took {:.0f} us", b.className(), b.object().name(), us);
        });
    } else {
        forEachLiveBehaviour(Behaviour::kFrameHook, [](Behaviour& b) { b.onFrame(); });
    }
    scheduler_.resumeRoutines(false);
    scheduler_.runCalls();

    // 6.
    forEachSystem([&](EngineSystem& s) { s.afterFrame(*this, time_.deltaTime); });

    // 7.
    forEachLiveBehaviour(Behaviour::kPostFrameHook, [](Behaviour& b) { b.onPostFrame(); });

    // 8.
    processDestroys();
    processSceneLoads();

    // 9.
    forEachSystem([&](EngineSystem& s) { s.render(*this); });

    // 10.
    forEachSystem([&](EngineSystem& s) { s.audio(*this); });
    if (settings_) settings_->tick(time_.unscaledTime);
}

void Engine::stepFrames(int n, double dt) {
    for (int i = 0; i < n; ++i) frame(dt);
}

bool Engine::quitRequested() const {
    return quit_ || (inputSource_ && inputSource_->quitRequested());
}

// The lists are rebuilt only when no walk is running, since a nested walk would otherwise clear
// the list an outer one is reading. Until then a stale list is still usable, because destroyed
// behaviours are nulled in it.
template <class F>
void Engine::forEachLiveBehaviour(Behaviour::Hook h, F&& f) {
    // Behaviours added during the walk wait for the next one; removed ones leave a null slot.
    if (hookListsStale_ && walkingBehaviours_ == 0) rebuildHookLists();
    const std::vector<Behaviour*>& list = hookLists_[h];
    ++walkingBehaviours_;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        // Checked at each slot because an earlier hook in the same walk may have deactivated this
        // behaviour. One activated after runStarts is skipped until the next frame has called its
        // onStart.
        if (!b || !b->isActiveAndEnabled() || !b->started_) continue;
        f(*b);
    }
    --walkingBehaviours_;
}

void Engine::rebuildHookLists() {
    hookListsStale_ = false;
    for (unsigned h = 0; h < Behaviour::kHookCount; ++h) {
        std::vector<Behaviour*>& list = hookLists_[h];
        list.clear();
        // A behaviour is listed for each hook whose bit is clear. With notOverridden_ at 5 (bits 0
        // and 2) it stays in the onFrame list alone.
        for (Behaviour* b : behaviours_)
            if (b && !(b->notOverridden_ & (1u << h))) list.push_back(b);
    }
}

void Engine::runStarts() {
    // onStart may activate new behaviours, which appends to behaviours_ and can move its storage.
    // Hence the index instead of an iterator, and the fixed count that leaves the new ones to the
    // next frame.
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
        // Set before the hook, so a frame run from inside onStart does not start the behaviour
        // twice.
        b->started_ = true;
        b->onStart();
    }
}

// ---- activity -------------------------------------------------------------------------------

namespace {
void collectPreOrder(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children()) collectPreOrder(c->object(), out);
}

// The components of these objects in their order, each with its life token, so a walk that runs
// hooks skips the ones an earlier hook destroyed.
using LiveComponents = std::vector<std::pair<Component*, std::weak_ptr<char>>>;
LiveComponents componentsOf(const std::vector<SceneObject*>& objects) {
    LiveComponents comps;
    for (SceneObject* o : objects)
        for (auto& c : o->components()) comps.emplace_back(c.get(), c->lifeToken());
    return comps;
}
}  // namespace

void Engine::refreshActivity(SceneObject& root) {
    if (!root.scene().live()) return;
    if (holdLifecycle_ > 0) {
        heldObjects_.emplace_back(&root);
        return;
    }
    std::vector<SceneObject*> objs;
    collectPreOrder(root, objs);
    const LiveComponents comps = componentsOf(objs);
    // Deactivation runs children first, activation parent first.
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        if (it->second.expired()) continue;
        Component& c = *it->first;
        bool want =
            c.enabled_ && !c.pendingDestroy_ && c.object().activeInHierarchy() && c.object().scene().live();
        if (!want && c.effectiveActive_) refreshComponent(c);
    }
    for (auto& [c, life] : comps) {
        if (life.expired()) continue;
        refreshComponent(*c);
    }
}

void Engine::refreshComponent(Component& c) {
    SceneObject& o = c.object();
    if (!o.scene().live()) return;
    if (holdLifecycle_ > 0) {
        heldObjects_.emplace_back(&o);
        return;
    }
    bool objectActive = o.activeInHierarchy() && !o.pendingDestroy();
    auto life = std::weak_ptr<char>(c.lifeToken());
    Behaviour* b = c.isBehaviour_ ? static_cast<Behaviour*>(&c) : nullptr;
    if (b && objectActive && !b->created_ && !c.pendingDestroy_) {
        b->created_ = true;
        if (!b->registered_) {
            b->registered_ = true;
            behaviours_.push_back(b);
            hookListsStale_ = true;
        }
        b->onCreate();
        if (life.expired()) return;
    }
    bool want = c.enabled_ && objectActive && !c.pendingDestroy_;
    if (want == c.effectiveActive_) return;
    c.effectiveActive_ = want;
    if (want) {
        c.componentActivated();
        if (b && !life.expired()) b->onActivate();
    } else {
        c.componentDeactivated();
        if (b && !life.expired()) {
            b->onDeactivate();
            if (!life.expired() && !c.object().activeInHierarchy()) scheduler_.stopRoutines(*b);
        }
    }
}

// ---- destroying -----------------------------------------------------------------------------

void Engine::destroy(SceneObject& object, double delay) {
    if (delay > 0.0) {
        scheduler_.destroyLater(object, delay);
        return;
    }
    if (object.pendingDestroy_) return;
    std::vector<SceneObject*> objs;
    collectPreOrder(object, objs);
    for (SceneObject* o : objs) o->pendingDestroy_ = true;
    destroyQueue_.emplace_back(&object);
}

void Engine::destroy(Component& component) {
    if (component.pendingDestroy_) return;
    component.pendingDestroy_ = true;
    componentDestroyQueue_.emplace_back(&component);
}

void Engine::behaviourGone(Behaviour& b) {
    for (auto& slot : behaviours_)
        if (slot == &b) {
            slot = nullptr;
            ++nullBehaviours_;
        }
    for (auto& list : hookLists_)
        for (auto& slot : list)
            if (slot == &b) slot = nullptr;
    scheduler_.forget(b);
}

size_t Engine::behaviourCount() const {
    return behaviours_.size() - nullBehaviours_;
}

void Engine::destroyNow(SceneObject& object) {
    std::vector<SceneObject*> objs;
    collectPreOrder(object, objs);
    const LiveComponents comps = componentsOf(objs);
    // Deactivate, then destroy, children first.
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        if (it->second.expired()) continue;
        Component& c = *it->first;
        c.pendingDestroy_ = true;
        if (c.effectiveActive_) {
            c.effectiveActive_ = false;
            c.componentDeactivated();
            if (c.isBehaviour_ && !it->second.expired()) static_cast<Behaviour&>(c).onDeactivate();
        }
    }
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        if (it->second.expired()) continue;
        Component& c = *it->first;
        if (c.isBehaviour_) {
            auto& b = static_cast<Behaviour&>(c);
            scheduler_.stopRoutines(b);
            if (b.created_) b.onDestroy();
        }
        if (!it->second.expired()) c.componentDestroyed();
    }
    // Free children first.
    Scene& scene = object.scene();
    if (object.transform().parent()) object.transform().setParent(nullptr, false);
    for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
        auto& v = scene.objects_;
        auto pos = std::find_if(v.begin(), v.end(),
                                [&](const std::unique_ptr<SceneObject>& p) { return p.get() == *it; });
        if (pos != v.end()) v.erase(pos);
    }
}

void Engine::processDestroys() {
    for (const Ref<SceneObject>& due : scheduler_.takeDueDestroys())
        if (SceneObject* o = due.get()) destroy(*o);
    // Hooks may destroy more; keep going until the queues are empty.
    for (int guard = 0; guard < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++guard) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            SceneObject& o = c->object();
            if (c->effectiveActive_) {
                c->effectiveActive_ = false;
                c->componentDeactivated();
                if (c->isBehaviour_ && r) static_cast<Behaviour*>(c)->onDeactivate();
            }
            if (!r) continue;
            if (c->isBehaviour_) {
                auto* b = static_cast<Behaviour*>(c);
                scheduler_.stopRoutines(*b);
                if (b->created_) b->onDestroy();
            }
            if (!r) continue;
            c->componentDestroyed();
            auto& v = o.components_;
            v.erase(std::remove_if(v.begin(), v.end(),
                                   [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                    v.end());
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : objs)
            if (SceneObject* o = r.get()) destroyNow(*o);
    }
    if (nullBehaviours_ > 64 && nullBehaviours_ * 4 > behaviours_.size()) {
        behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
        nullBehaviours_ = 0;
        hookListsStale_ = true;
    }
}

void Engine::keepAcrossLoads(SceneObject& object) {
    SceneObject* root = &object;
    if (object.parent()) {
        log::warn("Engine: '{}' kept across loads is not a root object; it is detached first", object.name());
        object.transform().setParent(nullptr, true);
    }
    if (&root->scene() == persistent_.get()) return;
    Scene& from = root->scene();
    std::vector<SceneObject*> objs;
    // Ownership moves object by object, because a scene holds its whole hierarchy in one flat
    // list. Moving the root alone would leave its children to be freed with the old scene.
    collectPreOrder(*root, objs);
    for (SceneObject* o : objs) {
        auto& v = from.objects_;
        auto pos = std::find_if(v.begin(), v.end(),
                                [&](const std::unique_ptr<SceneObject>& p) { return p.get() == o; });
        if (pos == v.end()) continue;
        persistent_->objects_.push_back(std::move(*pos));
        v.erase(pos);
        o->scene_ = persistent_.get();
    }
    // A kept object of a scene still being built wakes up now, with the persistent set.
    refreshActivity(*root);
}

// ---- scenes ---------------------------------------------------------------------------------

void Engine::destroyAllObjects() {
    EngineScope scope(*this);
    for (Scene* s : {active_.get(), persistent_.get()})
        for (SceneObject* r : s->roots()) destroy(*r);
    processDestroys();
}

const SceneRecipe* Engine::recipeFor(std::string_view name, int index, int* resolved) const {
    // An empty name means the lookup goes by index. *resolved is written only on success.
    const SceneRecipe* r = name.empty() ? catalogue_.byIndex(index) : catalogue_.byName(name);
    if (!r) {
        if (name.empty())
            log::error("Engine: no scene at build index {}", index);
        else
            log::error("Engine: no scene named '{}' in the catalogue", name);
        return nullptr;
    }
    *resolved = catalogue_.indexOf(r->name);
    return r;
}

bool Engine::loadScene(std::string_view name) {
    int idx;
    if (!recipeFor(name, -1, &idx)) return false;
    // The request is only recorded; the switch comes at the end of the frame, in
    // processSceneLoads. A second request before then replaces the first.
    pendingLoad_ = std::string(name);
    pendingLoadIndex_ = idx;
    hasPendingLoad_ = true;
    return true;
}

bool Engine::loadScene(int buildIndex) {
    int idx;
    const SceneRecipe* r = recipeFor({}, buildIndex, &idx);
    if (!r) return false;
    pendingLoad_ = r->name;
    pendingLoadIndex_ = idx;
    hasPendingLoad_ = true;
    return true;
}

std::shared_ptr<SceneLoad> Engine::loadSceneInBackground(std::string_view name) {
    int idx;
    const SceneRecipe* r = recipeFor(name, -1, &idx);
    if (!r) return nullptr;
    if (backgroundLoad_ && !backgroundLoad_->isDone) {
        log::warn("Engine: background load of '{}' replaces the one of '{}'", name, backgroundLoad_->name);
    }
    backgroundLoad_ = std::make_shared<SceneLoad>();
    backgroundLoad_->name = r->name;
    backgroundLoad_->buildIndex = idx;
    // The scene under construction is not live, so its objects get no hooks while stages are
    // added. Replacing an unfinished load frees its partly built scene here.
    loading_ = std::make_unique<Scene>(*this, r->name, idx);
    return backgroundLoad_;
}

std::shared_ptr<SceneLoad> Engine::loadSceneInBackground(int buildIndex) {
    const SceneRecipe* r = catalogue_.byIndex(buildIndex);
    if (!r) {
        log::error("Engine: no scene at build index {}", buildIndex);
        return nullptr;
    }
    return loadSceneInBackground(r->name);
}

bool Engine::sceneLoadPending() const {
    return hasPendingLoad_ || (backgroundLoad_ && !backgroundLoad_->isDone);
}

std::unique_ptr<Scene> Engine::buildScene(const SceneRecipe& recipe, int index) {
    auto scene = std::make_unique<Scene>(*this, recipe.name, index);
    EngineScope scope(*this);
    // The scene is not live yet, so stages can add and link objects in any order, and hooks wait
    // for goLive.
    for (auto& stage : recipe.stages) stage(*scene);
    return scene;
}

bool Engine::loadSceneNow(std::string_view name) {
    EngineScope scope(*this);
    int idx;
    const SceneRecipe* r = recipeFor(name, -1, &idx);
    if (!r) return false;
    // The new scene is complete before the old one is unloaded, so both exist for a time. While
    // the stages run, active_ is still the old scene, and Engine::create adds to that one.
    switchTo(buildScene(*r, idx));
    return true;
}

void Engine::switchTo(std::unique_ptr<Scene> next) {
    // Systems are told while the old objects still exist, so they can let go of them before the
    // objects are destroyed.
    forEachSystem([&](EngineSystem& s) { s.sceneUnloading(*this, *active_); });
    for (SceneObject* r : active_->roots()) destroy(*r);
    processDestroys();
    // Comes after the destroys so that settings written in onDestroy are included.
    if (settings_) settings_->flush();
    active_ = std::move(next);
    ++sceneSwitches_;
    goLive(*active_);
    forEachSystem([&](EngineSystem& s) { s.sceneLoaded(*this, *active_); });
}

void Engine::goLive(Scene& scene) {
    // Set before the walk, since refreshActivity returns at once for a scene that is not live.
    scene.live_ = true;
    for (SceneObject* r : scene.roots()) refreshActivity(*r);
}

void Engine::processSceneLoads() {
    if (backgroundLoad_ && !backgroundLoad_->isDone && loading_) {
        const SceneRecipe* r = catalogue_.byName(backgroundLoad_->name);
        auto& load = *backgroundLoad_;
        // One stage is run per frame, which spreads the cost of building the scene.
        if (r && load.stagesDone < r->stages.size()) {
            EngineScope scope(*this);
            r->stages[load.stagesDone](*loading_);
            load.stagesDone++;
        }
        size_t total = r ? std::max<size_t>(r->stages.size(), 1) : 1;
        // Building fills the first 0.9 and activation the rest. With 4 stages, one done gives
        // 0.225; all done gives 0.9, where it stays until allowActivation is set. The minimum of 1
        // avoids a division by zero for a recipe without stages.
        load.progress = 0.9f * float(load.stagesDone) / float(total);
        if (r && load.stagesDone >= r->stages.size() && load.allowActivation) {
            // A hook in the new scene may start another background load and replace
            // backgroundLoad_, so this reference makes sure the finished load is the one marked
            // done.
            auto keep = backgroundLoad_;
            switchTo(std::move(loading_));
            keep->progress = 1.0f;
            keep->isDone = true;
        }
    }
    if (hasPendingLoad_) {
        // Cleared before the switch so that a loadScene call from the new scene's hooks is kept
        // for the next frame.
        hasPendingLoad_ = false;
        const SceneRecipe* r = catalogue_.byIndex(pendingLoadIndex_);
        if (r) switchTo(buildScene(*r, pendingLoadIndex_));
    }
}

SceneObject& Engine::create(std::string name, SceneObject* parent) {
    return active_->create(std::move(name), parent);
}

void Engine::build(const std::function<void(Scene&)>& builder) {
    EngineScope scope(*this);
    size_t before = active_->objects_.size();
    // A counter and not a flag, because builders may spawn templates and so nest builds. An inner
    // build only notes its objects, and the outermost one wakes them.
    ++holdLifecycle_;
    builder(*active_);
    --holdLifecycle_;
    // Wake the top-most new objects; a new object under an existing parent counts as top-most.
    // A snapshot: waking may move objects to the persistent set, or create more.
    std::vector<Ref<SceneObject>> order;
    std::unordered_set<const SceneObject*> created;
    for (size_t i = before; i < active_->objects_.size(); ++i) {
        order.emplace_back(active_->objects_[i].get());
        created.insert(active_->objects_[i].get());
    }
    for (auto& r : order) {
        SceneObject* o = r.get();
        // An object whose parent is also new is skipped, since refreshing the parent walks down to
        // it.
        if (o && (!o->parent() || !created.count(o->parent()))) refreshActivity(*o);
    }
    // Then objects that already existed and changed during the build (a component added); the new
    // ones were woken above, and each old one is refreshed once.
    if (holdLifecycle_ == 0) {
        auto held = std::move(heldObjects_);
        heldObjects_.clear();
        std::unordered_set<const SceneObject*> done;
        for (auto& r : held) {
            SceneObject* o = r.get();
            if (o && !created.count(o) && done.insert(o).second) refreshActivity(*o);
        }
    }
}

SceneObject* Engine::find(std::string_view path, bool includeInactive) const {
    // The active scene is searched first, so its object wins over a kept one with the same path.
    if (SceneObject* o = active_->find(path, includeInactive)) return o;
    return persistent_->find(path, includeInactive);
}
SceneObject* Engine::findAnywhere(std::string_view name, bool includeInactive) const {
    if (SceneObject* o = active_->findAnywhere(name, includeInactive)) return o;
    return persistent_->findAnywhere(name, includeInactive);
}
SceneObject* Engine::findWithTag(std::string_view tag, bool includeInactive) const {
    if (SceneObject* o = active_->findWithTag(tag, includeInactive)) return o;
    return persistent_->findWithTag(tag, includeInactive);
}
std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag, bool includeInactive) const {
    auto out = active_->findAllWithTag(tag, includeInactive);
    auto more = persistent_->findAllWithTag(tag, includeInactive);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

// ---- templates ------------------------------------------------------------------------------

void Engine::addTemplate(std::string name, TemplateBuilder builder) {
    for (auto& t : templates_)
        if (t.first == name) {
            // Adding a known name swaps its builder, so each name has one entry.
            t.second = std::move(builder);
            return;
        }
    templates_.emplace_back(std::move(name), std::move(builder));
}

SceneObject* Engine::spawn(std::string_view name, const glm::vec3& position, const glm::quat& rotation,
                           SceneObject* parent) {
    for (auto& [n, builder] : templates_) {
        if (n != name) continue;
        SceneObject* made = nullptr;
        // Going through build() holds back the hooks until the parent and position are set, so
        // onCreate already sees the object in its place.
        build([&](Scene& s) {
            made = &builder(s);
            if (parent) made->transform().setParent(&parent->transform(), false);
            made->transform().setPositionAndRotation(position, rotation);
        });
        return made;
    }
    log::warn("Engine: no template named '{}'", name);
    return nullptr;
}

// ---- services -------------------------------------------------------------------------------

void Engine::setInputSource(std::unique_ptr<InputSource> source) {
    inputSource_ = std::move(source);
}

void Engine::setSettings(std::unique_ptr<SettingsStore> store) {
    // The outgoing store is flushed before it is dropped. A null store is replaced by one in
    // memory, so settings_ stays usable.
    if (settings_) settings_->flush();
    settings_ = store ? std::move(store) : std::make_unique<MemorySettingsStore>();
}

void Engine::insertSystem(std::unique_ptr<EngineSystem> s) {
    if (walkingSystems_ > 0) {
        pendingSystems_.push_back(std::move(s));
        return;
    }
    // upper_bound places a system after those of equal order, so equals run in the order they were
    // added.
    auto pos = std::upper_bound(systems_.begin(), systems_.end(), s,
                                [](const auto& a, const auto& b) { return a->order() < b->order(); });
    systems_.insert(pos, std::move(s));
}

void Engine::removeSystem(EngineSystem& s) {
    // Erasing would shift the list under the running index and could free the system whose code is
    // on the stack, so the request is refused, not delayed.
    if (walkingSystems_ > 0) {
        log::error("Engine: a system cannot be removed while the systems are running");
        return;
    }
    systems_.erase(
        std::remove_if(systems_.begin(), systems_.end(), [&](const auto& p) { return p.get() == &s; }),
        systems_.end());
}

}  // namespace engine

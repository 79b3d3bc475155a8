/*
 * Feeds the engine's input with random taps, key changes and gamepad values, and tallies them for
 * a one-line summary. Each frame notes the active scene, then runs taps, keys and gamepad in that
 * order. All three draw from one seeded generator, so adding, removing or reordering a draw
 * changes what a given seed does from there on. A press or stick value can outlast the frame that
 * set it.
 */
#include "app/monkey.h"

#include <fmt/format.h>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace courier::app {
namespace {

// A finger of its own, apart from the mouse and the autoplay's pointer.
constexpr int kFinger = 7;

constexpr std::array<const char*, 6> kAxes = {"LeftX",  "LeftY",       "RightX",
                                              "RightY", "TriggerLeft", "TriggerRight"};
constexpr std::array<const char*, 10> kButtons = {"A",        "B",         "X",      "Y",        "Start",
                                                  "DPadLeft", "DPadRight", "DPadUp", "DPadDown", "Back"};

}  // namespace

Monkey::Monkey(unsigned seed) : seed_(seed), rng_(seed) {}

std::string Monkey::summary() const {
    std::string scenes;
    for (const std::string& s : reached_) scenes += " " + s;
    return fmt::format("monkey: seed {}, {} frames, {} taps ({} held back), scenes reached:{}", seed_,
                       frames_, taps_, avoided_, scenes);
}

void Monkey::beginFrame(engine::Engine& engine) {
    ++frames_;
    const std::string& scene = engine.activeScene().name();
    // The set tells whether the name is new and the vector keeps the order; unnamed scenes are
    // skipped.
    if (!scene.empty() && seen_.insert(scene).second) reached_.push_back(scene);
    taps(engine);
    keys(engine);
    gamepad(engine);
}

// Walks from the graphic the raycast hits up through its parents, so a label inside a listed
// button counts as that button. With no UI system or nothing hit, the point may be tapped.
bool Monkey::avoided(engine::Engine& engine, glm::vec2 at) const {
    auto* ui = engine.system<engine::UiSystem>();
    engine::Graphic* hit = ui ? ui->raycast(engine, at) : nullptr;
    for (engine::SceneObject* o = hit ? &hit->object() : nullptr; o; o = o->parent())
        for (std::string_view name : kAvoided)
            if (o->name() == name) return true;
    return false;
}

void Monkey::taps(engine::Engine& engine) {
    engine::Input& in = engine.input();
    if (fingerDown_) {
        // Now and then the finger slides before it lifts.
        if (chance(0.2)) {
            fingerAt_ += glm::vec2(std::normal_distribution<float>(0.0f, 15.0f)(rng_),
                                   std::normal_distribution<float>(0.0f, 15.0f)(rng_));
            fingerAt_ = glm::clamp(fingerAt_, glm::vec2(0.0f), in.windowSize - 1.0f);
            if (avoided(engine, fingerAt_)) {
                // Lifting here would press it: lift where the tap began instead (outside it).
                fingerDown_ = false;
                // (-1, -1) lies outside the 0 to windowSize - 1 range that taps and slides keep
                // to.
                in.pointerUp(kFinger, glm::vec2(-1.0f));
                return;
            }
            in.pointerMove(kFinger, fingerAt_);
        }
        // A count of 1 lifts on the frame after the press, a count of 3 on the third, unless a
        // slide ends it sooner.
        if (--holdFrames_ <= 0) {
            in.pointerUp(kFinger, fingerAt_);
            fingerDown_ = false;
        }
        return;
    }
    if (!chance(0.12)) return;
    const glm::vec2 at(std::uniform_real_distribution<float>(0.0f, in.windowSize.x - 1.0f)(rng_),
                       std::uniform_real_distribution<float>(0.0f, in.windowSize.y - 1.0f)(rng_));
    if (avoided(engine, at)) {
        ++avoided_;
        return;
    }
    ++taps_;
    in.pointerDown(kFinger, at);
    fingerDown_ = true;
    fingerAt_ = at;
    holdFrames_ = chance(0.8) ? 1 : std::uniform_int_distribution<int>(2, 40)(rng_);
}

void Monkey::keys(engine::Engine& engine) {
    engine::Input& in = engine.input();
    if (!chance(0.08)) return;
    const engine::Key key = kKeys[std::uniform_int_distribution<size_t>(0, kKeys.size() - 1)(rng_)];
    // Escape and Space are tapped; the others are held down or let go.
    if (key == engine::Key::Escape || key == engine::Key::Space) {
        // Once drawn again a pressed key is let go for certain, while a press needs a further 0.3
        // chance, so these two are up more than down.
        if (in.key(key)) {
            in.setKey(key, false);
        } else if (chance(0.3)) {
            in.setKey(key, true);
        }
        return;
    }
    // A key stays down until it is drawn again, so several can be held at once.
    in.setKey(key, !in.key(key));
}

void Monkey::gamepad(engine::Engine& engine) {
    engine::Input& in = engine.input();
    if (chance(0.05)) {
        const char* axis = kAxes[std::uniform_int_distribution<size_t>(0, kAxes.size() - 1)(rng_)];
        const bool trigger = std::string_view(axis).starts_with("Trigger");
        float value = std::uniform_real_distribution<float>(trigger ? 0.0f : -1.0f, 1.0f)(rng_);
        // The uniform draw would hardly ever give exactly 0, so this is what brings a stick or
        // trigger back to rest.
        if (chance(0.3)) value = 0.0f;
        in.setAxis(axis, value);
    }
    if (chance(0.03)) {
        const char* button = kButtons[std::uniform_int_distribution<size_t>(0, kButtons.size() - 1)(rng_)];
        in.setButton(button, !in.button(button));
    }
}

}  // namespace courier::app

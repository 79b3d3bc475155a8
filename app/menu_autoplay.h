#pragma once
// Goes through the front end as a person would: from the splash screen through the main menu,
// rider and bike selection and mission selection into the play scene, by tapping the real
// buttons (pointer down at a button's centre, up on the next frame, routed by the UI like a
// touch). It waits until a button is on screen, uncovered and interactable before tapping it, and
// closes the house advertisements that come up on the way: it waits for the close button of an
// interstitial or app-open panel, and lets a rewarded video play to its reward before closing it.
//
// Call frame() once every frame in the input phase, before the UI routes pointers (from an
// EngineSystem's beginFrame with an order below SystemOrder::Ui): its taps go into that
// frame's input. MenuAutoplaySystem does exactly that. Keep calling it in the play scene: it goes
// on closing advertisements there, and busy() tells the caller to hold its own input meanwhile.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"

namespace engine {
class Graphic;
}

namespace courier::app {

class MenuAutoplay {
  public:
    struct Options {
        // The mission to start (zero-based); -1 takes the furthest open one.
        int mission = -1;
        // Real seconds a screen may take before the run is called stuck.
        double screenTimeout = 90.0;
        // Real seconds a person looks at a new screen, or at an open panel, before tapping.
        double lookTime = 0.5;
        // The pointer the taps use (a touch finger, apart from the mouse and other drivers).
        int pointerId = 9;
        // The name typed when the menu asks for one.
        std::string playerName = "Autoplay";
        // On the main menu, claim the daily reward when one is waiting and take the free spin of
        // the prize wheel before Play.
        bool takeRewards = true;
    };

    MenuAutoplay() : MenuAutoplay(Options{}) {}
    explicit MenuAutoplay(Options options);

    void frame(engine::Engine& engine);

    bool reachedPlayScene() const { return reached_; }
    bool failed() const { return !failure_.empty(); }
    std::string failure() const { return failure_; }
    // A full-screen advertisement is on screen or a tap is under way.
    bool busy() const { return busy_; }
    // One line per step taken ("ZV_GameMenu: tapped PlayButton", "closed an interstitial").
    const std::vector<std::string>& steps() const { return steps_; }
    int advertisementsClosed() const { return adsClosed_; }

  private:
    bool handleAdvertisement(engine::Engine& engine, double now);
    void act(engine::Engine& engine, const std::string& scene, double now);
    // Taps the active, interactable, uncovered button of that name; false when it cannot yet.
    bool tap(engine::Engine& engine, const std::string& name);
    // Taps the centre of any control (a text field) when it is on top there.
    bool tapAt(engine::Engine& engine, engine::Graphic* target, glm::vec2 centre);
    bool tapObject(engine::Engine& engine, engine::SceneObject& target, glm::vec2 centre);
    // The main menu's dialogues: the name, the calendar, the prize wheel; true while busy with one.
    bool menuDialogues(engine::Engine& engine, const std::string& scene);
    void fail(std::string why);

    Options options_;
    bool reached_ = false;
    bool busy_ = false;
    std::string failure_;
    std::vector<std::string> steps_;
    int adsClosed_ = 0;

    std::string scene_;
    double sceneSince_ = 0.0;
    double quietUntil_ = 0.0;
    bool tapDown_ = false;
    glm::vec2 tapAt_{0.0f};
    std::string lastTap_;
    double adSeenAt_ = -1.0;
    bool nameTyped_ = false;
    bool spun_ = false;
};

// Runs a MenuAutoplay in the input phase, before the UI routes pointers.
class MenuAutoplaySystem final : public engine::EngineSystem {
  public:
    explicit MenuAutoplaySystem(MenuAutoplay::Options options = {}) : autoplay_(options) {}
    engine::SystemOrder order() const override { return engine::SystemOrder::Driver; }
    void beginFrame(engine::Engine& engine) override { autoplay_.frame(engine); }
    const MenuAutoplay& autoplay() const { return autoplay_; }

  private:
    MenuAutoplay autoplay_;
};

}  // namespace courier::app

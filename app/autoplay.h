#pragma once
// Plays the game as a person would, to deliver a number of missions in a row: it taps the real
// interface buttons (pointer down and up at a button's centre, routed by the UI like a touch),
// walks the rider with the gamepad stick and rides the bike with the stick and triggers, steering
// for the next corner of the drawn route and taking throttle and brake from the bends ahead. On
// each success panel it takes Next; it stops when enough missions are delivered, when a mission
// fails, or when one takes too long.
//
// It is an engine system that runs first in the input phase, so the UI routes its taps in the
// same frame and the bike and the rider read its controls as they would a gamepad's.
//
// Debug switch: COURIER_AUTOPLAY_TRACE=1 logs, once a second of game time, the mission state,
// where the rider or the bike is, the route and the controls given.
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/menu_autoplay.h"
#include "engine/core/engine.h"
#include "game/bike/bike_input.h"

namespace engine {
class Button;
}
class BikeEnterExitSystem;
class BikeNavigationSystem;
class MissionSystem;
class VelmoraBikeController;
class ZV_GameManger;

namespace courier::app {

class Autoplay : public engine::EngineSystem {
  public:
    // Seconds of game time one mission may take, from its scene's start.
    static constexpr double kMissionTimeLimit = 600.0;
    // Seconds the giver's hand-over takes, from the press to the parcel in the arms.
    static constexpr double kHandOverSeconds = 2.2;

    explicit Autoplay(int missions);
    // Starting at the splash screen, the menus are walked first (through the real buttons,
    // closing house advertisements), then the deliveries begin in the play scene.
    Autoplay(int missions, MenuAutoplay::Options menus);

    engine::SystemOrder order() const override { return engine::SystemOrder::Driver; }
    void beginFrame(engine::Engine& engine) override;

    bool finished() const { return finished_; }
    int delivered() const { return delivered_; }
    int wanted() const { return wanted_; }
    bool succeeded() const { return finished_ && delivered_ == wanted_; }
    const std::string& failure() const { return failure_; }
    // Simulated seconds since the first frame, and wall-clock seconds.
    double gameSeconds() const { return gameSeconds_; }
    double wallSeconds() const;
    // "autoplay: K of N missions delivered in S s game time (W s wall time)"
    std::string summary() const;

    // Pictures of the run: names of the frames worth saving, asked for at each tap (menus too), a
    // second after it, and every ten seconds of play. Off until switched on.
    void keepShots() { shots_ = true; }
    // The names asked for since the last call ("tap-TakeParcelButton", "after-TakeParcelButton",
    // "play-40s"), for the frame just drawn.
    std::vector<std::string> takeShots();

  private:
    void askShot(double now, const std::string& name);
    struct Controls {
        glm::vec2 stick{0.0f};  // walking: x right, y forward, camera relative
        // Riding: full steering either way, the throttle in part, Reverse (brake, then reverse) in
        // full. Handed on through the pad's stick and triggers, which the bike's provider reads.
        BikeInput ride;
    };
    // Full steering to the right for 1, to the left for -1.
    static void steer(BikeInput& ride, float direction);

    void play(engine::Engine& engine);
    void sceneStarted(engine::Engine& engine);
    // Queues a tap on a visible, uncovered button; false when there is none to tap.
    bool tap(engine::Engine& engine, const char* buttonName);
    bool visible(engine::Engine& engine, const char* buttonName);
    engine::Button* button(engine::Engine& engine, const char* name);
    void missionStep(engine::Engine& engine, MissionSystem& mission, BikeEnterExitSystem& boarding);
    void waitForOrder(engine::Engine& engine, BikeEnterExitSystem& boarding);
    // Walks the rider towards a point; true once within `reach`.
    bool walkTo(engine::Engine& engine, BikeEnterExitSystem& boarding, glm::vec3 goal, float reach);
    bool walkToNearestBike(engine::Engine& engine, BikeEnterExitSystem& boarding);
    // Rides towards a point along the route; true once stopped within `stopRadius`.
    bool rideTo(engine::Engine& engine, BikeEnterExitSystem& boarding, glm::vec3 goal, float stopRadius);
    std::vector<glm::vec3> pathTo(glm::vec3 from, glm::vec3 goal) const;
    void apply(engine::Engine& engine);
    void finish(engine::Engine& engine, std::string failure = {});
    void traceState(engine::Engine& engine) const;

    int wanted_ = 0;
    int delivered_ = 0;
    bool finished_ = false;
    std::string failure_;
    double gameSeconds_ = 0.0;
    std::chrono::steady_clock::time_point wallStart_;
    bool started_ = false;
    std::unique_ptr<MenuAutoplay> menus_;
    bool trace_ = false;
    double nextTrace_ = 0.0;

    // ---- per scene ----
    const ZV_GameManger* manager_ = nullptr;
    double sceneStart_ = 0.0;
    bool counted_ = false;
    bool nextTapped_ = false;
    double exitedAt_ = -1.0;
    double takenAt_ = -1.0;  // when the parcel was asked for at the giver
    std::map<std::string, engine::Ref<engine::Button>, std::less<>> buttons_;
    std::set<std::string, std::less<>> missing_;
    engine::Ref<BikeNavigationSystem> route_;
    engine::Ref<engine::SceneObject> loadingPanel_;

    // ---- input ----
    Controls controls_;
    bool tapPending_ = false;  // a pointer is down; it goes up next frame
    glm::vec2 tapAt_{0.0f};
    int quietFrames_ = 0;  // frames to wait after a tap before the next one

    // ---- pictures ----
    bool shots_ = false;
    std::vector<std::string> shotsDue_;
    std::vector<std::pair<double, std::string>> shotsLater_;  // game time, name
    size_t menuStepsSeen_ = 0;
    double nextPlayShot_ = 0.0;

    // ---- riding ----
    double stuckSince_ = -1.0;
    double reverseUntil_ = -1.0;
    float reverseSteer_ = 0.0f;
};

}  // namespace courier::app

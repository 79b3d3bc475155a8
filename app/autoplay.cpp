/*
 * Plays deliveries by choosing one action per frame from the state of the level and the mission,
 * then writing it out as pointer presses and gamepad axes. beginFrame is the entry: it advances
 * the menu walk if there is one, lifts a pending press, lets play fill controls_ and has apply
 * send them. The controls start neutral in each play call, so whatever a branch leaves unset is
 * released. Taps are spread over several frames, and button lookups and timers last for one scene.
 * finish ends the run and keeps the first outcome.
 */
#include "app/autoplay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/character/character_input.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_lookup.h"
#include "engine/ui/ui_system.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/boarding/bike_enter_exit_system.h"
#include "game/contracts/scene_names.h"
#include "game/level/zv_game_manger.h"
#include "game/missions/mission_system.h"
#include "game/navigation/bike_navigation_system.h"
#include "game/progress/jn_hidden_data.h"

namespace courier::app {

namespace {

namespace m = engine::math;
using State = MissionState;
// Press and release must name the same pointer, or the release would not end the press.
constexpr int kMouse = engine::Input::kMousePointer;

// Drops the height, so that distances and directions are measured on the ground and slopes or
// differing pivot heights do not matter.
glm::vec3 flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

float flatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(flat(a - b));
}

// The same flow record the controller plays; null without one.
MissionFlowData* currentFlow(MissionSystem& mission) {
    // The test mission index takes precedence over the saved one. The sign is tested before the
    // cast, as a negative index would turn into a huge size_t.
    const int i = mission.useTestMission ? mission.testMissionIndex : JN_HiddenData::instance.CurrentMission;
    return i >= 0 && size_t(i) < mission.missionFlowData.size() ? &mission.missionFlowData[size_t(i)]
                                                                : nullptr;
}

// An empty reference yields the world origin, not an error.
glm::vec3 positionOf(const engine::Ref<engine::SceneObject>& o) {
    return o ? o->transform().position() : glm::vec3(0.0f);
}

// Null when no bike is ridden, and also when the bike has no controller on itself or its children.
VelmoraBikeController* riddenBike(BikeEnterExitSystem& boarding) {
    engine::SceneObject* bike = boarding.GetCurrentBike();
    return bike ? bike->getComponentInChildren<VelmoraBikeController>() : nullptr;
}

// Route corners moved away from the inside of each bend, so the bike keeps off the inner kerb.
std::vector<glm::vec3> widenBends(const std::vector<glm::vec3>& corners) {
    // Shifts go into a copy while directions are read from the original corners, so moving one
    // corner does not bend the next calculation. The first and last points stay where they are.
    std::vector<glm::vec3> out(corners);
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
        const glm::vec3 in = m::normalize(flat(corners[i] - corners[i - 1]));
        const glm::vec3 next = m::normalize(flat(corners[i + 1] - corners[i]));
        // The difference of the two unit directions points to the inner side of the bend. Its
        // length grows with the angle, and 0.3 corresponds to about 17 degrees, so gentler bends
        // are left alone.
        const glm::vec3 inside = next - in;
        if (glm::length(inside) < 0.3f) continue;
        // Each corner moves by at most 40 percent of either neighbouring segment, so two adjacent
        // corners cannot pass each other. For (0,0,0), (0,0,10), (10,0,10) the room is min(3.5, 4,
        // 4) = 3.5, and the middle corner moves to about (-2.5, 0, 12.5).
        const float room = std::min({3.5f, glm::length(flat(corners[i] - corners[i - 1])) * 0.4f,
                                     glm::length(flat(corners[i + 1] - corners[i])) * 0.4f});
        out[i] -= m::normalize(inside) * room;
    }
    return out;
}

}  // namespace

// An unset variable, an empty one and "0" all leave the trace off.
Autoplay::Autoplay(int missions) : wanted_(missions) {
    const char* trace = std::getenv("COURIER_AUTOPLAY_TRACE");
    trace_ = trace && *trace && std::string(trace) != "0";
}

// Zero until the first frame has set the start time. It keeps growing after the run has finished,
// so a later call gives a larger value.
double Autoplay::wallSeconds() const {
    if (!started_) return 0.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
}

std::string Autoplay::summary() const {
    return fmt::format("autoplay: {} of {} missions delivered in {:.1f} s game time ({:.1f} s wall time)",
                       delivered_, wanted_, gameSeconds_, wallSeconds());
}

// Only the first call counts, so a later problem cannot replace the outcome. An empty failure
// means a normal end. The neutral controls are sent before quitting, so that no throttle or stick
// stays held.
void Autoplay::finish(engine::Engine& engine, std::string failure) {
    if (finished_) return;
    finished_ = true;
    failure_ = std::move(failure);
    if (!failure_.empty()) engine::log::error("autoplay: {}", failure_);
    controls_ = {};
    apply(engine);
    engine.requestQuit();
}

// ---- pictures -------------------------------------------------------------------------------

void Autoplay::askShot(double now, const std::string& name) {
    if (!shots_) return;
    // Part of a file name: letters, digits and dashes only.
    std::string safe = name;
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // non-ASCII letters.
    for (char& c : safe)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    // The tap picture is due in this frame; the other waits a second so that it can show what the
    // tap led to.
    shotsDue_.push_back("tap-" + safe);
    shotsLater_.emplace_back(now + 1.0, "after-" + safe);
}

// The swap empties the list, so each name is handed out once.
std::vector<std::string> Autoplay::takeShots() {
    std::vector<std::string> out;
    out.swap(shotsDue_);
    return out;
}

// ---- the frame -------------------------------------------------------------------------------

Autoplay::Autoplay(int missions, MenuAutoplay::Options menus) : Autoplay(missions) {
    // With the other constructor menus_ stays null, and beginFrame goes straight to the
    // deliveries.
    menus_ = std::make_unique<MenuAutoplay>(menus);
}

void Autoplay::beginFrame(engine::Engine& engine) {
    if (!started_) {
        started_ = true;
        wallStart_ = std::chrono::steady_clock::now();
    }
    gameSeconds_ = engine.time().unscaledTime;
    if (shots_) {
        const double now = engine.time().unscaledTime;
        // erase returns the following element, so the iterator only advances by hand when the
        // entry is kept.
        for (auto it = shotsLater_.begin(); it != shotsLater_.end();)
            if (it->first <= now) {
                shotsDue_.push_back(std::move(it->second));
                it = shotsLater_.erase(it);
            } else {
                ++it;
            }
        // The first pass in a play scene only sets the schedule, because nextPlayShot_ starts at
        // 0. If that happens at 32 s, the first picture is play-42s.
        if (ZV_GameManger::instance && now >= nextPlayShot_) {
            if (nextPlayShot_ > 0.0) shotsDue_.push_back(fmt::format("play-{:.0f}s", now));
            nextPlayShot_ = now + 10.0;
        }
    }
    if (menus_ && !finished_) {
        // The menu walk keeps closing advertisements in the play scene; while it has one to deal
        // with, or has not reached the play scene yet, the deliveries wait.
        menus_->frame(engine);
        // menuStepsSeen_ outlives the call, so each step of the menu walk asks for its pictures
        // once.
        if (shots_)
            for (; menuStepsSeen_ < menus_->steps().size(); ++menuStepsSeen_) {
                // "ZV_GameMenu: tapped SpinButton" names the picture "SpinButton".
                std::string step = menus_->steps()[menuStepsSeen_];
                // A step without a space is used whole.
                if (auto at = step.rfind(' '); at != std::string::npos) step = step.substr(at + 1);
                askShot(engine.time().unscaledTime, step);
            }
        // Checked before the wait below, so a menu walk that has failed ends the run instead of
        // holding it up.
        if (menus_->failed()) {
            finish(engine, "menus: " + menus_->failure());
            return;
        }
        if (!menus_->reachedPlayScene() || menus_->busy()) return;
    }
    engine::Input& in = engine.input();
    // A press is lifted one frame after it was made, at the same point, and then the interface
    // gets time to react. After a tap in frame N the release comes in N+1 with the counter at 3;
    // it reaches 0 in N+4, the earliest frame for another tap.
    if (tapPending_) {
        in.pointerUp(kMouse, tapAt_);
        tapPending_ = false;
        quietFrames_ = 3;
    } else if (quietFrames_ > 0) {
        --quietFrames_;
    }
    // Placed after the release, so a press made just before the end is still lifted if another
    // frame runs.
    if (finished_) return;
    play(engine);
    apply(engine);
    if (trace_ && engine.time().unscaledTime >= nextTrace_) {
        nextTrace_ = engine.time().unscaledTime + 1.0;
        traceState(engine);
    }
}

// Changes nothing and copes with absent objects: a dash stands for a missing mission, rider or
// boarding system, and a run without a route shows 0 corners. Steering is logged as right minus
// left, so -1 is full left.
void Autoplay::traceState(engine::Engine& engine) const {
    MissionSystem* mission = MissionSystem::instance.get();
    BikeEnterExitSystem* boarding = BikeEnterExitSystem::instance.get();
    std::string where = "-";
    if (boarding) {
        if (VelmoraBikeController* bike = riddenBike(*boarding)) {
            const glm::vec3 p = bike->transform().position();
            where = fmt::format("bike ({:.1f}, {:.2f}, {:.1f}) v {:.1f}", p.x, p.y, p.z,
                                bike->localBikeVelocity().z);
        } else if (engine::Transform* t = boarding->GetPlayerTransform()) {
            const glm::vec3 p = t->position();
            where = fmt::format("on foot ({:.1f}, {:.2f}, {:.1f})", p.x, p.y, p.z);
        }
    }
    int corners = 0;
    if (BikeNavigationSystem* route = route_.get(); route && route->hasRoute())
        corners = int(route->routeCorners().size());
    engine::log::info(
        "autoplay trace t={:.1f} state {} {} route {} corners; stick ({:.2f}, {:.2f}) steer {} throttle "
        "{:.2f} brake {}",
        engine.time().unscaledTime, mission ? MissionSystem::stateName(mission->GetCurrentState()) : "-",
        where, corners, controls_.stick.x, controls_.stick.y,
        controls_.ride.SteeringRight - controls_.ride.SteeringLeft, controls_.ride.Accelerate,
        controls_.ride.Reverse > 0.0f);
}

// Forgets all that belonged to the previous scene. The button cache and the list of missing names
// must go together, or a button absent from the last scene would never be searched for in this
// one. A time of -1 means that the event has not happened yet.
void Autoplay::sceneStarted(engine::Engine& engine) {
    sceneStart_ = engine.time().unscaledTime;
    buttons_.clear();
    missing_.clear();
    route_ = engine.findObjectOfType<BikeNavigationSystem>(true);
    loadingPanel_ = engine.findAnywhere("FakeLoadingPanel", true);
    counted_ = false;
    nextTapped_ = false;
    exitedAt_ = -1.0;
    takenAt_ = -1.0;
    stuckSince_ = reverseUntil_ = -1.0;
    controls_ = {};
}

// Works through the possible situations in order of urgency and returns at the first that applies:
// no level, time limit, level ending, interface buttons, loading panel, waiting for an order and
// finally the mission itself.
void Autoplay::play(engine::Engine& engine) {
    ZV_GameManger* manager = ZV_GameManger::instance.get();
    // A changed manager marks a new scene. Null is stored as well, so the next manager counts as
    // new even if it has the same address.
    if (manager != manager_) {
        manager_ = manager;
        if (manager) sceneStarted(engine);
    }
    controls_ = {};
    if (!manager) return;  // between scenes
    // Measured from the scene's start, so waiting for the order counts too. The mission index is
    // zero-based; messages add 1.
    if (engine.time().unscaledTime - sceneStart_ > kMissionTimeLimit) {
        finish(engine, fmt::format("mission {} took longer than {:.0f} s",
                                   JN_HiddenData::instance.CurrentMission + 1, kMissionTimeLimit));
        return;
    }
    if (manager->ending() == LevelEnding::Success) {
        // The success ending lasts for many frames while the panel is up; counted_ makes it one
        // delivery.
        if (!counted_) {
            counted_ = true;
            ++delivered_;
            engine::log::info("autoplay: mission {} delivered ({} of {})",
                              JN_HiddenData::instance.CurrentMission + 1, delivered_, wanted_);
            if (delivered_ >= wanted_) {
                finish(engine);
                return;
            }
        }
        if (!nextTapped_ && tap(engine, "NextButton")) nextTapped_ = true;
        return;
    }
    // There is no second try: one failed mission ends the whole run.
    if (manager->ending() == LevelEnding::Failure) {
        finish(engine, fmt::format("mission {} failed", JN_HiddenData::instance.CurrentMission + 1));
        return;
    }
    if (manager->leaving()) return;

    MissionSystem* mission = MissionSystem::instance.get();
    BikeEnterExitSystem* boarding = BikeEnterExitSystem::instance.get();
    // Both are needed by all that follows, so the run ends here instead of idling until the time
    // limit.
    if (!mission || !boarding) {
        finish(engine, "the play scene has no mission controller or boarding system");
        return;
    }
    // After a crash straight back on the bike; a tank that ran dry gets a tow to the pumps.
    if (tap(engine, "BackOnBikeButton") || tap(engine, "TowToFuelButton")) return;
    // A cutscene can be skipped, an order taken and accepted, whatever else goes on.
    if ((mission->IsMissionActive() && tap(engine, "SkipCutsceneButton")) || tap(engine, "AcceptButton") ||
        tap(engine, "OrderButton"))
        return;
    // Comes after the taps above, which are still tried while the panel is up; a button it covers
    // fails the visibility test.
    if (loadingPanel_ && loadingPanel_->activeInHierarchy()) return;
    if (!mission->IsMissionActive()) {
        waitForOrder(engine, *boarding);
        return;
    }
    missionStep(engine, *mission, *boarding);
}

void Autoplay::waitForOrder(engine::Engine& engine, BikeEnterExitSystem& boarding) {
    if (boarding.IsPlayerOnBike()) {
        controls_.ride.Reverse = 1.0f;  // stand still until the order comes
        return;
    }
    // Walking is the fallback: the enter button is tried first, and the rider keeps approaching
    // until it can be tapped.
    if (!tap(engine, names::kEnterButton)) walkToNearestBike(engine, boarding);
}

// Turns the mission state into one goal. In each state the button that completes the step is tried
// when in reach, and otherwise the rider or the bike moves towards the place where it should
// appear.
void Autoplay::missionStep(engine::Engine& engine, MissionSystem& mission, BikeEnterExitSystem& boarding) {
    MissionFlowData* flow = currentFlow(mission);
    if (!flow) {
        finish(engine, "the accepted mission has no flow record");
        return;
    }
    const bool riding = boarding.IsPlayerOnBike();
    const double now = engine.time().unscaledTime;
    switch (mission.GetCurrentState()) {
        case State::DrivingToPickup:
            if (riding) {
                // rideTo is true only once the bike has stopped near the goal, so the exit button
                // is not tried on the move.
                if (rideTo(engine, boarding, positionOf(flow->pickupPoint), 2.0f) &&
                    tap(engine, names::kExitButton))
                    exitedAt_ = now;
            } else if (exitedAt_ < 0.0 || now - exitedAt_ > 1.0) {
                // The controller tests the bike's arrival every half second: give it time first.
                if (tap(engine, "TakeParcelButton"))
                    takenAt_ = now;
                else
                    walkTo(engine, boarding, positionOf(flow->parcelInteract), 1.2f);
            }
            return;
        case State::PickedUpParcel:
            if (riding) return;
            // A person watches the parcel handed over into the arms before walking off.
            if (takenAt_ >= 0.0 && now - takenAt_ < kHandOverSeconds) return;
            // If the stow point cannot be found, the rider stands still and the button is tried
            // again next frame.
            if (!tap(engine, "StowParcelButton"))
                if (engine::SceneObject* stow = engine.findAnywhere(names::kTriggerEnterBag))
                    walkTo(engine, boarding, stow->transform().position(), 1.0f);
            return;
        case State::DrivingToDelivery:
            if (riding) {
                if (rideTo(engine, boarding, positionOf(flow->secondDestinationPoint), 2.0f) &&
                    tap(engine, names::kExitButton))
                    exitedAt_ = now;
                return;
            }
            // Once the parcel is meant for the customer, only the last walk is left. Within 1 m
            // walkTo leaves the stick neutral and the rider waits there.
            if (mission.parcelForCustomer()) {
                walkTo(engine, boarding, positionOf(flow->finalDestinationPoint), 1.0f);
                return;
            }
            if (tap(engine, "TakeOutParcelButton")) return;
            // Not there yet: back on the bike, which stands where the parcel went into its box.
            if (!tap(engine, names::kEnterButton)) walkToNearestBike(engine, boarding);
            return;
        default:
            // Accepted, cutscene, completion: hands off, feet down.
            controls_.ride.Reverse = 1.0f;
            return;
    }
}

// ---- on foot ---------------------------------------------------------------------------------

bool Autoplay::walkTo(engine::Engine& engine, BikeEnterExitSystem& boarding, glm::vec3 goal, float reach) {
    // Without a player transform there is nothing to steer, and false tells the caller that the
    // goal is not reached.
    engine::Transform* player = boarding.GetPlayerTransform();
    if (!player) return false;
    const glm::vec3 to = flat(goal - player->position());
    // Returns before the stick is set, so the rider stops on arrival.
    if (glm::length(to) <= reach) return true;
    // The stick is read relative to the camera's heading, as the rider's input reads it.
    const engine::Transform* cam = nullptr;
    if (auto* input = player->object().getComponent<engine::CharacterInput>();
        input && input->cameraTransform)
        cam = &input->cameraTransform->transform();
    else if (engine::Camera* c = engine::Camera::main(engine))
        cam = &c->transform();
    // The world's z axis is the fallback without a camera, and also for one looking straight down
    // or up, whose flattened direction is too short to normalise.
    glm::vec3 fwd{0, 0, 1};
    if (cam && glm::length(flat(cam->forward())) > 1e-3f) fwd = m::normalize(flat(cam->forward()));
    // A quarter turn of fwd on the ground: (0,0,1) gives (1,0,0).
    const glm::vec3 right{fwd.z, 0.0f, -fwd.x};
    const glm::vec3 d = m::normalize(to);
    // Run until close, then walk the last metres so as not to overshoot.
    const float push = glm::length(to) > 4.0f ? 1.0f : 0.6f;
    // Projects the direction onto the camera's axes. With the camera facing +z and a goal 10 m
    // away along +x the stick is (1, 0); at 3 m it is (0.6, 0).
    controls_.stick = glm::vec2(glm::dot(d, right), glm::dot(d, fwd)) * push;
    return false;
}

bool Autoplay::walkToNearestBike(engine::Engine& engine, BikeEnterExitSystem& boarding) {
    engine::Transform* player = boarding.GetPlayerTransform();
    if (!player) return false;
    const engine::SceneObject* best = nullptr;
    float bestDistance = 1e9f;
    // Only bikes whose dummy is active are candidates. On equal distances the earlier entry wins,
    // as the comparison is strict.
    for (const BikeData& pair : boarding.bikes) {
        const engine::SceneObject* dummy = pair.dummyBike.get();
        if (!dummy || !dummy->activeInHierarchy()) continue;
        const float d = flatDistance(dummy->transform().position(), player->position());
        if (d < bestDistance) {
            bestDistance = d;
            best = dummy;
        }
    }
    // With no bike to go to, the controls stay neutral and the search is repeated on the next
    // call.
    if (!best) return false;
    return walkTo(engine, boarding, best->transform().position(), 0.7f);
}

// ---- on the bike -----------------------------------------------------------------------------

std::vector<glm::vec3> Autoplay::pathTo(glm::vec3 from, glm::vec3 goal) const {
    // The drawn route when it leads to this goal, else straight there.
    if (BikeNavigationSystem* route = route_.get(); route && route->hasRoute()) {
        const auto& corners = route->routeCorners();
        // The end of the route must lie within 6 m of the goal, so a route drawn for another
        // destination is not followed.
        if (corners.size() >= 2 && flatDistance(corners.back(), goal) < 6.0f) {
            std::vector<glm::vec3> path = widenBends(corners);
            // The route's first corner is replaced by the bike's position, so the path begins
            // where the bike is now.
            path.front() = from;
            return path;
        }
    }
    return {from, goal};
}

// Works like a driver looking ahead: finds the bike's place on the path, picks a point to steer
// for, takes the lowest of several speed limits and turns the difference into throttle or brake.
// It keeps no plan between frames; only the timers for getting unstuck carry over.
bool Autoplay::rideTo(engine::Engine& engine, BikeEnterExitSystem& boarding, glm::vec3 goal,
                      float stopRadius) {
    VelmoraBikeController* bike = riddenBike(boarding);
    if (!bike) return false;
    engine::Transform* rotator = bike->bikeReferences.Rotator.get();
    const glm::vec3 pos = bike->transform().position();
    // The rotator's direction is preferred as the heading; the bike's own transform is used
    // without one.
    const glm::vec3 heading = m::normalize(flat(rotator ? rotator->forward() : bike->transform().forward()));
    const float v = bike->localBikeVelocity().z;
    const double now = engine.time().unscaledTime;
    const float toGoal = flatDistance(pos, goal);
    // Distance and speed must both fit, so passing through the goal at speed does not count as
    // arriving.
    if (toGoal <= stopRadius && std::fabs(v) < 0.6f) {
        controls_.ride.Reverse = 1.0f;
        return true;
    }

    // Backing out of something the bike has run into.
    if (now < reverseUntil_) {
        controls_.ride.Reverse = 1.0f;  // reverse, once standing
        steer(controls_.ride, reverseSteer_);
        return false;
    }

    const std::vector<glm::vec3> path = pathTo(pos, goal);
    // Where the bike is along the path.
    size_t seg = 0;
    float bestDistance = 1e9f, along = 0.0f;
    // Projects the position onto each segment and keeps the nearest. along is how far into that
    // segment the bike already is.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const glm::vec3 q =
            BikeNavigationSystem::ClosestPointOnLine(flat(path[i]), flat(path[i + 1]), flat(pos));
        const float d = glm::length(q - flat(pos));
        if (d < bestDistance) {
            bestDistance = d;
            seg = i;
            along = glm::length(q - flat(path[i]));
        }
    }
    // The point a little way ahead to steer for, and the bends and the end further on.
    const float lookahead = std::clamp(3.0f + 0.45f * std::fabs(v), 4.0f, 11.0f);
    // The end of the path is the aim when less than the lookahead is left.
    glm::vec3 aim = path.back();
    // run is the distance from the bike to the start of segment i, negative at first because that
    // start lies behind. At 10 m/s the lookahead is 7.5 m; 4 m into a 20 m segment the fraction is
    // (7.5 + 4) / 20 = 0.575, which is 11.5 m along it and 7.5 m ahead.
    float run = -along;
    bool aimed = false;
    float targetSpeed = 17.0f;
    for (size_t i = seg; i + 1 < path.size(); ++i) {
        const float len = glm::length(flat(path[i + 1] - path[i]));
        if (!aimed && run + len >= lookahead) {
            aim = path[i] +
                  (path[i + 1] - path[i]) * std::clamp((lookahead - run) / std::max(len, 1e-3f), 0.0f, 1.0f);
            aimed = true;
        }
        run += len;
        // run now reaches to the corner at i + 1. The last point has no bend after it, and corners
        // 80 m or more away are ignored.
        if (i + 2 < path.size() && run < 80.0f) {
            const glm::vec3 a = m::normalize(flat(path[i + 1] - path[i])),
                            b = m::normalize(flat(path[i + 2] - path[i + 1]));
            const float bend = m::angle(a, b);
            if (bend > 15.0f) {
                // A sharper bend gets a lower speed, and the distance left allows for braking at 7
                // m/s² (v² = u² + 2as). A 42 degree bend gives 9.5 - 3 = 6.5 m/s, so 10 m before
                // it the limit is the root of 42.25 + 140, which is 13.5. At 90 degrees the lower
                // bound of 4.5 applies.
                const float cornerSpeed = std::clamp(9.5f - bend / 14.0f, 4.5f, 9.0f);
                targetSpeed = std::min(
                    targetSpeed, std::sqrt(cornerSpeed * cornerSpeed + 2.0f * 7.0f * std::max(run, 0.0f)));
            }
        }
    }
    // The route may end a few metres short of the goal, so the straight distance serves as a
    // minimum.
    const float remaining = std::max(run, toGoal);
    // The same braking rule with a gentler 3.5 m/s², aimed half the stop radius before the goal.
    // With 15 m left and a radius of 2 the limit is the root of 7 * 14, about 9.9 m/s.
    targetSpeed =
        std::min(targetSpeed, std::sqrt(2.0f * 3.5f * std::max(remaining - stopRadius * 0.5f, 0.0f)));

    const glm::vec3 want = flat(aim - pos);
    // Positive when the aim lies to the right. A direction of almost no length counts as straight
    // ahead.
    const float error =
        glm::length(want) > 1e-3f ? m::signedAngle(heading, m::normalize(want), m::worldUp()) : 0.0f;
    // Steering is all or nothing, so a dead band keeps it from flipping from side to side each
    // frame. It is narrower above 8 m/s, where a small error carries the bike off the line sooner.
    const float band = std::fabs(v) > 8.0f ? 2.0f : 4.0f;
    if (error > band) steer(controls_.ride, 1.0f);
    if (error < -band) steer(controls_.ride, -1.0f);
    // Far off the heading, the bike slows down to turn instead of running wide.
    if (std::fabs(error) > 35.0f) targetSpeed = std::min(targetSpeed, 4.0f);

    // Brakes only when more than 1 m/s too fast. Below that the throttle tapers off: with a target
    // of 9 it is 0.65 at 8 m/s, 0.15 at 9 and 0 from 9.3 on, leaving a stretch of coasting before
    // the brake.
    if (v > targetSpeed + 1.0f) {
        controls_.ride.Reverse = 1.0f;
    } else {
        controls_.ride.Accelerate = std::clamp((targetSpeed - v) * 0.5f + 0.15f, 0.0f, 1.0f);
    }

    // Pushing and not moving: back off for a moment, steering the other way.
    if (controls_.ride.Accelerate > 0.3f && std::fabs(v) < 0.3f) {
        if (stuckSince_ < 0.0) stuckSince_ = now;
        // The stall must last more than 2.5 s without a break, as any frame with movement or
        // little throttle clears the timer; this lets a start from standstill pass. Backing out
        // then takes 1.5 s, handled at the top of this method on later calls.
        if (now - stuckSince_ > 2.5) {
            reverseUntil_ = now + 1.5;
            // The side is fixed here, so it does not change while the bike backs out. An aim to
            // the right gives left steering.
            reverseSteer_ = error > 0.0f ? -1.0f : 1.0f;
            stuckSince_ = -1.0;
        }
    } else {
        stuckSince_ = -1.0;
    }
    return false;
}

// ---- input -----------------------------------------------------------------------------------

void Autoplay::steer(BikeInput& ride, float direction) {
    // Both sides are written each time, so left and right are never held together, and a direction
    // of 0 releases both.
    ride.SteeringLeft = direction < 0.0f ? 1.0f : 0.0f;
    ride.SteeringRight = direction > 0.0f ? 1.0f : 0.0f;
}

void Autoplay::apply(engine::Engine& engine) {
    engine::Input& in = engine.input();
    const BikeInput& ride = controls_.ride;
    // One stick for both: the rider reads it on foot, the bike while ridden.
    const float x = controls_.stick.x != 0.0f ? controls_.stick.x : ride.SteeringRight - ride.SteeringLeft;
    // All four axes are written on each call, so nothing from an earlier frame lingers. Walking
    // and riding never fill the controls in the same frame, so the steering can stand in whenever
    // the stick's x is 0.
    in.setAxis("LeftX", x);
    // The sign is turned because controls_.stick counts forward as positive.
    in.setAxis("LeftY", -controls_.stick.y);
    in.setAxis("TriggerRight", ride.Accelerate);
    in.setAxis("TriggerLeft", ride.Reverse);
}

engine::Button* Autoplay::button(engine::Engine& engine, const char* name) {
    // Looked up once per scene: a search walks every object, and the buttons stay put.
    auto it = buttons_.find(name);
    // Searches for a name not seen yet, or for a button that was found and has since gone. A name
    // once missing is not searched for again until sceneStarted clears the list.
    if (it == buttons_.end() || (!it->second && !missing_.count(name))) {
        engine::Button* b = engine::findButton(engine, name, true);
        if (!b) missing_.insert(name);
        it = buttons_.insert_or_assign(name, engine::Ref<engine::Button>(b)).first;
    }
    return it->second.get();
}

// Tells whether a person could press the button: it must exist, be enabled and interactable, and
// be what the interface finds at its centre.
bool Autoplay::visible(engine::Engine& engine, const char* buttonName) {
    engine::Button* b = button(engine, buttonName);
    if (!b || !b->isActiveAndEnabled() || !b->interactable()) return false;
    auto* ui = engine.system<engine::UiSystem>();
    if (!ui) return false;
    engine::Graphic* hit = ui->raycast(engine, b->rectCenter());
    // The ray may hit a label or an icon inside the button, so the parents are walked up until the
    // button itself turns up. Something else on top, or no hit at all, gives false.
    for (engine::SceneObject* o = hit ? &hit->object() : nullptr; o; o = o->parent())
        if (o == &b->object()) return true;
    return false;
}

bool Autoplay::tap(engine::Engine& engine, const char* buttonName) {
    // No second press starts while one is down or its quiet frames last. The answer is still
    // whether the button could be tapped, so a true result means that it is available, not that
    // this call pressed it.
    if (tapPending_ || quietFrames_ > 0) return visible(engine, buttonName);
    if (!visible(engine, buttonName)) return false;
    // The centre is the very point that visible has just tested. It is stored because the release
    // in the next frame must happen at the same place, even if the button has moved or gone by
    // then.
    tapAt_ = button(engine, buttonName)->rectCenter();
    engine.input().pointerDown(kMouse, tapAt_);
    tapPending_ = true;
    engine::log::info("autoplay: tap {}", buttonName);
    askShot(engine.time().unscaledTime, buttonName);
    return true;
}

}  // namespace courier::app

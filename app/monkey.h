#pragma once
// Plays the game as a monkey would: seeded random taps anywhere in the window, random keys
// (W A S D E F C Escape Space and the arrows) and random gamepad sticks, triggers and buttons,
// from whatever scene is on screen, for as many frames as it is given. It proves that no sequence
// of input crashes the game or trips a sanitizer, and reports the scenes it reached.
//
// It never taps the controls that end the run or leave the game (the exit confirmation, the
// store-page links), so a long run goes on exploring instead of quitting at the first Exit.
//
// An engine system that runs first in the input phase, like the autoplay: its input reaches the
// UI and the behaviours in the same frame.
#include <array>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/input/key.h"

namespace courier::app {

class Monkey final : public engine::EngineSystem {
  public:
    // Objects whose buttons the monkey leaves alone, with everything under them.
    static constexpr std::array<std::string_view, 3> kAvoided = {"ExitYesButton", "MoreGamesButton",
                                                                 "RateUsButton"};
    static constexpr std::array<engine::Key, 13> kKeys = {
        engine::Key::W,    engine::Key::A,    engine::Key::S,      engine::Key::D,     engine::Key::E,
        engine::Key::F,    engine::Key::C,    engine::Key::Escape, engine::Key::Space, engine::Key::Up,
        engine::Key::Down, engine::Key::Left, engine::Key::Right};

    explicit Monkey(unsigned seed);
    engine::SystemOrder order() const override { return engine::SystemOrder::Driver; }
    void beginFrame(engine::Engine& engine) override;

    unsigned seed() const { return seed_; }
    long frames() const { return frames_; }
    long taps() const { return taps_; }
    long tapsAvoided() const { return avoided_; }
    // Scene names in the order first reached.
    const std::vector<std::string>& scenesReached() const { return reached_; }
    // "monkey: seed S, N frames, T taps (A held back), scenes reached: ZV_Splash ZV_GameMenu ..."
    std::string summary() const;

  private:
    bool avoided(engine::Engine& engine, glm::vec2 at) const;
    void taps(engine::Engine& engine);
    void keys(engine::Engine& engine);
    void gamepad(engine::Engine& engine);
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }

    unsigned seed_;
    std::mt19937 rng_;
    long frames_ = 0;
    long taps_ = 0;
    long avoided_ = 0;
    std::vector<std::string> reached_;
    std::set<std::string, std::less<>> seen_;

    bool fingerDown_ = false;
    glm::vec2 fingerAt_{0.0f};
    int holdFrames_ = 0;
};

}  // namespace courier::app

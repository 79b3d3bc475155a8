#pragma once
// The game's sounds, synthesised at start instead of loaded from files: the click every control
// plays, the bike's engine and skid loops, the menu and play music, and short jingles.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace courier::content {

class SoundBank {
  public:
    // Clip names.
    static constexpr const char* kClick = "Click";
    static constexpr const char* kEngineLoop = "EngineLoop";  // seamless, pitch 0.5..2 sounds right
    static constexpr const char* kSkidLoop = "SkidLoop";      // seamless
    static constexpr const char* kMenuMusic = "MenuMusic";    // seamless, four bars
    static constexpr const char* kPlayMusic = "PlayMusic";    // seamless, four bars
    static constexpr const char* kCoin = "Coin";
    static constexpr const char* kSuccess = "Success";
    static constexpr const char* kFail = "Fail";
    static constexpr const char* kGearShift = "GearShift";
    static constexpr const char* kHit = "Hit";

    // Synthesises every clip (a few tens of milliseconds).
    SoundBank();
    // One bank per process, made on first use.
    static const SoundBank& shared();

    // The clip of that name; null and a warning for an unknown name.
    engine::AudioClipPtr get(std::string_view name) const;
    const std::vector<engine::AudioClipPtr>& clips() const { return clips_; }

  private:
    std::vector<engine::AudioClipPtr> clips_;
};

// Each clip on its own, for the bank, tests and the benchmark.
namespace sounds {
engine::AudioClipPtr click();
engine::AudioClipPtr engineLoop();
engine::AudioClipPtr skidLoop();
engine::AudioClipPtr menuMusic();
engine::AudioClipPtr playMusic();
engine::AudioClipPtr coin();
engine::AudioClipPtr success();
engine::AudioClipPtr fail();
engine::AudioClipPtr gearShift();
engine::AudioClipPtr hit();
}  // namespace sounds

}  // namespace courier::content

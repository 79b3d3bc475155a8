// The synthesised clips: lengths, loops that join without a click, audible, never clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/sounds/sound_bank.h"
#include "engine/log/log.h"

namespace courier::content {
namespace {

struct ClipCase {
    const char* name;
    bool loops;
    double minSeconds, maxSeconds;
};

// Music loops are four bars exactly: 4 x 4 beats at 100 and at 128 beats a minute.
const ClipCase kClips[] = {
    {SoundBank::kClick, false, 0.02, 0.1},     {SoundBank::kEngineLoop, true, 0.5, 0.5},
    {SoundBank::kSkidLoop, true, 1.0, 1.0},    {SoundBank::kMenuMusic, true, 9.6, 9.6},
    {SoundBank::kPlayMusic, true, 7.5, 7.5},   {SoundBank::kCoin, false, 0.2, 0.6},
    {SoundBank::kSuccess, false, 0.5, 1.5},    {SoundBank::kFail, false, 0.8, 2.0},
    {SoundBank::kGearShift, false, 0.05, 0.3}, {SoundBank::kHit, false, 0.1, 0.5},
};

TEST(SoundBankTest, EveryClipIsAudibleUnclippedAndOfItsLength) {
    const SoundBank& bank = SoundBank::shared();
    EXPECT_EQ(bank.clips().size(), std::size(kClips));
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        engine::AudioClipPtr clip = bank.get(c.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_GE(clip->length(), c.minSeconds - 1e-3);
        EXPECT_LE(clip->length(), c.maxSeconds + 1e-3);
        const auto& s = clip->samples();
        double sum = 0.0;
        float peak = 0.0f;
        for (float x : s) {
            ASSERT_TRUE(std::isfinite(x));
            sum += double(x) * x;
            peak = std::max(peak, std::abs(x));
        }
        EXPECT_LT(peak, 0.95f);  // headroom: no sample reaches full scale
        EXPECT_GT(peak, 0.5f);
        EXPECT_GT(std::sqrt(sum / double(s.size())), 0.03);  // not near-silent
        if (!c.loops) {
            // One-shots fade out instead of stopping on a click.
            EXPECT_LT(std::abs(s.back()), 0.05f);
        }
    }
}

TEST(SoundBankTest, LoopsJoinWithoutAJump) {
    for (const ClipCase& c : kClips) {
        if (!c.loops) continue;
        SCOPED_TRACE(c.name);
        const auto& s = SoundBank::shared().get(c.name)->samples();
        // The step from the last sample to the first is no larger than steps inside the clip.
        std::vector<float> steps(s.size() - 1);
        for (size_t i = 1; i < s.size(); ++i) steps[i - 1] = std::abs(s[i] - s[i - 1]);
        std::sort(steps.begin(), steps.end());
        float typicalLarge = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(s.front() - s.back()), typicalLarge);
    }
}

TEST(SoundBankTest, EngineToneIsPeriodicSoPitchShiftsStayClean) {
    // Every partial makes whole cycles in a seventh of the loop (the half-rate rumble two), so a
    // copy shifted by that much matches itself.
    const auto& s = SoundBank::shared().get(SoundBank::kEngineLoop)->samples();
    const size_t period = s.size() / 7;
    ASSERT_EQ(period * 7, s.size());
    double diff = 0.0, energy = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        float shifted = s[(i + period) % s.size()];
        diff += std::abs(s[i] - shifted);
        energy += std::abs(s[i]);
    }
    // The grit noise differs per period; the tone does not.
    EXPECT_LT(diff / energy, 0.6);
}

TEST(SoundBankTest, SynthesisIsDeterministicAndUnknownNamesWarn) {
    auto a = sounds::playMusic();
    auto b = sounds::playMusic();
    EXPECT_EQ(a->samples(), b->samples());
    engine::log::Capture logs;
    EXPECT_EQ(SoundBank::shared().get("Trumpet"), nullptr);
    EXPECT_TRUE(logs.contains("SoundBank: no sound named 'Trumpet'"));
}

}  // namespace
}  // namespace courier::content

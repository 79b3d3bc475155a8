#include "content/bikes/bike_sounds.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace courier::content {
namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 6.28318530718f;

// A small fixed-seed generator, so every run makes the same samples.
struct Noise {
    std::uint32_t state = 0x2545F491u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }
};

}  // namespace

engine::AudioClipPtr bikeEngineLoopClip() {
    static const engine::AudioClipPtr clip = [] {
        // A single-cylinder thump: firing pulses at 30 Hz over a 60 Hz tone and its harmonics.
        // Half a second holds whole cycles of every part, so the loop joins without a click.
        const int n = kRate / 2;
        std::vector<float> s(static_cast<size_t>(n));
        Noise noise;
        float lowpass = 0.0f;
        for (int i = 0; i < n; ++i) {
            float t = float(i) / float(kRate);
            float phase = std::fmod(t * 30.0f, 1.0f);
            float pulse = std::exp(-phase * 9.0f);
            float tone = 0.45f * std::sin(kTwoPi * 60.0f * t) + 0.25f * std::sin(kTwoPi * 120.0f * t + 0.7f) +
                         0.12f * std::sin(kTwoPi * 180.0f * t + 1.3f);
            lowpass += (noise.next() - lowpass) * 0.2f;
            s[size_t(i)] = 0.6f * (tone * (0.55f + 0.45f * pulse) + 0.25f * lowpass * pulse);
        }
        return engine::AudioClip::make("bike_engine", 1, kRate, std::move(s));
    }();
    return clip;
}

engine::AudioClipPtr bikeGearShiftClip() {
    static const engine::AudioClipPtr clip = [] {
        const int n = int(0.12f * float(kRate));
        std::vector<float> s(static_cast<size_t>(n));
        Noise noise;
        for (int i = 0; i < n; ++i) {
            float t = float(i) / float(kRate);
            float env = std::exp(-t * 45.0f);
            s[size_t(i)] = env * (0.6f * std::sin(kTwoPi * 140.0f * t) + 0.3f * noise.next());
        }
        return engine::AudioClip::make("bike_gear_shift", 1, kRate, std::move(s));
    }();
    return clip;
}

engine::AudioClipPtr bikeSkidLoopClip() {
    static const engine::AudioClipPtr clip = [] {
        // Band-limited noise with a squeal near 900 Hz.
        const int n = kRate;
        std::vector<float> s(static_cast<size_t>(n));
        Noise noise;
        float a = 0.0f, b = 0.0f;
        for (int i = 0; i < n; ++i) {
            float t = float(i) / float(kRate);
            a += (noise.next() - a) * 0.35f;
            b += (a - b) * 0.35f;
            s[size_t(i)] = 0.5f * (a - b) + 0.15f * std::sin(kTwoPi * 900.0f * t);
        }
        return engine::AudioClip::make("bike_skid", 1, kRate, std::move(s));
    }();
    return clip;
}

}  // namespace courier::content

/*
 * Computes the game's sound effects and music as mono clips instead of loading them. Each function
 * in `sounds` fills a Mix, sample by sample or note by note, and passes it to finish, which levels
 * it and turns it into a named clip. SoundBank's constructor renders the whole set, shared() keeps
 * one bank for the program, and get() finds a clip by that name.
 */
#include "content/sounds/sound_bank.h"

#include <cmath>

#include "content/sounds/synth.h"
#include "engine/log/log.h"

namespace courier::content {

using namespace synth;

namespace {

constexpr float kPeak = 0.9f;
constexpr double kTau = 6.283185307179586;

// Hands the samples over to the clip, so the mix must not be used afterwards. Levels inside a
// sound therefore matter relative to each other; `peak` sets how loud the result is.
engine::AudioClipPtr finish(const char* name, Mix& mix, float peak = kPeak) {
    normalise(mix.samples, peak);
    return engine::AudioClip::make(name, 1, kRate, std::move(mix.samples));
}

// A chord progression with a beat, `bars` bars of 4/4, looping seamlessly.
struct Song {
    double bpm;
    // A chord must not be empty: renderSong reads chord[0] for the bass and takes a remainder by
    // the chord's size.
    std::vector<std::vector<int>> chords;  // MIDI notes per bar, root first
    double beat() const { return 60.0 / bpm; }
    double bar() const { return 4.0 * beat(); }
    // Whole bars only, so the loop point falls on a downbeat: four chords at 100 bpm give 4 * 2.4
    // = 9.6 s.
    double length() const { return bar() * double(chords.size()); }
};

}  // namespace

namespace sounds {

engine::AudioClipPtr click() {
    Mix mix(0.045, false);
    uint32_t seed = 7;
    for (size_t i = 0; i < mix.size(); ++i) {
        double t = double(i) / kRate;
        // At the end of the 45 ms the tone is down to exp(-6.3), about 0.002, so the clip stops
        // without an audible cut. The tick fades over six times faster and colours just the
        // attack.
        float tone = sine(t * 1750.0) * float(std::exp(-t * 140.0));
        float tick = noise(seed) * float(std::exp(-t * 900.0));
        mix.samples[i] = 0.8f * tone + 0.4f * tick;
    }
    return finish(SoundBank::kClick, mix, 0.8f);
}

engine::AudioClipPtr engineLoop() {
    // Every partial is a whole number of cycles per loop, so the last sample runs into the first.
    constexpr double kLoop = 0.5;
    constexpr int kBaseCycles = 28;  // 56 Hz at pitch 1: a low single-cylinder beat
    Mix mix(kLoop, true);
    const size_t n = mix.size();
    static constexpr float kHarmonics[] = {1.0f,  0.9f, 0.55f, 0.6f,  0.3f,  0.35f,
                                           0.18f, 0.2f, 0.1f,  0.12f, 0.06f, 0.05f};
    std::vector<float> grit(n);
    uint32_t seed = 99;
    for (float& g : grit) g = noise(seed);
    lowpass(grit, 900.0f, true);
    for (size_t i = 0; i < n; ++i) {
        double cycle = double(i) / double(n);             // 0..1 over the loop
        // Half of 28 is 14 whole cycles. An odd kBaseCycles would leave half a cycle over here and
        // break the seam.
        float v = 0.35f * sine(cycle * kBaseCycles / 2);  // half-rate rumble of the firing order
        // The count must match kHarmonics. Partial k runs 28 * (k + 1) cycles a loop, up to 336,
        // which is 672 Hz.
        for (int k = 0; k < 12; ++k)
            v += kHarmonics[k] * sine(cycle * kBaseCycles * (k + 1)) / float(k + 1) * 1.6f;
        // Each firing stroke pushes the level up a little.
        float pulse = 0.8f + 0.2f * sine(cycle * kBaseCycles);
        mix.samples[i] = v * pulse + 0.6f * grit[i];
    }
    return finish(SoundBank::kEngineLoop, mix, 0.8f);
}

engine::AudioClipPtr skidLoop() {
    constexpr double kLoop = 1.0;
    Mix mix(kLoop, true);
    uint32_t seed = 1234;
    for (float& s : mix.samples) s = noise(seed);
    highpass(mix.samples, 700.0f, true);
    lowpass(mix.samples, 3200.0f, true);
    lowpass(mix.samples, 5000.0f, true);
    const size_t n = mix.size();
    for (size_t i = 0; i < n; ++i) {
        double cycle = double(i) / double(n);
        // A wavering squeal over the rush; whole cycles per loop again.
        float squeal = sine(cycle * 910.0 + 0.004 * sine(cycle * 5.0)) * (0.5f + 0.5f * sine(cycle * 3.0));
        // The rush swings between half and full level four times a loop while the squeal fades in
        // and out three times, so the combined pattern does not repeat within the second.
        float swell = 0.75f + 0.25f * sine(cycle * 4.0);
        mix.samples[i] = mix.samples[i] * swell * 2.5f + 0.25f * squeal;
    }
    return finish(SoundBank::kSkidLoop, mix, 0.7f);
}

namespace {

// Both songs share this arrangement; `driving` picks the busier rhythm and the brighter waves.
// Notes in the last bar ring past the end of the song, which is why both callers build their Mix
// as a loop.
void renderSong(Mix& mix, const Song& song, bool driving) {
    const double beat = song.beat();
    uint32_t seed = driving ? 55u : 33u;
    for (size_t b = 0; b < song.chords.size(); ++b) {
        const double t0 = double(b) * song.bar();
        const auto& chord = song.chords[b];
        // Pad: the chord held for the bar, its release sounding into the next.
        for (size_t k = 0; k < chord.size(); ++k) {
            Note pad;
            pad.start = t0;
            pad.length = song.bar() - 0.05;
            pad.hz = midiToHz(chord[k]);
            pad.amp = driving ? 0.07f : 0.1f;
            pad.wave = driving ? Wave::Saw : Wave::Triangle;
            pad.lowpassHz = driving ? 1400.0f : 2200.0f;
            pad.env = {0.08f, 0.4f, 0.7f, 0.35f};
            addNote(mix, pad);
        }
        // Bass on the root, two octaves down.
        const double bassHz = midiToHz(chord[0] - 24);
        const int bassHits = driving ? 8 : 3;
        for (int i = 0; i < bassHits; ++i) {
            Note bass;
            // Driven, the bass plays all eight eighths. Otherwise it falls on beats 0, 2 and 3.5
            // of the bar, which at 100 bpm is 0, 1.2 and 2.1 s.
            bass.start = t0 + (driving ? i * beat / 2 : (i == 2 ? 3.5 : i * 2.0) * beat);
            bass.length = driving ? beat * 0.35 : beat * 0.8;
            bass.hz = bassHz;
            bass.amp = driving ? 0.32f : 0.28f;
            bass.wave = Wave::Saw;
            bass.lowpassHz = 500.0f;
            bass.env = {0.005f, 0.15f, 0.6f, 0.08f};
            addNote(mix, bass);
        }
        // Arpeggio: chord tones an octave up, in eighths.
        static constexpr int kPattern[] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int i = 0; i < 8; ++i) {
            Note arp;
            arp.start = t0 + i * beat / 2;
            arp.length = beat * 0.25;
            // The remainder lets a two-note chord work with a pattern that reaches index 2. For
            // 60, 64, 67 the bar begins 72, 76, 79, 76.
            arp.hz = midiToHz(chord[size_t(kPattern[i]) % chord.size()] + 12);
            arp.amp = driving ? 0.09f : 0.11f;
            arp.wave = driving ? Wave::Square : Wave::Sine;
            arp.lowpassHz = driving ? 2600.0f : 0.0f;
            arp.env = {0.004f, 0.12f, 0.3f, 0.12f};
            addNote(mix, arp);
        }
        // The beat.
        for (int q = 0; q < 4; ++q) {
            const double t = t0 + q * beat;
            if (driving || q % 2 == 0) kick(mix, t, driving ? 0.6f : 0.45f);
            // The seed keeps growing through the song, so each hit gets its own: the calm song's
            // first bar goes 64 for a hat, 81 for the snare, 112 for the next hat. Reordering
            // these calls changes the seeds.
            if (q % 2 == 1) snare(mix, t, driving ? 0.3f : 0.18f, seed += 17);
            hat(mix, t + beat / 2, driving ? 0.25f : 0.15f, seed += 31);
            if (driving) hat(mix, t, 0.12f, seed += 13);
        }
    }
}

}  // namespace

engine::AudioClipPtr menuMusic() {
    // C, A minor, F, G at an easy 100 beats a minute.
    Song song{100.0, {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
    Mix mix(song.length(), true);
    renderSong(mix, song, false);
    return finish(SoundBank::kMenuMusic, mix, 0.8f);
}

engine::AudioClipPtr playMusic() {
    // A minor, F, C, G, driven at 128.
    Song song{128.0, {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}};
    Mix mix(song.length(), true);
    renderSong(mix, song, true);
    return finish(SoundBank::kPlayMusic, mix, 0.8f);
}

engine::AudioClipPtr coin() {
    Mix mix(0.4, false);
    // The initialisers go by position, so they depend on the order of Note's fields.
    Note a{0.0, 0.06, midiToHz(83), 0.3f, Wave::Square, {0.002f, 0.02f, 0.8f, 0.01f}, 5000.0f};
    Note b{0.07, 0.05, midiToHz(88), 0.3f, Wave::Square, {0.002f, 0.25f, 0.0f, 0.25f}, 5000.0f};
    addNote(mix, a);
    addNote(mix, b);
    return finish(SoundBank::kCoin, mix, 0.7f);
}

engine::AudioClipPtr success() {
    // The chord below starts with the fourth rising note at 0.3 s, holds 0.5 s and releases over
    // 0.3 s, which uses up the 1.1 s exactly. Longer notes need a longer mix.
    Mix mix(1.1, false);
    static constexpr int kRise[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        Note n{i * 0.1, i == 3 ? 0.45 : 0.09, midiToHz(kRise[i]),
               0.25f,   Wave::Triangle,       {0.004f, 0.1f, 0.7f, 0.3f}};
        addNote(mix, n);
    }
    for (int note : {60, 64, 67}) {
        Note chord{0.3, 0.5, midiToHz(note), 0.12f, Wave::Saw, {0.02f, 0.3f, 0.5f, 0.3f}, 1800.0f};
        addNote(mix, chord);
    }
    return finish(SoundBank::kSuccess, mix);
}

engine::AudioClipPtr fail() {
    Mix mix(1.5, false);
    static constexpr int kFall[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) {
        Note n{i * 0.28, 0.22, midiToHz(kFall[i]), 0.25f, Wave::Saw, {0.01f, 0.1f, 0.8f, 0.05f}, 1500.0f};
        addNote(mix, n);
    }
    // Starts at 3 * 0.28 = 0.84 s, where a fourth step of the fall would come, and with its
    // release ends at 1.49 s, just inside the mix.
    Note last{0.84,    0.45, midiToHz(64), 0.25f,       Wave::Saw, {0.01f, 0.1f, 0.8f, 0.2f},
              1500.0f, 6.0f, 0.02f,        midiToHz(62)};
    addNote(mix, last);
    return finish(SoundBank::kFail, mix);
}

engine::AudioClipPtr gearShift() {
    Mix mix(0.14, false);
    uint32_t seed = 4242;
    std::vector<float> rattle(mix.size());
    for (float& r : rattle) r = noise(seed);
    // Filtered before the decay is applied, so the fade below shapes the finished rattle.
    lowpass(rattle, 1800.0f, false);
    for (size_t i = 0; i < mix.size(); ++i) {
        double t = double(i) / kRate;
        mix.samples[i] = 0.7f * sine(t * 95.0) * float(std::exp(-t * 35.0)) +
                         rattle[i] * float(std::exp(-t * 60.0)) * 1.5f;
    }
    return finish(SoundBank::kGearShift, mix, 0.7f);
}

engine::AudioClipPtr hit() {
    Mix mix(0.3, false);
    uint32_t seed = 777;
    std::vector<float> crash(mix.size());
    for (float& c : crash) c = noise(seed);
    lowpass(crash, 2500.0f, false);
    double phase = 0.0;
    for (size_t i = 0; i < mix.size(); ++i) {
        double t = double(i) / kRate;
        // The pitch drops from 125 Hz towards 55 Hz, about 81 Hz after 50 ms, so the phase is
        // summed step by step. Multiplying t by the current pitch would bend the sweep wrongly.
        phase += (55.0 + 70.0 * std::exp(-t * 20.0)) / kRate;
        mix.samples[i] =
            0.9f * sine(phase) * float(std::exp(-t * 12.0)) + crash[i] * float(std::exp(-t * 25.0)) * 1.2f;
    }
    return finish(SoundBank::kHit, mix);
}

}  // namespace sounds

// The order here is free, since get() searches by name.
SoundBank::SoundBank()
    : clips_{sounds::click(),     sounds::engineLoop(), sounds::skidLoop(), sounds::menuMusic(),
             sounds::playMusic(), sounds::coin(),       sounds::success(),  sounds::fail(),
             sounds::gearShift(), sounds::hit()} {}

// The first call renders every clip, both songs included, before it returns, and other threads
// calling meanwhile wait for it. Make it where a pause does no harm.
const SoundBank& SoundBank::shared() {
    static const SoundBank bank;
    return bank;
}

// An unknown name logs a warning on each call and gives null, so callers must check the result.
engine::AudioClipPtr SoundBank::get(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->name() == name) return c;
    engine::log::warn("SoundBank: no sound named '{}'", name);
    return nullptr;
}

}  // namespace courier::content

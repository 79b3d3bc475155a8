#pragma once
// Small building blocks for the game's synthesised sounds: table oscillators, noise, envelopes,
// one-pole filters, drums, and a mix buffer that can wrap so loops join without a click.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace courier::content::synth {

inline constexpr int kRate = 22050;

double midiToHz(double note);
// One cycle over phase 0..1, from a table with linear interpolation.
float sine(double phase);
// White noise in [-1, 1] from a xorshift state (deterministic per seed).
float noise(uint32_t& state);

enum class Wave { Sine, Triangle, Saw, Square };
float wave(Wave w, double phase);

struct Envelope {
    float attack = 0.005f;  // seconds to full level
    float decay = 0.1f;     // seconds from full to sustain
    float sustain = 0.7f;   // level while held
    float release = 0.1f;   // seconds to silence after the note's length
    float level(double t, double length) const;
    double tail() const { return release; }
};

// Samples mixed by index; a looping buffer wraps indices past its end to its start, so the tail
// of a note near the end sounds at the beginning, as it would when the loop repeats.
struct Mix {
    std::vector<float> samples;
    bool wrap = false;
    Mix(double seconds, bool loop);
    size_t size() const { return samples.size(); }
    void add(int64_t index, float v);
};

struct Note {
    double start = 0.0;   // seconds
    double length = 0.1;  // held for, before the release
    double hz = 440.0;
    float amp = 0.2f;
    Wave wave = Wave::Sine;
    Envelope env;
    float lowpassHz = 0.0f;  // 0: none
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the frequency
    double slideTo = 0.0;       // end frequency of a glide over the note, 0: none
};
void addNote(Mix& mix, const Note& note);

void kick(Mix& mix, double start, float amp);
void snare(Mix& mix, double start, float amp, uint32_t seed);
void hat(Mix& mix, double start, float amp, uint32_t seed);

// One-pole filters; `circular` runs twice so the filter state at the start matches the end.
void lowpass(std::vector<float>& s, float hz, bool circular);
void highpass(std::vector<float>& s, float hz, bool circular);
// Scales to the given peak (nothing for silence).
void normalise(std::vector<float>& s, float peak);

}  // namespace courier::content::synth

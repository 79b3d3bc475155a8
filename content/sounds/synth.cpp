/*
 * Renders sounds by adding into a Mix one sample at a time, at kRate samples per second. Callers
 * place notes and drums by start time in seconds; each voice rounds that to a first sample index
 * and sums its output through Mix::add, which decides what happens past the buffer's end. Voices
 * therefore overlap freely and their order hardly matters, while the filters and normalise()
 * rewrite a whole finished buffer and belong after the last voice. The sine table is the one piece
 * of shared state, built on first use.
 */
#include "content/sounds/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace courier::content::synth {

namespace {
constexpr int kTable = 4096;
constexpr double kTau = 6.283185307179586;

// The table holds one entry more than kTable, repeating the start of the cycle, so sine() can read
// entry i + 1 even when i is 4095.
const std::array<float, kTable + 1>& sineTable() {
    static const auto table = [] {
        std::array<float, kTable + 1> t{};
        for (int i = 0; i <= kTable; ++i) t[size_t(i)] = float(std::sin(kTau * i / kTable));
        return t;
    }();
    return table;
}

// Share of the gap to the input that a one-pole filter closes per sample. At 1000 Hz the exponent
// is about -0.285, giving roughly 0.25; a higher cutoff moves the result towards 1, which means no
// smoothing.
float onePoleCoefficient(float hz) {
    return 1.0f - float(std::exp(-kTau * double(hz) / kRate));
}
}  // namespace

// Note 69 is 440 Hz and twelve steps double it, so 81 gives 880 Hz. Fractional notes are valid and
// detune smoothly.
double midiToHz(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

// Phase into 0..1 without floor(), which is a library call on baseline x86-64.
inline double wrapPhase(double p) {
    // The cast truncates towards zero, so a negative phase keeps a negative remainder: -0.25 stays
    // -0.25 here and becomes 0.75 on the next line. The phase has to fit in an int64_t.
    p -= double(int64_t(p));
    return p < 0.0 ? p + 1.0 : p;
}

float sine(double phase) {
    phase = wrapPhase(phase);
    double x = phase * kTable;
    int i = int(x);
    float f = float(x - i);
    const auto& t = sineTable();
    return t[size_t(i)] + (t[size_t(i) + 1] - t[size_t(i)]) * f;
}

// A state of zero would stay zero under the shifts and return -1 forever, so callers must seed
// with something else. The state is advanced in place, which makes successive calls a sequence.
float noise(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s) / 2147483648.0f - 1.0f;
}

float wave(Wave w, double phase) {
    phase = wrapPhase(phase);
    switch (w) {
        case Wave::Sine:
            return sine(phase);
        case Wave::Triangle:
            return float(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
        case Wave::Saw:
            return float(2.0 * phase - 1.0);
        case Wave::Square:
            return phase < 0.5 ? 1.0f : -1.0f;
    }
    return 0.0f;
}

// The release fades from whatever level the note had reached at its length, not from full or
// sustain. With an attack of 0.1 s and a length of 0.05 s it starts at 0.5, so a short note ends
// without a jump.
float Envelope::level(double t, double length) const {
    if (t < 0.0) return 0.0f;
    auto held = [&](double u) -> float {
        if (u < attack) return float(u / std::max(1e-6f, attack));
        u -= attack;
        if (u < decay) return 1.0f - (1.0f - sustain) * float(u / std::max(1e-6f, decay));
        return sustain;
    };
    if (t < length) return held(t);
    double r = t - length;
    if (r >= release) return 0.0f;
    return held(length) * float(1.0 - r / std::max(1e-6f, release));
}

Mix::Mix(double seconds, bool loop) : samples(size_t(std::llround(seconds * kRate)), 0.0f), wrap(loop) {}

void Mix::add(int64_t index, float v) {
    const auto n = int64_t(samples.size());
    if (n == 0) return;
    if (wrap) {
        // Tails run past the end by less than a loop; the modulo is only for odd cases.
        if (index >= n) index -= n;
        if (index < 0) index += n;
        // Reached by an index more than one whole loop out on either side; the second modulo makes
        // a negative remainder positive.
        if (index < 0 || index >= n) index = ((index % n) + n) % n;
    } else if (index < 0 || index >= n) {
        return;
    }
    samples[size_t(index)] += v;
}

// Runs the oscillator, then the filter, then the level for each sample, and continues past the
// held length for the envelope's tail.
void addNote(Mix& mix, const Note& n) {
    const auto first = int64_t(std::llround(n.start * kRate));
    const auto held = int64_t(n.length * kRate);
    const auto count = int64_t((n.length + n.env.tail()) * kRate);
    const float a = n.lowpassHz > 0 ? onePoleCoefficient(n.lowpassHz) : 1.0f;
    const bool bend = n.slideTo > 0.0 || n.vibratoDepth > 0.0f;
    const double baseInc = n.hz / kRate;
    // The envelope as straight segments walked by increments: attack, decay, sustain, release.
    const auto attackEnd = int64_t(double(n.env.attack) * kRate);
    const auto decayEnd = attackEnd + int64_t(double(n.env.decay) * kRate);
    // Passing a length one second longer keeps level() in its held part, so this is the level at
    // the exact moment of release. A default Note is still decaying at 0.1 s and gives about
    // 0.715, spread over the 2205 samples of its tail.
    const float releaseFrom = n.env.level(n.length, n.length + 1.0);
    const float releaseStep = releaseFrom / std::max(1.0f, float(count - held));
    float level = 0.0f;
    double phase = 0.0;
    float filtered = 0.0f;
    for (int64_t i = 0; i < count; ++i) {
        // Tested before attack and decay, so a note shorter than those stages still releases on
        // time.
        if (i >= held) {
            level = std::max(0.0f, releaseFrom - releaseStep * float(i - held));
        } else if (i < attackEnd) {
            level = float(i) / float(attackEnd);
        } else if (i < decayEnd) {
            level = 1.0f - (1.0f - n.env.sustain) * float(i - attackEnd) /
                               float(std::max<int64_t>(1, decayEnd - attackEnd));
        } else {
            level = n.env.sustain;
        }
        double inc = baseInc;
        if (bend) {
            const double t = double(i) / kRate;
            double hz = n.hz;
            // The glide is linear in hertz and reaches slideTo at the note's length; the release
            // then stays on that pitch.
            if (n.slideTo > 0.0) hz += (n.slideTo - n.hz) * std::min(1.0, t / std::max(1e-6, n.length));
            if (n.vibratoDepth > 0.0f) hz *= 1.0 + n.vibratoDepth * sine(t * n.vibratoHz);
            inc = hz / kRate;
        }
        phase += inc;
        if (phase >= 1.0) phase -= 1.0;
        // Without a cutoff a is 1 and this reduces to the plain wave.
        filtered += a * (wave(n.wave, phase) - filtered);
        mix.add(first + i, filtered * n.amp * level);
    }
}

// Exponential decays run as repeated multiplies: exp() per sample is the slow part otherwise.
inline float decayPerSample(double rate) {
    // Multiplying by this once per sample gives exp(-rate * t) after t seconds. A rate of 14
    // leaves about 3% after a quarter of a second, which is where kick() stops.
    return float(std::exp(-rate / kRate));
}

void kick(Mix& mix, double start, float amp) {
    const auto first = int64_t(std::llround(start * kRate));
    const int count = int(0.25 * kRate);
    const float sweepStep = decayPerSample(30.0), levelStep = decayPerSample(14.0);
    float sweep = 1.0f, level = 1.0f;
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        // Falls from about 135 Hz towards 45 Hz. Adding to a running phase keeps the wave
        // continuous while the frequency changes.
        phase += (45.0 + 90.0 * sweep) / kRate;  // the thump drops in pitch
        mix.add(first + i, amp * sine(phase) * level);
        sweep *= sweepStep;
        level *= levelStep;
    }
}

void snare(Mix& mix, double start, float amp, uint32_t seed) {
    const auto first = int64_t(std::llround(start * kRate));
    const int count = int(0.18 * kRate);
    const float noiseStep = decayPerSample(18.0), bodyStep = decayPerSample(30.0);
    float noiseLevel = 0.7f, bodyLevel = 0.5f;
    // Setting the lowest bit keeps the noise state away from zero. Seeds 2 and 3 therefore give
    // the same sound.
    uint32_t s = seed | 1u;
    float prev = 0.0f;
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        float n = noise(s);
        float bright = n - prev;  // a first difference lifts the highs
        prev = n;
        phase += 185.0 / kRate;
        mix.add(first + i, amp * (bright * noiseLevel + sine(phase) * bodyLevel));
        noiseLevel *= noiseStep;
        bodyLevel *= bodyStep;
    }
}

void hat(Mix& mix, double start, float amp, uint32_t seed) {
    const auto first = int64_t(std::llround(start * kRate));
    const int count = int(0.05 * kRate);
    const float step = decayPerSample(80.0);
    float level = 0.5f;
    uint32_t s = seed | 1u;
    float prev = 0.0f;
    for (int i = 0; i < count; ++i) {
        float n = noise(s);
        mix.add(first + i, amp * (n - prev) * level);
        prev = n;
        level *= step;
    }
}

void lowpass(std::vector<float>& s, float hz, bool circular) {
    const float a = onePoleCoefficient(hz);
    float y = 0.0f;
    // A circular run makes a first pass that only warms up y and leaves the samples alone; the
    // second pass writes. Otherwise the loop would start from silence and click at the join.
    for (int pass = circular ? 0 : 1; pass < 2; ++pass)
        for (float& x : s) {
            y += a * (x - y);
            if (pass == 1) x = y;
        }
}

void highpass(std::vector<float>& s, float hz, bool circular) {
    const float a = onePoleCoefficient(hz);
    float low = 0.0f;
    for (int pass = circular ? 0 : 1; pass < 2; ++pass)
        for (float& x : s) {
            // Tracks the lows exactly as lowpass() does and subtracts them, leaving the highs.
            low += a * (x - low);
            if (pass == 1) x -= low;
        }
}

void normalise(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float x : s) m = std::max(m, std::abs(x));
    // Dividing by a peak this small would blow rounding residue up to full volume.
    if (m <= 1e-9f) return;
    const float k = peak / m;
    for (float& x : s) x *= k;
}

}  // namespace courier::content::synth

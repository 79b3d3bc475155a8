/*
 * A voice's place in its clip is derived from two stored numbers: the position at the last
 * checkpoint and the real time of it. Callers must pass the pitch and pause state that held since
 * then.
 */
#include "engine/audio/audio_voice.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace engine {

namespace {
struct VoiceIds {
    uint64_t last = 0;
};
}  // namespace

// Counting up first makes the first id 1, apart from the default 0.
uint64_t AudioVoice::nextId(Engine& engine) {
    return ++engine.shared<VoiceIds>().last;
}

void AudioVoice::start(AudioClipPtr c, bool looping, double now, uint64_t newId) {
    clip = std::move(c);
    id = newId;
    playing = true;
    paused = false;
    loop = looping;
    position = 0.0;
    since = now;
}

// From position 2 at time 10, asking at 13 with pitch 1.5 gives 2 + 4.5 = 6.5; a 5 s clip then
// reports 1.5 when looping and 5 otherwise.
double AudioVoice::positionAt(double now, float pitch, bool listenerPaused) const {
    double p = position + (running(listenerPaused) ? std::max(0.0, now - since) * double(pitch) : 0.0);
    const double len = clip ? clip->length() : 0.0;
    if (len <= 0.0) return 0.0;
    return loop ? std::fmod(p, len) : std::min(p, len);
}

bool AudioVoice::ended(double now, float pitch, bool listenerPaused) const {
    if (!playing || !clip) return true;
    if (loop) return clip->length() <= 0.0;
    double p = position + (running(listenerPaused) ? std::max(0.0, now - since) * double(pitch) : 0.0);
    return p >= clip->length();
}

void AudioVoice::checkpoint(double now, float pitch, bool listenerPaused) {
    position = positionAt(now, pitch, listenerPaused);
    since = now;
}

}  // namespace engine

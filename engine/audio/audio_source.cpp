/*
 * Keeps the playback state of one sound emitter: a main voice for its clip and a set of
 * overlapping one-shots. Nothing is played here; active sources sit in a per-engine list, and
 * collectVoices hands out the voices that are still running. Positions are worked out from the
 * clock, so a change to pitch, loop or pause first checkpoints the voices under the old settings.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"

namespace engine {

namespace {
// The engine's active sources, which its audio system plays.
struct ActiveSources {
    std::vector<AudioSource*> list;
};
}  // namespace

const std::vector<AudioSource*>& AudioSource::activeSources(const Engine& engine) {
    // Stands in when the engine has no list yet, so callers get a valid reference either way.
    static const std::vector<AudioSource*> none;
    const ActiveSources* s = engine.findShared<ActiveSources>();
    return s ? s->list : none;
}

void AudioSource::unregister() {
    // Reached from deactivation, destruction and the destructor; the flag lets the later calls do
    // nothing. The remembered engine is used instead of engine().
    if (!registered_) return;
    registered_ = false;
    if (ActiveSources* s = registeredIn_->findShared<ActiveSources>()) std::erase(s->list, this);
}

double AudioSource::now() const {
    // Unscaled, so slowing or stopping game time leaves audio positions running.
    return engine().time().unscaledTime;
}

bool AudioSource::listenerPaused() const {
    const AudioSystem* s = engine().system<AudioSystem>();
    return s && s->listenerPaused();
}

void AudioSource::checkpoint() {
    const double t = now();
    const bool lp = listenerPaused();
    main_.checkpoint(t, pitch_, lp);
    for (auto& v : oneShots_) v.checkpoint(t, pitch_, lp);
}

void AudioSource::setClip(AudioClipPtr clip) {
    // Setting the same clip again does not interrupt it. A different one stops the main voice
    // only; one-shots hold their own clips and play on.
    if (clip == clip_) return;
    main_.playing = false;
    clip_ = std::move(clip);
}

void AudioSource::setLoop(bool loop) {
    checkpoint();
    loop_ = loop;
    main_.loop = loop;
}

void AudioSource::setVolume(float v) {
    volume_ = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
}

void AudioSource::setPitch(float p) {
    // Has to run while pitch_ still holds the old value, so time already played is counted at the
    // old speed.
    checkpoint();
    // NaN or infinity becomes 1; 0 becomes 0.01, so playback never stands still or runs backwards.
    pitch_ = std::clamp(std::isfinite(p) ? p : 1.0f, 0.01f, 3.0f);
}

void AudioSource::play() {
    if (!clip_) {
        log::warn("AudioSource: no clip to play on '{}'", object().name());
        return;
    }
    if (!isActiveAndEnabled()) {
        log::warn("AudioSource: '{}' is inactive and cannot play", object().name());
        return;
    }
    main_.start(clip_, loop_, now(), AudioVoice::nextId(engine()));
}

void AudioSource::stop() {
    main_.playing = false;
    main_.paused = false;
    main_.position = 0.0;
    oneShots_.clear();
}

void AudioSource::pause() {
    if (!main_.playing && oneShots_.empty()) return;
    checkpoint();
    main_.paused = true;
    for (auto& v : oneShots_) v.paused = true;
}

void AudioSource::unPause() {
    // Runs while the voices are still marked paused, so the pause itself is not counted as playing
    // time.
    checkpoint();
    main_.paused = false;
    for (auto& v : oneShots_) v.paused = false;
}

bool AudioSource::isPlaying() const {
    // Speaks for the main voice only; running one-shots do not count.
    if (!main_.playing || main_.paused) return false;
    return !main_.ended(now(), pitch_, listenerPaused());
}

double AudioSource::time() const {
    if (!main_.playing) return 0.0;
    return main_.positionAt(now(), pitch_, listenerPaused());
}

void AudioSource::playOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip) {
        log::warn("AudioSource: no clip for a one-shot on '{}'", object().name());
        return;
    }
    if (!isActiveAndEnabled()) {
        log::warn("AudioSource: '{}' is inactive and cannot play", object().name());
        return;
    }
    AudioVoice v;
    v.start(std::move(clip), false, now(), AudioVoice::nextId(engine()));
    // Negative or NaN scales become 0, but values above 1 pass through.
    v.volumeScale = std::max(0.0f, volumeScale);
    oneShots_.push_back(std::move(v));
}

size_t AudioSource::oneShotCount() const {
    const double t = now();
    const bool lp = listenerPaused();
    // Counting also removes finished one-shots, even though the method is const.
    std::erase_if(oneShots_, [&](const AudioVoice& v) { return v.ended(t, pitch_, lp); });
    return oneShots_.size();
}

void AudioSource::collectVoices(std::vector<const AudioVoice*>& out) {
    const double t = now();
    const bool lp = listenerPaused();
    if (main_.playing && main_.ended(t, pitch_, lp)) main_.playing = false;
    if (main_.playing) out.push_back(&main_);
    // Called for its pruning, not its result. It must run before the addresses below are taken, as
    // erasing could leave them dangling; callers should not keep the pointers past the next play,
    // stop or count.
    oneShotCount();
    for (const auto& v : oneShots_) out.push_back(&v);
}

void AudioSource::componentActivated() {
    if (!registered_) {
        registered_ = true;
        registeredIn_ = &engine();
        registeredIn_->shared<ActiveSources>().list.push_back(this);
    }
    // Runs at each activation, not just the first. Deactivation stops everything, so without
    // playOnAwake a source that is switched back on stays silent until play is called.
    if (playOnAwake && clip_) play();
}

void AudioSource::componentDeactivated() {
    stop();
    unregister();
}

// Also here, in case a scene is freed without its hooks.
AudioSource::~AudioSource() {
    unregister();
}

void AudioSource::componentDestroyed() {
    stop();
    unregister();
}

}  // namespace engine

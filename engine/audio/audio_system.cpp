/*
 * Keeps a sound backend in step with the voices that should be heard. Once a frame `audio` gathers
 * voices from the engine's active sources and from the one-shots held here, keys them by id, and
 * compares them with the handles already started: missing ids are stopped, known ones updated, new
 * ones started. Setters only change state here; the backend hears of it at the next `audio`. The
 * static listener functions forward to the current engine's system.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio/audio_source.h"
#include "engine/log/log.h"

namespace engine {

namespace {
// Auto and OpenAL try the same device and differ only in how loudly a failure is logged. The
// result is never null, so callers use `backend_` unchecked.
std::unique_ptr<AudioBackend> pick(AudioBackendKind kind) {
    if (kind != AudioBackendKind::Null) {
        if (auto al = openOpenAlBackend()) return al;
        if (kind == AudioBackendKind::OpenAL)
            log::warn("AudioSystem: no OpenAL device, playing silently");
        else
            log::info("AudioSystem: no audio device, playing silently");
    }
    return std::make_unique<NullAudioBackend>();
}
}  // namespace

AudioSystem::AudioSystem(AudioBackendKind kind) : backend_(pick(kind)) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    for (auto& [id, live] : live_) backend_->stop(live.handle);
}

// Unscaled time, so slowing or stopping game time does not shift voice positions. With no engine
// the clock reads 0.
double AudioSystem::now() const {
    Engine* e = engine_ ? engine_ : Engine::current();
    return e ? e->time().unscaledTime : 0.0;
}

void AudioSystem::checkpointAll() {
    if (Engine* e = engine_ ? engine_ : Engine::current())
        for (AudioSource* s : AudioSource::activeSources(*e))
            if (e->system<AudioSystem>() == this) s->checkpoint();
    const double t = now();
    for (auto& v : freeVoices_) v.checkpoint(t, 1.0f, listenerPaused());
}

void AudioSystem::setListenerVolume(float volume) {
    // The finite test comes first because `std::clamp` would let NaN through. So 1.7 gives 1, -0.2
    // gives 0, and NaN or either infinity gives 1.
    volume_ = std::clamp(std::isfinite(volume) ? volume : 1.0f, 0.0f, 1.0f);
}

void AudioSystem::setPaused(bool paused) {
    if (paused == paused_) return;
    // Must run before the flag flips: a voice's elapsed time is worked out under the pause state
    // passed in, so three seconds already played have to be folded in while still unpaused.
    checkpointAll();
    paused_ = paused;
}

void AudioSystem::setFocusPaused(bool paused) {
    if (paused == focusPaused_) return;
    checkpointAll();
    focusPaused_ = paused;
}

void AudioSystem::playClipAtPoint(AudioClipPtr clip, glm::vec3, float volume) {
    if (!clip) {
        log::warn("AudioSystem: no clip to play at a point");
        return;
    }
    if (!engine_) engine_ = Engine::current();
    AudioVoice v;
    // With no engine yet, ids from the top half cannot meet the engine's own.
    v.start(std::move(clip), false, now(),
            engine_ ? AudioVoice::nextId(*engine_) : (uint64_t(1) << 63) + ++ownIds_);
    v.volumeScale = std::clamp(volume, 0.0f, 1.0f);
    freeVoices_.push_back(std::move(v));
}

void AudioSystem::audio(Engine& engine) {
    engine_ = &engine;
    const double t = now();
    const bool lp = listenerPaused();
    backend_->setListenerGain(volume_);

    struct Want {
        const AudioVoice* voice;
        VoiceParams params;
        float pitch;
    };
    std::unordered_map<uint64_t, Want> want;
    std::vector<const AudioVoice*> voices;
    for (AudioSource* s : AudioSource::activeSources(engine)) {
        if (!s->isActiveAndEnabled()) continue;
        voices.clear();
        s->collectVoices(voices);
        for (const AudioVoice* v : voices) {
            // The listener volume is left out, as the backend gets it separately. A muted source
            // has gain 0 but its voice stays wanted, so it keeps its handle.
            VoiceParams p{s->gain() * v->volumeScale, s->pitch(), v->loop, v->paused || lp};
            want.emplace(v->id, Want{v, p, s->pitch()});
        }
    }
    // Erase before taking addresses: `want` points into this vector, and erasing moves its
    // elements.
    std::erase_if(freeVoices_, [&](const AudioVoice& v) { return v.ended(t, 1.0f, lp); });
    for (const AudioVoice& v : freeVoices_)
        want.emplace(v.id, Want{&v, {v.volumeScale, 1.0f, false, lp}, 1.0f});

    // Stops come before starts, so handles given up this frame can make room for new voices.
    for (auto it = live_.begin(); it != live_.end();) {
        if (!want.count(it->first)) {
            backend_->stop(it->second.handle);
            it = live_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [id, w] : want) {
        if (auto it = live_.find(id); it != live_.end()) {
            backend_->update(it->second.handle, w.params);
        } else if (uint32_t h =
                       backend_->start(w.voice->clip, w.params, w.voice->positionAt(t, w.pitch, lp))) {
            // A refused start (handle 0) is not recorded, so it is tried again next frame from the
            // position reached by then.
            live_[id] = Live{h};
        }
    }
    backend_->endFrame();
}

namespace {
// Reported once per engine.
struct ListenerWarnings {
    log::Once once;
};

AudioSystem* listenerSystem(const char* what) {
    Engine* e = Engine::current();
    AudioSystem* s = e ? e->system<AudioSystem>() : nullptr;
    // Getters pass null to stay silent; setters pass the name of what was ignored.
    if (!s && what && e)
        log::warnOnce(e->shared<ListenerWarnings>().once, "no system",
                      "AudioListener: no AudioSystem, {} ignored", what);
    return s;
}
}  // namespace

float AudioListener::volume() {
    AudioSystem* s = listenerSystem(nullptr);
    return s ? s->listenerVolume() : 1.0f;
}

void AudioListener::setVolume(float volume) {
    if (AudioSystem* s = listenerSystem("volume")) s->setListenerVolume(volume);
}

bool AudioListener::pause() {
    AudioSystem* s = listenerSystem(nullptr);
    return s && s->paused();
}

void AudioListener::setPause(bool paused) {
    if (AudioSystem* s = listenerSystem("pause")) s->setPaused(paused);
}

}  // namespace engine

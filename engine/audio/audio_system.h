#pragma once
// Audio as an engine system: the listener (global volume and pause) and the backend. After each
// frame's render it hands the backend every voice of every active source of this engine, so
// play and stop reach the speakers within a frame. Sources need no system to keep their state;
// without one they are simply silent.
#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_voice.h"
#include "engine/core/engine.h"

namespace engine {

enum class AudioBackendKind {
    Auto,    // OpenAL when a device opens, null otherwise
    OpenAL,  // as Auto, but a missing device is a warning
    Null,    // headless
};

class AudioSystem : public EngineSystem {
  public:
    explicit AudioSystem(AudioBackendKind kind = AudioBackendKind::Auto);
    // For tests that watch what a backend is told.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    const char* backendName() const { return backend_->name(); }
    AudioBackend& backend() { return *backend_; }

    // The listener: one volume over everything (0..1) and a global pause.
    void setListenerVolume(float volume);
    float listenerVolume() const { return volume_; }
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Window focus: held apart from the game's pause, so regaining focus never undoes it.
    void setFocusPaused(bool paused);
    bool focusPaused() const { return focusPaused_; }
    bool listenerPaused() const { return paused_ || focusPaused_; }

    // A one-shot not tied to any object (it plays to its end even if the caller goes away).
    // Sound is 2D, so the position is not used.
    void playClipAtPoint(AudioClipPtr clip, glm::vec3 position, float volume = 1.0f);

    // Voices handed to the backend by the latest update.
    size_t voiceCount() const { return backend_->voiceCount(); }

    void audio(Engine& engine) override;

  private:
    // Folds elapsed time into every voice before the pause state changes.
    void checkpointAll();
    double now() const;
    struct Live {
        uint32_t handle;
    };
    std::unique_ptr<AudioBackend> backend_;
    uint64_t ownIds_ = 0;
    Engine* engine_ = nullptr;  // whose clock free voices run on: set on the first update
    float volume_ = 1.0f;
    bool paused_ = false;
    bool focusPaused_ = false;
    std::vector<AudioVoice> freeVoices_;
    std::map<uint64_t, Live> live_;
};

// The listener of the running engine, for game code ("un-pause the global audio listener").
// Without an audio system the getters give volume 1 and no pause, and the setters do nothing.
class AudioListener {
  public:
    static float volume();
    static void setVolume(float volume);
    static bool pause();
    static void setPause(bool paused);
};

}  // namespace engine

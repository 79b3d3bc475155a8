#pragma once
// Where sound goes: OpenAL for real output, or the null twin that keeps the same state and
// plays nothing. The audio system tells a backend which voices exist and how they sound.
#include <cstdint>
#include <map>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace engine {

struct VoiceParams {
    float gain = 1.0f;  // source volume times one-shot scale (the listener gain is separate)
    float pitch = 1.0f;
    bool loop = false;
    bool paused = false;
    bool operator==(const VoiceParams&) const = default;
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts a clip `offset` seconds in; returns a handle, or 0 when no voice is free.
    virtual uint32_t start(const AudioClipPtr& clip, const VoiceParams& params, double offset) = 0;
    virtual void update(uint32_t handle, const VoiceParams& params) = 0;
    virtual void stop(uint32_t handle) = 0;
    virtual void setListenerGain(float gain) = 0;
    virtual size_t voiceCount() const = 0;
    // Once a frame after the voices are updated: housekeeping such as freeing unused buffers.
    virtual void endFrame() {}
};

class NullAudioBackend : public AudioBackend {
  public:
    struct Voice {
        AudioClipPtr clip;
        VoiceParams params;
        double offset = 0.0;
    };
    const char* name() const override { return "null"; }
    uint32_t start(const AudioClipPtr& clip, const VoiceParams& params, double offset) override;
    void update(uint32_t handle, const VoiceParams& params) override;
    void stop(uint32_t handle) override;
    void setListenerGain(float gain) override { listenerGain_ = gain; }
    size_t voiceCount() const override { return voices_.size(); }

    float listenerGain() const { return listenerGain_; }
    const std::map<uint32_t, Voice>& voices() const { return voices_; }

  private:
    std::map<uint32_t, Voice> voices_;
    uint32_t next_ = 0;
    float listenerGain_ = 1.0f;
};

// Opens the default OpenAL device; null when there is none (the caller falls back to null).
std::unique_ptr<AudioBackend> openOpenAlBackend();

}  // namespace engine

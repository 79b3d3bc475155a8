#pragma once
// Plays clips on a scene object: one main clip (play, stop, pause, loop, pitch) and any number of
// overlapping one-shots. Its state is exact without any backend: isPlaying() turns false when a
// clip that does not loop has run its length (at its pitch, in real time; the listener pause
// holds it). Sound is 2D: spatialBlend is kept but every source plays at the listener.
// Deactivating the object stops it; activating it plays the clip again when playOnAwake is set.
#include <vector>

#include "engine/audio/audio_voice.h"
#include "engine/core/component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
  public:
    ~AudioSource() override;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0.0f;  // kept for scenes; not applied

    const AudioClipPtr& clip() const { return clip_; }
    // Changing the clip stops what was playing (as a new clip starts from its beginning).
    void setClip(AudioClipPtr clip);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    float volume() const { return volume_; }
    void setVolume(float v);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void setPitch(float p);  // clamped to 0.01..3

    void play();  // from the start, also when already playing
    void stop();  // the clip and every one-shot
    void pause();
    void unPause();
    // Playing and not paused: false once a clip that does not loop has ended.
    bool isPlaying() const;
    bool isPaused() const { return main_.playing && main_.paused; }
    // Seconds into the clip.
    double time() const;
    // Plays a clip once over whatever is playing, at volume() x volumeScale.
    void playOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    // One-shots still sounding.
    size_t oneShotCount() const;

    // ---- used by the audio system ----
    // The engine's active sources, in activation order.
    static const std::vector<AudioSource*>& activeSources(const Engine& engine);
    // The voices that should sound now (ended ones are dropped).
    void collectVoices(std::vector<const AudioVoice*>& out);
    float gain() const { return mute ? 0.0f : volume_; }
    void checkpoint();

  protected:
    void componentActivated() override;
    void componentDeactivated() override;
    void componentDestroyed() override;

  private:
    double now() const;
    bool listenerPaused() const;
    void unregister();
    bool registered_ = false;
    Engine* registeredIn_ = nullptr;
    AudioClipPtr clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    AudioVoice main_;
    mutable std::vector<AudioVoice> oneShots_;
};

}  // namespace engine

// OpenAL Soft output. Each clip becomes one buffer (uploaded on first play, freed once no one
// holds the clip and no voice uses it); each voice is one source, 2D (relative to the listener
// at the origin).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/log/log.h"

namespace engine {

namespace {

// Voices are looked up by handle, buffers by clip address with a count of the voices using them,
// and idle sources wait in a pool for the next start. Methods that make AL calls select this
// backend's context first.
class OpenAlBackend : public AudioBackend {
  public:
    // Takes over both handles; the destructor destroys the context and closes the device.
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

    ~OpenAlBackend() override {
        makeCurrent();
        // Sources go before buffers because OpenAL refuses to delete a buffer that is still
        // attached to a source. The context is then released before it is destroyed, and the
        // device closes last.
        for (auto& [h, v] : voices_) {
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
        }
        if (!pool_.empty()) alDeleteSources(ALsizei(pool_.size()), pool_.data());
        for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    const char* name() const override { return "openal"; }

    uint32_t start(const AudioClipPtr& clip, const VoiceParams& params, double offset) override {
        if (!clip || clip->frames() == 0) return 0;
        makeCurrent();
        ALuint buffer = bufferFor(clip);
        // Zero tells the caller that nothing was started, so it has no handle to keep.
        if (!buffer) return 0;
        ALuint source = acquireSource();
        if (!source) return 0;
        // A pooled source keeps the settings of its last voice, so everything this backend varies
        // is set again here.
        alSourcei(source, AL_BUFFER, ALint(buffer));
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        apply(source, params);
        alSourcef(source, AL_SEC_OFFSET, float(offset));
        alSourcePlay(source);
        // Playing and then pausing leaves the source in the paused state, the only one update()
        // resumes from. Left unplayed it would stay silent after the pause ends.
        if (params.paused) alSourcePause(source);
        buffers_[clip.get()].users++;
        uint32_t h = ++next_;
        voices_[h] = Voice{source, clip.get(), params};
        return h;
    }

    void update(uint32_t handle, const VoiceParams& params) override {
        auto it = voices_.find(handle);
        // This is called for each live voice every frame, so unchanged parameters cost only the
        // lookup.
        if (it == voices_.end() || it->second.params == params) return;
        makeCurrent();
        ALuint s = it->second.source;
        apply(s, params);
        ALint state = 0;
        // The real state decides: playing a source that is already playing would restart it, and
        // one that has run out must not begin again when a pause ends.
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        if (params.paused && state == AL_PLAYING) alSourcePause(s);
        if (!params.paused && state == AL_PAUSED) alSourcePlay(s);
        it->second.params = params;
    }

    void stop(uint32_t handle) override {
        auto it = voices_.find(handle);
        if (it == voices_.end()) return;
        makeCurrent();
        ALuint s = it->second.source;
        alSourceStop(s);
        // Detaching matters because an idle source still holding the buffer would make its
        // deletion in endFrame() fail.
        alSourcei(s, AL_BUFFER, 0);
        if (auto b = buffers_.find(it->second.clip); b != buffers_.end()) b->second.users--;
        pool_.push_back(s);
        voices_.erase(it);
    }

    void setListenerGain(float gain) override {
        makeCurrent();
        alListenerf(AL_GAIN, gain);
    }

    size_t voiceCount() const override { return voices_.size(); }

    void endFrame() override {
        makeCurrent();
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            // Both conditions are needed: a clip may be released while a voice still plays it, and
            // a clip still held may be played again without another upload.
            if (it->second.users <= 0 && it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
    }

  private:
    struct Voice {
        ALuint source;
        // Used only as a key into buffers_ and never dereferenced, since the clip may be gone
        // before the voice stops.
        const AudioClip* clip;
        VoiceParams params;
    };
    struct Buffer {
        // Weak, so that the cache does not keep clips alive and can tell when an address has been
        // reused.
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
        int users = 0;
    };

    // Several engines may each hold a backend (tests); AL calls go to the current context.
    void makeCurrent() {
        if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    }

    static void apply(ALuint s, const VoiceParams& p) {
        // OpenAL rejects a negative gain and a pitch of zero or less, so both are held within its
        // range.
        alSourcef(s, AL_GAIN, std::max(0.0f, p.gain));
        alSourcef(s, AL_PITCH, std::max(0.01f, p.pitch));
        alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    }

    ALuint bufferFor(const AudioClipPtr& clip) {
        auto it = buffers_.find(clip.get());
        if (it != buffers_.end() && !it->second.clip.expired()) return it->second.buffer;
        if (it != buffers_.end()) {  // an old clip at the same address
            alDeleteBuffers(1, &it->second.buffer);
            buffers_.erase(it);
        }
        // Clears any earlier error, so the check below reports only this upload.
        alGetError();
        ALuint b = 0;
        alGenBuffers(1, &b);
        std::vector<int16_t> pcm = clip->toPcm16();
        // The size is in bytes, so 1000 samples pass 2000. OpenAL copies the data, which lets pcm
        // go at the end of the function.
        alBufferData(b, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     ALsizei(pcm.size() * sizeof(int16_t)), ALsizei(clip->sampleRate()));
        if (alGetError() != AL_NO_ERROR) {
            log::warn("OpenAlBackend: cannot upload clip '{}'", clip->name());
            alDeleteBuffers(1, &b);
            return 0;
        }
        // Starts with no users; start() counts the voice once it also has a source. If none is
        // free, the buffer stays cached for the next try.
        buffers_[clip.get()] = Buffer{clip, b, 0};
        return b;
    }

    // New sources are generated only when the pool is empty, so their number follows the most
    // voices held at once.
    ALuint acquireSource() {
        if (!pool_.empty()) {
            ALuint s = pool_.back();
            pool_.pop_back();
            return s;
        }
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) {
            // The audio system asks again each update while the voice is wanted, so an unlimited
            // warning would repeat every frame.
            log::warnOnce(warnings_, "full", "OpenAlBackend: no free voice, a sound is dropped");
            return 0;
        }
        return s;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::unordered_map<uint32_t, Voice> voices_;
    std::vector<ALuint> pool_;
    uint32_t next_ = 0;
    log::Once warnings_;
};

}  // namespace

// Null means no output could be opened; the device is closed again if its context fails, so
// nothing is left open.
std::unique_ptr<AudioBackend> openOpenAlBackend() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    // The game sends nothing to effect slots; without sends the library keeps less mixing state
    // for each of its 256 voices (about 0.8 MB less).
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    alcMakeContextCurrent(context);
    return std::make_unique<OpenAlBackend>(device, context);
}

}  // namespace engine

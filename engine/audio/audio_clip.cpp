/*
 * Builds immutable sound clips from float or 16-bit samples and converts them back to 16 bits. The
 * constructor repairs bad parameters instead of failing, so the frame count and length never
 * divide by zero.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {
    // Must come first: the partial-frame check below divides by channels_.
    if (channels_ != 1 && channels_ != 2) {
        log::warn("AudioClip: '{}' has {} channels, read as mono", name_, channels_);
        channels_ = 1;
    }
    if (sampleRate_ < 1) {
        log::warn("AudioClip: '{}' has sample rate {}, using 44100", name_, sampleRate_);
        sampleRate_ = 44100;
    }
    if (samples_.size() % size_t(channels_) != 0) {
        log::warn("AudioClip: '{}' ends in a partial frame, dropped", name_);
        // Five stereo samples leave a remainder of 1, so four are kept, making two frames.
        samples_.resize(samples_.size() - samples_.size() % size_t(channels_));
    }
}

AudioClipPtr AudioClip::make(std::string name, int channels, int sampleRate, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), channels, sampleRate, std::move(samples));
}

AudioClipPtr AudioClip::fromPcm16(std::string name, int channels, int sampleRate,
                                  const std::vector<int16_t>& pcm) {
    std::vector<float> f(pcm.size());
    // Maps -32768 to exactly -1, while 32767 ends just under 1.
    for (size_t i = 0; i < pcm.size(); ++i) f[i] = float(pcm[i]) / 32768.0f;
    return make(std::move(name), channels, sampleRate, std::move(f));
}

std::vector<int16_t> AudioClip::toPcm16() const {
    std::vector<int16_t> out(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i) {
        // Clamping keeps the product within int16_t: 2.0 gives 32767 and -1.0 gives -32767. NaN
        // and infinities become silence, not full scale.
        float s = std::isfinite(samples_[i]) ? std::clamp(samples_[i], -1.0f, 1.0f) : 0.0f;
        out[i] = int16_t(std::lround(s * 32767.0f));
    }
    return out;
}

}  // namespace engine

#pragma once
// PCM samples in memory: mono or stereo, interleaved floats in [-1, 1]. Clips are shared and
// never change once made, so sources and backends may keep them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
  public:
    // Channels other than 1 or 2 become 1, a sample rate under 1 becomes 44100, and a trailing
    // partial frame is dropped, each with a warning.
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);
    static AudioClipPtr make(std::string name, int channels, int sampleRate, std::vector<float> samples);
    static AudioClipPtr fromPcm16(std::string name, int channels, int sampleRate,
                                  const std::vector<int16_t>& pcm);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    size_t frames() const { return samples_.size() / size_t(channels_); }
    // Seconds at pitch 1.
    double length() const { return double(frames()) / double(sampleRate_); }
    const std::vector<float>& samples() const { return samples_; }
    // Clamped and rounded, for backends that take 16-bit samples.
    std::vector<int16_t> toPcm16() const;

  private:
    std::string name_;
    int channels_;
    int sampleRate_;
    std::vector<float> samples_;
};

}  // namespace engine

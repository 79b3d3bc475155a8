/*
 * Plays nothing but records each started voice and its latest parameters under a new handle;
 * update and stop ignore handles they do not know.
 */
#include "engine/audio/audio_backend.h"

namespace engine {

uint32_t NullAudioBackend::start(const AudioClipPtr& clip, const VoiceParams& params, double offset) {
    uint32_t h = ++next_;
    voices_[h] = Voice{clip, params, offset};
    return h;
}

void NullAudioBackend::update(uint32_t handle, const VoiceParams& params) {
    if (auto it = voices_.find(handle); it != voices_.end()) it->second.params = params;
}

void NullAudioBackend::stop(uint32_t handle) {
    voices_.erase(handle);
}

}  // namespace engine

#pragma once
// One playing instance of a clip, with its own clock. The position is worked out from the
// engine's real-time clock whenever asked, so a source's state is exact at any moment of the
// frame and needs no audio system to advance it; backends only follow what voices say.
#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace engine {

class Engine;

struct AudioVoice {
    AudioClipPtr clip;
    uint64_t id = 0;  // new for every start, so a backend restarts a replayed clip
    bool playing = false;
    bool paused = false;
    bool loop = false;
    float volumeScale = 1.0f;  // one-shots
    double position = 0.0;     // clip seconds at `since`
    double since = 0.0;        // real time of the last checkpoint

    // Ids count per engine: its audio system keys the voices it plays by them.
    static uint64_t nextId(Engine& engine);
    void start(AudioClipPtr c, bool looping, double now, uint64_t newId);
    bool running(bool listenerPaused) const { return playing && !paused && !listenerPaused; }
    // Clip seconds now; loops wrap, other clips stop at their length.
    double positionAt(double now, float pitch, bool listenerPaused) const;
    bool ended(double now, float pitch, bool listenerPaused) const;
    // Folds the time so far into `position`, before the rate or the pause state changes.
    void checkpoint(double now, float pitch, bool listenerPaused);
};

}  // namespace engine

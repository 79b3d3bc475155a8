#pragma once
// The bike's sounds, synthesised so the game ships no audio files: the engine loop (its pitch
// follows the revs), the gear-shift clunk and the tyre skid loop.
#include "engine/audio/audio_clip.h"

namespace courier::content {

engine::AudioClipPtr bikeEngineLoopClip();
engine::AudioClipPtr bikeGearShiftClip();
engine::AudioClipPtr bikeSkidLoopClip();

}  // namespace courier::content

/*
 * Maps a level to a fixed row of settings; anything at or below 0 gets the lowest row, 4 and above
 * the highest.
 */
#include "engine/render/quality.h"

namespace engine {

RenderQuality renderQuality(int level) {
    if (level <= 0) return {0.6f, 2.0f, false, 512, 0, 200.0f, 0, 1.0f};
    if (level == 1) return {0.8f, 0.5f, true, 512, 0, 320.0f, 0, 1.0f};
    if (level == 2) return {1.0f, 0.1f, true, 1024, 1, 450.0f, 0, 4.0f};
    if (level == 3) return {1.0f, 0.0f, true, 2048, 3, 650.0f, 2, 8.0f};
    return {1.0f, 0.0f, true, 2048, 3, 900.0f, 4, 8.0f};
}

}  // namespace engine

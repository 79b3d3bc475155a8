#include "engine/render/quality.h"

namespace engine {

RenderQuality renderQuality(int level) {
    if (level <= 0) return {0.75f, false, 1024, 0, 250.0f, 0, 2.0f};
    if (level == 1) return {1.0f, true, 1024, 1, 450.0f, 0, 4.0f};
    return {1.0f, true, 2048, 2, 800.0f, 4, 8.0f};
}

}  // namespace engine

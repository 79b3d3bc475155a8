/*
 * Moves its object along a smooth curve through the points and turns it toward the target.
 * Activation restarts the clock and places the object at once; each frame then adds game time and
 * derives the pose afresh from the elapsed time.
 */
#include "game/missions/cutscene_camera_path.h"

#include <algorithm>

#include "engine/camera/camera_director.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

void CutsceneCameraPath::onActivate() {
    elapsed_ = 0.0f;
    for (engine::CameraDirector* d : engine().findObjectsOfType<engine::CameraDirector>()) d->cut();
    place();
}

void CutsceneCameraPath::onFrame() {
    elapsed_ += engine().time().deltaTime;
    place();
}

glm::vec3 CutsceneCameraPath::pointAt(float fraction) const {
    if (points.empty()) return transform().position();
    if (points.size() == 1) return points.front();
    const float f = std::clamp(fraction, 0.0f, 1.0f) * float(points.size() - 1);
    // Capping the segment at the last pair keeps i + 1 valid at the very end: with four points,
    // fraction 1 gives f = 3, i = 2, u = 1, which is the last point.
    const size_t i = std::min(size_t(f), points.size() - 2);
    const float u = f - float(i);
    // Catmull-Rom through the points, the ends repeated.
    const glm::vec3& p1 = points[i];
    const glm::vec3& p2 = points[i + 1];
    const glm::vec3& p0 = i > 0 ? points[i - 1] : p1;
    const glm::vec3& p3 = i + 2 < points.size() ? points[i + 2] : p2;
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

void CutsceneCameraPath::place() {
    // A duration of zero or less goes straight to the end of the path instead of dividing by it.
    const float t = duration > 0.0f ? std::clamp(elapsed_ / duration, 0.0f, 1.0f) : 1.0f;
    const float eased = t * t * (3.0f - 2.0f * t);
    const glm::vec3 p = pointAt(eased);
    transform().setPosition(p);
    if (engine::SceneObject* target = lookAt.get()) {
        const glm::vec3 dir = target->transform().position() + lookOffset - p;
        if (glm::length(dir) > 1e-3f) transform().setRotation(engine::math::lookRotation(dir));
    }
}

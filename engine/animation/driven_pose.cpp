/*
 * Lets bones be overwritten again and again without the changes piling up. Call restore first,
 * touch on a bone before changing it, then finish; entries_ carries base and output poses to the
 * next restore.
 */
#include "engine/animation/driven_pose.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace engine {
namespace {
BonePose localPose(const Transform& t) {
    return {t.localPosition(), t.localRotation(), t.localScale()};
}
bool same(const BonePose& a, const BonePose& b) {
    return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}
}  // namespace

void DrivenPose::restore() {
    for (Entry& e : entries_) {
        e.touched = false;
        SceneObject* o = e.object.get();
        if (!o) continue;
        Transform& t = o->transform();
        // With base x 1 and output x 3, a bone still at 3 goes back to 1; one moved to 5 stays,
        // and the next touch takes 5 as its base.
        if (!same(localPose(t), e.output)) continue;  // moved by someone else: keep their pose
        t.setLocalPosition(e.base.position);
        t.setLocalRotation(e.base.rotation);
        t.setLocalScale(e.base.scale);
    }
}

void DrivenPose::touch(Transform& bone) {
    const SceneObject* key = &bone.object();
    for (Entry& e : entries_) {
        // The object check stops a dead entry from matching a new object at the same address.
        if (e.key != key || !e.object) continue;
        if (!e.touched) {
            e.base = localPose(bone);
            e.touched = true;
        }
        return;
    }
    Entry e;
    e.object = &bone.object();
    e.key = key;
    e.base = localPose(bone);
    e.touched = true;
    entries_.push_back(std::move(e));
}

void DrivenPose::finish() {
    // Dead entries must go first, since the loop below dereferences object.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return !e.touched || !e.object; }),
                   entries_.end());
    for (Entry& e : entries_) e.output = localPose(e.object->transform());
}

}  // namespace engine

#pragma once
// Analytic two-bone IK: turns a root and a middle joint so that the tip reaches a point, bending
// in the plane given by a hint point (or by the chain's current bend).
#include <glm/glm.hpp>

namespace engine {

class Transform;

struct TwoBoneIkGoal {
    glm::vec3 target{0.0f};
    // 0 leaves the chain alone, 1 puts the tip on the target; in between the tip aims at the
    // point that fraction of the way from where it was.
    float weight = 1.0f;
    bool hasHint = false;
    glm::vec3 hint{0.0f};  // world point the middle joint bends towards
    float hintWeight = 1.0f;
    // Used when the chain is straight and there is no hint, so the bend has no plane of its own.
    glm::vec3 fallbackBend{0.0f, 0.0f, 1.0f};
};

// Moves only rotations: the root stays where it is and the bone lengths are kept. Out of reach,
// the chain straightens along the line to the target. Bones need not be direct children of each
// other. Returns false (and changes nothing) when a bone has zero length.
bool solveTwoBoneIk(Transform& root, Transform& mid, Transform& tip, const TwoBoneIkGoal& goal);

}  // namespace engine

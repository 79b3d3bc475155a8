#pragma once
// Convex hulls from point lists, shared by ConvexHullCollider and MeshCollider.
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/detail/natives.h"

namespace engine::detail {

ShapeBuild makeHull(const std::vector<glm::vec3>& points, const glm::vec3& scale);
float boxVolume(const std::vector<glm::vec3>& points, const glm::vec3& scale);

}  // namespace engine::detail

#pragma once
// Navigation: the static face of the current world's NavMesh for game code.
#include "engine/nav/NavMeshPath.h"

#include <glm/vec3.hpp>

namespace engine::nav {

class Navigation {
public:
    // See NavMesh::CalculatePath. Without a NavMesh in the current world: no corners, false.
    static bool CalculatePath(const glm::vec3& start, const glm::vec3& end, NavMeshPath& path);
    static bool FindNearest(const glm::vec3& p, glm::vec3& onMesh);
};

}  // namespace engine::nav

/*
 * Forwards each query to the NavMesh of the current world, looked up anew on every call, so no
 * pointer outlives a change of world.
 */
#include "engine/nav/Navigation.h"

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

namespace engine::nav {

bool Navigation::CalculatePath(const glm::vec3& start, const glm::vec3& end, NavMeshPath& path) {
    World* w = World::Current();
    NavMesh* mesh = w ? NavMesh::Find(*w) : nullptr;
    if (!mesh) {
        // Drops the corners an earlier query left in a reused path.
        path.ClearCorners();
        return false;
    }
    return mesh->CalculatePath(start, end, path);
}

bool Navigation::FindNearest(const glm::vec3& p, glm::vec3& onMesh) {
    World* w = World::Current();
    NavMesh* mesh = w ? NavMesh::Find(*w) : nullptr;
    return mesh && mesh->FindNearest(p, onMesh);
}

}  // namespace engine::nav

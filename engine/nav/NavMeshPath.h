#pragma once
// A path over the navigation mesh: its corners, start first, end last. Reuse one object for
// every query; its storage is kept, so steady use allocates nothing.
#include <glm/vec3.hpp>

#include <vector>

namespace engine::nav {

enum class NavMeshPathStatus { Complete, Partial, Invalid };

class NavMeshPath {
public:
    explicit NavMeshPath(std::size_t capacity = 256) { _corners.reserve(capacity); }

    const std::vector<glm::vec3>& Corners() const { return _corners; }
    NavMeshPathStatus Status() const { return _status; }
    void ClearCorners() {
        _corners.clear();
        _status = NavMeshPathStatus::Invalid;
    }

private:
    friend class NavMesh;
    std::vector<glm::vec3> _corners;
    NavMeshPathStatus _status = NavMeshPathStatus::Invalid;
};

}  // namespace engine::nav

#pragma once
// View-frustum tests for the draw-list build: six planes taken from a view-projection matrix,
// and world boxes of transformed local boxes.
#include "engine/render/Mesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cmath>

namespace engine::render {

// The box around a local box after an affine transform.
inline Bounds TransformBounds(const glm::mat4& m, const Bounds& local) {
    Bounds out;
    out.center = math::Vector3(m * glm::vec4(local.center, 1.0f));
    for (int i = 0; i < 3; ++i)
        out.extents[i] = std::fabs(m[0][i]) * local.extents.x + std::fabs(m[1][i]) * local.extents.y +
                         std::fabs(m[2][i]) * local.extents.z;
    return out;
}

class Frustum {
public:
    // Planes of clip space −w ≤ x, y, z ≤ w (GL depth range), pointing inwards.
    explicit Frustum(const glm::mat4& viewProjection) {
        const auto row = [&](int r) {
            return glm::vec4(viewProjection[0][r], viewProjection[1][r], viewProjection[2][r], viewProjection[3][r]);
        };
        const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        _planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    }

    // False only when the box lies wholly outside one plane.
    bool Intersects(const Bounds& b) const {
        for (const glm::vec4& p : _planes) {
            const float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
            const float r = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
            if (d + r < 0.0f) return false;
        }
        return true;
    }

private:
    std::array<glm::vec4, 6> _planes;
};

}  // namespace engine::render

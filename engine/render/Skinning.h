#pragma once
// Skinning math shared by the GPU path and its CPU reference. The palette entry of bone i is
// boneLocalToWorld[i] · bindPose[i]: it takes a vertex from mesh space at bind time to world space
// with the bone's current pose. A skinned vertex is the weighted sum of its bones' entries applied
// to it (linear blend skinning), exactly what the vertex shader does.
#include "engine/render/Mesh.h"

#include <glm/mat4x4.hpp>

#include <cstddef>

namespace engine::render {

// Bones per skinned mesh the GPU palette holds.
inline constexpr std::size_t kMaxBones = 32;

inline glm::mat4 PaletteEntry(const glm::mat4& boneLocalToWorld, const glm::mat4& bindPose) {
    return boneLocalToWorld * bindPose;
}

inline math::Vector3 SkinPoint(const glm::mat4* palette, const BoneWeight& w, const math::Vector3& p) {
    glm::mat4 m(0.0f);
    for (int i = 0; i < 4; ++i) m += palette[w.bone[static_cast<std::size_t>(i)]] * w.weight[static_cast<std::size_t>(i)];
    return math::Vector3(m * glm::vec4(p, 1.0f));
}

}  // namespace engine::render

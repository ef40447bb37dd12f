#pragma once
// SkinnedMeshRenderer: draws a skinned mesh bent by a list of bone transforms. Each vertex
// follows up to four bones (the mesh's bone weights index this list); the mesh's bind poses,
// one per bone, say where the mesh sat relative to each bone at rest. Skinning runs on the GPU
// from a palette of at most kMaxBones matrices, so bones are plain transforms animated by
// anything (an animation controller, a ragdoll, a test).
//
// Culling uses localBounds in the root bone's space (the renderer's own space without a root).
// The object's layer decides which cameras draw it, as for any renderer. A renderer whose bones
// and bind poses disagree in number is not drawn; the first time, it says why in the log.
//
// Content: {"$type": "SkinnedMeshRenderer", "sharedMesh": {"leg": {}}, "material": {...},
//   "bones": ["Leg/thigh", "Leg/thigh/shin", "Leg/thigh/shin/foot"], "rootBone": "Leg/thigh",
//   "localBounds": {"center": [0, -0.5, 0.1], "extents": [0.6, 0.7, 0.6]}}.
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <glm/mat4x4.hpp>

#include <vector>

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace engine::render {

class SkinnedMeshRenderer final : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    Bounds localBounds{math::Vector3(0.0f), math::Vector3(0.5f)};

    void OnEnable() override;
    void OnDisable() override;
    ~SkinnedMeshRenderer() override;

    // Bones in the order of the mesh's weights. A destroyed bone reads as absent and is
    // replaced by the renderer's own transform.
    void SetBones(const std::vector<Transform*>& bones);
    std::size_t BoneCount() const { return _bones.size(); }
    Transform* Bone(std::size_t i) const;
    void SetRootBone(Transform* root);
    Transform* RootBone() const;

    // Fills palette (room for kMaxBones) for the current pose; false when this renderer cannot
    // be drawn (no skinned mesh, bone and bind pose counts differ, too many bones).
    bool ComputePalette(glm::mat4* palette) const;
    Bounds WorldBounds() const;

    static void Describe(data::Fields<SkinnedMeshRenderer>& f);

private:
    friend class RenderRegistry;
    RegistryLink _link;
    std::vector<Ref<Object>> _bones;
    Ref<Object> _root;
    std::size_t HighestBone(const Mesh& mesh) const;
    mutable bool _reported = false;
    mutable std::uint64_t _checkedMesh = 0;
    mutable std::uint32_t _checkedVersion = 0;
    mutable std::size_t _highestBone = 0;
};

}  // namespace engine::render

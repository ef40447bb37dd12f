/*
 * Turns the current bone transforms and the mesh's bind poses into the matrix palette used for
 * skinning. Bones and root are held as references to their objects and looked up again on each
 * read. ComputePalette checks that mesh and bone list agree before it writes any matrix, and the
 * scan of the weights behind one of those checks is cached.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Culling.h"
#include "engine/render/Skinning.h"

namespace engine::render {

void SkinnedMeshRenderer::OnEnable() { RenderRegistry::Join(&RenderRegistry::skinnedRenderers, *this, GetWorld()); }
void SkinnedMeshRenderer::OnDisable() { RenderRegistry::Leave(&RenderRegistry::skinnedRenderers, *this); }
SkinnedMeshRenderer::~SkinnedMeshRenderer() { RenderRegistry::Leave(&RenderRegistry::skinnedRenderers, *this); }

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones) {
    _bones.clear();
    // A null bone keeps its place in the list, because weights and bind poses refer to bones by
    // index.
    for (Transform* t : bones) _bones.emplace_back(t ? &t->GetObject() : nullptr);
    // A new list can bring a new problem, so one more log message is allowed.
    _reported = false;
}

Transform* SkinnedMeshRenderer::Bone(std::size_t i) const {
    Object* o = i < _bones.size() ? _bones[i].Get() : nullptr;
    return o ? &o->GetTransform() : nullptr;
}

void SkinnedMeshRenderer::SetRootBone(Transform* root) { _root = root ? &root->GetObject() : nullptr; }

Transform* SkinnedMeshRenderer::RootBone() const {
    Object* o = _root.Get();
    return o ? &o->GetTransform() : nullptr;
}

std::size_t SkinnedMeshRenderer::HighestBone(const Mesh& mesh) const {
    // Walking every vertex is needed only when the mesh's id or version differs from the last one
    // scanned, so a change to the weights must come with a new version to be noticed.
    if (mesh.Id() != _checkedMesh || mesh.Version() != _checkedVersion) {
        std::size_t highest = 0;
        for (const BoneWeight& w : mesh.BoneWeights())
            for (std::size_t i = 0; i < 4; ++i)
                if (w.weight[i] != 0.0f && w.bone[i] > highest) highest = w.bone[i];
        _highestBone = highest;
        _checkedMesh = mesh.Id();
        _checkedVersion = mesh.Version();
    }
    return _highestBone;
}

bool SkinnedMeshRenderer::ComputePalette(glm::mat4* palette) const {
    const Mesh* mesh = sharedMesh.get();
    const char* problem = nullptr;
    // The order matters: the null test guards the checks after it, and the cheap counts come
    // before the weight scan. With 3 bones the valid indices are 0 to 2, so a weight on bone 3
    // fails the last check.
    if (!mesh || !mesh->IsSkinned())
        problem = "has no skinned mesh";
    else if (mesh->BindPoses().size() != _bones.size())
        problem = "has a different number of bones and bind poses";
    else if (_bones.size() > kMaxBones)
        problem = "has more bones than the GPU palette holds";
    else if (HighestBone(*mesh) >= _bones.size())
        problem = "has weights on bones it does not list";
    if (problem) {
        if (!_reported && mesh)
            Log().error("Skinned mesh renderer on '{}' {} ({} bones, {} bind poses, at most {}); it is not drawn",
                        GetObject().Name(), problem, _bones.size(), mesh->BindPoses().size(), kMaxBones);
        _reported = true;
        return false;
    }
    const glm::mat4& fallback = GetTransform().LocalToWorld();
    for (std::size_t i = 0; i < _bones.size(); ++i) {
        Object* bone = _bones[i].Get();
        palette[i] = PaletteEntry(bone ? bone->GetTransform().LocalToWorld() : fallback, mesh->BindPoses()[i]);
    }
    return true;
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    const Transform* root = RootBone();
    return TransformBounds((root ? *root : GetTransform()).LocalToWorld(), localBounds);
}

}  // namespace engine::render

/*
 * Fits exchangeable leg models to one fixed rig and plays the rig's states. Wear places a model
 * under this object and passes each of its skinned renderers to Init, which ties it to Bones.
 * Later models reuse the bind poses taken for the first.
 */
#include "game/player/FootAnimator.h"

#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Mesh.h"

namespace game::player {

bool FootAnimator::IsAnimating() const {
    const engine::anim::Animator* animator = Animator.Get();
    return animator && animator->CurrentStateName(0) == kickStateName;
}

void FootAnimator::Play_Kick() {
    if (auto* animator = Animator.Get()) animator->Play(kickStateName);
}

void FootAnimator::Play_Dance() {
    if (auto* animator = Animator.Get()) animator->Play(danceStateName);
}

void FootAnimator::Init(engine::render::SkinnedMeshRenderer& renderer) {
    // Taken only once: by a later call a kick or dance may have moved the bones, and that pose
    // would be baked in.
    if (_bindPoses.empty()) {
        const glm::mat4& self = GetTransform().LocalToWorld();
        _bindPoses.reserve(Bones.size());
        for (const auto& bone : Bones) {
            const engine::Object* b = bone.Get();
            // Leads from this object's space into the bone's; a missing bone gets the identity, so
            // indices still match Bones.
            _bindPoses.push_back(b ? b->GetTransform().WorldToLocal() * self : glm::mat4(1.0f));
        }
    }
    if (renderer.sharedMesh) {
        // Other renderers may share the mesh, so the new bind poses go into a copy.
        auto copy = std::make_shared<engine::render::Mesh>(*renderer.sharedMesh);
        copy->SetBindPoses(_bindPoses);
        renderer.sharedMesh = std::move(copy);
    }
    renderer.castShadows = false;
    std::vector<engine::Transform*> bones;
    bones.reserve(Bones.size());
    for (const auto& bone : Bones) {
        engine::Object* b = bone.Get();
        bones.push_back(b ? &b->GetTransform() : nullptr);
    }
    renderer.SetRootBone(bones.empty() ? nullptr : bones.front());
    renderer.SetBones(bones);
    renderer.localBounds = {_centerBounds, _extentBounds};
    const int layer = engine::physics::LayerMask::NameToLayer(LayerKey);
    // A negative layer means the name is unknown; the model then keeps its own.
    if (layer >= 0) renderer.GetObject().SetLayer(layer);
}

engine::Object* FootAnimator::Wear(const engine::data::Template& model) {
    engine::Object* root = model.Instantiate(GetWorld(), &GetTransform());
    if (!root) return nullptr;
    std::vector<engine::render::SkinnedMeshRenderer*> skins;
    root->GetComponentsInChildren(skins, true);
    for (engine::render::SkinnedMeshRenderer* skin : skins) Init(*skin);
    return root;
}

}  // namespace game::player

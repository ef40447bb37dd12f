#pragma once
// The leg rig's animation: plays the kick and the dance on the rig's Animator, and binds any foot
// model to the rig's bones, so every foot, authored on its own, moves with the same clips.
//
// Binding (Init) gives the model's skinned renderer a private copy of its mesh with the rig's
// bind poses, the rig's bones (the first is the root), fixed local bounds, no shadows and the
// render layer LayerKey. The bind poses are the rig's pose at the first bind, expressed in this
// object's space, and are kept for every later bind: a foot chosen while the leg dances is bound
// to the rest pose, not to the dance frame of that moment.
#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/data/Template.h"
#include "engine/math/Types.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <glm/mat4x4.hpp>

#include <string>
#include <vector>

namespace game::player {

class FootAnimator final : public engine::Component {
public:
    std::string kickStateName = "Attack";
    std::string danceStateName = "Dance";
    std::string LayerKey = "Weapon";
    engine::Ref<engine::anim::Animator> Animator;
    // The animated bones, in the order of the foot models' skin weights.
    std::vector<engine::Ref<engine::Object>> Bones;
    // The box the bound model is culled with, in the root bone's space.
    engine::math::Vector3 _centerBounds{-0.6f, 0.0f, 0.0f};
    engine::math::Vector3 _extentBounds{0.7f, 0.3f, 0.3f};

    // Layer 0 is in the kick state (as of the last evaluation).
    bool IsAnimating() const;
    void Play_Kick();
    void Play_Dance();
    void Init(engine::render::SkinnedMeshRenderer& renderer);
    // Instantiates a leg model under this object and binds each of its skinned renderers (a glow
    // or a second material included); returns the model's root, null if it made none.
    engine::Object* Wear(const engine::data::Template& model);

    static void Describe(engine::data::Fields<FootAnimator>& f) {
        using A = FootAnimator;
        f("kickStateName", &A::kickStateName, std::string("Attack"))("danceStateName", &A::danceStateName, std::string("Dance"))(
            "LayerKey", &A::LayerKey, std::string("Weapon"))("Animator", &A::Animator)("Bones", &A::Bones)(
            "_centerBounds", &A::_centerBounds)("_extentBounds", &A::_extentBounds);
        f.Method("Play_Kick", &A::Play_Kick).Method("Play_Dance", &A::Play_Dance);
    }

private:
    std::vector<glm::mat4> _bindPoses;  // from the first bind on
};

}  // namespace game::player

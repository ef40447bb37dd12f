#pragma once
// A pooled visual effect (impact sparks): taken from its pool where something happened and
// played there; the particles live in world space, so the element can be handed out again
// elsewhere without dragging the old burst along.
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/PoolElement.h"

namespace game::core {

class PoolingVisualEffect : public PoolElement {
public:
    engine::Ref<engine::render::ParticleSystem> VisualEffect;

    void Play() {
        if (auto* effect = VisualEffect.Get()) effect->Play();
    }
    // Made by its pool: the particles' storage too, so that the first impact does not allocate.
    void InitPoolElement(IPool* pool) override {
        PoolElement::InitPoolElement(pool);
        if (auto* effect = VisualEffect.Get()) effect->Reserve();
    }

    static void Describe(engine::data::Fields<PoolingVisualEffect>& f) {
        f.Base<PoolElement>();
        f("VisualEffect", &PoolingVisualEffect::VisualEffect);
        f.Method("Play", &PoolingVisualEffect::Play);
    }
};

}  // namespace game::core

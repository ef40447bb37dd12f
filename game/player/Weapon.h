#pragma once
// A gun the player holds; it aims and fires by itself.
//
// Every frame in which its animation's first layer is "Idle", it has ammunition and no burst
// runs, it sweeps a sphere of radius raduis from the main camera along its view, up to distance,
// against layerMask (trigger volumes ignored). When that hits a collider whose object carries an
// Entity (alive or not), a burst starts: attackCount attacks, each spending one cartridge
// (OnChangedAmmo), flashing the muzzle and playing a state picked at random from AttackKeys, then
// waiting for that state to end. The attack state's events call back:
//   OnAttackCallback        fires shootCount pooled bullets from bulletEnd, each aimed at a random
//                           point of a disc of spreadRadius SpreadDistance ahead of the muzzle,
//                           each with a vibration pulse of 25 ms at 100
//   OnAttackFinishCallback  the attack is over; an empty gun throws itself away (DropMe), which
//                           also ends its burst
// DropMe stops the burst, plays dropAudioClip where the gun is, tosses a copy of dropTemplate
// (its Dropped) along the gun's forward and destroys the gun. A burst does not look at the
// ammunition between attacks: the attack that takes the last cartridge ends it.
//
// Before its first frame the gun's hit belongs to the scene's player and it takes the shared
// pool of its bullet template (50 bullets, unlimited). A gun made ahead of its use (Hand) does
// what it can of that in Prepare, while it waits inactive: it takes the pool, binds its
// animation and makes its drop copy (inactive), so that neither taking nor dropping it allocates.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipCodec.h"
#include "engine/core/Notification.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/data/LayerMask.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/DamageInfo.h"
#include "game/core/Pool.h"
#include "game/player/AttackKeyList.h"
#include "game/player/Bullet.h"
#include "game/audio/AudioClipList.h"

#include <cstdint>
#include <string>

namespace game::player {

class Weapon : public engine::Component {
public:
    static constexpr float SpreadDistance = 100.0f;

    std::int32_t ammo = 0;
    std::int32_t attackCount = 1;
    std::int32_t shootCount = 1;
    float distance = 25.0f;
    float spreadRadius = 0.0f;
    float raduis = 1.0f;
    combat::DamageInfo damageInfo;
    engine::data::LayerMask layerMask;
    float dropForce = 0.0f;
    float dropTorque = 5.0f;
    engine::data::TemplateRef dropTemplate;
    engine::Ref<engine::Object> bulletEnd;
    engine::data::TemplateRef bulletTemplate;
    engine::Ref<engine::render::ParticleSystem> particleSystem;
    engine::Ref<engine::audio::AudioSource> audioSource;
    engine::audio::ClipRef dropAudioClip;
    engine::Ref<engine::anim::Animator> Animator;
    AttackKeyList AttackKeys{"Attack"};
    engine::Notification<> OnChangedAmmo;

    // Layer 0 of the animation plays "Idle" and a cartridge is left.
    bool CanShoot() const;
    bool IsAttacked() const { return isAttacked; }
    bool IsShooting() const;

    void Prepare();

    void OnAttackCallback();
    void OnAttackFinishCallback();
    void DropMe();
    void PlayAudio(const engine::audio::ClipRef& audioClip);
    void PlayAudioRandom(const audio::AudioClipList& audioClipList);

    // Draws for the spread and the attack state; the process-wide generator unless a test sets one.
    void UseRandom(engine::Random& random) { _random = &random; }

    void OnStart() override;
    void OnUpdate() override;

    static void Describe(engine::data::Fields<Weapon>& f);

private:
    engine::Routine Shoot();
    // Content names clips by their library name: {"method": "PlayAudio", "arg": "gun_pistol"}.
    void PlayAudioNamed(const std::string& clipName);
    engine::Transform& Muzzle() const;

    core::Pool<Bullet>* _pool = nullptr;
    engine::Ref<engine::Object> _dropCopy;  // made by Prepare, waiting inactive
    engine::RoutineId _shootRoutine;
    bool isAttacked = false;
    bool _dropped = false;
    bool _toldNoAttackKeys = false;
    engine::Random* _random = &engine::Random::Global();
};

}  // namespace game::player

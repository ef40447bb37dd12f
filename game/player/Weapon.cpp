#include "game/player/Weapon.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/combat/Entity.h"
#include "game/core/PoolStorage.h"
#include "game/flow/GameManager.h"
#include "game/options/VibrationManager.h"
#include "game/player/Dropped.h"
#include "game/player/Player.h"
#include "game/audio/AudioManager.h"

#include <glm/geometric.hpp>

namespace game::player {

void Weapon::Describe(engine::data::Fields<Weapon>& f) {
    f("ammo", &Weapon::ammo)("attackCount", &Weapon::attackCount, 1)("shootCount", &Weapon::shootCount, 1)(
        "distance", &Weapon::distance, 25.0f)("spreadRadius", &Weapon::spreadRadius)("raduis", &Weapon::raduis, 1.0f)(
        "damageInfo", &Weapon::damageInfo)("layerMask", &Weapon::layerMask)("dropForce", &Weapon::dropForce)(
        "dropTorque", &Weapon::dropTorque, 5.0f);
    // Without these a gun could never fire, or never go once empty.
    f.Required("dropTemplate", &Weapon::dropTemplate).Required("bulletEnd", &Weapon::bulletEnd);
    f.Required("bulletTemplate", &Weapon::bulletTemplate);
    f("particleSystem", &Weapon::particleSystem)("audioSource", &Weapon::audioSource)("dropAudioClip", &Weapon::dropAudioClip);
    f.Required("Animator", &Weapon::Animator);
    f("AttackKeys", &Weapon::AttackKeys, AttackKeyList{"Attack"});
    // Content calls these by the quoted names, so renaming one breaks its events. "PlayAudio"
    // leads to PlayAudioNamed, since an event passes a clip name and not a ClipRef.
    f.Method("OnAttackCallback", &Weapon::OnAttackCallback)
        .Method("OnAttackFinishCallback", &Weapon::OnAttackFinishCallback)
        .Method("DropMe", &Weapon::DropMe)
        .Method("PlayAudio", &Weapon::PlayAudioNamed);
}

bool Weapon::CanShoot() const {
    const engine::anim::Animator* animator = Animator.Get();
    return animator && animator->CurrentStateName(0) == "Idle" && ammo > 0;
}

// The id can outlive its routine, for instance after StopAllRoutines, so the scheduler is asked as
// well.
bool Weapon::IsShooting() const { return _shootRoutine && GetWorld().Routines().IsRunning(_shootRoutine); }

void Weapon::OnStart() {
    // PlayerInstaller normally fills GameManager::Player; the search serves a scene where nothing
    // did.
    Player* player = flow::GameManager::Player.Get();
    if (!player) player = GetWorld().FindObjectOfType<Player>();
    damageInfo.Owner = player;
    if (!_pool) _pool = core::PoolStorage::CreatePool<Bullet>(50, bulletTemplate, false);
}

void Weapon::Prepare() {
    if (!_pool) _pool = core::PoolStorage::CreatePool<Bullet>(50, bulletTemplate, false);
    if (engine::anim::Animator* animator = Animator.Get()) animator->Prepare();
    OnChangedAmmo.Reserve(2);  // the ammunition bar's subscription
    if (auto* flash = particleSystem.Get()) flash->Reserve();
    // The _dropCopy test keeps a repeated Prepare from making a second copy.
    if (dropTemplate && !_dropCopy) {
        if (engine::Object* copy = dropTemplate->InstantiateInactive(GetWorld())) {
            if (auto* physics = engine::physics::PhysicsWorld::Find(GetWorld())) physics->Prepare(*copy);
            _dropCopy = copy;
        }
    }
}

void Weapon::OnUpdate() {
    // The cheap tests come first, so the sphere is swept only when a hit could start a burst.
    if (!CanShoot() || IsShooting()) return;
    const engine::render::Camera* camera = engine::render::Camera::Main(GetWorld());
    if (!camera) return;
    const engine::Transform& view = camera->GetTransform();
    engine::physics::RaycastHit hit;
    if (!engine::physics::Physics::SphereCast(view.Position(), raduis, glm::normalize(view.Forward()), hit, distance,
                                              layerMask.bits, engine::physics::QueryTriggerInteraction::Ignore))
        return;
    // The entity's health is not asked: a dead enemy still in the sights draws fire.
    if (hit.collider && hit.collider->GetObject().GetComponent<combat::Entity>()) _shootRoutine = StartRoutine(Shoot());
}

engine::Routine Weapon::Shoot() {
    // With attackCount 3 and ammo 2, the attacks leave 1 and then 0; the finish callback of the
    // second drops the gun, which stops this routine, so the third never starts.
    for (int i = 0; i < attackCount; ++i) {
        --ammo;
        OnChangedAmmo.Raise();
        if (auto* flash = particleSystem.Get()) flash->Play();
        if (AttackKeys.empty()) {
            // Nothing to play, so nothing would ever end the attack: end it here.
            if (!_toldNoAttackKeys) engine::Log().error("{}: the gun has no attack states to play", GetObject().Name());
            _toldNoAttackKeys = true;
            OnAttackFinishCallback();
            // The callback above may have dropped the gun from within this very routine. Without
            // leaving here, the next pass would spend ammunition of a gun that is being destroyed.
            if (_dropped) co_return;
            continue;
        }
        const std::string& state = AttackKeys[static_cast<std::size_t>(_random->Range(0, static_cast<int>(AttackKeys.size())))];
        if (auto* animator = Animator.Get()) animator->Play(state);
        // Only OnAttackFinishCallback clears this, so every state in AttackKeys must raise that
        // event; without it the burst waits here and the gun fires no more.
        isAttacked = true;
        while (isAttacked) co_await engine::EndOfFrame{};
    }
    _shootRoutine = {};
}

engine::Transform& Weapon::Muzzle() const {
    engine::Object* end = bulletEnd.Get();
    // Without a muzzle object the bullets leave from the gun's own position and rotation.
    return end ? end->GetTransform() : GetTransform();
}

void Weapon::OnAttackCallback() {
    const engine::Transform& muzzle = Muzzle();
    const glm::vec3 start = muzzle.Position();
    const glm::quat rotation = muzzle.Rotation();
    for (int i = 0; i < shootCount; ++i) {
        const glm::vec2 u = _random->InsideUnitCircle();
        // The aim is in muzzle space, with +z as the firing direction. A spreadRadius of 5 puts
        // the point at most 5 units off axis at 100 ahead, a deviation of up to about 2.9 degrees;
        // 0 fires straight.
        const glm::vec3 aim(u.x * spreadRadius, u.y * spreadRadius, SpreadDistance);
        const glm::vec3 direction = glm::normalize(rotation * aim);
        // A missing pool or bullet skips this shot only; the loop and its vibration go on.
        if (_pool)
            if (Bullet* bullet = _pool->Get(nullptr)) bullet->Init(damageInfo, start, rotation, direction);
        options::VibrationManager::Vibrate(25, 100);
    }
}

void Weapon::OnAttackFinishCallback() {
    isAttacked = false;
    // The cartridge was spent when the attack began, so 0 here means the attack just finished used
    // the last one.
    if (ammo <= 0) DropMe();
}

void Weapon::DropMe() {
    if (_dropped) return;
    _dropped = true;
    StopAllRoutines();
    const engine::Transform& t = GetTransform();
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();
    audio::AudioManager::PlayClipAtPoint(dropAudioClip, position);
    if (dropTemplate) {
        engine::Object* copy = _dropCopy.Get();
        if (copy) {
            copy->GetTransform().SetPositionAndRotation(position, rotation);
            copy->SetActive(true);
            _dropCopy = nullptr;
        } else {
            copy = dropTemplate->Instantiate(GetWorld(), position, rotation);
        }
        if (Dropped* dropped = copy ? copy->GetComponent<Dropped>() : nullptr)
            dropped->Drop(t.Forward() * dropForce, dropTorque);
        else
            engine::Log().error("{}: the drop template {} has no Dropped on its root", GetObject().Name(), dropTemplate->Path());
    }
    GetWorld().Destroy(&GetObject());
}

void Weapon::PlayAudio(const engine::audio::ClipRef& audioClip) {
    // A gun without an audio source, or a null clip such as an empty AudioClipList gives, stays
    // silent without an error.
    if (auto* source = audioSource.Get(); source && audioClip) source->PlayOneShot(audioClip);
}

void Weapon::PlayAudioRandom(const audio::AudioClipList& audioClipList) { PlayAudio(audioClipList.GetRandom(*_random)); }

void Weapon::PlayAudioNamed(const std::string& clipName) {
    if (engine::audio::ClipRef clip = engine::audio::AudioLibrary::Shared().Find(clipName))
        PlayAudio(clip);
    else
        engine::Log().error("{}: PlayAudio: no audio clip '{}'", GetObject().Name(), clipName);
}

}  // namespace game::player

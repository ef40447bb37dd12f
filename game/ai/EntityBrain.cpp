/*
 * Drives one enemy through a current state and gives that state its means to act: movement,
 * animation and sound calls go to the referenced components and do nothing when a reference is
 * empty. OnStart finds the player, subscribes to the callbacks and begins the patrol; each physics
 * step updates the state and, while patrolling, looks for the player. Sighting, the player's death
 * and the player's resurrection switch states through SetState. The enemy's own death hands its
 * body over to the ragdoll.
 */
#include "game/ai/EntityBrain.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/ai/AIState.h"
#include "game/ai/Detector.h"
#include "game/ai/EntityMovement.h"
#include "game/player/Player.h"
#include "game/audio/AudioClipList.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace game::ai {
namespace {
// MovementInfo returns this by reference when no state is set, so it has to outlive the call.
const ai::MovementInfo kNoState{};
}

void EntityBrain::Describe(engine::data::Fields<EntityBrain>& f) {
    f.Required("entity", &EntityBrain::entity)
        .Required("transform", &EntityBrain::transform)
        .Required("rigidbody", &EntityBrain::rigidbody)
        .Required("collider", &EntityBrain::collider)
        .Required("animator", &EntityBrain::animator)
        .Required("audioSource", &EntityBrain::audioSource)
        .Required("movement", &EntityBrain::movement)("ragdollElements", &EntityBrain::ragdollElements)
        .Required("detector", &EntityBrain::detector)
        .Required("patrollingState", &EntityBrain::patrollingState)
        .Required("aggressiveState", &EntityBrain::aggressiveState)
        .Required("danseState", &EntityBrain::danseState)("target", &EntityBrain::target);
    f.Method("ToAggressive", &EntityBrain::ToAggressive)
        .Method("ToPatrolling", &EntityBrain::ToPatrolling)
        .Method("ToDanced", &EntityBrain::ToDanced);
}

void EntityBrain::OnReset() {
    entity = GetObject().GetComponent<combat::Entity>();
    transform = GetObject().GetRef();
}

glm::vec3 EntityBrain::Position() const {
    combat::Entity* e = entity.Get();
    return e ? e->Position() : GetTransform().Position();
}

const ai::MovementInfo& EntityBrain::MovementInfo() const {
    AIState* state = _currentState.Get();
    return state ? state->MovementInfo() : kNoState;
}

engine::Transform* EntityBrain::Transform() const {
    engine::Object* o = transform.Get();
    return o ? &o->GetTransform() : nullptr;
}

// Asking for the current state again does nothing, so Enter is not repeated. _currentState changes
// last: during Exit and Enter, MovementInfo still gives the old state's figures, and a switch made
// inside Enter would be overwritten. A null state leaves the enemy with none, and physics steps
// then do nothing.
void EntityBrain::SetState(AIState* state) {
    AIState* current = _currentState.Get();
    if (state == current) return;
    if (current) current->Exit();
    if (state) state->Enter();
    _currentState = state;
}

void EntityBrain::ToAggressive() { SetState(aggressiveState.Get()); }
void EntityBrain::ToPatrolling() { SetState(patrollingState.Get()); }
void EntityBrain::ToDanced() { SetState(danseState.Get()); }

void EntityBrain::Move(const glm::vec3& targetPosition, float dt) {
    if (EntityMovement* m = movement.Get()) m->Move(targetPosition, dt);
}

void EntityBrain::Rotate(const glm::vec3& targetPosition, float dt) {
    if (EntityMovement* m = movement.Get()) m->Rotate(targetPosition, dt);
}

void EntityBrain::MoveAndRotate(const glm::vec3& targetPosition, float dt) { MoveAndRotate(targetPosition, targetPosition, dt); }

// Turns first, then walks, each toward its own point, so the enemy can face one place while
// heading for another.
void EntityBrain::MoveAndRotate(const glm::vec3& movePosition, const glm::vec3& rotatePosition, float dt) {
    if (EntityMovement* m = movement.Get()) {
        m->Rotate(rotatePosition, dt);
        m->Move(movePosition, dt);
    }
}

void EntityBrain::PlayAnimation(std::string_view key, int layer) {
    if (engine::anim::Animator* a = animator.Get()) a->Play(key, layer);
}

void EntityBrain::PlayAudio(const engine::audio::ClipRef& audioClip) {
    if (engine::audio::AudioSource* source = audioSource.Get()) source->PlayOneShot(audioClip);
}

void EntityBrain::PlayAudioRandom(const audio::AudioClipList& audioClipList) { PlayAudio(audioClipList.GetRandom()); }

void EntityBrain::OnStart() {
    target = GetWorld().FindObjectOfType<player::Player>();
    for (const RagdollElement& bone : ragdollElements) bone.SetActive(false);
    combat::Entity* player = target.Get();
    if (!player) {
        if (auto* body = rigidbody.Get()) body->isKinematic = true;
        SetState(danseState.Get());
        return;
    }
    player->OnDeadCallback.Add<&EntityBrain::OnPlayerDead>(this);
    player->OnResurrect.Add<&EntityBrain::OnPlayerResurrect>(this);
    if (combat::Entity* self = entity.Get()) self->OnDeadCallback.Add<&EntityBrain::OnDeadCallback>(this);
    // Kept apart from target so that Unsubscribe removes the handlers from the very player they
    // were added to.
    _subscribedPlayer = player;
    _subscribed = true;
    SetState(patrollingState.Get());
}

void EntityBrain::OnPhysicsStep() {
    combat::Entity* self = entity.Get();
    AIState* state = _currentState.Get();
    if (!self || self->Health() <= 0.0f || !state) return;
    const float dt = engine::Time::Delta();
    state->UpdateState(dt);
    AIState* patrol = patrollingState.Get();
    // The update may have switched the state, so it is read again and sight is tested only if the
    // enemy still patrols. The detector's interval counts the dt of these calls, so it stands
    // still in other states.
    if (_currentState.Get() != patrol || !patrol) return;
    Detector* eyes = detector.Get();
    if (eyes && eyes->CheckDetection(dt)) {
        // Flag and state are set before the event, so listeners find the enemy already aggressive.
        // OnPlayerResurrect reads the flag later.
        isDetected = true;
        SetState(aggressiveState.Get());
        onDetected.Raise();
    } else {
        SetState(patrol);
    }
}

void EntityBrain::OnLateUpdate() {
    engine::anim::Animator* a = animator.Get();
    EntityMovement* m = movement.Get();
    if (!a || !m) return;
    a->SetFloat("PlanarSpeed", glm::length(m->LastVelocity));
    a->SetFloat("RotationSpeed", std::abs(m->LastRotation));
}

void EntityBrain::OnDeadCallback() {
    if (auto* a = animator.Get()) a->SetEnabled(false);
    if (auto* body = rigidbody.Get()) body->isKinematic = true;
    if (auto* c = collider.Get()) c->SetEnabled(false);
    for (const RagdollElement& bone : ragdollElements) bone.SetActive(true);
    combat::Entity* self = entity.Get();
    if (!self || !self->HasLastDamage()) return;
    const combat::DamageInfo& d = self->LastDamage();
    // Each bone with a rigidbody gets the full force, not a share: with a unit Direction and Force
    // 10, three bones receive 10 each. A death without recorded damage returns earlier, with the
    // ragdoll active but not pushed.
    for (const RagdollElement& bone : ragdollElements)
        if (auto* b = bone.rigidbody.Get()) b->AddForce(d.Direction * d.Force, d.ForceMode);
}

void EntityBrain::OnPlayerDead() { SetState(danseState.Get()); }

void EntityBrain::OnPlayerResurrect() {
    if (auto* a = animator.Get()) a->Play("Idle");
    // An enemy that has seen the player resumes the chase, another goes back to patrol. "Idle" is
    // played first so that it cannot replace an animation the entered state starts.
    SetState(isDetected ? aggressiveState.Get() : patrollingState.Get());
}

void EntityBrain::OnDestroy() { Unsubscribe(); }

// Either side may already be gone when a scene goes: only live ones are touched.
void EntityBrain::Unsubscribe() {
    // Makes a second call, or one from an enemy that found no player, do nothing.
    if (!_subscribed) return;
    _subscribed = false;
    if (combat::Entity* player = _subscribedPlayer.Get()) {
        player->OnDeadCallback.Remove<&EntityBrain::OnPlayerDead>(this);
        player->OnResurrect.Remove<&EntityBrain::OnPlayerResurrect>(this);
    }
    if (combat::Entity* self = entity.Get()) self->OnDeadCallback.Remove<&EntityBrain::OnDeadCallback>(this);
}

}  // namespace game::ai

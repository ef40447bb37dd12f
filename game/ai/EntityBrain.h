#pragma once
// The controller of every enemy. It holds the enemy's parts and its three states, runs the
// current state once per physics step while the enemy lives, asks the detector for the player
// while patrolling (a sighting switches to aggressive for good), writes the movement figures to
// the animation after each frame ("PlanarSpeed", "RotationSpeed"), turns the enemy into a ragdoll
// pushed by the killing hit when it dies, and makes it dance while the player is dead.
//
// States and actions act through it: Move/Rotate/MoveAndRotate forward to the EntityMovement,
// PlayAnimation and PlayAudio to the animator and the audio source.
//
// Set-up (first frame): the scene's Player becomes the target. Without one the body goes
// kinematic and the enemy dances, subscribing to nothing. With one it subscribes to the player's
// death and resurrection and to its own entity's death, and starts patrolling.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AIState.h"
#include "game/ai/MovementInfo.h"
#include "game/ai/RagdollElement.h"
#include "game/combat/Entity.h"

#include <glm/vec3.hpp>

#include <string_view>
#include <vector>

namespace game::audio {
class AudioClipList;
}

namespace game::ai {

class Detector;
class EntityMovement;

class EntityBrain : public engine::Component {
public:
    engine::Ref<combat::Entity> entity;
    engine::Ref<engine::Object> transform;  // the enemy's root; its up direction guides the walk
    engine::Ref<engine::physics::Rigidbody> rigidbody;
    engine::Ref<engine::physics::Collider> collider;
    engine::Ref<engine::anim::Animator> animator;
    engine::Ref<engine::audio::AudioSource> audioSource;
    engine::Ref<EntityMovement> movement;
    std::vector<RagdollElement> ragdollElements;
    engine::Ref<ai::Detector> detector;
    engine::Ref<AIState> patrollingState;
    engine::Ref<AIState> aggressiveState;
    engine::Ref<AIState> danseState;
    engine::Ref<combat::Entity> target;

    glm::vec3 Position() const;
    const ai::MovementInfo& MovementInfo() const;
    engine::Transform* Transform() const;
    AIState* CurrentState() const { return _currentState.Get(); }
    bool IsDetected() const { return isDetected; }

    // Raised when the detector first reports the player during patrol.
    void AddOnDetected(void (*fn)()) { onDetected.Add(fn); }
    void RemoveOnDetected(void (*fn)()) { onDetected.Remove(fn); }

    void SetState(AIState* state);
    void ToAggressive();
    void ToPatrolling();
    void ToDanced();

    void Move(const glm::vec3& targetPosition, float dt);
    void Rotate(const glm::vec3& targetPosition, float dt);
    void MoveAndRotate(const glm::vec3& targetPosition, float dt);
    // Turns toward rotatePosition while walking toward movePosition (its own position: stand still).
    void MoveAndRotate(const glm::vec3& movePosition, const glm::vec3& rotatePosition, float dt);

    void PlayAnimation(std::string_view key, int layer);
    void PlayAudio(const engine::audio::ClipRef& audioClip);
    void PlayAudioRandom(const audio::AudioClipList& audioClipList);

    void OnDeadCallback();
    void OnPlayerDead();
    void OnPlayerResurrect();

    void OnStart() override;
    void OnPhysicsStep() override;
    void OnLateUpdate() override;
    void OnDestroy() override;
    void OnReset();

    static void Describe(engine::data::Fields<EntityBrain>& f);

private:
    void Unsubscribe();

    engine::Notification<> onDetected;
    engine::Ref<AIState> _currentState;
    bool isDetected = false;
    engine::Ref<combat::Entity> _subscribedPlayer;
    bool _subscribed = false;
};

}  // namespace game::ai

/*
 * Keeps a separate view object whose rotation carries over from one physics step to the next, so
 * yaw and pitch add up there, while position is worked out afresh from the character each time.
 * OnCreate checks the target and its body before making that object, OnStart gives it its first
 * rotation, and each physics step turns input into two deltas that CameraStep applies. A failed
 * check leaves no view object, and the later callbacks test for that.
 */
#include "game/player/CameraControl.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/math/VectorMath.h"
#include "game/options/OptionsManager.h"
#include "game/player/PlayerInput.h"

namespace game::player {

namespace math = engine::math;

void CameraControl::OnValidate() { initialPitch = math::Clamp(initialPitch, -minPitchAngle, maxPitchAngle); }

void CameraControl::OnCreate() {
    // Authored values count as edited ones.
    OnValidate();
    GetTransform().SetParent(nullptr);
    if (!targetTransform) {
        engine::Log().warn("The target graphics object is not active and enabled.");
        SetEnabled(false);
        return;
    }
    auto* body = targetTransform->GetComponentInChildren<engine::physics::CharacterBody>(true);
    if (!body || !body->Enabled() || !body->GetObject().ActiveInHierarchy()) {
        engine::Log().warn("The character actor component is null, or it is not active/enabled.");
        SetEnabled(false);
        return;
    }
    characterActor = body;
    inputHandlerSettings.Initialize(GetObject());
    viewReference = GetWorld().CreateObject("Camera referece");
}

void CameraControl::OnStart() {
    if (!targetTransform || !viewReference) return;
    const engine::Transform& target = targetTransform->GetTransform();
    characterPosition = target.Position();
    previousLerpedCharacterUp = lerpedCharacterUp = target.Up();
    engine::Transform& view = viewReference->GetTransform();
    // Starts with the character's heading, then tilts about the view's own right axis. Only the
    // view object is set here; the camera takes its pose at the first physics step.
    view.SetRotation(target.Rotation() * math::AngleAxis(initialPitch, math::kRight));
}

void CameraControl::OnPhysicsStep() {
    if (!targetTransform || !viewReference) {
        SetEnabled(false);
        return;
    }
    const engine::input::InputSource* source = inputHandlerSettings.Source();
    // Without an input source the vector is zero, so the view stops turning but still follows the
    // character.
    const glm::vec2 v = source ? source->GetVector2(axes) : glm::vec2(0.0f);
    // Positive pitch turns downwards, so pushing the look vector up must give a negative delta.
    if (updatePitch) deltaPitch = -v.y;
    if (updateYaw) deltaYaw = v.x;
    CameraStep(engine::Time::FixedDelta());
}

void CameraControl::CameraStep(float dt) {
    // A program steering (the bot, a replay) turns in the view's own terms: the sensitivity is a
    // person's choice, and with it a recording would replay differently on another device.
    const float s = PlayerInput::Driver() ? 1.0f : options::OptionsManager::CameraSensitivity();
    const engine::Transform& target = targetTransform->GetTransform();
    engine::Transform& view = viewReference->GetTransform();

    lerpedCharacterUp = target.Up();
    // Carries the view along with any tilt of the character's up axis since the last step; storing
    // the new axis right after keeps the same tilt from being applied twice.
    glm::quat rotation = math::FromToRotation(previousLerpedCharacterUp, lerpedCharacterUp) * view.Rotation();
    previousLerpedCharacterUp = lerpedCharacterUp;

    rotation = math::AngleAxis(deltaYaw * yawSpeed * dt * s, lerpedCharacterUp) * rotation;

    const float a = math::Angle(math::Forward(rotation), lerpedCharacterUp);
    // The angle from up grows by p, so these bounds keep it between 90 - minPitchAngle and 90 +
    // maxPitchAngle. With both limits at 80 and the view 30 degrees from up, p may run from -20 to
    // 140, ending at 10 or 170, short of the poles.
    const float p = math::Clamp(deltaPitch * pitchSpeed * dt * s, (90.0f - minPitchAngle) - a,
                                (180.0f - a) - (90.0f - maxPitchAngle));
    rotation = rotation * math::AngleAxis(p, math::kRight);

    if (updateRoll) rotation = math::FromToRotation(math::kUp, lerpedCharacterUp);

    characterPosition = target.Position();
    const float height = characterActor ? characterActor->Height() : 0.0f;
    // The offset turns with the character, not with the view, so looking up or down does not swing
    // the camera's position.
    const glm::vec3 position = characterPosition + target.Up() * height + target.Rotation() * offsetFromHead;
    view.SetPositionAndRotation(position, rotation);
    GetTransform().SetPositionAndRotation(position, rotation);
}

void CameraControl::OnDestroy() {
    if (engine::Object* o = viewReference.Get()) GetWorld().Destroy(o);
}

}  // namespace game::player

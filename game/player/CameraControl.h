#pragma once
// CameraControl: the first-person camera rig. Every physics step it reads the look vector
// (`axes`, "Camera") from its input source, turns the view about the character's up axis (yaw)
// and about its own right axis (pitch, held within minPitchAngle above and maxPitchAngle below
// the horizon), both scaled by the camera sensitivity option, and places itself at the
// character's head. It works on a private "Camera referece" object and copies its pose to the
// camera object, which it detaches from its parent when created. Missing its target or the
// character body, it logs why and disables itself; so it stands still while physics does
// (time scale 0).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/InputHandlerSettings.h"

#include <glm/vec3.hpp>

#include <string>

namespace game::player {

class CameraControl final : public engine::Component {
public:
    engine::physics::InputHandlerSettings inputHandlerSettings;
    std::string axes = "Camera";
    engine::Ref<engine::Object> targetTransform;
    glm::vec3 offsetFromHead{0.0f};
    bool updateYaw = true;
    float yawSpeed = 180.0f;    // degrees per second per unit of input
    bool updatePitch = true;
    float initialPitch = 45.0f;  // degrees, positive downwards
    float pitchSpeed = 180.0f;
    float maxPitchAngle = 80.0f;  // furthest below the horizon
    float minPitchAngle = 80.0f;  // furthest above the horizon
    bool updateRoll = false;
    engine::Ref<engine::physics::CharacterBody> characterActor;
    float deltaYaw = 0.0f;
    float deltaPitch = 0.0f;
    glm::vec3 lerpedCharacterUp{0.0f, 1.0f, 0.0f};
    glm::vec3 characterPosition{0.0f};
    glm::vec3 previousLerpedCharacterUp{0.0f, 1.0f, 0.0f};

    // The object carrying the computed view pose; absent before creation or after a failed one.
    engine::Object* ViewReference() const { return viewReference.Get(); }

    // initialPitch back within [−minPitchAngle, maxPitchAngle], as after an edit of the values.
    void OnValidate();
    void OnCreate() override;
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnDestroy() override;

    static void Describe(engine::data::Fields<CameraControl>& f) {
        f("inputHandlerSettings", &CameraControl::inputHandlerSettings)("axes", &CameraControl::axes)(
            "targetTransform", &CameraControl::targetTransform)("offsetFromHead", &CameraControl::offsetFromHead)(
            "updateYaw", &CameraControl::updateYaw)("yawSpeed", &CameraControl::yawSpeed)(
            "updatePitch", &CameraControl::updatePitch)("initialPitch", &CameraControl::initialPitch)(
            "pitchSpeed", &CameraControl::pitchSpeed)("maxPitchAngle", &CameraControl::maxPitchAngle)(
            "minPitchAngle", &CameraControl::minPitchAngle)("updateRoll", &CameraControl::updateRoll);
    }

private:
    void CameraStep(float dt);

    engine::Ref<engine::Object> viewReference;
};

}  // namespace game::player

#pragma once
// PlayerInput: the player's one input source. It merges the on-screen controls (the scene's
// UIInputHandler) with the desktop's devices, so the character brain, the camera rig and the
// foot never know which device steers:
//   "Move"    joystick + WASD/arrows + left stick, clamped to length 1
//   "Camera"  look region + mouse look + right stick (vertical flipped with invert look)
//   "Kick"    on-screen button, Space, left mouse button (mouse look only), south button,
//             right trigger
// Every other name goes to the on-screen controls alone. A program that steers as a person
// would (the bot, a replayed recording) is merged in like one more device (SetDriver), except
// that the player's look options (invert here, sensitivity in the camera) leave its look alone
// and the mouse is not captured for it.
//
// Mouse look: while the mouse-look option is on, the window has focus and the level is being
// played (running, the player alive, not finished), the mouse is held in relative mode and its
// motion turns the view; Esc or losing focus lets it go, and a click in the window takes it back.
// With the option off the mouse is an ordinary pointer, the touch controls' one finger. Motion
// adds up between physics steps and is handed over in the next one, so a turn is as large as the
// motion whatever the frame and step rates.
#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/input/InputSource.h"
#include "game/player/UIInputHandler.h"

#include <glm/vec2.hpp>

#include <string>

namespace game::player {

class PlayerInput final : public engine::Component, public engine::input::InputSource {
public:
    // The on-screen controls; the scene's first UIInputHandler when not authored.
    engine::Ref<UIInputHandler> touchInput;
    std::string moveAction = "Move";
    std::string lookAction = "Camera";
    std::string kickAction = "Kick";
    float mouseSens = 0.0008f;  // look input × seconds per pixel of mouse motion
    float stickLookSpeed = 1.0f;
    float triggerThreshold = 0.5f;

    bool GetBool(std::string_view actionName) const override;
    float GetFloat(std::string_view actionName) const override;
    glm::vec2 GetVector2(std::string_view actionName) const override;

    // Whether the mouse is held for looking now.
    bool MouseCaptured() const;

    // The process-wide program driver, or nullptr; it must outlive its installation.
    static void SetDriver(const engine::input::InputSource* driver);
    static const engine::input::InputSource* Driver();

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(engine::data::Fields<PlayerInput>& f) {
        f("touchInput", &PlayerInput::touchInput)("moveAction", &PlayerInput::moveAction)(
            "lookAction", &PlayerInput::lookAction)("kickAction", &PlayerInput::kickAction)(
            "mouseSens", &PlayerInput::mouseSens)("stickLookSpeed", &PlayerInput::stickLookSpeed)(
            "triggerThreshold", &PlayerInput::triggerThreshold);
    }

private:
    bool Playing() const;
    glm::vec2 MouseLook() const;
    void Release();
    void OnRun();
    void OnFinish();

    mutable glm::vec2 _pendingMouse{0.0f};  // pixels since the last hand-over
    mutable glm::vec2 _servedMouse{0.0f};   // the hand-over of the current step, as look input
    mutable float _servedAt = -1.0f;       // fixed clock of that step
    bool _released = false;                // Esc or focus loss: wait for a click
    bool _finished = false;
    bool _swallowClick = false;            // the click that took the mouse back is no kick
    bool _captured = false;
    engine::Subscription _run, _finish;
};

}  // namespace game::player

/*
 * Merges touch controls, a program driver, keyboard, mouse and gamepad into answers to named
 * actions. OnUpdate decides each frame whether the mouse is captured and gathers its motion; the
 * const getters read the devices when asked. Mouse motion therefore takes two steps: pixels pile
 * up in _pendingMouse, and the first look read of a physics step turns them into _servedMouse. Run
 * and finish notifications, time scale, advertisements and the player's health gate the capture,
 * and disabling or destroying the component gives the mouse back.
 */
#include "game/player/PlayerInput.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/VectorMath.h"
#include "engine/services/AdOverlay.h"
#include "game/flow/GameManager.h"
#include "game/options/OptionsManager.h"
#include "game/player/Player.h"

namespace game::player {
namespace {

using engine::input::InputSystem;
using engine::input::Key;
using engine::input::MouseButton;
using options::OptionsManager;

// Opposite keys cancel to 0, and two keys for the same side, such as A and Left, still give -1,
// not -2.
float KeyAxis(const engine::input::Keyboard& k, Key minus1, Key minus2, Key plus1, Key plus2) {
    float v = 0.0f;
    if (k.Held(minus1) || k.Held(minus2)) v -= 1.0f;
    if (k.Held(plus1) || k.Held(plus2)) v += 1.0f;
    return v;
}

// Shared by every PlayerInput and not owned; null means no program steers.
const engine::input::InputSource* driver = nullptr;

}  // namespace

void PlayerInput::SetDriver(const engine::input::InputSource* source) { driver = source; }

const engine::input::InputSource* PlayerInput::Driver() { return driver; }

void PlayerInput::OnCreate() {
    _run = engine::Subscription::Make<&PlayerInput::OnRun>(flow::GameManager::OnRun(), this);
    _finish = engine::Subscription::Make<&PlayerInput::OnFinish>(flow::GameManager::OnFinish(), this);
}

void PlayerInput::OnStart() {
    // An authored reference is kept; the scene is searched only when there is none.
    if (!touchInput) touchInput = GetWorld().FindObjectOfType<UIInputHandler>();
}

// A new run also forgets an earlier Esc, so the mouse can be captured again without a click.
void PlayerInput::OnRun() {
    _finished = false;
    _released = false;
}

void PlayerInput::OnFinish() { _finished = true; }

bool PlayerInput::Playing() const {
    // An advertisement over the level wants the mouse for its close button.
    if (_finished || engine::Time::Scale() <= 0.0f || engine::services::AdOverlay::AnyShowing()) return false;
    const Player* player = flow::GameManager::Player.Get();
    // With no player registered the level still counts as played; only a player at zero health
    // stops it.
    return !player || player->Health() > 0.0f;
}

bool PlayerInput::MouseCaptured() const { return _captured; }

void PlayerInput::OnUpdate() {
    InputSystem* input = InputSystem::Current();
    if (!input) return;
    if (input->Keys().Pressed(Key::Escape) || !input->HasFocus()) _released = true;
    const bool click = input->GetMouse().Pressed(MouseButton::Left);
    // _captured still holds the previous frame's state here, so a click in the same frame as Esc
    // does not undo the release.
    if (_released && !_captured && click && input->HasFocus()) _released = false;

    // While a program steers, the mouse is left to the person watching.
    const bool want = !driver && OptionsManager::MouseLook() && input->HasFocus() && !_released && Playing();
    if (want != _captured) {
        // The state actually reached is stored, not the one wanted, so a capture that fails is
        // tried again on the next update.
        _captured = input->SetRelativeMouse(want);
        if (_captured && input->GetMouse().Held(MouseButton::Left)) _swallowClick = true;
        // Motion from before the switch is dropped, so it cannot turn the view afterwards.
        _pendingMouse = _servedMouse = glm::vec2(0.0f);
    }
    if (!input->GetMouse().Held(MouseButton::Left)) _swallowClick = false;
    if (_captured) _pendingMouse += input->GetMouse().Delta();
}

glm::vec2 PlayerInput::MouseLook() const {
    // Reads outside a physics step get the last hand-over and leave the gathered motion for the
    // next step.
    if (!engine::Time::InPhysicsStep()) return _servedMouse;
    const float step = engine::Time::FixedNow();
    if (step != _servedAt) {
        _servedAt = step;
        // Handed over once per step: the first read of a step takes what gathered since the last.
        const float dt = engine::Time::FixedDelta();
        // Dividing by the step length turns a distance into a rate: 10 pixels at 0.0008 over a
        // 0.02 s step give 0.4, which over that step amounts to 0.008 again. A step length of zero
        // gives no look.
        _servedMouse = dt > 0.0f ? _pendingMouse * mouseSens / dt : glm::vec2(0.0f);
        _pendingMouse = glm::vec2(0.0f);
    }
    return _servedMouse;
}

glm::vec2 PlayerInput::GetVector2(std::string_view actionName) const {
    glm::vec2 touch = touchInput ? touchInput->GetVector2(actionName) : glm::vec2(0.0f);
    const InputSystem* input = InputSystem::Current();
    if (actionName == moveAction) {
        glm::vec2 v = touch;
        if (driver) v += driver->GetVector2(actionName);
        if (input) {
            const auto& k = input->Keys();
            v += glm::vec2(KeyAxis(k, Key::A, Key::Left, Key::D, Key::Right), KeyAxis(k, Key::S, Key::Down, Key::W, Key::Up));
            if (const auto* pad = input->Pads().First()) v += pad->LeftStick();
        }
        // W and D together give (1, 1), cut to about (0.71, 0.71), so neither diagonals nor
        // several devices at once exceed full speed. A slight stick tilt keeps its size.
        return engine::math::ClampMagnitude(v, 1.0f);
    }
    if (actionName == lookAction) {
        glm::vec2 v = touch + MouseLook();
        if (input)
            if (const auto* pad = input->Pads().First()) v += pad->RightStick() * stickLookSpeed;
        if (OptionsManager::InvertLook()) v.y = -v.y;
        // A program steers in the view's own terms: invert is a person's choice (and the camera
        // leaves out the sensitivity while one steers).
        if (driver) v += driver->GetVector2(actionName);
        return v;
    }
    if (driver) touch += driver->GetVector2(actionName);
    return touch;
}

bool PlayerInput::GetBool(std::string_view actionName) const {
    // A dead body kicks nothing, whatever is pressed behind the death screen.
    if (actionName == kickAction)
        if (const Player* self = GetObject().GetComponent<Player>(); self && self->Health() <= 0.0f) return false;
    // Touch and driver may answer any action name; the devices below answer only the kick action.
    if (touchInput && touchInput->GetBool(actionName)) return true;
    if (driver && driver->GetBool(actionName)) return true;
    if (actionName != kickAction) return false;
    const InputSystem* input = InputSystem::Current();
    if (!input) return false;
    // Pressed is asked besides Held so that a press counts even if the key is already up again.
    if (input->Keys().Held(Key::Space) || input->Keys().Pressed(Key::Space)) return true;
    // An uncaptured mouse is a pointer, so its button kicks only during mouse look, and not until
    // the click that took the mouse has been let go.
    if (_captured && !_swallowClick &&
        (input->GetMouse().Held(MouseButton::Left) || input->GetMouse().Pressed(MouseButton::Left)))
        return true;
    if (const auto* pad = input->Pads().First())
        return pad->Held(engine::input::GamepadButton::South) || pad->Pressed(engine::input::GamepadButton::South) ||
               pad->RightTrigger() > triggerThreshold;
    return false;
}

float PlayerInput::GetFloat(std::string_view actionName) const {
    return touchInput ? touchInput->GetFloat(actionName) : 0.0f;
}

// Returns early when nothing is captured, so disable followed by destroy releases once. _released
// is left alone: after re-enabling, OnUpdate may capture again without a click.
void PlayerInput::Release() {
    if (!_captured) return;
    if (InputSystem* input = InputSystem::Current()) input->SetRelativeMouse(false);
    _captured = false;
}

void PlayerInput::OnDisable() { Release(); }

void PlayerInput::OnDestroy() { Release(); }

}  // namespace game::player

/*
 * Once per frame, Input polls the source and feeds the events in order to the pointer, key, mouse
 * and gamepad models, raising notifications as it meets them. The models' per-frame state is reset
 * before polling, and the pointer snapshot is rebuilt after the last event. The notifications are
 * static, so they are shared by every instance.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

namespace engine::input {
namespace {
InputSystem* g_current = nullptr;
}

// The source is held by reference and must outlive this object. The previously current system is
// remembered before this one takes its place.
InputSystem::InputSystem(EventSource& source) : _source(source), _previous(g_current) {
    _events.reserve(256);
    _states.reserve(PointerTracker::kMaxPointers);
    g_current = this;
}

InputSystem::~InputSystem() {
    // Hands the role back to the system that was current before, which works only if nested
    // systems are destroyed in reverse order of creation.
    if (g_current == this) g_current = _previous;
}

InputSystem* InputSystem::Current() { return g_current; }

Notification<>& InputSystem::OnQuitRequested() {
    static Notification<> n;
    return n;
}
Notification<bool>& InputSystem::OnFocusChanged() {
    static Notification<bool> n;
    return n;
}
Notification<bool>& InputSystem::OnApplicationPause() {
    static Notification<bool> n;
    return n;
}
Notification<int>& InputSystem::OnGamepadConnected() {
    static Notification<int> n;
    return n;
}
Notification<int>& InputSystem::OnGamepadDisconnected() {
    static Notification<int> n;
    return n;
}

void InputSystem::Input() {
    _pointers.BeginFrame();
    _keys.BeginFrame();
    _mouse.BeginFrame();
    _pads.BeginFrame();
    _events.clear();
    _source.Poll(_events);
    for (const InputEvent& e : _events) {
        switch (e.type) {
            case EventType::PointerDown:
            case EventType::PointerMove:
            case EventType::PointerUp:
                _mouse.Apply(e);
                // In relative mode mouse events reach only the mouse model, while touches still
                // drive pointers.
                if (!_relative || e.pointer != PointerKind::Mouse) _pointers.Apply(e);
                break;
            case EventType::KeyDown:
            case EventType::KeyUp:
                _keys.Apply(e);
                break;
            case EventType::GamepadAdded:
                // A duplicate add raises nothing. The pad list is updated before the notification
                // here and on removal, so a listener finds a new pad and no longer finds a removed
                // one.
                if (!_pads.Find(e.gamepad)) {
                    _pads.Apply(e);
                    OnGamepadConnected().Raise(e.gamepad);
                }
                break;
            case EventType::GamepadRemoved:
                if (_pads.Find(e.gamepad)) {
                    _pads.Apply(e);
                    OnGamepadDisconnected().Raise(e.gamepad);
                }
                break;
            case EventType::GamepadButtonDown:
            case EventType::GamepadButtonUp:
            case EventType::GamepadAxisMoved:
                _pads.Apply(e);
                break;
            case EventType::Quit:
                if (!_quit) {
                    _quit = true;
                    OnQuitRequested().Raise();
                }
                break;
            case EventType::FocusGained:
            case EventType::FocusLost: {
                const bool gained = e.type == EventType::FocusGained;
                // Reports that repeat the known state are dropped, so listeners hear only changes.
                if (gained == _focus) break;
                _focus = gained;
                if (!gained) {
                    // Releases that happen while another window has focus may not be reported, so
                    // keys, buttons and pointers are let go here, before listeners run. Relative
                    // mode is also switched off, and regaining focus does not switch it back on.
                    _keys.ReleaseAll();
                    _mouse.ReleaseAll();
                    _pointers.ReleaseAll();
                    SetRelativeMouse(false);
                }
                OnFocusChanged().Raise(gained);
                break;
            }
            case EventType::EnterBackground:
            case EventType::EnterForeground: {
                const bool background = e.type == EventType::EnterBackground;
                if (background == _background) break;
                _background = background;
                OnApplicationPause().Raise(background);
                break;
            }
            case EventType::Resized:
                _width = e.width;
                _height = e.height;
                break;
        }
    }
    // Built after all events, so the snapshot shows each pointer as the frame's last event left
    // it.
    _states.clear();
    for (const Pointer& p : _pointers.Pointers()) {
        PointerState s;
        s.id = p.id;
        s.position = p.position;
        s.down = p.pressed;
        s.pressedThisFrame = p.pressedThisFrame;
        _states.push_back(s);
    }
}

bool InputSystem::SetRelativeMouse(bool on) {
    if (on == _relative) return _relative;
    if (!on) {
        _source.SetRelativeMouse(false);
        _relative = false;
        return false;
    }
    // The source may refuse, so the flag takes its answer and the caller gets the mode actually in
    // force.
    _relative = _source.SetRelativeMouse(true);
    // Mouse events stop reaching the pointers from now on, so a mouse pointer still pressed would
    // never see its release.
    if (_relative) _pointers.ReleaseMouse();
    return _relative;
}

bool InputSystem::Rumble(int gamepad, float strength, float seconds) {
    // An unknown pad or a duration of zero or less is turned away before the source is asked.
    if (!_pads.Find(gamepad) || seconds <= 0.0f) return false;
    return _source.Rumble(gamepad, std::clamp(strength, 0.0f, 1.0f), seconds);
}

bool InputSystem::RumbleAll(float strength, float seconds) {
    bool any = false;
    // Rumble stands left of the || so that it runs for each pad; the other way round, the first
    // success would skip the rest.
    for (const Gamepad& p : _pads.Connected()) any = Rumble(p.id, strength, seconds) || any;
    return any;
}

}  // namespace engine::input

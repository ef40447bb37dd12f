/*
 * Drains SDL's queue and hands each event on as at most one InputEvent in the game's own units and
 * names. Poll passes each SDL event to Impl::Translate, where small lookup functions map keys,
 * buttons and axes, and a size callback supplies the scale for positions; what has no match is
 * dropped. Impl also owns the open controllers, listed as SDL reports them added and removed, and
 * Rumble finds them by the same id the events carry. Relative mouse mode is passed on to SDL.
 */
#include "engine/input/SdlEventSource.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine::input {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

// Letters, digits 1 to 9 and function keys are mapped by offset, which holds only while Key lists
// them without gaps in SDL's order: SDL_SCANCODE_C is 2 past A and gives Key::C. Scancodes not
// listed give Unknown, which Translate drops.
Key KeyOf(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        // SDL places 0 after 9 but Key places Num0 before Num1, so it cannot share the offset
        // above.
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Enter;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_AC_BACK: return Key::Back;
        default: return Key::Unknown;
    }
}

// Returns false and leaves out untouched for buttons with no counterpart. Face buttons are named
// by place, so SDL's A, the bottom one, is South.
bool ButtonOf(Uint8 b, GamepadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
        case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
        case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_GUIDE: out = GamepadButton::Guide; return true;
        case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamepadButton::LeftStick; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamepadButton::RightStick; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DpadRight; return true;
        default: return false;
    }
}

// Also gives the factor that turns SDL's vertical axes, positive downwards, into positive upwards.
// Triggers keep their sign, as SDL reports them from 0 up.
bool AxisOf(Uint8 a, GamepadAxis& out, float& sign) {
    sign = 1.0f;
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: out = GamepadAxis::LeftX; return true;
        case SDL_CONTROLLER_AXIS_LEFTY: out = GamepadAxis::LeftY; sign = -1.0f; return true;
        case SDL_CONTROLLER_AXIS_RIGHTX: out = GamepadAxis::RightX; return true;
        case SDL_CONTROLLER_AXIS_RIGHTY: out = GamepadAxis::RightY; sign = -1.0f; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = GamepadAxis::LeftTrigger; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = GamepadAxis::RightTrigger; return true;
        default: return false;
    }
}

bool MouseButtonOf(Uint8 b, MouseButton& out) {
    switch (b) {
        case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
        case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
        case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
        default: return false;
    }
}

}  // namespace

struct SdlEventSource::Impl {
    Metrics metrics;
    SDL_Window* window = nullptr;  // the window relative mode centres the cursor in
    // The id is SDL's joystick instance id, not the device index. Each entry holds one open
    // reference, to be closed once.
    struct Pad {
        int id;
        SDL_GameController* controller;
    };
    std::vector<Pad> pads;

    explicit Impl(Metrics m) : metrics(std::move(m)) {
        // A touch is a touch: no made-up mouse events from fingers, nor fingers from the mouse.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(kSubsystems) != 0)
            throw std::runtime_error(std::string("cannot start SDL events and game controllers: ") + SDL_GetError());
    }
    ~Impl() {
        // Controllers are closed while the subsystem still runs; quitting first would leave these
        // handles stale.
        for (Pad& p : pads) SDL_GameControllerClose(p.controller);
        SDL_QuitSubSystem(kSubsystems);
    }

    SDL_GameController* PadOf(int id) const {
        for (const Pad& p : pads)
            if (p.id == id) return p.controller;
        return nullptr;
    }

    // Pixels per window unit.
    static math::Vector2 MouseScale(const SurfaceMetrics& m) {
        // The lower bound of 1 keeps a zero-sized window from dividing by zero. An 800 by 600
        // window with 1600 by 1200 pixels gives 2 and 2.
        return {static_cast<float>(m.drawable.x) / static_cast<float>(std::max(m.window.x, 1)),
                static_cast<float>(m.drawable.y) / static_cast<float>(std::max(m.window.y, 1))};
    }

    // Flips y, as SDL counts rows downwards from 0: on a surface 1200 pixels high at scale 2, y 50
    // becomes 1200 - 1 - 100 = 1099. At scale 1 the last row, 1199, becomes 0.
    math::Vector2 MousePixels(int x, int y, const SurfaceMetrics& m) const {
        const math::Vector2 s = MouseScale(m);
        return {static_cast<float>(x) * s.x, static_cast<float>(m.drawable.y) - 1.0f - static_cast<float>(y) * s.y};
    }

    // SDL gives touches as fractions of the window, so no window size is needed: (0.5, 0.25) on
    // 1600 by 1200 becomes (800, 900).
    math::Vector2 TouchPixels(float x, float y, const SurfaceMetrics& m) const {
        return {x * static_cast<float>(m.drawable.x), (1.0f - y) * static_cast<float>(m.drawable.y)};
    }

    // A case that breaks reaches the push at the end; one that returns drops the event. Each case
    // fills only the fields its type needs, and the rest keep InputEvent's defaults.
    void Translate(const SDL_Event& ev, std::vector<InputEvent>& out) {
        InputEvent e;
        switch (ev.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                e.type = EventType::Quit;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                e.type = EventType::EnterBackground;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                e.type = EventType::EnterForeground;
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: e.type = EventType::FocusGained; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: e.type = EventType::FocusLost; break;
                    case SDL_WINDOWEVENT_MINIMIZED: e.type = EventType::EnterBackground; break;
                    case SDL_WINDOWEVENT_RESTORED: e.type = EventType::EnterForeground; break;
                    case SDL_WINDOWEVENT_CLOSE: e.type = EventType::Quit; break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        // The size is asked for afresh because the event itself carries window
                        // units, not pixels.
                        const SurfaceMetrics m = metrics();
                        e.type = EventType::Resized;
                        e.width = m.drawable.x;
                        e.height = m.drawable.y;
                        break;
                    }
                    default:
                        return;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                e.type = ev.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
                e.key = KeyOf(ev.key.keysym.scancode);
                e.repeat = ev.key.repeat != 0;
                if (e.key == Key::Unknown) return;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || !MouseButtonOf(ev.button.button, e.mouseButton)) return;
                e.type = ev.type == SDL_MOUSEBUTTONDOWN ? EventType::PointerDown : EventType::PointerUp;
                e.pointer = PointerKind::Mouse;
                e.position = MousePixels(ev.button.x, ev.button.y, metrics());
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
                e.type = EventType::PointerMove;
                e.pointer = PointerKind::Mouse;
                {
                    const SurfaceMetrics m = metrics();
                    e.position = MousePixels(ev.motion.x, ev.motion.y, m);
                    const math::Vector2 s = MouseScale(m);
                    // A difference needs scale and flip but no offset: xrel 3 and yrel 5 at scale
                    // 2 give (6, -10).
                    e.delta = {static_cast<float>(ev.motion.xrel) * s.x, -static_cast<float>(ev.motion.yrel) * s.y};
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                e.type = ev.type == SDL_FINGERDOWN   ? EventType::PointerDown
                         : ev.type == SDL_FINGERUP   ? EventType::PointerUp
                                                     : EventType::PointerMove;
                e.pointer = PointerKind::Touch;
                e.finger = static_cast<std::int64_t>(ev.tfinger.fingerId);
                e.position = TouchPixels(ev.tfinger.x, ev.tfinger.y, metrics());
                break;
            case SDL_CONTROLLERDEVICEADDED: {
                // In this event which is a device index, good only for opening; the lasting
                // instance id is read from the opened joystick below.
                SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which);
                if (!c) {
                    Log().warn("A game controller was plugged in but cannot be opened: {}", SDL_GetError());
                    return;
                }
                const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                // SDL hands back the same controller with a raised count when it is already open,
                // so this close only undoes the extra open.
                if (PadOf(id)) {
                    SDL_GameControllerClose(c);
                    return;
                }
                pads.push_back({id, c});
                e.type = EventType::GamepadAdded;
                e.gamepad = id;
                const char* name = SDL_GameControllerName(c);
                // SDL may have no name to give, and strncpy must not be passed null. Longer names
                // are cut; the last byte is not written, so the terminator relies on name starting
                // out zeroed.
                std::strncpy(e.name, name ? name : "Gamepad", sizeof e.name - 1);
                Log().info("Gamepad {} connected: {}", id, e.name);
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                // Here which is already the instance id, unlike in the added event. A pad that was
                // not opened has no entry, so its removal goes unreported.
                const int id = ev.cdevice.which;
                auto it = std::find_if(pads.begin(), pads.end(), [&](const Pad& p) { return p.id == id; });
                if (it == pads.end()) return;
                SDL_GameControllerClose(it->controller);
                pads.erase(it);
                e.type = EventType::GamepadRemoved;
                e.gamepad = id;
                Log().info("Gamepad {} disconnected", id);
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (!ButtonOf(ev.cbutton.button, e.button)) return;
                e.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? EventType::GamepadButtonDown : EventType::GamepadButtonUp;
                e.gamepad = ev.cbutton.which;
                break;
            case SDL_CONTROLLERAXISMOTION: {
                float sign = 1.0f;
                if (!AxisOf(ev.caxis.axis, e.axis, sign)) return;
                e.type = EventType::GamepadAxisMoved;
                e.gamepad = ev.caxis.which;
                // SDL's range is lopsided, -32768 to 32767, so full left would give about -1.00003
                // without the clamp; a flipped stick at -32768 likewise stops at 1.
                e.value = std::clamp(sign * static_cast<float>(ev.caxis.value) / 32767.0f, -1.0f, 1.0f);
                break;
            }
            default:
                return;
        }
        out.push_back(e);
    }
};

// Wraps the window in a size callback that Translate asks as events come in. The window is not
// owned and must outlive the polling. A null window gives sizes of 1 by 1.
SdlEventSource::SdlEventSource(void* nativeWindow)
    : _impl(std::make_unique<Impl>([nativeWindow] {
          SurfaceMetrics m;
          auto* w = static_cast<SDL_Window*>(nativeWindow);
          if (!w) return m;
          SDL_GetWindowSize(w, &m.window.x, &m.window.y);
          SDL_GL_GetDrawableSize(w, &m.drawable.x, &m.drawable.y);
          return m;
      })) {
    _impl->window = static_cast<SDL_Window*>(nativeWindow);
}

// No window is set here, so SetRelativeMouse skips the centring. The function must not be empty,
// as Translate calls it for pointer and resize events.
SdlEventSource::SdlEventSource(Metrics metrics) : _impl(std::make_unique<Impl>(std::move(metrics))) {}

SdlEventSource::~SdlEventSource() = default;

// Adds to out without clearing it, in SDL's order, until the queue is empty.
void SdlEventSource::Poll(std::vector<InputEvent>& out) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) _impl->Translate(ev, out);
}

bool SdlEventSource::SetRelativeMouse(bool on) {
    // Where relative mode is emulated by warping, the first delta is measured from the window's
    // centre: the cursor goes there first, so taking the mouse never turns the view by itself.
    if (on && _impl->window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(_impl->window, &w, &h);
        SDL_WarpMouseInWindow(_impl->window, w / 2, h / 2);
        // Pumping brings the motion caused by the warp into the queue, so that the flush can
        // remove it; flushing first would miss it. Other motion still waiting goes too.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_MOUSEMOTION);
    }
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0) return false;
    return on;
}

bool SdlEventSource::Rumble(int gamepad, float strength, float seconds) {
    SDL_GameController* c = _impl->PadOf(gamepad);
    if (!c) return false;
    // Strength 0.5 gives 32767.5, rounded to 32768; the clamp keeps the level within 16 bits. Both
    // motors get the same level.
    const auto level = static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 65535.0f));
    // Negative times count as 0; 0.25 seconds gives 250 milliseconds.
    const auto ms = static_cast<Uint32>(std::lround(std::max(seconds, 0.0f) * 1000.0f));
    return SDL_GameControllerRumble(c, level, level, ms) == 0;
}

}  // namespace engine::input

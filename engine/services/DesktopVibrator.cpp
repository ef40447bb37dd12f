/*
 * Drives the rumble motors of SDL game controllers. The query and both kinds of pulse pass through
 * Started and then Refresh, so the list of open pads is brought up to date before it is used. Impl
 * owns the pad handles and the hold on the subsystem; after a failed start, Started keeps
 * returning false and does not try again.
 */
#include "engine/services/DesktopVibrator.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace engine::services {

struct DesktopVibrator::Impl {
    enum class Start { NotYet, Running, Failed };
    Start start = Start::NotYet;
    std::vector<SDL_GameController*> pads;  // opened by us, in the order they were found

    // Pads are closed first because their handles must not outlive the subsystem. SDL counts
    // subsystem starts, so the quit is made only when a start succeeded.
    ~Impl() {
        for (SDL_GameController* c : pads) SDL_GameControllerClose(c);
        if (start == Start::Running) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    bool Started() {
        if (start == Start::NotYet) {
            if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
                start = Start::Running;
                pads.reserve(4);
            } else {
                start = Start::Failed;
                Log().warn("Vibrator: cannot start SDL game controllers ({}); there is no vibrator", SDL_GetError());
            }
        }
        return start == Start::Running;
    }

    // Drops pads that went away and opens the ones that came.
    void Refresh() {
        // remove_if applies the predicate exactly once to each element, so closing a pad inside it
        // cannot close the same handle twice.
        pads.erase(std::remove_if(pads.begin(), pads.end(),
                                  [](SDL_GameController* c) {
                                      if (SDL_GameControllerGetAttached(c)) return false;
                                      SDL_GameControllerClose(c);
                                      return true;
                                  }),
                   pads.end());
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i) {
            if (!SDL_IsGameController(i)) continue;
            // A device index can shift as pads come and go, so open pads are matched by instance
            // id, which stays the same while a pad is connected.
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
            const bool known = std::any_of(pads.begin(), pads.end(), [id](SDL_GameController* c) {
                return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
            });
            if (known) continue;
            if (SDL_GameController* c = SDL_GameControllerOpen(i)) pads.push_back(c);
        }
    }

    bool AnyRumble() {
        if (!Started()) return false;
        Refresh();
        return std::any_of(pads.begin(), pads.end(), [](SDL_GameController* c) { return SDL_GameControllerHasRumble(c); });
    }

    bool Rumble(std::int64_t milliseconds, Uint16 level) {
        if (!Started()) return false;
        Refresh();
        // Capped at 4294967295 ms, since a bare cast would wrap a longer duration round to a short
        // one.
        const auto ms = static_cast<Uint32>(std::min<std::int64_t>(milliseconds, std::numeric_limits<Uint32>::max()));
        bool taken = false;
        // One pad accepting is enough for true, but the loop goes on so the others rumble too.
        for (SDL_GameController* c : pads)
            if (SDL_GameControllerHasRumble(c) && SDL_GameControllerRumble(c, level, level, ms) == 0) taken = true;
        return taken;
    }
};

// Started here rather than at the first pulse, so the first shot does not wait for the device scan.
DesktopVibrator::DesktopVibrator() : _impl(std::make_unique<Impl>()) { _impl->Started(); }

DesktopVibrator::~DesktopVibrator() = default;

bool DesktopVibrator::HasVibrator() { return _impl->AnyRumble(); }

bool DesktopVibrator::Pulse(std::int64_t milliseconds, int amplitude) {
    CheckPulse(milliseconds, amplitude);
    // Scales to SDL's 16-bit range: amplitude 128 of 255 gives 32896.
    const auto level = static_cast<Uint16>(std::lround(static_cast<double>(amplitude) / kMaxAmplitude * 65535.0));
    return _impl->Rumble(milliseconds, level);
}

bool DesktopVibrator::Vibrate(std::int64_t milliseconds) {
    CheckPulse(milliseconds);
    return _impl->Rumble(milliseconds, 0xFFFF);
}

}  // namespace engine::services

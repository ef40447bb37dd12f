/*
 * Reads and writes the player's options through the key-value store, with the notifications and
 * the held camera sensitivity living in state that belongs to the current world's run. The on/off
 * options share one read helper and one write helper, which differ per option only in key,
 * fallback and notification. Camera sensitivity goes through a held copy instead, and render scale
 * accepts only values from a fixed list. Access to the run state goes through World::Require, so a
 * world must be there before a setter gets past its checks or a notification is asked for.
 */
#include "game/options/OptionsManager.h"

#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "game/core/Utility.h"

#include <cmath>
#include <optional>

namespace game::options {
namespace {

using engine::Notification;

struct OptionsState {
    std::optional<float> cameraSensitivity;  // empty until first use
    Notification<> changedCameraSensitivity, changedMusic, changedSound, changedVibration;
    Notification<> changedInvertLook, changedMouseLook, changedLeftHanded;
    Notification<> changedRenderScale, changedShowFps;

    // Every sound source of a level listens to the sound switch; room for them is made once.
    OptionsState() {
        changedSound.Reserve(128);
        changedMusic.Reserve(16);
    }
};

// Exact comparison works here because 1, 0.75 and 0.5 have exact binary forms. NaN equals nothing,
// so it is turned down too.
bool IsRenderScale(float v) {
    for (float s : OptionsManager::RenderScales)
        if (v == s) return true;
    return false;
}

OptionsState& S() { return engine::World::Require().RunState<OptionsState>(); }

engine::store::KeyValueStore& Store() { return engine::store::Store::Current(); }

bool ReadSwitch(const std::string& key, bool fallback) {
    return core::ToBool(Store().GetInt(key, core::ToInt(fallback)));
}

// The fallback must be the one the getter passes, since a missing key counts as holding it. With
// no music key stored, MusicEnabled(true) writes and raises nothing, while MusicEnabled(false)
// does both.
void WriteSwitch(const std::string& key, bool fallback, bool value, const Notification<>& changed) {
    if (ReadSwitch(key, fallback) == value) return;
    Store().SetInt(key, core::ToInt(value));
    changed.Raise();
}

// Returns a reference into the run state, so the setter changes the held value through it. Later
// changes made to the key directly in the store are not noticed during the run.
float& HeldSensitivity() {
    OptionsState& s = S();
    if (!s.cameraSensitivity) {
        const float stored = Store().GetFloat(OptionsManager::CameraSensitivityKey, 1.0f);
        s.cameraSensitivity = std::isfinite(stored) ? stored : 1.0f;
    }
    return *s.cameraSensitivity;
}

}  // namespace

// Values are saved under these strings: after a change to one, the old value is no longer found
// and the option falls back to its default. This key holds a float, despite its ending.
const std::string OptionsManager::CameraSensitivityKey = "OPTIONS_CAMERA_SENSITIVITY_ENABLED";
const std::string OptionsManager::MusicEnabledKey = "OPTIONS_MUSIC_ENABLED";
const std::string OptionsManager::SoundEnabledKey = "OPTIONS_SOUND_ENABLED";
const std::string OptionsManager::VibrationEnabledKey = "OPTIONS_VIBRATION_ENABLED";
const std::string OptionsManager::InvertLookKey = "OPTIONS_INVERT_LOOK_ENABLED";
const std::string OptionsManager::MouseLookKey = "OPTIONS_MOUSE_LOOK_ENABLED";
const std::string OptionsManager::LeftHandedKey = "OPTIONS_LEFT_HANDED_ENABLED";
const std::string OptionsManager::RenderScaleKey = "OPTIONS_RENDER_SCALE";
const std::string OptionsManager::ShowFpsKey = "OPTIONS_SHOW_FPS_ENABLED";

float OptionsManager::CameraSensitivity() { return HeldSensitivity(); }

void OptionsManager::CameraSensitivity(float value) {
    if (!std::isfinite(value)) return;
    float& held = HeldSensitivity();
    if (held == value) return;
    // The held copy must change before the raise, because subscribers read it and not the store.
    held = value;
    Store().SetFloat(CameraSensitivityKey, value);
    S().changedCameraSensitivity.Raise();
}

bool OptionsManager::MusicEnabled() { return ReadSwitch(MusicEnabledKey, true); }
void OptionsManager::MusicEnabled(bool v) { WriteSwitch(MusicEnabledKey, true, v, S().changedMusic); }
bool OptionsManager::SoundEnabled() { return ReadSwitch(SoundEnabledKey, true); }
void OptionsManager::SoundEnabled(bool v) { WriteSwitch(SoundEnabledKey, true, v, S().changedSound); }
bool OptionsManager::VibrationEnabled() { return ReadSwitch(VibrationEnabledKey, true); }
void OptionsManager::VibrationEnabled(bool v) { WriteSwitch(VibrationEnabledKey, true, v, S().changedVibration); }

bool OptionsManager::InvertLook() { return ReadSwitch(InvertLookKey, false); }
void OptionsManager::InvertLook(bool v) { WriteSwitch(InvertLookKey, false, v, S().changedInvertLook); }
bool OptionsManager::MouseLook() { return ReadSwitch(MouseLookKey, true); }
void OptionsManager::MouseLook(bool v) { WriteSwitch(MouseLookKey, true, v, S().changedMouseLook); }
bool OptionsManager::LeftHanded() { return ReadSwitch(LeftHandedKey, false); }
void OptionsManager::LeftHanded(bool v) { WriteSwitch(LeftHandedKey, false, v, S().changedLeftHanded); }

float OptionsManager::RenderScale() {
    const float stored = Store().GetFloat(RenderScaleKey, 1.0f);
    // A stored 0.6, for example, reads as 1.
    return IsRenderScale(stored) ? stored : 1.0f;
}

void OptionsManager::RenderScale(float value) {
    if (!IsRenderScale(value)) return;
    const bool chosen = RenderScaleChosen();
    // Equality alone is not enough: with no key stored RenderScale() already gives 1, so a first
    // pick of 1 would be dropped and never count as chosen. It is stored and raised instead.
    if (chosen && RenderScale() == value) return;
    Store().SetFloat(RenderScaleKey, value);
    S().changedRenderScale.Raise();
}

// The fallback of -1 is not in RenderScales, so a missing key reads as not chosen; a fallback of 1
// would make it look chosen.
bool OptionsManager::RenderScaleChosen() { return IsRenderScale(Store().GetFloat(RenderScaleKey, -1.0f)); }

bool OptionsManager::ShowFps() { return ReadSwitch(ShowFpsKey, false); }
void OptionsManager::ShowFps(bool v) { WriteSwitch(ShowFpsKey, false, v, S().changedShowFps); }

// The references point into the run's state, so subscriptions made through them belong to that
// run's notifications.
Notification<>& OptionsManager::OnChangedCameraSensitivity() { return S().changedCameraSensitivity; }
Notification<>& OptionsManager::OnChangedMusicEnabled() { return S().changedMusic; }
Notification<>& OptionsManager::OnChangedSoundEnabled() { return S().changedSound; }
Notification<>& OptionsManager::OnChangedVibrationEnabled() { return S().changedVibration; }
Notification<>& OptionsManager::OnChangedInvertLook() { return S().changedInvertLook; }
Notification<>& OptionsManager::OnChangedMouseLook() { return S().changedMouseLook; }
Notification<>& OptionsManager::OnChangedLeftHanded() { return S().changedLeftHanded; }
Notification<>& OptionsManager::OnChangedRenderScale() { return S().changedRenderScale; }
Notification<>& OptionsManager::OnChangedShowFps() { return S().changedShowFps; }


}  // namespace game::options

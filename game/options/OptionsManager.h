#pragma once
// The player's options, kept in the store. Camera sensitivity is read once, on first use, and
// then held in memory; the switches are read from the store at every access. Every setter
// ignores a value equal to the current one; otherwise it stores the value first and then raises
// the option's notification, so subscribers read the new value.
//
// Beside the four touch-screen options sit three desktop ones in the same style: invert look
// (vertical), mouse look (off: the mouse acts as a touch pointer) and the left-handed layout
// (joystick and look regions swapped).
#include "engine/core/Notification.h"

#include <string>

namespace game::options {

class OptionsManager {
public:
    static const std::string CameraSensitivityKey;
    static const std::string MusicEnabledKey;
    static const std::string SoundEnabledKey;
    static const std::string VibrationEnabledKey;
    static const std::string InvertLookKey;
    static const std::string MouseLookKey;
    static const std::string LeftHandedKey;
    static const std::string RenderScaleKey;
    static const std::string ShowFpsKey;

    // Multiplier of the camera's turning speed. A stored value that is not finite reads as 1
    // (the key is left as it is); writing a non-finite value is ignored.
    static float CameraSensitivity();
    static void CameraSensitivity(float value);

    static bool MusicEnabled();
    static void MusicEnabled(bool value);
    static bool SoundEnabled();
    static void SoundEnabled(bool value);
    static bool VibrationEnabled();
    static void VibrationEnabled(bool value);

    // Desktop options. Defaults: invert look off, mouse look on, left-handed off.
    static bool InvertLook();
    static void InvertLook(bool value);
    static bool MouseLook();
    static void MouseLook(bool value);
    static bool LeftHanded();
    static void LeftHanded(bool value);

    // The fraction of the window's resolution the 3D view is drawn at: one of RenderScales
    // (1, 0.75, 0.5); 1 until the player chooses. A stored value that is not one of them reads
    // as 1; writing another value is ignored. Chosen: the player has picked one.
    static constexpr float RenderScales[] = {1.0f, 0.75f, 0.5f};
    static float RenderScale();
    static void RenderScale(float value);
    static bool RenderScaleChosen();
    // The frame-rate display. Default off.
    static bool ShowFps();
    static void ShowFps(bool value);

    static engine::Notification<>& OnChangedCameraSensitivity();
    static engine::Notification<>& OnChangedMusicEnabled();
    static engine::Notification<>& OnChangedSoundEnabled();
    static engine::Notification<>& OnChangedVibrationEnabled();
    static engine::Notification<>& OnChangedInvertLook();
    static engine::Notification<>& OnChangedMouseLook();
    static engine::Notification<>& OnChangedLeftHanded();
    static engine::Notification<>& OnChangedRenderScale();
    static engine::Notification<>& OnChangedShowFps();
};

}  // namespace game::options

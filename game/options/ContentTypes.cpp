/*
 * Enters the option components of this folder in a type registry, each under a string equal to its
 * class name.
 */
#include "game/options/ContentTypes.h"

#include "game/options/AppRating.h"
#include "game/options/CameraSensitivitySlider.h"
#include "game/options/InvertLookToggle.h"
#include "game/options/LeftHandedToggle.h"
#include "game/options/MouseLookToggle.h"
#include "game/options/MusicEnabledObserver.h"
#include "game/options/MusicToggle.h"
#include "game/options/ShowFpsToggle.h"
#include "game/options/SoundEnabledObserver.h"
#include "game/options/SoundToggle.h"
#include "game/options/VibrationManager.h"
#include "game/options/VibrationToggle.h"

namespace game::options {

// AudioSourceObserver, OptionSlider and OptionToggle have no entry: their pure virtual functions
// mean that no object of them can be made, so the concrete classes are registered instead. A new
// concrete option component needs its own line here as well as its include.
void RegisterContentTypes(engine::data::TypeRegistry& r) {
    r.Register<CameraSensitivitySlider>("CameraSensitivitySlider");
    r.Register<MusicToggle>("MusicToggle");
    r.Register<SoundToggle>("SoundToggle");
    r.Register<VibrationToggle>("VibrationToggle");
    r.Register<InvertLookToggle>("InvertLookToggle");
    r.Register<MouseLookToggle>("MouseLookToggle");
    r.Register<LeftHandedToggle>("LeftHandedToggle");
    r.Register<MusicEnabledObserver>("MusicEnabledObserver");
    r.Register<SoundEnabledObserver>("SoundEnabledObserver");
    r.Register<VibrationManager>("VibrationManager");
    r.Register<ShowFpsToggle>("ShowFpsToggle");
    r.Register<AppRating>("AppRating");
}

}  // namespace game::options

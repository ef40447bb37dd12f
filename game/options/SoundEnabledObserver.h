#pragma once
// Keeps an audio source enabled exactly while the SoundEnabled option is on.
#include "game/options/AudioSourceObserver.h"
#include "game/options/OptionsManager.h"

namespace game::options {

class SoundEnabledObserver final : public AudioSourceObserver {
public:
    bool Enabled() const override { return OptionsManager::SoundEnabled(); }
    engine::Notification<>& Binding() const override { return OptionsManager::OnChangedSoundEnabled(); }

    static void Describe(engine::data::Fields<SoundEnabledObserver>& f) { f.Base<AudioSourceObserver>(); }
};

}  // namespace game::options

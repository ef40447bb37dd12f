#pragma once
// Keeps an audio source enabled exactly while the MusicEnabled option is on.
#include "game/options/AudioSourceObserver.h"
#include "game/options/OptionsManager.h"

namespace game::options {

class MusicEnabledObserver final : public AudioSourceObserver {
public:
    bool Enabled() const override { return OptionsManager::MusicEnabled(); }
    engine::Notification<>& Binding() const override { return OptionsManager::OnChangedMusicEnabled(); }

    static void Describe(engine::data::Fields<MusicEnabledObserver>& f) { f.Base<AudioSourceObserver>(); }
};

}  // namespace game::options

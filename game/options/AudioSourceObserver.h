#pragma once
// AudioSourceObserver: switches an audio source on and off with an on/off option. Before its
// first frame it applies the option and then follows its notification until destroyed.
// Concrete observers name the option (Enabled) and its notification (Binding).
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"

namespace game::options {

class AudioSourceObserver : public engine::Component {
public:
    engine::Ref<engine::audio::AudioSource> audioSource;

    virtual bool Enabled() const = 0;
    virtual engine::Notification<>& Binding() const = 0;
    // The audio source's enabled flag = the option.
    void Refresh();

    void OnStart() override;
    void OnDestroy() override;
    void OnReset();

    static void Describe(engine::data::Fields<AudioSourceObserver>& f) {
        f("audioSource", &AudioSourceObserver::audioSource);
    }

private:
    engine::Subscription _binding;
};

}  // namespace game::options

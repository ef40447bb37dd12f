/*
 * Copies an on/off option into an audio source's enabled flag, once at start and again at each
 * notification.
 */
#include "game/options/AudioSourceObserver.h"

#include "engine/core/Object.h"

namespace game::options {

void AudioSourceObserver::Refresh() {
    if (audioSource) audioSource->SetEnabled(Enabled());
}

void AudioSourceObserver::OnStart() {
    Refresh();
    _binding = engine::Subscription::Make<&AudioSourceObserver::Refresh>(Binding(), this);
}

// The subscription points at this object, so it must not outlive it.
void AudioSourceObserver::OnDestroy() { _binding.Reset(); }

void AudioSourceObserver::OnReset() { audioSource = GetObject().GetComponent<engine::audio::AudioSource>(); }

}  // namespace game::options

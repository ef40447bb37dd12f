/*
 * Records voice starts and tracks which voices are sounding, without making a sound. Start adds to
 * both lists, while SetMix and Stop touch only the sounding one. Nothing here ends a voice on its
 * own, so even a one-shot counts as sounding until Stop is called with its id.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace engine::audio {

// The limit is at least 2 because Start drops half of it when full; half of 1 would be 0 and the
// record would keep growing.
NullAudioBackend::NullAudioBackend(int voices, std::size_t historyLimit)
    : _capacity(std::max(voices, 1)), _historyLimit(std::max<std::size_t>(historyLimit, 2)) {
    _plays.reserve(_historyLimit);
    _sounding.reserve(static_cast<std::size_t>(_capacity));
}

void NullAudioBackend::Start(const VoiceStart& v) {
    ++_starts;
    // Dropping the older half in one go keeps the shifting rare: at a limit of 1024, the 1025th
    // start leaves 512 records and then adds its own.
    if (_plays.size() == _historyLimit) _plays.erase(_plays.begin(), _plays.begin() + static_cast<std::ptrdiff_t>(_historyLimit / 2));
    _plays.push_back({v.id, v.clip, v.source, !v.source, v.position, v.volume, v.gain, v.pan, v.loop, v.time});
    _sounding.push_back({v.id, {v.gain, v.pan}});
}

void NullAudioBackend::SetMix(VoiceId id, float gain, float pan) {
    for (Live& l : _sounding)
        if (l.id == id) l.mix = {gain, pan};
}

void NullAudioBackend::Stop(VoiceId id) {
    auto it = std::find_if(_sounding.begin(), _sounding.end(), [id](const Live& l) { return l.id == id; });
    if (it == _sounding.end()) return;
    _sounding.erase(it);
    // Only a voice that was found counts, so stopping the same id twice adds one.
    ++_stops;
}

const SpatialMix* NullAudioBackend::Sounding(VoiceId id) const {
    for (const Live& l : _sounding)
        if (l.id == id) return &l.mix;
    return nullptr;
}

// Voices still sounding stay listed, so a later Stop can count one whose start was cleared.
void NullAudioBackend::ClearRecord() {
    _plays.clear();
    _starts = 0;
    _stops = 0;
}

}  // namespace engine::audio

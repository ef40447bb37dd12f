#pragma once
// ALSA writes its probing (no card 0, unknown PCM) straight to stderr; the game says what matters
// in its own one line. A page's audio is WebAudio, with no ALSA to silence.

namespace engine::audio {

// Before SDL opens its audio: ALSA's own messages go nowhere.
void SilenceAlsaMessages();

}  // namespace engine::audio

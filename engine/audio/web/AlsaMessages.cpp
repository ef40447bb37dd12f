// A page's SDL plays through WebAudio: there is no ALSA, and no library to load.
#include "engine/audio/AlsaMessages.h"

namespace engine::audio {

void SilenceAlsaMessages() {}

}  // namespace engine::audio

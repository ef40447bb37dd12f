#include "engine/audio/AlsaMessages.h"

#include <dlfcn.h>

namespace engine::audio {
namespace {
extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

// The library is asked for by name because SDL loads it itself, if at all.
void SilenceAlsaMessages() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa) alsa = ::dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsaMessage);
    // Left loaded: the handler must stay in place while SDL uses the library.
}

}  // namespace engine::audio

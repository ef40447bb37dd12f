/*
 * Plays voices through SDL_mixer, one mixer channel per voice. Open starts the device and hands an
 * Impl to the backend; Start converts the clip to the device's format if that has not been done
 * yet, picks a free channel and plays the chunk. SetMix and Stop find the channel again by voice
 * id. An entry's index in the mixer vector is its SDL_mixer channel number, so that vector must
 * keep its order and size while the device is open.
 */
#include "engine/audio/SdlMixerBackend.h"

#include "engine/audio/AlsaMessages.h"
#include "engine/audio/Spatial.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace engine::audio {
namespace {
// True while an Impl owns the device. Open refuses a second one, because closing either would
// close SDL_mixer for both.
bool g_open = false;

}  // namespace

struct SdlMixerBackend::Impl {
    struct Converted {
        ClipRef clip;  // keeps the address (the map key) from being reused while the chunk lives
        Mix_Chunk* chunk = nullptr;
        Uint8* buffer = nullptr;
    };
    struct Channel {
        // 0 marks the channel as free.
        VoiceId voice = 0;
        // No real volume is -1, so the first ApplyMix on a channel always sets it.
        int volume = -1;
        Uint8 left = 255, right = 255;
    };

    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    std::string driver;
    std::unordered_map<const AudioClip*, Converted> chunks;
    std::vector<Channel> mixer;
    bool warnedStart = false;

    // Order matters: channels are halted before the chunks they read are freed, and the device is
    // closed after that. Mix_FreeChunk does not free the samples of a chunk made by
    // Mix_QuickLoad_RAW, so the buffer is freed separately.
    ~Impl() {
        Mix_HaltChannel(-1);
        for (auto& [key, c] : chunks) {
            Mix_FreeChunk(c.chunk);
            SDL_free(c.buffer);
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_open = false;
    }

    // Converts a clip at its first use and returns the cached chunk afterwards. Failures are not
    // cached, so a later call tries again. The clip must not be null; both callers check.
    Mix_Chunk* ChunkFor(const ClipRef& clip) {
        auto found = chunks.find(clip.get());
        if (found != chunks.end()) return found->second.chunk;
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip->SampleRate(), format, static_cast<Uint8>(channels), rate) < 0) {
            Log().error("Audio: cannot convert clip '{}': {}", clip->Name(), SDL_GetError());
            return nullptr;
        }
        const int bytes = static_cast<int>(clip->FrameCount() * sizeof(float));
        cvt.len = bytes;
        // SDL converts in place and may need more room than the source takes: 1000 float samples
        // are 4000 bytes, and a len_mult of 4 asks for 16000.
        cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(cvt.len_mult, 1))));
        if (!cvt.buf) return nullptr;
        if (bytes > 0) std::memcpy(cvt.buf, clip->Samples().data(), static_cast<std::size_t>(bytes));
        int length = bytes;
        // When the formats already match, nothing is converted and len_cvt is not filled in, so
        // the source length stands.
        if (cvt.needed) {
            if (SDL_ConvertAudio(&cvt) < 0) {
                Log().error("Audio: cannot convert clip '{}': {}", clip->Name(), SDL_GetError());
                SDL_free(cvt.buf);
                return nullptr;
            }
            length = cvt.len_cvt;
        }
        // The chunk refers to this buffer without copying it, so the buffer has to outlive the
        // chunk; the map entry keeps both.
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(cvt.buf, static_cast<Uint32>(length));
        if (!chunk) {
            SDL_free(cvt.buf);
            return nullptr;
        }
        chunks.emplace(clip.get(), Converted{clip, chunk, cvt.buf});
        return chunk;
    }

    // Gives nullptr for a voice that never got a channel, which makes SetMix and Stop do nothing
    // for it.
    Channel* ChannelOf(VoiceId id) {
        for (Channel& c : mixer)
            if (c.voice == id) return &c;
        return nullptr;
    }

    void ApplyMix(int index, float gain, float pan) {
        Channel& c = mixer[static_cast<std::size_t>(index)];
        // Rounds to the nearest of SDL_mixer's steps from 0 to 128: a gain of 0.5 gives 64, and
        // gains above 1 stay at 128.
        const int volume = std::clamp(static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME);
        if (volume != c.volume) {
            Mix_Volume(index, volume);
            c.volume = volume;
        }
        const StereoGains g = PanGains(pan);
        const auto left = static_cast<Uint8>(std::clamp(static_cast<int>(g.left * 255.0f + 0.5f), 0, 255));
        const auto right = static_cast<Uint8>(std::clamp(static_cast<int>(g.right * 255.0f + 0.5f), 0, 255));
        if (left != c.left || right != c.right) {
            Mix_SetPanning(index, left, right);
            c.left = left;
            c.right = right;
        }
    }
};

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(int voices, std::string& error) {
    if (g_open) {
        error = "the sound device is already open";
        return nullptr;
    }
    SilenceAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        // The message is copied before the subsystem shuts down, since later SDL calls may replace
        // it.
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    g_open = true;
    // From here on the Impl's destructor undoes the set-up, including g_open.
    auto impl = std::make_unique<Impl>();
    // The device may have chosen another rate or channel count than requested; clips are converted
    // to what it reports here.
    Mix_QuerySpec(&impl->rate, &impl->format, &impl->channels);
    if (const char* d = SDL_GetCurrentAudioDriver()) impl->driver = d;
    voices = std::max(voices, 1);
    Mix_AllocateChannels(voices);
    impl->mixer.resize(static_cast<std::size_t>(voices));
    Log().info("Audio: {} Hz, {} channels, {} voices, driver '{}'", impl->rate, impl->channels, voices, impl->driver);
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(std::move(impl)));
}

SdlMixerBackend::SdlMixerBackend(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because destroying the Impl needs its complete type.
SdlMixerBackend::~SdlMixerBackend() = default;

std::string SdlMixerBackend::Name() const { return "SDL_mixer (" + _impl->driver + ")"; }
int SdlMixerBackend::VoiceCapacity() const { return static_cast<int>(_impl->mixer.size()); }
int SdlMixerBackend::DeviceRate() const { return _impl->rate; }
int SdlMixerBackend::DeviceChannels() const { return _impl->channels; }

// Does the conversion ahead of time, so that a later Start finds the chunk ready.
void SdlMixerBackend::Prepare(const ClipRef& clip) {
    if (clip) _impl->ChunkFor(clip);
}

void SdlMixerBackend::Start(const VoiceStart& voice) {
    Mix_Chunk* chunk = voice.clip ? _impl->ChunkFor(voice.clip) : nullptr;
    if (!chunk) return;
    // Channels belong to voices until the system stops them, so a channel whose sound ran out a
    // little early is never handed to a new voice behind the old one's back.
    int index = -1;
    for (std::size_t i = 0; i < _impl->mixer.size(); ++i)
        if (_impl->mixer[i].voice == 0) {
            index = static_cast<int>(i);
            break;
        }
    // With every channel taken the sound is dropped without a message.
    if (index < 0) return;
    // The volume is set before playing, so the sound does not begin at the level left by the
    // channel's previous voice.
    _impl->ApplyMix(index, voice.gain, voice.pan);
    // SDL_mixer counts extra repeats: -1 loops until halted, 0 plays once.
    if (Mix_PlayChannel(index, chunk, voice.loop ? -1 : 0) < 0) {
        if (!_impl->warnedStart) Log().warn("Audio: cannot play '{}': {}", voice.clip->Name(), Mix_GetError());
        _impl->warnedStart = true;
        return;
    }
    // The channel is claimed only once playing has begun, so a failed start leaves it free.
    _impl->mixer[static_cast<std::size_t>(index)].voice = voice.id;
}

void SdlMixerBackend::SetMix(VoiceId id, float gain, float pan) {
    if (Impl::Channel* c = _impl->ChannelOf(id)) _impl->ApplyMix(static_cast<int>(c - _impl->mixer.data()), gain, pan);
}

// This is what gives a channel back; a sound that merely runs out keeps its channel until Stop is
// called for it.
void SdlMixerBackend::Stop(VoiceId id) {
    if (Impl::Channel* c = _impl->ChannelOf(id)) {
        Mix_HaltChannel(static_cast<int>(c - _impl->mixer.data()));
        c->voice = 0;
    }
}

}  // namespace engine::audio

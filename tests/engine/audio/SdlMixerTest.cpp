// The SDL_mixer path: falling back to silence without a device, and real mixing proven through
// SDL's "disk" driver, which writes the mixed output to a file.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include "tests/support/TestWorld.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

namespace engine::audio {
namespace {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(SdlMixer, WithoutADeviceTheGameCarriesOnSilentlyAfterOneLogLine) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    std::unique_ptr<AudioBackend> backend = OpenAudioBackend(BackendChoice::Device, 8);
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->Name(), "null");
    EXPECT_EQ(backend->VoiceCapacity(), 8);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Audio: no sound device (")) << log.Lines()[0];
    EXPECT_TRUE(log.Contains("continuing without sound"));
}

TEST(SdlMixer, TheDiskDriverRecordsTheMixedAndPannedSound) {
    const test::TempDir scratch("footfall-audio");
    const auto file = scratch / "mixed.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", file.string());
    std::string error;
    std::unique_ptr<SdlMixerBackend> device = SdlMixerBackend::Open(8, error);
    if (!device) GTEST_SKIP() << "no disk audio driver: " << error;
    ASSERT_EQ(device->DeviceChannels(), 2);
    EXPECT_NE(device->Name().find("disk"), std::string::npos) << device->Name();

    std::vector<float> tone(std::size_t(0.3 * kSampleRate));
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.8f * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / kSampleRate);
    const ClipRef clip = std::make_shared<const AudioClip>("tone", std::move(tone));
    {
        test::TestWorld world(0.02f);
        AudioSystem system(world, std::move(device));
        world.CreateObject("Ears")->AddComponent<AudioListener>();
        Object* speaker = world.CreateObject("Speaker");
        speaker->GetTransform().SetPosition({5.0f, 0.0f, 0.0f});  // to the listener's right
        AudioSource* source = speaker->AddComponent<AudioSource>();
        source->SetSpatial({1.0f, 10.0f, 500.0f, Rolloff::Logarithmic});
        ASSERT_NE(source->PlayOneShot(clip), 0u);
        // The disk driver writes as the device plays: frames go on until the whole tone is in the
        // file (0.3 s of 16-bit stereo) or a generous deadline passes.
        const std::uintmax_t toneBytes = std::uintmax_t(0.3 * kSampleRate) * 4;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const auto written = [&] {
            std::error_code missing;
            const std::uintmax_t size = std::filesystem::file_size(file, missing);
            return missing ? 0 : size;
        };
        while (written() < toneBytes + 4410 * 4 && std::chrono::steady_clock::now() < deadline) {
            world.Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }  // closing the device flushes the file

    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 4u * 4410u) << "less than 0.1 s was written";
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    const std::size_t frames = bytes.size() / 4;
    int peakLeft = 0, peakRight = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        peakLeft = std::max(peakLeft, std::abs(int(samples[2 * i])));
        peakRight = std::max(peakRight, std::abs(int(samples[2 * i + 1])));
    }
    EXPECT_GT(peakRight, 16000);  // 0.8 at full volume, less rounding of the channel volume
    EXPECT_NEAR(double(peakLeft) / peakRight, 0.3, 0.05);  // the far ear of a hard pan
}

}  // namespace
}  // namespace engine::audio

// Audio costs: a frame of the mixer with moving 3D sources firing overlapping one-shots of the
// shipped sounds over the shipped music (time and heap allocations per frame in steady play), on
// the real SDL_mixer device through SDL's disk driver (written to /dev/null) so the samples are
// really mixed; and synthesising the shipped sounds at load.
#include "bench/support/CountingAllocator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <filesystem>

namespace {

using namespace engine::audio;

// Fires its clip every `period` frames while circling the origin.
struct Shooter : engine::Component {
    ClipRef clip;
    int period = 6;
    int frame = 0;
    float angle = 0.0f;
    void OnUpdate() override {
        angle += 0.05f;
        GetTransform().SetPosition({8.0f * std::cos(angle), 0.0f, 8.0f * std::sin(angle)});
        if (++frame % period == 0) GetObject().GetComponent<AudioSource>()->PlayOneShot(clip);
    }
};

AudioLibrary& ShippedSounds() {
    static AudioLibrary* library = [] {
        auto* l = new AudioLibrary;
        l->LoadFolder(std::filesystem::path(FOOTFALL_SOURCE_DIR) / "content" / "audio");
        return l;
    }();
    return *library;
}

void BM_MixerFrame(benchmark::State& state) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    std::string error;
    std::unique_ptr<SdlMixerBackend> device = SdlMixerBackend::Open(32, error);
    if (!device) {
        state.SkipWithError(("no SDL disk audio device: " + error).c_str());
        return;
    }
    engine::World world;
    AudioSystem audio(world, std::move(device));
    const ClipRef shots[] = {ShippedSounds().Require("gun_pistol"), ShippedSounds().Require("kick_impact_1"),
                             ShippedSounds().Require("bullet_impact")};
    const ClipRef loop = ShippedSounds().Require("music_depot");
    world.CreateObject("Camera")->AddComponent<AudioListener>();
    auto* music = world.CreateObject("Music")->AddComponent<AudioSource>();
    music->SetClip(loop);
    music->SetLoop(true);
    music->Play();
    const int shooters = static_cast<int>(state.range(0));
    for (int i = 0; i < shooters; ++i) {
        engine::Object* o = world.CreateObject("Shooter");
        o->AddComponent<AudioSource>()->SetSpatialBlend(1.0f);
        auto* s = o->AddComponent<Shooter>();
        s->clip = shots[i % 3];
        s->period = 4 + i % 5;
        s->angle = static_cast<float>(i);
    }
    for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60.0f);  // fill the pool and the record
    std::uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        world.Frame(1.0f / 60.0f);
        allocations += scope.Count();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["voices"] = audio.ActiveVoices();
}
BENCHMARK(BM_MixerFrame)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseShippedSounds(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::path(FOOTFALL_SOURCE_DIR) / "content" / "audio";
    double seconds = 0.0;
    for (auto _ : state) {
        AudioLibrary library;
        library.LoadFolder(folder);
        seconds = 0.0;
        for (const auto& name : library.Names()) seconds += library.Require(name)->Length();
        benchmark::DoNotOptimize(library.Size());
    }
    state.counters["seconds of sound"] = seconds;
}
BENCHMARK(BM_SynthesiseShippedSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

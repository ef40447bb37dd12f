// Audio costs: a frame of the mixer with moving 3D sources firing overlapping one-shots (time and
// heap allocations per frame in steady play), and synthesising the shipped sounds at load.
#include "bench/support/CountingAllocator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

void BM_MixerFrame(benchmark::State& state) {
    engine::World world;
    AudioSystem audio(world, std::make_unique<NullAudioBackend>(32));
    const auto shot = std::make_shared<const AudioClip>("shot", std::vector<float>(kSampleRate / 5, 0.1f));
    const auto loop = std::make_shared<const AudioClip>("loop", std::vector<float>(kSampleRate, 0.1f));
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
        s->clip = shot;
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

// The game frame as a player gets it: `footfall --level 1` in a 1280 × 720 window (under Xvfb the
// renderer is Mesa's llvmpipe), the level running, at render scale 1, 0.75 and 0.5, the scales
// the options screen offers. Each case is one whole run of the game; after a warm-up the frames
// are timed around World::Frame (physics, game logic, the 3D cameras into the scalable buffer,
// the upscale, the interface and the present), without the pacing sleep between frames.
//
// Reported per scale: wall time per frame (mean, 95th percentile); the main thread's CPU time per
// frame (the game and the driver's command building); "raster": CPU time of every other thread
// of the process in the same span, which under llvmpipe is mostly its rasteriser threads, the
// nearest thing to GPU time a software renderer shows; the camera buffer's size.
#include "app/footfall/Application.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "game/flow/GameManager.h"
#include "game/options/OptionsManager.h"
#include "tests/support/GameRandom.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWarmFrames = 240;
constexpr int kTimedFrames = 360;

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class TimingScript final : public footfall::FrameScript {
public:
    explicit TimingScript(float scale) : _scale(scale) {}

    std::vector<double> wall, mainCpu, otherCpu;
    glm::ivec2 buffer{0};
    bool running = false;

    void BeforeFrame(int frame, engine::World&) override {
        if (frame == 0) game::options::OptionsManager::RenderScale(_scale);
        _wall = Seconds(CLOCK_MONOTONIC);
        _thread = Seconds(CLOCK_THREAD_CPUTIME_ID);
        _process = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    }
    void AfterFrame(int frame, engine::World& world) override {
        const double wallNow = Seconds(CLOCK_MONOTONIC), threadNow = Seconds(CLOCK_THREAD_CPUTIME_ID),
                     processNow = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        // The run starts once the level is there, as the start screen's tap would.
        if (!running && world.ActiveScene().Name() == "1_Game" && game::flow::GameManager::Player) {
            game::flow::GameManager::Run();
            running = true;
            _runFrom = frame;
        }
        if (!running || frame < _runFrom + kWarmFrames) return;
        wall.push_back(wallNow - _wall);
        mainCpu.push_back(threadNow - _thread);
        otherCpu.push_back(std::max(0.0, (processNow - _process) - (threadNow - _thread)));
        if (auto* r = engine::render::RenderSystem::Current()) buffer = r->Backend().CameraBufferSize();
    }

private:
    float _scale;
    double _wall = 0, _thread = 0, _process = 0;
    int _runFrom = 1 << 30;
};

double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

double P95(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(0.95 * static_cast<double>(v.size())))];
}

void BM_GameFrame(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    for (auto _ : state) {
        const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                           ("footfall-bench-frame-" + std::to_string(state.range(0)));
        std::filesystem::remove_all(data);
        footfall::Options options;
        options.level = 1;
        options.dataDir = data.string();
        options.contentDir = FOOTFALL_BENCH_CONTENT_DIR;
        options.frames = 200 + kWarmFrames + kTimedFrames;  // the start-up and the loader come first
        options.ads = "none";
        TimingScript script(scale);
        test::SeedGameRandom();
        const int code = footfall::RunGame(options, &script);
        test::SeedGameRandom();
        std::filesystem::remove_all(data);
        if (code != 0 || script.wall.size() < kTimedFrames / 2) {
            state.SkipWithError("the game did not run its level in a window (no display?)");
            return;
        }
        state.SetIterationTime(Mean(script.wall));
        state.counters["frame_ms"] = Mean(script.wall) * 1e3;
        state.counters["frame_p95_ms"] = P95(script.wall) * 1e3;
        state.counters["main_cpu_ms"] = Mean(script.mainCpu) * 1e3;
        state.counters["raster_cpu_ms"] = Mean(script.otherCpu) * 1e3;
        state.counters["frames"] = static_cast<double>(script.wall.size());
        state.counters["buffer_w"] = script.buffer.x;
        state.counters["buffer_h"] = script.buffer.y;
    }
}
BENCHMARK(BM_GameFrame)->Arg(100)->Arg(75)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

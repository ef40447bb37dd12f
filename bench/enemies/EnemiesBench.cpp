// The shipped enemies on the generated 30-room benchmark level of bench/physics, through the
// whole game (physics, navigation, AI, animation, pooled bullets), one 0.02 s physics step per
// frame, headless, next to that level's direct-library floor in the same run:
//
//   typical: 10 enemies of the four kinds chasing the player with 50 bullets in flight besides
//            the gunners' own, against the floor's S1 (10 capsules, 50 bullets);
//   stress:  200 enemies and 500 bullets, against S2.
//
// Reported per scenario: time per physics step (mean and 95th percentile), time per frame, heap
// allocations per frame in steady play (operator new plus Bullet's and Detour's hooks) and the
// step time over the floor's.
#include "bench/enemies/GameScenario.h"
#include "bench/physics/BenchLevel.h"
#include "bench/physics/FloorScenario.h"
#include "bench/physics/LibraryAllocations.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace bench_physics;
using bench_enemies::GameScenario;
using Clock = std::chrono::steady_clock;

const BenchLevel& Level() {
    static const BenchLevel level = MakeLevel();
    return level;
}

struct Figures {
    double stepUs = 0, stepP95Us = 0, frameUs = 0, allocsPerFrame = 0, bulletAllocsPerFrame = 0, floorStepUs = 0;
    int bullets = 0, chasing = 0, enemies = 0;
};
std::map<std::string, Figures>& Results() {
    static std::map<std::string, Figures> results;
    return results;
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

double P95(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(0.95 * static_cast<double>(v.size())))];
}

// Warm-up: pools full, contact pairs, solver arrays, paths and coroutine frames at their steady size.
constexpr int kWarmFrames = 600;

void Run(benchmark::State& state, ScenarioSize size, const std::string& name) {
    GameScenario game(Level(), size, 7);
    FloorScenario floor(Level(), size, 7);
    for (int i = 0; i < kWarmFrames; ++i) {
        game.Step();
        floor.Step();
    }
    std::vector<double> steps, frames, floorSteps;
    std::uint64_t allocations = 0, bulletAllocations = 0;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            const std::uint64_t a0 = AllAllocations(), b0 = BulletAllocations();
            const auto t0 = Clock::now();
            game.Step();
            const auto t1 = Clock::now();
            // Counted before the figures' own lists grow.
            allocations += AllAllocations() - a0;
            bulletAllocations += BulletAllocations() - b0;
            frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            steps.push_back(game.LastStepMicros());
        }
        for (int i = 0; i < 20; ++i) {
            const auto t0 = Clock::now();
            floor.Step();
            floorSteps.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
    }
    Figures f;
    f.stepUs = Mean(steps);
    f.stepP95Us = P95(steps);
    f.frameUs = Mean(frames);
    f.floorStepUs = Mean(floorSteps);
    f.allocsPerFrame = static_cast<double>(allocations) / static_cast<double>(frames.size());
    f.bulletAllocsPerFrame = static_cast<double>(bulletAllocations) / static_cast<double>(frames.size());
    f.bullets = game.BulletsInFlight();
    f.chasing = game.Chasing();
    f.enemies = size.enemies;
    Results()[name] = f;
    state.counters["step_us"] = f.stepUs;
    state.counters["frame_us"] = f.frameUs;
    state.counters["floor_step_us"] = f.floorStepUs;
    state.counters["ratio"] = f.stepUs / f.floorStepUs;
    state.counters["allocs_per_frame"] = f.allocsPerFrame;
}

void BM_Typical(benchmark::State& state) { Run(state, kS1, "typical (S1)"); }
void BM_Stress(benchmark::State& state) { Run(state, kS2, "stress (S2)"); }
BENCHMARK(BM_Typical)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stress)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    InstallLibraryAllocationHooks();
    engine::Log().set_level(spdlog::level::warn);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-14s %8s %8s %9s %9s %9s %11s %7s %9s %13s %9s\n", "scenario", "enemies", "chasing", "step us", "p95 us",
                "frame us", "floor us", "ratio", "allocs/f", "in Bullet/f", "bullets");
    for (const auto& [name, f] : Results())
        std::printf("%-14s %8d %8d %9.1f %9.1f %9.1f %11.1f %7.2f %9.3f %13.3f %9d\n", name.c_str(), f.enemies, f.chasing, f.stepUs,
                    f.stepP95Us, f.frameUs, f.floorStepUs, f.stepUs / f.floorStepUs, f.allocsPerFrame, f.bulletAllocsPerFrame,
                    f.bullets);
    return 0;
}

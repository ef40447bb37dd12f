// The shipped enemies on the generated 30-room benchmark level of bench/physics, through the
// whole game (physics, navigation, AI, animation, pooled bullets), one 0.02 s physics step per
// frame, headless and on one thread, next to that level's direct-library floor in the same run:
//
//   typical: 10 enemies of the four kinds chasing the player with 50 bullets in flight besides
//            the gunners' own, against the floor's S1 (10 capsules, 50 bullets);
//   stress:  200 enemies and 500 bullets, against S2.
//
// Reported per scenario: time per physics step (mean and 95th percentile), time per frame, heap
// allocations per frame in steady play (operator new plus Bullet's and Detour's hooks) and the
// step time over the floor's. Then how the cost grows: the step's cost per enemy among 600
// enemies over that among 200 (2.5 bullets per enemy), and the largest count of live enemies
// whose mean step stays within 20 ms.
//
// `--enemies N [--bullets M]` runs that one size instead (2.5 bullets per enemy unless given).
#include "bench/enemies/GameScenario.h"
#include "bench/physics/BenchLevel.h"
#include "bench/physics/FloorScenario.h"
#include "bench/physics/LibraryAllocations.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
constexpr double kBulletsPerEnemy = 2.5;
constexpr double kBudgetUs = 20000.0;  // one step, on one core

ScenarioSize Crowd(int enemies) { return {enemies, static_cast<int>(enemies * kBulletsPerEnemy)}; }

// Frames of one game scenario with their step and frame times and what they allocated.
class Sampler {
public:
    Sampler(ScenarioSize size, int warm) : _game(Level(), size, 7), _enemies(size.enemies) {
        for (int i = 0; i < warm; ++i) _game.Step();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            const std::uint64_t a0 = AllAllocations(), b0 = BulletAllocations();
            const auto t0 = Clock::now();
            _game.Step();
            const auto t1 = Clock::now();
            // Counted before the figures' own lists grow.
            _allocations += AllAllocations() - a0;
            _bulletAllocations += BulletAllocations() - b0;
            _frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            _steps.push_back(_game.LastStepMicros());
        }
    }
    Figures Get() const {
        Figures f;
        f.stepUs = Mean(_steps);
        f.stepP95Us = P95(_steps);
        f.frameUs = Mean(_frames);
        const double n = static_cast<double>(std::max<std::size_t>(_frames.size(), 1));
        f.allocsPerFrame = static_cast<double>(_allocations) / n;
        f.bulletAllocsPerFrame = static_cast<double>(_bulletAllocations) / n;
        f.bullets = _game.BulletsInFlight();
        f.chasing = _game.Chasing();
        f.enemies = _enemies;
        return f;
    }

private:
    GameScenario _game;
    int _enemies;
    std::vector<double> _steps, _frames;
    std::uint64_t _allocations = 0, _bulletAllocations = 0;
};

void Run(benchmark::State& state, ScenarioSize size, const std::string& name) {
    Sampler game(size, kWarmFrames);
    FloorScenario floor(Level(), size, 7);
    for (int i = 0; i < kWarmFrames; ++i) floor.Step();
    std::vector<double> floorSteps;
    for (auto _ : state) {
        game.Run(20);
        for (int i = 0; i < 20; ++i) {
            const auto t0 = Clock::now();
            floor.Step();
            floorSteps.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
    }
    Figures f = game.Get();
    f.floorStepUs = Mean(floorSteps);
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

void PrintHeader() {
    std::printf("\n%-14s %8s %8s %9s %9s %9s %11s %7s %9s %13s %9s\n", "scenario", "enemies", "chasing", "step us", "p95 us",
                "frame us", "floor us", "ratio", "allocs/f", "in Bullet/f", "bullets");
}
void PrintRow(const std::string& name, const Figures& f) {
    std::printf("%-14s %8d %8d %9.1f %9.1f %9.1f %11.1f %7.2f %9.3f %13.3f %9d\n", name.c_str(), f.enemies, f.chasing, f.stepUs,
                f.stepP95Us, f.frameUs, f.floorStepUs, f.floorStepUs > 0 ? f.stepUs / f.floorStepUs : 0.0, f.allocsPerFrame,
                f.bulletAllocsPerFrame, f.bullets);
}

// 200 and 600 enemies, one after the other in two rounds (two game worlds cannot run side by
// side: the game's pools and the current world are the process's), each size's best round.
void PrintGrowth() {
    Figures best[2];
    const int sizes[2] = {200, 600};
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < 2; ++k) {
            Sampler crowd(Crowd(sizes[k]), kWarmFrames);
            crowd.Run(100);
            const Figures f = crowd.Get();
            if (round == 0 || f.stepUs < best[k].stepUs) best[k] = f;
        }
    const Figures &s = best[0], &l = best[1];
    const double perSmall = s.stepUs / s.enemies, perLarge = l.stepUs / l.enemies;
    std::printf("\ngrowth: step per enemy %.1f us among %d (%d bullets), %.1f us among %d (%d bullets): ratio %.2f (goal <= 1.3)\n",
                perSmall, s.enemies, s.bullets, perLarge, l.enemies, l.bullets, perLarge / perSmall);
    std::printf("        frame per enemy %.1f us and %.1f us: ratio %.2f\n", s.frameUs / s.enemies, l.frameUs / l.enemies,
                (l.frameUs / l.enemies) / (s.frameUs / s.enemies));
}

// Crowds growing by 100 until the mean step passes the budget, then the one halfway back; the
// live count of the largest crowd within it.
void PrintCapacity() {
    PrintHeader();
    int best = 0;
    auto within = [&best](int enemies) {
        Sampler crowd(Crowd(enemies), kWarmFrames / 2);
        crowd.Run(100);
        const Figures f = crowd.Get();
        PrintRow("crowd", f);
        if (f.stepUs > kBudgetUs) return false;
        best = std::max(best, f.chasing);
        return true;
    };
    int enemies = 300;
    while (enemies <= 1500 && within(enemies)) enemies += 100;
    if (enemies > 300) within(enemies - 50);
    std::printf("capacity: %d live enemies within a %.0f ms step on one core (goal >= 600)\n", best, kBudgetUs / 1000.0);
}

int Number(const char* flag, const char* text) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || n < 1 || n > 100000) {
        std::fprintf(stderr, "bench_enemies: %s wants a count from 1 to 100000, not '%s'\n", flag, text);
        std::exit(2);
    }
    return static_cast<int>(n);
}

}  // namespace

int main(int argc, char** argv) {
    InstallLibraryAllocationHooks();
    engine::Log().set_level(spdlog::level::warn);
    int enemies = 0, bullets = -1;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const bool sized = std::strcmp(argv[i], "--enemies") == 0 || std::strcmp(argv[i], "--bullets") == 0;
        if (!sized) {
            argv[kept++] = argv[i];
            continue;
        }
        if (i + 1 == argc) {
            std::fprintf(stderr, "bench_enemies: %s wants a count\n", argv[i]);
            return 2;
        }
        (std::strcmp(argv[i], "--enemies") == 0 ? enemies : bullets) = Number(argv[i], argv[i + 1]);
        ++i;
    }
    argc = kept;
    if (bullets >= 0 && enemies == 0) {
        std::fprintf(stderr, "bench_enemies: --bullets goes with --enemies\n");
        return 2;
    }
    if (enemies > 0) {
        const ScenarioSize size{enemies, bullets >= 0 ? bullets : Crowd(enemies).bullets};
        Sampler one(size, kWarmFrames);
        one.Run(200);
        const Figures f = one.Get();
        PrintHeader();
        PrintRow("given", f);
        std::printf("step per enemy %.1f us; %d live enemies, step %s the %.0f ms budget\n", f.stepUs / f.enemies, f.chasing,
                    f.stepUs <= kBudgetUs ? "within" : "over", kBudgetUs / 1000.0);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintHeader();
    for (const auto& [name, f] : Results()) PrintRow(name, f);
    PrintGrowth();
    PrintCapacity();
    return 0;
}

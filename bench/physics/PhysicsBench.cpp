// Physics and navigation costs on a generated 30-room level, stepping at 0.02 s.
//
//   S1: 10 enemy capsules, each computing one path, one all-hits line-of-sight ray and one short
//       sphere sweep per step, with 50 fast continuous bullets.
//   S2: the same with 200 enemies and 500 bullets.
//
// Each scenario runs through the engine and, for comparison, written directly on Bullet and
// Detour (the floor). Per step: mean and 95th percentile time, and heap allocations (operator new
// plus the Bullet, Detour and Recast allocator hooks). Then single queries, paths, the navigation
// build and a baked load. A summary table with the engine ÷ floor ratios closes the run.
#include "bench/physics/BenchLevel.h"
#include "bench/physics/EngineScenario.h"
#include "bench/physics/FloorScenario.h"
#include "bench/physics/LibraryAllocations.h"
#include "bench/support/CountingAllocator.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace bench_physics;
using Clock = std::chrono::steady_clock;

// Built on first use and kept until exit, so scenarios may hold references to it.
const BenchLevel& Level() {
    static const BenchLevel level = MakeLevel();
    return level;
}

// Covers measured steps only; warm-up steps are left out.
struct StepStats {
    double meanUs = 0, p95Us = 0, allocsPerStep = 0, bulletAllocsPerStep = 0, refiresPerStep = 0;
};
struct ScenarioResult {
    StepStats engine, floor;
};
// Filled by RunScenario and read by PrintSummary. A benchmark body entered again overwrites its
// entry, and the map's order sorts the table by name.
std::map<std::string, ScenarioResult>& Results() {
    static std::map<std::string, ScenarioResult> results;
    return results;
}
// Entries with (ms) in their name hold milliseconds.
std::map<std::string, std::pair<double, double>>& Medians() {  // name → (median, p95) in µs
    static std::map<std::string, std::pair<double, double>> medians;
    return medians;
}

// Takes a copy because it sorts. The index is q * n rounded down and clamped to the last element:
// for 10 values, 0.5 picks index 5, the upper of the two middle ones, and 0.95 picks index 9, the
// largest. Empty input gives 0.
double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

// Steps of one side of a scenario, with their times and what they allocated.
template <class Scenario>
class Side {
public:
    // Reserved up front because Run stores times between its two allocation readings, where a
    // growing vector would be counted. The longest run, S1 with 150 rounds of 20, needs 3000
    // places.
    explicit Side(Scenario& s) : _s(s) { _times.reserve(8192); }
    // Untimed steps. The refire count is read afterwards so that Stats can subtract the warm-up's
    // refires.
    void Warm(int steps) {
        for (int i = 0; i < steps; ++i) _s.Step();
        _refires0 = _s.Refires();
    }
    // The clock surrounds each Step alone, while the allocation counters are read once around the
    // whole batch and so stay out of the timings. Repeated calls add to the same times and counts.
    void Run(int steps) {
        const std::uint64_t all0 = AllAllocations(), bullet0 = BulletAllocations();
        for (int i = 0; i < steps; ++i) {
            const auto t0 = Clock::now();
            _s.Step();
            _times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        _allocs += AllAllocations() - all0;
        _bulletAllocs += BulletAllocations() - bullet0;
    }
    // Needs at least one measured step, since n divides each average. Refires are those since
    // Warm.
    StepStats Stats() const {
        StepStats st;
        const double n = static_cast<double>(_times.size());
        for (double t : _times) st.meanUs += t / n;
        st.p95Us = Percentile(_times, 0.95);
        st.allocsPerStep = static_cast<double>(_allocs) / n;
        st.bulletAllocsPerStep = static_cast<double>(_bulletAllocs) / n;
        st.refiresPerStep = static_cast<double>(_s.Refires() - _refires0) / n;
        return st;
    }

private:
    Scenario& _s;
    std::vector<double> _times;
    std::uint64_t _allocs = 0, _bulletAllocs = 0;
    long _refires0 = 0;
};

// Steps run before measuring, so that Bullet's solver arrays and pair cache have reached the size
// the scenario needs (their growth is not a per-step cost).
constexpr int kWarmSteps = 1000;

// Both sides of a scenario side by side, in alternating rounds of 20 steps, so that whatever
// else the machine is doing weighs on both alike. One benchmark iteration is one round.
void RunScenario(benchmark::State& state, ScenarioSize size, const std::string& name) {
    // Both sides get the same level, size and seed, so that they are compared under the same load.
    EngineScenario engineScenario(Level(), size, 7);
    FloorScenario floorScenario(Level(), size, 7);
    Side<EngineScenario> engine(engineScenario);
    Side<FloorScenario> floor(floorScenario);
    engine.Warm(kWarmSteps);  // pools, caches, contact pairs and solver arrays reach their steady size
    floor.Warm(kWarmSteps);
    for (auto _ : state) {
        engine.Run(20);
        floor.Run(20);
    }
    ScenarioResult r{engine.Stats(), floor.Stats()};
    Results()[name] = r;
    state.counters["engine_us_per_step"] = r.engine.meanUs;
    state.counters["floor_us_per_step"] = r.floor.meanUs;
    // Above 1, the engine costs more than the floor.
    state.counters["ratio"] = r.engine.meanUs / r.floor.meanUs;
    state.counters["engine_p95_us"] = r.engine.p95Us;
    state.counters["floor_p95_us"] = r.floor.p95Us;
    state.counters["engine_allocs_per_step"] = r.engine.allocsPerStep;
    state.counters["floor_allocs_per_step"] = r.floor.allocsPerStep;
}

void BM_S1(benchmark::State& state) { RunScenario(state, kS1, "S1"); }
void BM_S2(benchmark::State& state) { RunScenario(state, kS2, "S2"); }
// One iteration covers 40 steps, 20 per side, so the library's own time mixes engine and floor;
// the counters hold the separate figures. 150 iterations give 3000 measured steps per side, and 25
// give 500.
BENCHMARK(BM_S1)->Iterations(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_S2)->Iterations(25)->Unit(benchmark::kMillisecond);

// Query origins at eye height in random rooms, with random level directions.
struct QueryInputs {
    std::vector<glm::vec3> origins, directions;
    explicit QueryInputs(int n) {
        // The fixed seed gives each query benchmark the same inputs.
        Choices c(11);
        for (int i = 0; i < n; ++i) {
            origins.push_back(c.SpawnPoint(Level()) + glm::vec3(0, 1.6f, 0));
            directions.push_back(c.HorizontalDirection());
        }
    }
};

// Runs query in a populated S1 world. query returns how many hits it found, so one that reports a
// single hit returns 0 or 1. The scenario is not passed in: the queries below go through static
// Physics calls, and it stays alive until the loop has ended.
template <class Query>
void RunQuery(benchmark::State& state, Query&& query) {
    EngineScenario scenario(Level(), kS1, 7);
    // Fifty steps of 0.02 s put the world one second past its starting layout.
    for (int i = 0; i < 50; ++i) scenario.Step();
    const QueryInputs in(1024);
    std::size_t i = 0;
    long found = 0;
    // Untimed queries, so that first-use allocations fall before allocs0 is read. Their hits go
    // into found, which is why hits_per_query divides by iterations + 64.
    for (int w = 0; w < 64; ++w) found += query(in.origins[static_cast<std::size_t>(w)], in.directions[static_cast<std::size_t>(w)]);
    const std::uint64_t allocs0 = AllAllocations();
    for (auto _ : state) {
        found += query(in.origins[i], in.directions[i]);
        i = (i + 1) % in.origins.size();
    }
    benchmark::DoNotOptimize(found);
    state.counters["allocs_per_query"] =
        static_cast<double>(AllAllocations() - allocs0) / static_cast<double>(state.iterations());
    state.counters["hits_per_query"] = static_cast<double>(found) / static_cast<double>(state.iterations() + 64);
}

void BM_Raycast(benchmark::State& state) {
    RunQuery(state, [](const glm::vec3& o, const glm::vec3& d) {
        engine::physics::RaycastHit hit;
        return engine::physics::Physics::Raycast(o, d, hit, 30.0f) ? 1 : 0;
    });
}
void BM_RaycastAll(benchmark::State& state) {
    // Lives outside the lambda so one buffer serves all queries; it holds 16 hits, as many as the
    // floor's callback keeps.
    std::array<engine::physics::RaycastHit, 16> hits;
    RunQuery(state, [&hits](const glm::vec3& o, const glm::vec3& d) {
        return engine::physics::Physics::RaycastAll(o, d, hits, 30.0f);
    });
}
void BM_SphereCast(benchmark::State& state) {
    RunQuery(state, [](const glm::vec3& o, const glm::vec3& d) {
        engine::physics::RaycastHit hit;
        return engine::physics::Physics::SphereCast(o, 0.3f, d, hit, 2.0f) ? 1 : 0;
    });
}
// The 0.3 sphere of BM_SphereCast swept over 30 instead of 2, which shows what sweep length costs.
void BM_SphereCastLong(benchmark::State& state) {
    RunQuery(state, [](const glm::vec3& o, const glm::vec3& d) {
        engine::physics::RaycastHit hit;
        return engine::physics::Physics::SphereCast(o, 0.3f, d, hit, 30.0f) ? 1 : 0;
    });
}
void BM_OverlapSphere(benchmark::State& state) {
    std::array<engine::physics::Collider*, 32> found;
    RunQuery(state, [&found](const glm::vec3& o, const glm::vec3&) {
        // Origins are 1.6 above the spawn point, so the sphere centre ends up 0.6 above it; the
        // direction is unused.
        return engine::physics::Physics::OverlapSphere(o - glm::vec3(0, 1.0f, 0), 2.0f, found);
    });
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SphereCast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SphereCastLong)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

// Paths between random points of random rooms: near and across the whole level.
void BM_CalculatePath(benchmark::State& state) {
    EngineScenario scenario(Level(), kS1, 7);
    Choices c(13);
    std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
    // With 20000 iterations over 1000 pairs, each pair is asked for 20 times.
    for (int i = 0; i < 1000; ++i) pairs.emplace_back(c.SpawnPoint(Level()), c.SpawnPoint(Level()));
    engine::nav::NavMeshPath path;
    std::vector<double> times;
    // Reserved before allocs0 is read, so that storing times does not count as path allocations.
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t i = 0;
    long corners = 0;
    const std::uint64_t allocs0 = AllAllocations();
    for (auto _ : state) {
        // Each call is timed by hand as well, because the percentiles need the single times.
        const auto t0 = Clock::now();
        scenario.Nav().CalculatePath(pairs[i].first, pairs[i].second, path);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        corners += static_cast<long>(path.Corners().size());
        i = (i + 1) % pairs.size();
    }
    const std::uint64_t allocs = AllAllocations() - allocs0;
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_query"] = static_cast<double>(allocs) / n;
    state.counters["median_us"] = Percentile(times, 0.5);
    state.counters["p95_us"] = Percentile(times, 0.95);
    state.counters["corners"] = static_cast<double>(corners) / n;
    Medians()["CalculatePath"] = {Percentile(times, 0.5), Percentile(times, 0.95)};
}
BENCHMARK(BM_CalculatePath)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_NavMeshBuild(benchmark::State& state) {
    // The smallest population, as only the navigation mesh is measured.
    EngineScenario scenario(Level(), {1, 1}, 7);
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const engine::nav::NavStatus s = scenario.Nav().Build();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!s) state.SkipWithError(s.message.c_str());
    }
    state.counters["median_ms"] = Percentile(times, 0.5);
    state.counters["polygons"] = static_cast<double>(scenario.Nav().PolygonCount());
    // With 10 iterations the p95 is the slowest build.
    Medians()["NavMesh build (ms)"] = {Percentile(times, 0.5), Percentile(times, 0.95)};
}
BENCHMARK(BM_NavMeshBuild)->Iterations(10)->Unit(benchmark::kMillisecond);

// Saves the mesh once, then times loading it back, file access included. A failed save ends the
// benchmark before any load.
void BM_NavMeshLoad(benchmark::State& state) {
    EngineScenario scenario(Level(), {1, 1}, 7);
    const auto file = std::filesystem::temp_directory_path() / "footfall_bench_level.navmesh";
    if (!scenario.Nav().Save(file)) {
        state.SkipWithError("save failed");
        return;
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const engine::nav::NavStatus s = scenario.Nav().Load(file);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!s) state.SkipWithError(s.message.c_str());
    }
    state.counters["median_ms"] = Percentile(times, 0.5);
    Medians()["NavMesh baked load (ms)"] = {Percentile(times, 0.5), Percentile(times, 0.95)};
    std::filesystem::remove(file);
}
BENCHMARK(BM_NavMeshLoad)->Iterations(200)->Unit(benchmark::kMillisecond);

// Lists only the benchmarks that stored a result, so a filter on the command line shortens it.
void PrintSummary() {
    std::printf("\n%-4s %10s %10s %7s %11s %11s %13s %13s %13s\n", "", "engine us", "floor us", "ratio", "engine p95",
                "floor p95", "engine alloc", "floor alloc", "refires e/f");
    for (const auto& [name, r] : Results())
        std::printf("%-4s %10.1f %10.1f %7.3f %11.1f %11.1f %13.4f %13.4f %6.2f/%5.2f\n", name.c_str(), r.engine.meanUs,
                    r.floor.meanUs, r.engine.meanUs / r.floor.meanUs, r.engine.p95Us, r.floor.p95Us, r.engine.allocsPerStep,
                    r.floor.allocsPerStep, r.engine.refiresPerStep, r.floor.refiresPerStep);
    std::printf("(allocations per step: operator new + Bullet + Detour + Recast hooks)\n");
    // m.first is the median and m.second the p95, in µs unless the name says ms.
    for (const auto& [name, m] : Medians()) std::printf("%-26s median %9.3f   p95 %9.3f\n", name.c_str(), m.first, m.second);
}

}  // namespace

// The hooks go in first because the level and the scenarios, which make the libraries allocate,
// are created inside the benchmarks. Unrecognized arguments end the run with 1 before anything is
// measured, and the summary comes last because the benchmarks fill its tables.
int main(int argc, char** argv) {
    InstallLibraryAllocationHooks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}

// Read and committed-write cost of the stores. The SQLite file lives in a fresh folder under the
// system temp dir (or BENCH_STORE_DIR), so the figures are for that disk.
#include "bench/support/CountingAllocator.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::store::KeyValueStore;
using engine::store::MemoryStore;
using engine::store::SqliteStore;

constexpr int kKeys = 200;  // about what a full game's progress holds

// The parent must already exist, since mkdtemp creates only the last path component. A
// BENCH_STORE_DIR that is set but empty counts as unset.
fs::path BenchFolder() {
    const char* base = std::getenv("BENCH_STORE_DIR");
    std::string pattern = ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "footfall-bench-XXXXXX";
    // mkdtemp overwrites the six X characters in place, which is why the pattern is a mutable
    // string and why it holds the real folder name on return.
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// One store per benchmark run, filled with a game-sized set of keys.
struct Fixture {
    // Benchmarks build the fixture before their HeapScope and outside the timed loop, so neither
    // opening the store nor filling it shows up in the figures.
    explicit Fixture(bool sqlite) {
        if (sqlite) {
            folder = BenchFolder();
            auto s = std::make_unique<SqliteStore>(folder / "footfall.db");
            // Stop here rather than report figures for a store that says it is not persistent.
            if (!s->Persistent()) std::abort();
            store = std::move(s);
        } else {
            store = std::make_unique<MemoryStore>();
        }
        // The key strings are built once and kept, so the timed loops that cycle over them do not
        // pay for formatting.
        for (int i = 0; i < kKeys; ++i) keys.push_back("LEVEL_STARS_" + std::to_string(i));
        for (int i = 0; i < kKeys; ++i) store->SetInt(keys[i], i);
        store->SetFloat("OPTIONS_CAMERA_SENSITIVITY_ENABLED", 1.0f);
        store->SetString("CURRENT_FOOT", "foot_legendary_07");
    }
    ~Fixture() {
        // Members are destroyed only after this body ends, so the store is released by hand to let
        // go of its database before the folder is deleted. The folder path stays empty for the
        // memory store, and then nothing is removed.
        store.reset();
        if (!folder.empty()) fs::remove_all(folder);
    }
    std::unique_ptr<KeyValueStore> store;
    std::vector<std::string> keys;
    fs::path folder;
};

// SQLite allocates through its own allocator, not operator new: this wraps SQLite's default one
// (installed before SQLite starts, see main) and counts every malloc and realloc it serves.
std::atomic<std::uint64_t> g_sqliteAllocations{0};
// Filled by CountSqliteAllocations; both wrappers below forward through it, so it must be set
// before either is installed.
sqlite3_mem_methods g_sqliteDefault{};

// Relaxed order is enough because only the total matters and no other data is published through
// the counter.
void* SqliteMalloc(int n) {
    g_sqliteAllocations.fetch_add(1, std::memory_order_relaxed);
    return g_sqliteDefault.xMalloc(n);
}
// Each call counts as one, even if the block could grow where it stands.
void* SqliteRealloc(void* p, int n) {
    g_sqliteAllocations.fetch_add(1, std::memory_order_relaxed);
    return g_sqliteDefault.xRealloc(p, n);
}

// sqlite3_config refuses these options once the library is initialised, and that refusal ends in
// abort. The table starts as a copy of the default, so free, size and the remaining hooks stay
// SQLite's own; SQLite copies the struct, so a local is enough.
void CountSqliteAllocations() {
    if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_sqliteDefault) != SQLITE_OK) std::abort();
    sqlite3_mem_methods counting = g_sqliteDefault;
    counting.xMalloc = &SqliteMalloc;
    counting.xRealloc = &SqliteRealloc;
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &counting) != SQLITE_OK) std::abort();
}

// Heap allocations per operation: operator new and SQLite's own.
class HeapScope {
public:
    // The SQLite counter is global and is not reset, so the value at the scope's start is
    // subtracted.
    std::uint64_t Count() const { return _news.Count() + (g_sqliteAllocations.load() - _sqliteStart); }

private:
    bench::AllocationScope _news;
    std::uint64_t _sqliteStart = g_sqliteAllocations.load();
};

// kAvgIterations divides the total by the iteration count: 5000 allocations over 1000 iterations
// are reported as 5.
void Allocations(benchmark::State& state, const HeapScope& scope) {
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(scope.Count()), benchmark::Counter::kAvgIterations);
}

// Walks all the keys in turn instead of hitting one. Key i holds the value i, so the fallback of
// -1 should not come back.
void BM_ReadInt(benchmark::State& state, bool sqlite) {
    Fixture f(sqlite);
    std::size_t i = 0;
    HeapScope scope;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.store->GetInt(f.keys[i], -1));
        if (++i == f.keys.size()) i = 0;
    }
    Allocations(state, scope);
}

// The fixture does not write this key, so each read takes the fallback path.
void BM_ReadMissing(benchmark::State& state, bool sqlite) {
    Fixture f(sqlite);
    const std::string key = "LEVEL_IS_OPENED_57";
    HeapScope scope;
    for (auto _ : state) benchmark::DoNotOptimize(f.store->GetInt(key, 1));
    Allocations(state, scope);
}

void BM_ReadFloat(benchmark::State& state, bool sqlite) {
    Fixture f(sqlite);
    const std::string key = "OPTIONS_CAMERA_SENSITIVITY_ENABLED";
    HeapScope scope;
    for (auto _ : state) benchmark::DoNotOptimize(f.store->GetFloat(key, 1.0f));
    Allocations(state, scope);
}

void BM_ReadString(benchmark::State& state, bool sqlite) {
    Fixture f(sqlite);
    const std::string key = "CURRENT_FOOT";
    HeapScope scope;
    for (auto _ : state) benchmark::DoNotOptimize(f.store->GetString(key));
    Allocations(state, scope);
}

// Each iteration is one assignment, committed before the call returns.
void BM_WriteInt(benchmark::State& state, bool sqlite) {
    Fixture f(sqlite);
    int value = 0;
    HeapScope scope;
    // The fixture has no "Coins" key: the first iteration adds it and later ones replace it, each
    // with a new value.
    for (auto _ : state) f.store->SetInt("Coins", ++value);
    Allocations(state, scope);
}

// Moves to another key on each write, unlike BM_WriteInt, which rewrites a single one.
void BM_WriteIntSpread(benchmark::State& state, bool sqlite) {
    Fixture f(sqlite);
    std::size_t i = 0;
    HeapScope scope;
    for (auto _ : state) {
        f.store->SetInt(f.keys[i], static_cast<int>(i) + 1);
        if (++i == f.keys.size()) i = 0;
    }
    Allocations(state, scope);
}

void BM_WriteString(benchmark::State& state, bool sqlite) {
    Fixture f(sqlite);
    const std::string key = "LAST_REVIEW_REQUEST_DATE";
    const std::string dates[] = {"12/22/2026 10:38:00 PM", "12/23/2026 7:01:12 AM"};
    int i = 0;
    HeapScope scope;
    // The index flips 1, 0, 1 and so on, so each write differs from the one before.
    for (auto _ : state) f.store->SetString(key, dates[i ^= 1]);
    Allocations(state, scope);
}

// The spread of single committed writes: SQLite's periodic checkpoint (every ~1000 log pages)
// makes rare slow ones that an average hides.
void BM_WriteLatency(benchmark::State& state) {
    Fixture f(true);
    std::vector<double> micros;
    // Room for 1048576 samples, well above the 20000 iterations registered below, so growing the
    // vector does not disturb the loop.
    micros.reserve(1 << 20);
    int value = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        f.store->SetInt("Coins", ++value);
        // The second clock reading is taken before push_back runs, so a sample covers the write
        // alone.
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    // Takes the sample at the truncated rank and needs sorted, non-empty input. With 20000
    // samples, q = 0.999 gives 0.999 * 19999 = 19979.001, so index 19979, with 20 slower samples
    // above it.
    auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
}

// The last argument is the sqlite flag; the middle one only labels the run, as in
// BM_ReadInt/Memory.
BENCHMARK_CAPTURE(BM_ReadInt, Memory, false);
BENCHMARK_CAPTURE(BM_ReadInt, Sqlite, true);
BENCHMARK_CAPTURE(BM_ReadMissing, Memory, false);
BENCHMARK_CAPTURE(BM_ReadMissing, Sqlite, true);
BENCHMARK_CAPTURE(BM_ReadFloat, Memory, false);
BENCHMARK_CAPTURE(BM_ReadFloat, Sqlite, true);
BENCHMARK_CAPTURE(BM_ReadString, Memory, false);
BENCHMARK_CAPTURE(BM_ReadString, Sqlite, true);
BENCHMARK_CAPTURE(BM_WriteInt, Memory, false);
BENCHMARK_CAPTURE(BM_WriteInt, Sqlite, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteIntSpread, Memory, false);
BENCHMARK_CAPTURE(BM_WriteIntSpread, Sqlite, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteString, Memory, false);
BENCHMARK_CAPTURE(BM_WriteString, Sqlite, true)->Unit(benchmark::kMicrosecond);
// A fixed count gives the percentiles the same number of samples on each run.
BENCHMARK(BM_WriteLatency)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

int main(int argc, char** argv) {
    // Comes first because the benchmarks open SQLite stores, after which the allocator can no
    // longer be swapped.
    CountSqliteAllocations();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

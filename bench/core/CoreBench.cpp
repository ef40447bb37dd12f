// Frame cost of the core: hook dispatch, routines and notifications, and heap allocations per
// frame in steady play.
#include "bench/support/CountingAllocator.h"
#include "engine/core/Notification.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace {

using engine::Component;
using engine::Routine;

struct Idle : Component {};
// The smallest updating component: DoNotOptimize keeps the increment from being optimised away, so
// what is timed is close to the cost of reaching the hook.
struct Ticker : Component {
    int ticks = 0;
    void OnUpdate() override { benchmark::DoNotOptimize(++ticks); }
};

// One notification for the whole process, built on first use; Raiser and Listener meet through it
// without knowing each other.
engine::Notification<int>& Pulse() {
    static engine::Notification<int> n;
    return n;
}

struct Listener : Component {
    int heard = 0;
    engine::Subscription sub;
    // The subscription is kept in a member, since Pulse() is static and outlives the world this
    // component belongs to.
    void OnCreate() override { sub = engine::Subscription::Make<&Listener::Hear>(Pulse(), this); }
    void Hear(int v) { heard += v; }
};

struct Raiser : Component {
    int raises = 50;
    // With the 20 listeners of BM_SteadyFrameAllocations, 50 raises make 1,000 Hear calls a frame,
    // and each listener adds 0 + 1 + ... + 49 = 1,225.
    void OnUpdate() override {
        for (int i = 0; i < raises; ++i) Pulse().Raise(i);
    }
};

struct Waiter : Component {
    // Never finishes, so each Waiter keeps one routine running throughout; it alternates a wait of
    // one frame with one of 0.05 s, about three frames at the 1/60 s step.
    Routine Loop() {
        while (true) {
            co_await engine::NextFrame{};
            co_await engine::Seconds{0.05f};
        }
    }
    // A routine that ends and is restarted each round: frames must come from the pool.
    Routine Short() { co_await engine::NextFrame{}; }
    void OnStart() override { StartRoutine(Loop()); }
    void OnUpdate() override {
        // Waiters created together count in step, so their Short routines start in a burst every
        // fourth frame rather than spread evenly.
        if (++_n % 4 == 0) StartRoutine(Short());
    }
    int _n = 0;
};

// 10,000 objects of which `updating` have a per-frame hook.
void BM_HookDispatch(benchmark::State& state) {
    engine::World world;
    const int updating = static_cast<int>(state.range(0));
    const int total = static_cast<int>(state.range(1));
    for (int i = 0; i < total; ++i) {
        engine::Object* o = world.CreateObject();
        // Idle overrides no hook: with {1000, 10000} the first 1,000 objects tick and the other
        // 9,000 only exist.
        if (i < updating)
            o->AddComponent<Ticker>();
        else
            o->AddComponent<Idle>();
    }
    // One untimed frame first, so that first-frame work stays out of the measurement.
    world.Frame(1.0f / 60.0f);
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    state.counters["updating"] = updating;
    state.counters["objects"] = total;
    // Rate and invert together give time / (iterations * updating): a 10 us frame with 1,000
    // updating components reads as 10 ns each.
    state.counters["ns/updating"] =
        benchmark::Counter(static_cast<double>(updating), benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}
// The updating count stays at 1,000 while the idle objects grow, so a rise in time is the cost of
// objects without a hook.
BENCHMARK(BM_HookDispatch)->Args({1000, 1000})->Args({1000, 10000})->Args({1000, 100000})->Unit(benchmark::kMicrosecond);

// 1,000 updating components, 200 running routines, 50 notifications raised per frame.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 1000; ++i) world.CreateObject()->AddComponent<Ticker>();
    for (int i = 0; i < 200; ++i) world.CreateObject()->AddComponent<Waiter>();
    for (int i = 0; i < 20; ++i) world.CreateObject()->AddComponent<Listener>();
    world.CreateObject()->AddComponent<Raiser>();
    for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60.0f);  // warm the pools and vectors
    std::uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        // Opened anew each iteration, so only what this one frame allocates is added to the total.
        bench::AllocationScope scope;
        world.Frame(1.0f / 60.0f);
        allocations += scope.Count();
        ++frames;
    }
    // An average, so bursts show as fractions: one allocation every fourth frame reads as 0.25.
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["routines"] = static_cast<double>(world.Routines().RunningCount());
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

void BM_NotificationRaise(benchmark::State& state) {
    engine::Notification<int> n;
    struct L {
        int sum = 0;
        void Hear(int v) { sum += v; }
    };
    // Sized once before subscribing: Add is given pointers to the elements, which a later growth
    // would leave dangling.
    std::vector<L> ls(static_cast<std::size_t>(state.range(0)));
    for (auto& l : ls) n.Add<&L::Hear>(&l);
    int i = 0;
    for (auto _ : state) n.Raise(++i);
    benchmark::DoNotOptimize(ls.front().sum);
}
BENCHMARK(BM_NotificationRaise)->Arg(0)->Arg(1)->Arg(10);

// One resumption of a routine waiting a frame, measured over 1,000 of them per frame.
void BM_RoutineResume(benchmark::State& state) {
    engine::World world;
    struct Spinner : Component {
        Routine Spin() {
            while (true) co_await engine::NextFrame{};
        }
        void OnStart() override { StartRoutine(Spin()); }
    };
    for (int i = 0; i < 1000; ++i) world.CreateObject()->AddComponent<Spinner>();
    // Runs OnStart, so that all 1,000 Spin routines exist before timing begins.
    world.Frame(1.0f / 60.0f);
    // Calls ResumeFrame directly to leave the rest of a frame out of the time; as World::Frame
    // isn't run, the loop advances frameCount itself.
    for (auto _ : state) world.Routines().ResumeFrame(), ++world.TimeData().frameCount;
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

void BM_RoutineStartAndFinish(benchmark::State& state) {
    engine::World world;
    struct Quick : Component {
        Routine Once() { co_return; }
    };
    auto* q = world.CreateObject()->AddComponent<Quick>();
    // Once never awaits and no frame is run here, so the time is that of creating a coroutine and
    // passing it to StartRoutine.
    for (auto _ : state) q->StartRoutine(q->Once());
}
BENCHMARK(BM_RoutineStartAndFinish);

}  // namespace

// Tearing down a world of `roots` root objects (each with a component that has a destroy hook),
// and replacing a scene of as many: both must be linear in the objects.
struct Farewell : Component {
    void OnDestroy() override { benchmark::DoNotOptimize(this); }
};

// Nanoseconds per root of each size's teardowns, the best of its rounds, for the ratio printed at
// the end.
std::map<int, double>& TeardownPerRoot() {
    // Filled by BM_TeardownRoots under its root count and read by main once the benchmarks have
    // run.
    static std::map<int, double> perRoot;
    return perRoot;
}

void BM_TeardownRoots(benchmark::State& state) {
    const int roots = static_cast<int>(state.range(0));
    double best = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        for (int i = 0; i < roots; ++i) world->CreateObject()->AddComponent<Farewell>();
        state.ResumeTiming();
        // Timed by hand as well, because the best round is wanted and the library's own figure
        // covers all rounds together.
        const auto t0 = std::chrono::steady_clock::now();
        world.reset();
        // For example, 4 ms for 20,000 roots is 200 ns per root.
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / roots;
        // Zero means no round has been measured yet.
        if (best == 0.0 || ns < best) best = ns;
    }
    TeardownPerRoot()[roots] = best;
    state.counters["roots"] = roots;
    state.counters["best_ns_per_root"] = best;
}
BENCHMARK(BM_TeardownRoots)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_SceneReplaceRoots(benchmark::State& state) {
    const int roots = static_cast<int>(state.range(0));
    engine::World world;
    world.Scenes().SetBuildList({"big", "empty"});
    world.Scenes().Register("big", [roots](engine::World& w) {
        for (int i = 0; i < roots; ++i) w.CreateObject()->AddComponent<Farewell>();
    });
    world.Scenes().Register("empty", [](engine::World&) {});
    for (auto _ : state) {
        state.PauseTiming();
        world.Scenes().LoadSceneNow("big");
        state.ResumeTiming();
        // Loading the empty scene creates nothing, so the timed part is the removal of the big
        // scene's roots.
        world.Scenes().LoadSceneNow("empty");
    }
    state.counters["roots"] = roots;
}
BENCHMARK(BM_SceneReplaceRoots)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& perRoot = TeardownPerRoot();
    // A benchmark filter can leave out either size; without both entries there is no ratio, and
    // at() would throw. The goal is only printed and doesn't affect the exit code.
    if (perRoot.count(20000) && perRoot.count(200000))
        std::printf("\nteardown: %.0f ns per root at 20k roots, %.0f at 200k: ratio %.2f (goal <= 1.2)\n", perRoot.at(20000),
                    perRoot.at(200000), perRoot.at(200000) / perRoot.at(20000));
    return 0;
}

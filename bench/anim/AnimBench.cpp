// Animator evaluation cost: 100 rigs of 15 bones playing a looping walk with rotation keys on
// every bone, position keys on the hips and two events per loop, and heap allocations per frame
// once the animators are warm.
#include "bench/support/CountingAllocator.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ContentTypes.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/MemoryFileSource.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Receives the walk's footstep events.
struct Feet : Component {
    int steps = 0;
    void Step() { ++steps; }
    // The name given here is the one the clip's events use in their "method" field, so the two
    // must stay the same.
    static void Describe(data::Fields<Feet>& f) { f.Method("Step", &Feet::Step); }
};

data::TypeRegistry& Types() {
    // Built on first use and kept for the whole process, so the scenes of both benchmarks share
    // one registry.
    static data::TypeRegistry* r = [] {
        auto* t = new data::TypeRegistry;
        anim::RegisterContentTypes(*t);
        t->Register<Feet>("Feet");
        return t;
    }();
    return *r;
}

constexpr int kRigs = 100;
constexpr int kBones = 15;
// A humanoid tree: hips, spine to head, two arms of three, two legs of two.
constexpr int kParent[kBones] = {-1, 0, 1, 2, 3, 2, 5, 6, 2, 8, 9, 0, 11, 0, 13};

std::string BonePath(int b) {
    std::string path = "b" + std::to_string(b);
    // Walks up the parents and puts each in front, until the root's -1 ends the loop. Bone 7
    // climbs 6, 5, 2, 1, 0 and gives "b0/b1/b2/b5/b6/b7", which must match the object names made
    // in Scene.
    for (int p = kParent[b]; p >= 0; p = kParent[p]) path = "b" + std::to_string(p) + "/" + path;
    return path;
}

std::string WalkClip() {
    std::string tracks;
    for (int b = 0; b < kBones; ++b) {
        if (b) tracks += ",";
        tracks += R"({"path": ")" + BonePath(b) + R"(", "rotation": [)";
        for (int k = 0; k <= 4; ++k) {
            // The sign flips from key to key: bone 0 goes -10, 10, -10, 10, -10 at times 0 to 1.
            // The first and last keys are equal, so the loop closes without a jump.
            const int swing = (k % 2 ? 1 : -1) * (10 + b);
            tracks += (k ? "," : "") + std::string("[") + std::to_string(k * 0.25) + ", " + std::to_string(swing) + ", " +
                      std::to_string(b) + ", 0]";
        }
        tracks += "]";
        if (b == 0) tracks += R"(, "position": [[0, 0, 1, 0], [0.25, 0, 1.05, 0], [0.5, 0, 1, 0], [0.75, 0, 1.05, 0], [1, 0, 1, 0]])";
        tracks += "}";
    }
    return R"({"$type": "AnimationClip", "length": 1, "tracks": [)" + tracks +
           R"(], "events": [{"time": 0.25, "method": "Step"}, {"time": 0.75, "method": "Step"}]})";
}

struct Scene {
    World world;
    // Takes the world by reference, so it has to be declared after it: members are built in this
    // order and destroyed in reverse.
    anim::AnimationSystem system{world, Types()};
    std::vector<Feet*> feet;

    Scene() {
        auto files = std::make_shared<data::MemoryFileSource>();
        files->Set("anim/walk.json", WalkClip());
        files->Set("anim/rig.json", R"({"$type": "AnimatorController", "parameters": {"PlanarSpeed": 1},
            "layers": [{"states": [{"name": "Walk", "clip": "anim/walk.json", "loop": true, "speedParameter": "PlanarSpeed"}]}]})");
        data::Assets assets(files, Types());
        const auto controller = assets.Load<anim::AnimatorController>("anim/rig.json");
        for (int r = 0; r < kRigs; ++r) {
            Object* root = world.CreateObject("Rig");
            std::vector<Object*> bones(kBones);
            for (int b = 0; b < kBones; ++b)
                bones[b] = world.CreateObject("b" + std::to_string(b), kParent[b] < 0 ? &root->GetTransform() : &bones[kParent[b]]->GetTransform());
            auto* animator = root->AddComponent<anim::Animator>();
            animator->controller = controller;
            animator->Play("Walk", 0, static_cast<float>(r) / kRigs);  // spread the footsteps
            feet.push_back(root->AddComponent<Feet>());
        }
        for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60.0f);  // bind, and warm every vector
    }
    int Steps() const {
        int n = 0;
        for (const Feet* f : feet) n += f->steps;
        return n;
    }
};

// The evaluation alone: advance, events and bone writes of 100 rigs, one frame's worth.
void BM_Evaluate100Rigs(benchmark::State& state) {
    Scene scene;
    // The warm-up frames have already fired footsteps, so they are subtracted from the final
    // count.
    const int before = scene.Steps();
    // Calls the animation system directly, which leaves the rest of World::Frame out of the
    // timing.
    for (auto _ : state) scene.system.Animate(1.0f / 60.0f);
    // The library multiplies this by the iterations and divides by the time; one iteration stands
    // for 100 × 15 = 1500 bones.
    state.counters["bones/s"] = benchmark::Counter(static_cast<double>(kRigs * kBones), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["events"] = static_cast<double>(scene.Steps() - before);
}
BENCHMARK(BM_Evaluate100Rigs)->Unit(benchmark::kMicrosecond);

// Whole frames of the same scene, counting heap allocations.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    Scene scene;
    std::uint64_t allocations = 0, frames = 0;
    const int before = scene.Steps();
    for (auto _ : state) {
        bench::AllocationScope scope;
        scene.world.Frame(1.0f / 60.0f);
        // Read straight after the frame, so that only allocations made since the scope opened are
        // added.
        allocations += scope.Count();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // A check that the events really fire: 100 rigs with two events per one-second loop, at normal
    // speed, come to 200 / 60, about 3.3 a frame.
    state.counters["events/frame"] = static_cast<double>(scene.Steps() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

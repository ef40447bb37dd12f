// Content costs: instantiating prepared templates (no JSON is touched after the first load) and
// loading a whole content folder cold.
#include "bench/support/CountingAllocator.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentValidator.h"
#include "engine/data/DiskFileSource.h"
#include "engine/data/Fields.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/data/TypeRegistry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace engine;
using namespace engine::data;

class Health : public Component {
public:
    float maxHeath = 3.0f;
    float health = 3.0f;
    Ref<Object> Transform;
    // Points the reference at the component's own object, so it has a value even when a template
    // does not mention it.
    void OnReset() { Transform = GetObject().GetRef(); }
    static void Describe(Fields<Health>& f) {
        // The strings are the keys the templates use; a key renamed here must be renamed in the
        // JSON text below as well.
        f("maxHeath", &Health::maxHeath, 3.0f)("health", &Health::health)("Transform", &Health::Transform);
    }
};

class Mover : public Component {
public:
    float speed = 1.0f;
    math::Vector3 direction{0.0f};
    Ref<Health> health;
    // Does nothing, but gives the component an update hook, unlike the other three types.
    void OnUpdate() override {}
    static void Describe(Fields<Mover>& f) { f("speed", &Mover::speed)("direction", &Mover::direction)("health", &Mover::health); }
};

class Sight : public Component {
public:
    float viewAngle = 90.0f;
    LayerMask layerMask;
    Ref<Object> head;
    static void Describe(Fields<Sight>& f) { f("viewAngle", &Sight::viewAngle)("layerMask", &Sight::layerMask)("head", &Sight::head); }
};

class Tagger : public Component {
public:
    std::string label;
    bool flag = false;
    static void Describe(Fields<Tagger>& f) { f("label", &Tagger::label)("flag", &Tagger::flag); }
};

TypeRegistry& Types() {
    // Made once and never freed, so it outlives each Assets object that refers to it.
    static TypeRegistry* r = [] {
        auto* t = new TypeRegistry;
        t->Register<Health>("Health");
        t->Register<Mover>("Mover");
        t->Register<Sight>("Sight");
        t->Register<Tagger>("Tagger");
        return t;
    }();
    return *r;
}

// Three objects with four components, one of each registered type. Reference paths start at the
// template's root: "Body/Head" is written on Body itself, and "." names the root, which carries
// the Health.
constexpr const char* kSmall = R"({"name": "Enemy", "components": [
    {"$type": "Health", "health": 2},
    {"$type": "Mover", "speed": 2.5, "direction": [0, 0, 1], "health": "."}],
  "children": [
    {"name": "Body", "position": [0, 1, 0], "components": [{"$type": "Sight", "viewAngle": 60, "layerMask": ["Default", "Water"], "head": "Body/Head"}],
     "children": [{"name": "Head", "position": [0, 0.6, 0], "components": [{"$type": "Tagger", "label": "head", "flag": true}]}]}]})";

// n objects in a chain of 10-deep branches, each with one or two components.
std::string BigTemplate(int n) {
    std::string s = R"({"name": "Big", "components": [{"$type": "Health"}], "children": [)";
    // Puts the n - 1 children directly under the root. Each has a Sight, and those with an even
    // number also a Mover whose "." leads to the root's Health. For n = 200 that is 1 + 199 + 99 =
    // 299 components.
    for (int i = 1; i < n; ++i) {
        if (i > 1) s += ",";
        s += R"({"name": "N)" + std::to_string(i) + R"(", "position": [1, 0, 0], "components": [{"$type": "Sight", "head": "."})";
        if (i % 2 == 0) s += R"(, {"$type": "Mover", "health": "."})";
        s += "]}";
    }
    return s + "]}";
}

void RunInstantiate(benchmark::State& state, const char* text, int copies) {
    auto files = std::make_shared<MemoryFileSource>();
    files->Set("templates/t.json", text);
    Assets assets(files, Types());
    // Loaded once before the timing, so the loop measures instantiation from the prepared
    // blueprint and no parsing.
    TemplateRef t = assets.LoadTemplate("templates/t.json");
    const std::size_t objectsPerCopy = t->GetBlueprint().objects.size();
    World world;
    // Sized in advance, so that storing the pointers adds nothing to the allocation count.
    std::vector<Object*> made(static_cast<std::size_t>(copies));
    std::uint64_t allocations = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < copies; ++i) made[static_cast<std::size_t>(i)] = t->Instantiate(world);
        const auto end = std::chrono::steady_clock::now();
        // Read before the copies are destroyed, so the cost of removing them is not counted.
        allocations += scope.Count();
        seconds += std::chrono::duration<double>(end - start).count();
        // Hands the library the time of the instantiation loop alone. This needs UseManualTime on
        // the registration, as both callers have; otherwise the cleanup below would be timed too.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        for (Object* o : made) world.DestroyImmediate(o);
        // Has to run in each round, or removed objects would pile up; the zero step lets no game
        // time pass.
        world.Frame(0.0f);  // frees the removed objects
    }
    const double instances = static_cast<double>(state.iterations()) * copies;
    state.counters["objects"] = static_cast<double>(objectsPerCopy);
    // Divides by objects, not copies: 10,000 copies of 3 objects made in 3 ms come to 100 ns per
    // object.
    state.counters["ns_per_object"] = seconds * 1e9 / (instances * static_cast<double>(objectsPerCopy));
    state.counters["allocs_per_copy"] = static_cast<double>(allocations) / instances;
    state.SetItemsProcessed(static_cast<std::int64_t>(instances));
}

void BM_Instantiate3Objects4Components(benchmark::State& state) { RunInstantiate(state, kSmall, 10000); }
BENCHMARK(BM_Instantiate3Objects4Components)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Instantiate200Objects(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles on an
    // iteration count; the text is then built only once.
    static const std::string big = BigTemplate(200);
    RunInstantiate(state, big.c_str(), 100);
}
BENCHMARK(BM_Instantiate200Objects)->UseManualTime()->Unit(benchmark::kMillisecond);

// A folder of 100 templates (the small one and a 50-object one, alternately), 20 scenes nesting
// them and a build list, written to disk once; each run reads and checks all of it from scratch.
void BM_LoadContentFolderCold(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "footfall-bench-content";
    // Clears what an interrupted earlier run may have left, so that stray files are not loaded and
    // counted.
    fs::remove_all(root);
    fs::create_directories(root / "templates");
    fs::create_directories(root / "scenes");
    std::size_t bytes = 0;
    auto write = [&](const fs::path& p, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the next file begins.
        std::ofstream(p) << text;
        bytes += text.size();
    };
    const std::string medium = BigTemplate(50);
    for (int i = 0; i < 100; ++i) write(root / "templates" / ("t" + std::to_string(i) + ".json"), i % 2 ? medium : std::string(kSmall));
    std::string build = R"({"scenes": [)";
    for (int s = 0; s < 20; ++s) {
        std::string scene = R"({"roots": [)";
        for (int k = 0; k < 5; ++k) {
            if (k) scene += ",";
            // Scene 3 takes templates 15 to 19. Twenty scenes of five use each of the 100
            // templates exactly once.
            scene += R"({"template": "templates/t)" + std::to_string((s * 5 + k) % 100) + R"(.json", "position": [)" + std::to_string(k) + ", 0, 0]}";
        }
        write(root / "scenes" / ("S" + std::to_string(s) + ".json"), scene + "]}");
        build += (s ? ",\"S" : "\"S") + std::to_string(s) + "\"";
    }
    write(root / "build.json", build + "]}");
    int loaded = 0;  // what the validator went through, so a file it skipped shows
    for (auto _ : state) {
        // A new Assets object per round, so nothing parsed earlier is reused. The operating system
        // may still have the files in its cache, so the disk itself is not what is measured.
        Assets assets(std::make_shared<DiskFileSource>(root), Types());
        ValidationReport r = ContentValidator::Run(assets);
        if (!r.Ok()) state.SkipWithError(r.problems.front().ToString().c_str());
        // With each file counted once this comes to 100 templates + 20 scenes + 1 = 121; a lower
        // figure shows that some were passed over.
        loaded = r.templates + r.scenes + r.records + r.otherFiles + r.checkedFiles + 1;  // + build.json
        benchmark::DoNotOptimize(r);
    }
    state.counters["files"] = loaded;
    // Bytes are counted once, when written, and so are multiplied by the number of rounds; kIsRate
    // then divides by the time.
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6,
                                                    benchmark::Counter::kIsRate);
    fs::remove_all(root);
}
BENCHMARK(BM_LoadContentFolderCold)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

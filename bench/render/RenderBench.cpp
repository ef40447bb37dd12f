// Renderer costs: building one camera's draw list for 2,000 mesh renderers (CPU only, and the
// allocations it makes in steady state), a whole headless frame over them, the same frame when the
// backend draws no lists (the headless game's), and the frame time of
// the dev gallery drawn by GL ES into a 1280×720 window (skipped without a display).
#include "bench/support/CountingAllocator.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/GlesBackend.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "game/GameHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine::render;

// 2,000 renderers over a 50 × 40 grid in front of the camera, a handful of meshes and
// materials as a level would share them; a tenth of them off screen behind the camera.
void BuildCrowd(engine::World& world, int count) {
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (PrimitiveType t : {PrimitiveType::Box, PrimitiveType::Cylinder, PrimitiveType::Sphere, PrimitiveType::Wedge}) {
        Primitive p;
        p.type = t;
        meshes.push_back(MeshBuilder::Compose({p}, "Prop"));
    }
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 6; ++i) materials.push_back(Material::Lit({0.2f + 0.1f * static_cast<float>(i), 0.5f, 0.6f, 1.0f}));
    for (int i = 0; i < count; ++i) {
        engine::Object* o = world.CreateObject("Prop");
        const float x = static_cast<float>(i % 50) - 25.0f, z = static_cast<float>(i / 50) * 1.5f + 2.0f;
        o->GetTransform().SetPositionAndRotation({x, 0.0f, i % 10 == 0 ? -z : z}, engine::math::Euler(0, static_cast<float>(i) * 7.0f, 0));
        o->AddComponent<MeshFilter>(meshes[static_cast<std::size_t>(i) % meshes.size()]);
        o->AddComponent<MeshRenderer>()->material = materials[static_cast<std::size_t>(i) % materials.size()];
    }
    engine::Object* eye = world.CreateObject("Eye");
    eye->GetTransform().SetPosition({0, 3, -5});
    auto* cam = eye->AddComponent<Camera>();
    cam->fieldOfView = 90.0f;
    cam->farClipPlane = 200.0f;
}

void BM_BuildDrawList(benchmark::State& state) {
    engine::World world;
    const int count = static_cast<int>(state.range(0));
    BuildCrowd(world, count);
    RenderRegistry& registry = RenderRegistry::Of(world);
    Camera& camera = *registry.cameras.Items().front();
    DrawListBuilder builder;
    DrawList list;
    const Environment env = DrawListBuilder::EnvironmentOf(registry);
    builder.Build(camera, registry, env, list);  // warm: lists reach their size once
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        builder.Build(camera, registry, env, list);
        allocations += scope.Count();
        benchmark::DoNotOptimize(list.opaque.data());
    }
    state.counters["drawn"] = static_cast<double>(list.opaque.size());
    state.counters["allocs_per_build"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuildDrawList)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The same crowd through the whole world frame with the null backend: registry walk, camera
// sort, draw-list build and everything else the frame does.
void BM_HeadlessFrame(benchmark::State& state) {
    engine::World world;
    NullBackend backend;
    RenderSystem renderer(world, backend);
    world.AddSystem(&renderer);
    BuildCrowd(world, static_cast<int>(state.range(0)));
    for (int i = 0; i < 3; ++i) world.Frame(1.0f / 60.0f);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        world.Frame(1.0f / 60.0f);
        allocations += scope.Count();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    world.RemoveSystem(&renderer);
}
BENCHMARK(BM_HeadlessFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The headless game's frame over the same crowd: its backend draws no lists, so none is built.
// Each iteration runs one frame of a world whose backend counts the lists (as a window's would
// draw them) and one of a world whose backend skips them; ratio = skipped ÷ counted, and
// lists_built counts the camera lists the skipping backend was given (0).
void BM_HeadlessFrameWithoutLists(benchmark::State& state) {
    struct Side {
        explicit Side(NullBackend::Lists lists) : backend({1280, 720}, lists), renderer(world, backend) {
            world.AddSystem(&renderer);
        }
        ~Side() { world.RemoveSystem(&renderer); }
        double Frame() {
            const auto began = std::chrono::steady_clock::now();
            world.Frame(1.0f / 60.0f);
            return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count();
        }
        engine::World world;
        NullBackend backend;
        RenderSystem renderer;
    };
    Side counted(NullBackend::Lists::Counted), skipped(NullBackend::Lists::Skipped);
    BuildCrowd(counted.world, static_cast<int>(state.range(0)));
    BuildCrowd(skipped.world, static_cast<int>(state.range(0)));
    for (int i = 0; i < 3; ++i) counted.Frame(), skipped.Frame();
    double countedUs = 0.0, skippedUs = 0.0;
    int built = 0;
    for (auto _ : state) {
        countedUs += counted.Frame();
        skippedUs += skipped.Frame();
        built += skipped.renderer.LastFrame().cameras;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["counted_us"] = countedUs / n;
    state.counters["skipped_us"] = skippedUs / n;
    state.counters["ratio"] = skippedUs / countedUs;
    state.counters["lists_built"] = built;
}
BENCHMARK(BM_HeadlessFrameWithoutLists)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The gallery scene the game ships (content/scenes/dev_gallery.json, loaded through the game's own
// host as `footfall --scene dev_gallery` does) in a 1280 × 720 window: frame time including the
// GL work and the present.
void BM_GalleryFrame(benchmark::State& state) {
    // One window for the whole run: the benchmark body is entered more than once.
    static std::string why;
    static std::unique_ptr<Window> window = [] {
        WindowSettings settings;
        settings.title = "bench";
        settings.vsync = false;
        return Window::Open(settings, why);
    }();
    if (!window) {
        state.SkipWithError(("no display: " + why).c_str());
        return;
    }
    static GlesBackend backend(*window);
    engine::World world;
    game::GameHost host(world, game::GameHostSettings{std::filesystem::path(FOOTFALL_SOURCE_DIR) / "content"});
    RenderSystem renderer(world, backend);
    world.AddSystem(&renderer);
    if (!world.Scenes().LoadScene("dev_gallery")) {
        state.SkipWithError("the gallery scene did not load");
        return;
    }
    for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60.0f);
    if (world.ActiveScene().Name() != "dev_gallery") {
        state.SkipWithError("the gallery scene is not the active one");
        return;
    }
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        world.Frame(1.0f / 60.0f);
        allocations += scope.Count();
    }
    const glm::ivec2 size = window->DrawableSize();
    state.counters["width"] = size.x;
    state.counters["height"] = size.y;
    state.counters["draw_calls"] = renderer.LastFrame().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer.LastFrame().triangles);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetLabel(window->GlRenderer());
    world.RemoveSystem(&renderer);
}
BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

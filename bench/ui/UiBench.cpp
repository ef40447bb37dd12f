// Cost of the UI pass (rectangles, layout groups) plus the draw-list build for a screen of 300
// widgets shaped like the game's busiest screens (a level grid, a list, a HUD), and heap
// allocations per frame once steady, including a label whose text changes every frame and
// pointer dispatch through a whole world frame.
#include "bench/support/CountingAllocator.h"
#include "engine/core/World.h"
#include "engine/input/PointerSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <chrono>
#include <string_view>

namespace {

using namespace engine::ui;
using engine::Object;
using engine::World;

// widgets is raised only by Img and Label. Buttons, toggles and the slider sit on objects whose
// image is already counted. ticking points to a component the world owns.
struct Screen {
    int widgets = 0;
    Text* ticking = nullptr;
};

// Uses one point for both anchors. Callers that want the node to fill its parent pass a zero size
// and call Stretch afterwards.
Object* Node(World& w, Object* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    Object* o = w.CreateObject("n", parent ? &parent->GetTransform() : nullptr);
    auto* r = o->AddComponent<RectTransform>();
    r->SetAnchors(anchor, anchor);
    r->SetAnchoredPosition(pos);
    r->SetSizeDelta(size);
    return o;
}

// A null sprite leaves the component's own default in place. The image is returned so that callers
// can set its fill.
Image* Img(Screen& s, Object* o, const char* sprite, ImageType type = ImageType::Simple) {
    auto* i = o->AddComponent<Image>();
    if (sprite) i->SetSprite(sprite);
    i->SetType(type);
    ++s.widgets;
    return i;
}

// Puts the text on a child object of its own, stretched over the parent, so one parent can carry
// both an image and a label.
Text* Label(Screen& s, World& w, Object* parent, std::string_view text, int size) {
    Object* o = Node(w, parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
    o->GetComponent<RectTransform>()->Stretch();
    auto* t = o->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetAlignment(TextAnchor::MiddleCenter);
    ++s.widgets;
    return t;
}

// 1 background + 30 tiles × 6 + 20 rows × 4 + 39 HUD widgets = 300.
Screen Build(World& w) {
    Screen s;
    Object* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>()->SetScaleFactor(1.5f);
    Object* bg = Node(w, canvas, {0, 0}, {0, 0}, {0, 0});
    bg->GetComponent<RectTransform>()->Stretch();
    Img(s, bg, nullptr);

    Object* grid = Node(w, canvas, {0.3f, 0.5f}, {0, 0}, {560, 420});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->SetCellSize({80, 80});
    g->SetSpacing({12, 12});
    // Six columns of 80 with five gaps of 12 take 540 of the grid's 560 width; the 30 tiles make
    // five rows.
    g->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 6);
    // Each tile adds six widgets: its background, the number, three stars and the lock.
    for (int i = 0; i < 30; ++i) {
        Object* tile = Node(w, grid, {0.5f, 0.5f}, {0, 0}, {80, 80});
        Img(s, tile, "rounded_rect", ImageType::Sliced);
        tile->AddComponent<Button>();
        Label(s, w, tile, fmt::format("{}", i + 1), 28);
        // The stars sit at 0.2, 0.5 and 0.8 of the tile's width.
        for (int k = 0; k < 3; ++k) Img(s, Node(w, tile, {0.2f + 0.3f * k, 0.1f}, {0, 0}, {18, 18}), "star");
        Img(s, Node(w, tile, {0.85f, 0.85f}, {0, 0}, {20, 20}), "lock");
    }

    Object* list = Node(w, canvas, {0.8f, 0.5f}, {0, 0}, {300, 600});
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    // Twenty rows of 26 with 19 gaps of 4 come to 596, just inside the list's height of 600.
    v->SetSpacing(4);
    v->SetChildControlWidth(true);
    for (int i = 0; i < 20; ++i) {
        Object* row = Node(w, list, {0.5f, 0.5f}, {0, 0}, {300, 26});
        Img(s, row, "rounded_rect", ImageType::Sliced);
        // The index makes each row's text different, and the mix of Cyrillic and Latin letters
        // needs glyphs from both scripts.
        Label(s, w, row, fmt::format("Ступня {} — foot", i), 16);
        Img(s, Node(w, row, {0.05f, 0.5f}, {0, 0}, {20, 20}), "coin");
        Object* t = Node(w, row, {0.95f, 0.5f}, {0, 0}, {20, 20});
        Img(s, t, "circle");
        // The toggle shares the circle's object, so a row counts four widgets: background, label,
        // coin and circle.
        t->AddComponent<Toggle>();
    }

    // HUD: health hearts, ammo bar, a timer, a slider, a radial cooldown.
    for (int i = 0; i < 10; ++i) Img(s, Node(w, canvas, {0.02f + 0.03f * i, 0.95f}, {0, 0}, {28, 28}), "heart");
    // Fill runs from 0 to 0.9 in steps of 0.1, so the first bar covers the case of an empty fill.
    for (int i = 0; i < 10; ++i) {
        Image* bar = Img(s, Node(w, canvas, {0.5f, 0.9f - 0.02f * i}, {0, 0}, {200, 10}), nullptr, ImageType::Filled);
        bar->SetFillAmount(0.1f * static_cast<float>(i));
    }
    for (int i = 0; i < 8; ++i) {
        Image* r = Img(s, Node(w, canvas, {0.1f + 0.05f * i, 0.1f}, {0, 0}, {40, 40}), "ring", ImageType::Filled);
        r->SetFillMethod(FillMethod::Radial360);
        // Fill runs from 0.12 to 0.96, so each ring is a partial sweep, neither empty nor full.
        r->SetFillAmount(0.12f * static_cast<float>(i + 1));
    }
    // The outer node only gives the label its place and size; it has no graphic and is not
    // counted.
    for (int i = 0; i < 9; ++i) Label(s, w, Node(w, canvas, {0.9f, 0.95f - 0.04f * i}, {0, 0}, {160, 30}), "Coins: 1234", 20);
    Object* slider = Node(w, canvas, {0.5f, 0.05f}, {0, 0}, {300, 20});
    Img(s, slider, "rounded_rect", ImageType::Sliced);
    slider->AddComponent<Slider>()->SetValue(0.4f);
    // Last of the 39 HUD widgets: 10 hearts, 10 bars, 8 rings, 9 coin labels, the slider and this
    // one.
    s.ticking = Label(s, w, Node(w, canvas, {0.5f, 0.98f}, {0, 0}, {200, 30}), "FPS : 60.0", 20);
    return s;
}

// The text changes every frame, among a small set of values (a timer or frame-rate label).
void Tick(Text& t, int frame) {
    std::array<char, 32> buffer{};
    // Formats into the stack buffer, so building the text needs no heap string. Values run from
    // 55.0 to 59.9 and repeat every 50 frames. format_to_n reports the untruncated length, which
    // is usable as the view's size only because ten characters fit well within 31.
    const auto end = fmt::format_to_n(buffer.data(), buffer.size() - 1, "FPS : {:.1f}", 55.0 + (frame % 50) * 0.1);
    t.SetText(std::string_view(buffer.data(), end.size));
}

void BM_LayoutAndDrawList(benchmark::State& state) {
    World world;
    UiSystem ui(world);
    ui.SetScreenSize({1920, 1080});
    Screen screen = Build(world);
    // Sixty frames exceed the 50-value cycle, so each text the label can show has appeared once
    // before measuring starts.
    for (int i = 0; i < 60; ++i) {  // warm: glyphs rasterised, lists at their size
        Tick(*screen.ticking, i);
        ui.BuildDrawList();
    }
    int frame = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        // A new scope per iteration counts only this frame's work and nothing done between
        // iterations.
        bench::AllocationScope scope;
        Tick(*screen.ticking, frame++);
        ui.BuildDrawList();
        benchmark::DoNotOptimize(ui.GetDrawList().Vertices().data());
        allocations += scope.Count();
    }
    state.counters["widgets"] = screen.widgets;
    // These describe the last list built; the loop has already finished.
    state.counters["quads"] = static_cast<double>(ui.GetDrawList().QuadCount());
    state.counters["batches"] = static_cast<double>(ui.GetDrawList().Batches().size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LayoutAndDrawList)->Unit(benchmark::kMicrosecond);

// The whole world frame with the UI system in it: a finger dragging on the grid and a mouse
// clicking a tile, layout twice (input and render slots), draw list, no renderer.
class ScriptedPointers final : public engine::input::PointerSource {
public:
    // The span views the member array, so its contents change at the next Step. Only the first
    // _count entries are exposed.
    std::span<const engine::input::PointerState> Pointers() const override { return {_list.data(), _count}; }
    void Step(int frame) {
        // The script repeats every 20 frames. Pointer 1 is down for phases 0 to 14, moving from x
        // = 400 to 456, then vanishes for five frames. Pointer -1 is pressed when phase % 5 is 0,
        // released at 1 and absent for the next three, giving four clicks per cycle.
        const int phase = frame % 20;
        // A pointer leaves simply by not being listed again. At most two of the four entries are
        // used.
        _count = 0;
        if (phase < 15) _list[_count++] = {1, {400.0f + 4.0f * static_cast<float>(phase), 540.0f}, true};
        if (phase % 5 < 2) _list[_count++] = {-1, {600.0f, 500.0f}, phase % 5 == 0};
    }

private:
    std::array<engine::input::PointerState, 4> _list{};
    std::size_t _count = 0;
};

void BM_WorldFrameWithUi(benchmark::State& state) {
    World world;
    UiSystem ui(world);
    ui.SetScreenSize({1920, 1080});
    ScriptedPointers pointers;
    ui.SetPointerSource(&pointers);
    world.AddSystem(&ui);
    Screen screen = Build(world);
    int frame = 0;
    // Warms up for six pointer cycles and more than two text cycles. frame carries on into the
    // timed loop, so phase 19 is followed by phase 0 and the script does not jump.
    for (; frame < 120; ++frame) {
        pointers.Step(frame);
        Tick(*screen.ticking, frame);
        world.Frame(1.0f / 60.0f);
    }
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        pointers.Step(frame);
        Tick(*screen.ticking, frame++);
        // The step is fixed, so the simulated time per frame does not depend on how fast the
        // machine runs.
        world.Frame(1.0f / 60.0f);
        allocations += scope.Count();
    }
    // ui was declared after world and is destroyed first; removing it here means the world no
    // longer holds it by then.
    world.RemoveSystem(&ui);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WorldFrameWithUi)->Unit(benchmark::kMicrosecond);

// The same screen in a headless game, where nothing draws the interface: each iteration runs one
// frame of a world whose UI list is drawn and one of a world whose UI is not (UiSystem::SetDrawn);
// ratio = undrawn ÷ drawn; quads_built counts what the undrawn world's list holds (0).
void BM_WorldFrameUndrawn(benchmark::State& state) {
    struct Side {
        explicit Side(bool drawn) : ui(world) {
            ui.SetScreenSize({1920, 1080});
            ui.SetPointerSource(&pointers);
            ui.SetDrawn(drawn);
            world.AddSystem(&ui);
            screen = Build(world);
        }
        ~Side() { world.RemoveSystem(&ui); }
        double Frame(int frame) {
            const auto began = std::chrono::steady_clock::now();
            pointers.Step(frame);
            Tick(*screen.ticking, frame);
            world.Frame(1.0f / 60.0f);
            return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count();
        }
        World world;
        UiSystem ui;
        ScriptedPointers pointers;
        Screen screen;
    };
    Side drawn(true), undrawn(false);
    int frame = 0;
    for (; frame < 120; ++frame) drawn.Frame(frame), undrawn.Frame(frame);
    double drawnUs = 0.0, undrawnUs = 0.0;
    for (auto _ : state) {
        drawnUs += drawn.Frame(frame);
        undrawnUs += undrawn.Frame(frame++);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["drawn_us"] = drawnUs / n;
    state.counters["undrawn_us"] = undrawnUs / n;
    state.counters["ratio"] = undrawnUs / drawnUs;
    state.counters["quads_built"] = static_cast<double>(undrawn.ui.GetDrawList().QuadCount());
}
BENCHMARK(BM_WorldFrameUndrawn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

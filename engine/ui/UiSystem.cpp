/*
 * Turns a world's UI into one flat list of graphics in draw order, then uses that list for both
 * pointers and drawing. UpdateLayout sorts the root canvases and walks each rectangle tree top
 * down, storing every placement before its children are resolved against it. Drawing reads the
 * list forwards and hit testing reads its raycast targets backwards, so what is drawn last is hit
 * first. Both entry points rerun the pass, because objects may move between input and rendering. A
 * separate step makes font glyphs ahead of the first drawn frame after a scene load or resize.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/PointerSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiResources.h"

#include <algorithm>
#include <utility>

namespace engine::ui {
namespace {
std::vector<std::pair<const World*, UiSystem*>>& Systems() {
    static std::vector<std::pair<const World*, UiSystem*>> systems;
    return systems;
}
}  // namespace

UiSystem::UiSystem(World& world) : _world(world) {
    UiResources::Get();  // atlas and font at start-up, not in the first frame
    Systems().emplace_back(&world, this);
    _canvases.reserve(16);
    _drawOrder.reserve(512);
    _hitOrder.reserve(512);
}

UiSystem::~UiSystem() {
    auto& s = Systems();
    s.erase(std::remove_if(s.begin(), s.end(), [this](const auto& p) { return p.second == this; }), s.end());
}

// Worlds are found by address, so the entry has to go with the world even if this system lives
// longer. The destructor's own erase then simply finds nothing.
void UiSystem::WorldDestroyed() {
    auto& s = Systems();
    s.erase(std::remove_if(s.begin(), s.end(), [this](const auto& p) { return p.second == this; }), s.end());
}

UiSystem* UiSystem::Of(const World& world) {
    for (const auto& [w, s] : Systems())
        if (w == &world) return s;
    return nullptr;
}

void UiSystem::SetScreenSize(glm::vec2 pixels) {
    if (pixels != _screen) _glyphsPending = true;
    _screen = pixels;
    for (Canvas* c : Canvas::LiveCanvases())
        if (&c->GetWorld() == &_world) c->SetScreenSize(pixels);
}

void UiSystem::UpdateLayout() {
    ++_pass;
    _canvases.clear();
    for (Canvas* c : Canvas::LiveCanvases())
        if (&c->GetWorld() == &_world && c->IsRoot()) _canvases.push_back(c);
    // Insertion sort: stable, allocation-free, and the list is short.
    for (std::size_t i = 1; i < _canvases.size(); ++i) {
        Canvas* c = _canvases[i];
        std::size_t j = i;
        // Equal sorting orders fall back to the serial: orders 0, 5, 0 with serials 1, 2, 3 come
        // out as serials 1, 3, 2.
        auto before = [](const Canvas* a, const Canvas* b) {
            return a->SortingOrder() != b->SortingOrder() ? a->SortingOrder() < b->SortingOrder() : a->Serial() < b->Serial();
        };
        while (j > 0 && before(c, _canvases[j - 1])) {
            _canvases[j] = _canvases[j - 1];
            --j;
        }
        _canvases[j] = c;
    }
    _drawOrder.clear();
    for (Canvas* c : _canvases) {
        c->SetScreenSize(_screen);
        RectTransform* rect = RectTransform::Of(c->GetObject());
        if (!rect) continue;
        // The canvas rectangle is the screen; its fields say so for anyone who reads them.
        const glm::vec2 size = c->CanvasSize();
        // With both anchors at the origin the size delta is the whole size, and pivot × size puts
        // the lower left corner at zero: a 0.5 pivot on 1280×720 gives (640, 360).
        rect->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(rect->Pivot() * size);
        rect->StorePass(rect->Resolve(), _pass);
        VisitNode(*rect);
    }
    _hitOrder.clear();
    for (auto it = _drawOrder.rbegin(); it != _drawOrder.rend(); ++it)
        if (it->graphic->RaycastTarget()) _hitOrder.emplace_back(it->graphic);
}

void UiSystem::VisitNode(RectTransform& rect) {
    const RectTransform::Resolved& placement = rect.PassResult();
    Object& o = rect.GetObject();
    // A node's graphics are listed before its children are visited, so children draw over their
    // parent. A layout group must also run here, since the loop below resolves the children from
    // the fields it sets.
    for (const auto& c : o.Components()) {
        if (!c->IsLive()) continue;
        if (c->Kind() == ComponentKind::UiGraphic)
            _drawOrder.push_back({static_cast<Graphic*>(c.get()), &rect});
        else if (c->Kind() == ComponentKind::UiLayoutGroup)
            static_cast<LayoutGroup*>(c.get())->Apply(placement);
    }
    for (Transform* child : o.GetTransform().Children()) {
        Object& co = child->GetObject();
        if (!co.ActiveInHierarchy()) continue;
        RectTransform* cr = RectTransform::Of(co);
        // A child without a RectTransform cuts off its whole subtree, as an inactive one does.
        if (!cr) continue;
        cr->StorePass(cr->ResolveUnder(placement), _pass);
        VisitNode(*cr);
    }
}

void UiSystem::DispatchPointers(std::span<const input::PointerState> pointers) {
    UpdateLayout();
    _events.Dispatch(pointers, _hitOrder);
}

void UiSystem::BuildDrawList() {
    UpdateLayout();
    _drawList.Clear();
    for (const DrawItem& item : _drawOrder) item.graphic->Populate(_drawList, item.rect->PassResult());
}

// Without a source the pass still runs and the event system gets an empty span.
void UiSystem::Input() { DispatchPointers(_source ? _source->Pointers() : std::span<const input::PointerState>{}); }

void UiSystem::Render() {
    if (!Drawn()) return;
    // The flag stays set while nothing is drawn, so the work waits for the first drawn frame.
    if (_glyphsPending) {
        UpdateLayout();  // canvases take the screen's scale first
        PrepareGlyphs();
    }
    BuildDrawList();
    if (_renderer) _renderer->Draw(_drawList, _screen);
}

void UiSystem::SceneUnloading(Scene&) { _events.Reset(); }

void UiSystem::SceneLoaded(Scene&) { _glyphsPending = true; }

void UiSystem::PrepareGlyphs() {
    // Cleared up front, so a run that stops early is not repeated until the next load or resize.
    _glyphsPending = false;
    std::vector<Text*> texts, found;
    for (Scene* scene : {&_world.ActiveScene(), &_world.SurvivorScene()})
        for (Transform* root : scene->Roots()) {
            found.clear();
            root->GetObject().GetComponentsInChildren(found, true);
            texts.insert(texts.end(), found.begin(), found.end());
        }
    // (size, character) pairs, each label's own and the signs a number is written with.
    constexpr std::string_view kSigns = " 0123456789+-.,:/%x";
    std::vector<std::pair<int, char32_t>> glyphs;
    std::vector<char32_t> characters;
    for (const Text* t : texts) {
        const RectTransform* rect = RectTransform::Of(t->GetObject());
        if (!rect) continue;
        // Resolved afresh because the pass skips inactive objects, leaving their stored placement
        // out of date.
        const RectTransform::Resolved placement = rect->Resolve();
        if (!placement.canvas) continue;
        const int size = t->RasterSize(placement.scaleFactor);
        characters.clear();
        DecodeUtf8(t->GetText(), characters);
        DecodeUtf8(kSigns, characters);
        for (char32_t c : characters) glyphs.emplace_back(size, c);
    }
    // Sorting brings duplicates together for unique: "Hi" and "Ho" at one size add 21 pairs each
    // with the 19 signs, and 22 remain.
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    Font& font = UiResources::Get().TextFont();
    const std::uint64_t epoch = font.Epoch();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        font.GetGlyph(glyphs[i].second, glyphs[i].first);
        // A new epoch invalidates layouts made under the old one, so going on would only churn the
        // atlas.
        if (font.Epoch() != epoch) {
            Log().warn("UI glyphs made ahead: the atlas took {} of {}; the rest are made as they show", i, glyphs.size());
            return;
        }
    }
}

}  // namespace engine::ui

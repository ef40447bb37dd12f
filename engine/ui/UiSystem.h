#pragma once
// UiSystem: the UI's place in the world's frame. The app makes one per world and registers it
// with World::AddSystem after the system that polls the pointers (its Input() reads them).
// - Input(): the UI pass (canvases of this world in sorting order, rectangles resolved top down,
//   live layout groups placing their children), then pointer dispatch through the EventSystem.
// - Render(): the UI pass again (per-frame hooks may have moved things) and the draw list rebuilt;
//   with a UiRenderer attached it is also drawn into the current GL context, which suits a loop
//   that presents after World::Frame. When the 3D renderer presents inside its own Render slot,
//   register this system before it, attach no renderer here, and draw GetDrawList() with a
//   UiRenderer from the 3D renderer's overlay hook, after its cameras. Headless: no renderer, and
//   SetDrawn(false) says nobody draws GetDrawList() either, so Render() does nothing (Input()
//   still lays out, and BuildDrawList() still builds on request).
// Steady frames allocate nothing: every list keeps its capacity. The first drawn frame after a
// scene load or a new screen size makes the font's glyphs ahead for every label of the loaded
// scenes, live or not: at each size a label draws at, the characters of every label of that size
// (their string-table texts among them) and digits and signs, so a counter, a countdown or a
// label shown later finds its glyphs made. (Every character at every size would overflow the
// atlas.)
// Remove it from the world (World::RemoveSystem) before destroying it.
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/input/PointerState.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"

#include <glm/vec2.hpp>

#include <span>
#include <vector>

namespace engine {
class World;
}
namespace engine::input {
class PointerSource;
}

namespace engine::ui {

class Canvas;
class Graphic;
class RectTransform;
class UiRenderer;

class UiSystem final : public WorldSystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The system made for a world, or nullptr.
    static UiSystem* Of(const World& world);

    // Screen (window drawable) size in pixels; this world's canvases take it at once, and canvases
    // made later take it when they are created.
    void SetScreenSize(glm::vec2 pixels);
    glm::vec2 ScreenSize() const { return _screen; }
    // Read every frame in Input(); nullptr: no pointers.
    void SetPointerSource(const input::PointerSource* source) { _source = source; }
    // Drawn with in Render(); nullptr (the default): headless.
    void SetRenderer(UiRenderer* renderer) { _renderer = renderer; }
    // Whether anything draws GetDrawList() (the default); false: Render() builds nothing.
    void SetDrawn(bool drawn) { _drawn = drawn; }
    bool Drawn() const { return _drawn || _renderer; }

    EventSystem& Events() { return _events; }
    const DrawList& GetDrawList() const { return _drawList; }

    // The UI pass: resolves every rectangle of this world's canvases and applies layout groups.
    void UpdateLayout();
    // The UI pass, then the pointers through the event system.
    void DispatchPointers(std::span<const input::PointerState> pointers);
    // The UI pass, then the draw list.
    void BuildDrawList();
    // Raycast-target graphics of the last pass, topmost first.
    std::span<const Ref<Graphic>> RaycastTargets() const { return _hitOrder; }
    // The topmost hit object under a screen point, as of the last pass.
    Object* Raycast(glm::vec2 screenPoint) const { return EventSystem::Raycast(screenPoint, _hitOrder); }

    void Input() override;
    void Render() override;
    void SceneUnloading(Scene& scene) override;
    void SceneLoaded(Scene& scene) override;
    void WorldDestroyed() override;

private:
    struct DrawItem {
        Graphic* graphic;
        RectTransform* rect;
    };
    // rect's placement is already stored for this pass.
    void VisitNode(RectTransform& rect);
    void PrepareGlyphs();

    World& _world;
    glm::vec2 _screen{1280.0f, 720.0f};
    const input::PointerSource* _source = nullptr;
    UiRenderer* _renderer = nullptr;
    bool _drawn = true;
    bool _glyphsPending = true;
    EventSystem _events;
    DrawList _drawList;
    std::vector<Canvas*> _canvases;
    std::vector<DrawItem> _drawOrder;
    std::vector<Ref<Graphic>> _hitOrder;
    std::uint64_t _pass = 0;
};

}  // namespace engine::ui

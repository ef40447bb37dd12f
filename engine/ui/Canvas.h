#pragma once
// Canvas: the root of a screen overlay. Its rectangle is the whole screen, in canvas units
// (screen pixels / scale factor of the CanvasScaler on the same object, 1 without one). Canvases
// draw in ascending sorting order (creation order among equals) and the last drawn is hit first.
// A Canvas below another canvas is not a root of its own: it is laid out and drawn as part of
// the outer one.
// Live canvases are listed process-wide; each UiSystem takes the ones of its world.
#include "engine/core/Component.h"
#include "engine/data/FieldsFwd.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace engine::ui {

class CanvasScaler;
class RectTransform;

class Canvas final : public Component {
public:
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // Pixels per canvas unit.
    float ScaleFactor() const;
    // Screen size in pixels, as this world's UI system last set it.
    glm::vec2 ScreenSize() const { return _screenSize; }
    void SetScreenSize(glm::vec2 pixels) { _screenSize = pixels; }
    // ScreenSize / ScaleFactor.
    glm::vec2 CanvasSize() const { return _screenSize / ScaleFactor(); }
    // True when no canvas is above this one.
    bool IsRoot() const;

    std::uint64_t Serial() const { return _serial; }

    ~Canvas() override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    // Live canvases of every world, in enable order.
    static const std::vector<Canvas*>& LiveCanvases();

    static void Describe(engine::data::Fields<Canvas>& f);

private:
    int _sortingOrder = 0;
    glm::vec2 _screenSize{1280.0f, 720.0f};
    std::uint64_t _serial = 0;
};

}  // namespace engine::ui

#pragma once
// Draws the UI's draw list over the cameras, once per frame, through the renderer's overlay slot.
// Without a GL backend it only keeps the UI's screen size in step.
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"

#include <memory>

namespace footfall {

class UiOverlay final : public engine::render::RenderOverlay {
public:
    UiOverlay(engine::ui::UiSystem& ui, bool withGl) : _ui(ui) {
        if (withGl) _renderer = std::make_unique<engine::ui::UiRenderer>();
        _ui.SetDrawn(withGl);
    }
    void DrawOverlay(engine::render::RenderBackend&, glm::ivec2 size) override {
        _ui.SetScreenSize(glm::vec2(size));

        if (_renderer) _renderer->Draw(_ui.GetDrawList(), glm::vec2(size));
    }

private:
    engine::ui::UiSystem& _ui;
    std::unique_ptr<engine::ui::UiRenderer> _renderer;
};

}  // namespace footfall

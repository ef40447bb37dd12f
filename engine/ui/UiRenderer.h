#pragma once
// UiRenderer: draws a DrawList with OpenGL ES 3.0 into whatever context is current, over what is
// already there (no clear, no depth). Make it, use it and destroy it with that context current.
// It uploads the UI atlas on first use and afterwards only the rows that changed. It leaves the
// depth test, face culling and blending as it found them.
#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>

namespace engine::ui {

class DrawList;

class UiRenderer {
public:
    // Throws std::runtime_error with the compiler's log when the shaders do not build.
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // viewport: the drawable's size in pixels, the space of the draw list's positions.
    void Draw(const DrawList& list, glm::vec2 viewport);
    // Draw calls made by the last Draw.
    int LastDrawCalls() const { return _drawCalls; }

private:
    struct Gl;
    std::unique_ptr<Gl> _gl;
    int _drawCalls = 0;
};

}  // namespace engine::ui

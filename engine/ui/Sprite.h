#pragma once
// A named region of the UI atlas. uv0 is the top-left texel corner, uv1 the bottom-right one.
// The border (left, bottom, right, top) in pixels marks the part that 9-slicing keeps unscaled;
// one sprite pixel is one canvas unit.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace engine::ui {

class AtlasTexture;

struct Sprite {
    std::string name;
    glm::vec2 uv0{0.0f};
    glm::vec2 uv1{1.0f};
    glm::vec2 size{0.0f};    // pixels
    glm::vec4 border{0.0f};  // left, bottom, right, top, pixels
    const AtlasTexture* texture = nullptr;

    // uv of a point given as fractions of the sprite, y up (0 bottom, 1 top).
    glm::vec2 UvAt(glm::vec2 f) const { return {uv0.x + (uv1.x - uv0.x) * f.x, uv1.y + (uv0.y - uv1.y) * f.y}; }
};

}  // namespace engine::ui

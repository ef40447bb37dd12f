#pragma once
// SpriteAtlas: the shapes the game's screens are drawn with, rasterised in code into the UI atlas
// at start-up, with anti-aliased edges (coverage from the signed distance at each pixel centre).
// Shapes are white (the coin's rim a lighter grey) so an Image's colour tints them.
// Names: "white" (solid, for plain panels and fills), "rounded_rect" (9-sliced), "circle",
// "ring", "star", "arrow" (pointing right), "heart", "coin", "lock".
#include "engine/ui/Sprite.h"

#include <string_view>
#include <vector>

namespace engine::ui {

class AtlasTexture;

class SpriteAtlas {
public:
    // Rasterises every shape into the atlas; throws std::runtime_error when it does not fit.
    explicit SpriteAtlas(AtlasTexture& atlas);

    // nullptr for an unknown name.
    const Sprite* Find(std::string_view name) const;
    const std::vector<Sprite>& Sprites() const { return _sprites; }

private:
    std::vector<Sprite> _sprites;
};

}  // namespace engine::ui

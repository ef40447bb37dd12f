#pragma once
// UiResources: the process-wide UI atlas with its generated sprites and the text font. Made on
// first use (the UI system asks for it when it is constructed, so at start-up); shared by every
// world. The font is DejaVu Sans unless another file was set before first use.
#include "engine/ui/AtlasTexture.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteAtlas.h"

#include <filesystem>
#include <string_view>

namespace engine::ui {

class UiResources {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    static UiResources& Get();
    // Takes effect if called before the first Get().
    static void SetFontFile(std::filesystem::path file);

    AtlasTexture& Atlas() { return _atlas; }
    const SpriteAtlas& Sprites() const { return _sprites; }
    Font& TextFont() { return _font; }
    // nullptr and an error naming the sprite when it is unknown.
    const Sprite* FindSprite(std::string_view name) const;
    const Sprite& White() const { return *_white; }

private:
    UiResources();
    AtlasTexture _atlas;
    SpriteAtlas _sprites;
    Font _font;
    const Sprite* _white;
};

}  // namespace engine::ui

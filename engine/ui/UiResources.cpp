/*
 * Builds one atlas shared by sprites and glyphs on the first Get(), using whichever font path is
 * stored by then.
 */
#include "engine/ui/UiResources.h"

#include "engine/core/Log.h"

#include <utility>

namespace engine::ui {
namespace {
std::filesystem::path& FontFile() {
    static std::filesystem::path file = UiResources::kDefaultFont;
    return file;
}
}  // namespace

UiResources& UiResources::Get() {
    static UiResources resources;
    return resources;
}

void UiResources::SetFontFile(std::filesystem::path file) { FontFile() = std::move(file); }

// Members are initialized in declaration order: the atlas before the sprites and font that take
// it, the sprites before the lookup of white.
UiResources::UiResources() : _atlas(1024), _sprites(_atlas), _font(_atlas), _white(_sprites.Find("white")) {
    _font.Load(FontFile());
}

const Sprite* UiResources::FindSprite(std::string_view name) const {
    const Sprite* s = _sprites.Find(name);
    if (!s) Log().error("UI sprite '{}' does not exist in the generated atlas", name);
    return s;
}

}  // namespace engine::ui

#pragma once
// The kinds of content file the game reads with loaders of its own, beside the templates, scenes
// and records of engine/data: physics and navigation settings, service settings, sound
// descriptions, the levels' baked navigation meshes and string tables. The content tool checks them with exactly these loaders, so what it accepts is
// what the game starts with. A new kind of file is one more entry in Checks(), calling the
// loader the game calls.
#include "engine/data/ContentValidator.h"

#include <filesystem>
#include <vector>

namespace game {

class ContentFiles {
public:
    // Checks for the content folder `root`. The sound descriptions are loaded into the shared
    // audio library as they are checked, as the game does before anything names a clip.
    static std::vector<engine::data::FileCheck> Checks(const std::filesystem::path& root);
};

}  // namespace game

#pragma once
// What the game needs of its start-up scene (the first of the build list) beyond what loads:
// a Bootstraper whose start-up steps hand over the level list (LevelStorage) and the feet
// (FootStorage), the shared audio sources (AudioInstaller), start advertising (AdBootstrap) and
// the services (ServicesBootstrap), each on the start-up object or below it, so that it
// survives the scene changes; a Loader to move on to the menu; and a level list that can be
// played: not empty, its numbers rising along the list in play order (a level's stars and
// opened flag are kept under its number, and finishing a level opens the next entry), the first
// one open from the start (numbered below 2).
//
// The content tool runs it with the other content checks and the game before its first scene,
// so both refuse the same folders; each problem names the file and the JSON pointer.
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"

#include <vector>

namespace game {

struct StartupCheck {
    // None when the build list names no start-up scene file or it does not load: the build list
    // and the scene's own load report those.
    static std::vector<engine::data::Problem> Run(engine::data::Assets& assets);
};

}  // namespace game

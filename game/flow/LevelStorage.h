#pragma once
// The start-up step that hands the authored level list to LevelManager (which then uses this
// very list; the start-up object keeps it alive for the whole process).
#include "engine/data/Fields.h"
#include "game/core/Bootstrap.h"
#include "game/flow/LevelManager.h"

#include <vector>

namespace game::flow {

class LevelStorage final : public core::Bootstrap {
public:
    std::vector<LevelInfo> levels;

    void Init() override { LevelManager::Init(levels); }

    static void Describe(engine::data::Fields<LevelStorage>& f) { f("levels", &LevelStorage::levels); }
};

}  // namespace game::flow

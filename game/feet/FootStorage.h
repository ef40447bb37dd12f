#pragma once
// The start-up step that hands the authored foot catalogue to FootManager (which then uses this
// very list; the start-up object keeps it alive for the whole process).
#include "engine/data/Fields.h"
#include "game/core/Bootstrap.h"
#include "game/feet/FootManager.h"

#include <vector>

namespace game::feet {

class FootStorage final : public core::Bootstrap {
public:
    std::vector<FootRef> Foots;

    void Init() override { FootManager::Init(Foots); }

    static void Describe(engine::data::Fields<FootStorage>& f) { f("Foots", &FootStorage::Foots); }
};

}  // namespace game::feet

#pragma once
// RandomSpawner: replaces its children with one template picked at random (wired from content;
// no code of the game calls it). An empty list leaves it empty.
#include "engine/core/Component.h"
#include "engine/data/Fields.h"
#include "engine/data/Template.h"

#include <vector>

namespace game::flow {

class RandomSpawner final : public engine::Component {
public:
    std::vector<engine::data::TemplateRef> templates;

    void Spawn();

    static void Describe(engine::data::Fields<RandomSpawner>& f) {
        f("templates", &RandomSpawner::templates);
        f.Method("Spawn", &RandomSpawner::Spawn);
    }
};

}  // namespace game::flow

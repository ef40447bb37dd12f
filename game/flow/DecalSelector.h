#pragma once
// DecalSelector: steps through a list of decal materials for level authoring; nothing in the
// game applies the material it looks up.
#include "engine/core/Component.h"
#include "engine/data/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/RenderCodecs.h"

#include <memory>
#include <vector>

namespace game::flow {

class DecalSelector final : public engine::Component {
public:
    using MaterialRef = std::shared_ptr<engine::render::Material>;

    int currentIndex = 0;
    std::vector<MaterialRef> materials;

    void Next();
    void Back();
    void Select();
    // False with no material when the list is empty or the index lies outside it.
    bool TryGetCurrentMaterial(MaterialRef& material) const;

    static void Describe(engine::data::Fields<DecalSelector>& f) {
        f("currentIndex", &DecalSelector::currentIndex, 0)("materials", &DecalSelector::materials);
        f.Method("Next", &DecalSelector::Next);
        f.Method("Back", &DecalSelector::Back);
        f.Method("Select", &DecalSelector::Select);
    }

private:
    MaterialRef _current;  // the last look-up
};

}  // namespace game::flow

/*
 * Steps an index round a material list, wrapping at both ends, and caches the material found
 * there.
 */
#include "game/flow/DecalSelector.h"

namespace game::flow {

void DecalSelector::Next() {
    if (++currentIndex >= static_cast<int>(materials.size())) currentIndex = 0;
    Select();
}

void DecalSelector::Back() {
    // With an empty list this gives -1, which the look-up rejects, so Select clears the cached
    // material.
    if (--currentIndex < 0) currentIndex = static_cast<int>(materials.size()) - 1;
    Select();
}

void DecalSelector::Select() {
    if (!TryGetCurrentMaterial(_current)) _current.reset();
}

bool DecalSelector::TryGetCurrentMaterial(MaterialRef& material) const {
    if (currentIndex < 0 || currentIndex >= static_cast<int>(materials.size())) {
        material.reset();
        return false;
    }
    material = materials[static_cast<std::size_t>(currentIndex)];
    return true;
}

}  // namespace game::flow

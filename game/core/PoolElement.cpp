/*
 * Gives the element back through its pool, or just deactivates and marks it where it is when it
 * has none.
 */
#include "game/core/PoolElement.h"

#include "engine/core/Object.h"

namespace game::core {

void PoolElement::ReturnToPool() {
    if (Pool) {
        Pool->ReturnToPool(*this);
        return;
    }
    GetObject().SetActive(false);
    IsInPool = true;
}

}  // namespace game::core

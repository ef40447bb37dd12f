#pragma once
// The base of every pooled component. A pool makes its elements under an inactive container, so
// an element's creation hook runs when it is first handed out, not when it is made.
#include "engine/core/Component.h"
#include "engine/data/Fields.h"
#include "game/core/IPool.h"

#include <cstddef>

namespace game::core {

class PoolElement : public engine::Component {
public:
    // True while the element waits in its pool; false while it is handed out.
    bool IsInPool = false;
    // Its place in its pool's list, for the pool to find waiting elements without a walk.
    std::size_t PoolSlot = 0;

    virtual void InitPoolElement(IPool* pool) { Pool = pool; }
    // Back to the pool it came from; an element that belongs to none (or whose pool is gone) only
    // goes inactive.
    virtual void ReturnToPool();

    // The pool being destroyed forgets its elements, so none hands itself to a dead pool.
    void ForgetPool(const IPool* pool) {
        if (Pool == pool) Pool = nullptr;
    }

    static void Describe(engine::data::Fields<PoolElement>&) {}

protected:
    IPool* Pool = nullptr;
};

}  // namespace game::core

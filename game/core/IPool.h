#pragma once
// What a pooled element knows of the pool it came from: it can hand itself back.
namespace game::core {

class PoolElement;

class IPool {
public:
    virtual ~IPool() = default;
    // Takes the element back: under the pool's hidden container, inactive, waiting.
    virtual void ReturnToPool(PoolElement& poolElement) = 0;
    // True when the pool has no elements left to hand out, as after its scene went away.
    virtual bool IsEmpty() const = 0;
};

}  // namespace game::core

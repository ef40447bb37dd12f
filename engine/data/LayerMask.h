#pragma once
// A set of physics layers: bit i stands for layer i (0–31). Authored as a list of layer names.
#include <cstdint>

namespace engine::data {

struct LayerMask {
    std::uint32_t bits = 0;

    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    // The mask as the game's int32 layer-mask arguments take it.
    std::int32_t Value() const { return static_cast<std::int32_t>(bits); }
    static LayerMask Of(int layer) { return LayerMask{layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
    static LayerMask Everything() { return LayerMask{0xFFFFFFFFu}; }

    friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

}  // namespace engine::data

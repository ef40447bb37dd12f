#pragma once
// The hits a living thing accepted, oldest first, as received. Only the newest hits are kept (a
// fixed ring, so a long fight allocates nothing); Total counts every hit ever accepted.
#include "game/combat/DamageInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace game::combat {

class DamageHistory {
public:
    static constexpr std::size_t kCapacity = 16;

    // Keeps the hit, dropping the oldest kept one when full.
    void push_back(const DamageInfo& hit);

    std::size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    // 0 is the oldest hit kept.
    const DamageInfo& operator[](std::size_t i) const { return _ring[(_first + i) % kCapacity]; }
    const DamageInfo& back() const { return (*this)[_count - 1]; }
    std::uint64_t Total() const { return _total; }

private:
    std::array<DamageInfo, kCapacity> _ring{};
    std::size_t _first = 0;
    std::size_t _count = 0;
    std::uint64_t _total = 0;
};

}  // namespace game::combat

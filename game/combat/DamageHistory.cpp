/*
 * Fills free slots after the newest hit, then overwrites the oldest and moves _first on, so index
 * 0 stays the oldest.
 */
#include "game/combat/DamageHistory.h"

namespace game::combat {

void DamageHistory::push_back(const DamageInfo& hit) {
    if (_count < kCapacity) {
        _ring[(_first + _count++) % kCapacity] = hit;
    } else {
        _ring[_first] = hit;
        _first = (_first + 1) % kCapacity;
    }
    ++_total;
}

}  // namespace game::combat

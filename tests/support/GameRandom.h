#pragma once
// Whole-game runs draw from the process-wide generator (patrol picks, bullet spread, loot), so each
// starts from one seed and draws the same numbers. FOOTFALL_TEST_SEED picks another. The rest of a
// game's state belongs to its world and starts fresh with it.
#include "engine/core/Random.h"

#include <cstdlib>

namespace test {

inline void SeedGameRandom() {
    const char* seed = std::getenv("FOOTFALL_TEST_SEED");
    engine::Random::Global().Seed(seed ? std::strtoull(seed, nullptr, 10) : 1u);
}

}  // namespace test

#pragma once
// Seedable random numbers with the engine's range rules: integers min inclusive and max
// exclusive, floats inclusive at both ends. Code that tests need to pin takes a Random& and
// is handed either a seeded instance or one over an injected raw source; everything else uses
// Random::Global(), which start-up may reseed (a --seed option) for reproducible runs.
//
// Not thread-safe: each instance belongs to one thread (the global one to the main thread).
#include "engine/math/Types.h"

#include <cstdint>
#include <functional>

namespace engine {

class Random {
public:
    // Yields uniformly distributed 32-bit values. Tests inject one to force extreme draws.
    using RawSource = std::function<std::uint32_t()>;

    // Seeded from the operating system's entropy.
    Random();
    explicit Random(std::uint64_t seed);
    explicit Random(RawSource source);

    // Restarts the built-in generator from seed (dropping any injected source): the same seed
    // always gives the same sequence.
    void Seed(std::uint64_t seed);

    std::uint32_t NextRaw();

    // Uniform integer in [min, maxExclusive); min == maxExclusive returns min. Reversed bounds
    // keep min included and max excluded: (maxExclusive, min]. Never returns maxExclusive.
    int Range(int min, int maxExclusive);
    // Uniform float with both bounds reachable; reversed bounds are swapped.
    float Range(float a, float b);
    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform point of the closed unit disc.
    math::Vector2 InsideUnitCircle();
    // Uniform direction (unit length).
    math::Vector3 OnUnitSphere();

    // The process-wide generator.
    static Random& Global();

private:
    // PCG32 (O'Neill): 64-bit state, small and fast, good statistical quality.
    std::uint64_t _state = 0;
    std::uint64_t _increment = 1;
    RawSource _source;
};

}  // namespace engine

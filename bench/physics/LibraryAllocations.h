#pragma once
// Counts the heap allocations Bullet, Detour and Recast make through their allocator hooks (the
// global operator new is counted by bench/support/CountingAllocator). Install before any of
// those libraries allocates.
#include <cstdint>

namespace bench_physics {

void InstallLibraryAllocationHooks();
std::uint64_t BulletAllocations();
std::uint64_t DetourAllocations();
std::uint64_t RecastAllocations();

// Every heap allocation so far: operator new, Bullet, Detour and Recast.
std::uint64_t AllAllocations();

}  // namespace bench_physics

/*
 * Points the three libraries at malloc-based functions that each raise an atomic counter. The
 * counters hold calls, not bytes, and frees do not lower them, so a caller measures a span by
 * subtracting two readings. Relaxed order is enough, as no other data depends on the counters.
 */
#include "bench/physics/LibraryAllocations.h"

#include "bench/support/CountingAllocator.h"

#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>
#include <RecastAlloc.h>

#include <atomic>
#include <cstdlib>

namespace bench_physics {
namespace {

std::atomic<std::uint64_t> g_bullet{0}, g_detour{0}, g_recast{0};

void* BulletAlloc(std::size_t size) {
    g_bullet.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void BulletFree(void* p) { std::free(p); }
void* DetourAlloc(std::size_t size, dtAllocHint) {
    g_detour.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void DetourFree(void* p) { std::free(p); }
void* RecastAlloc(std::size_t size, rcAllocHint) {
    g_recast.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void RecastFree(void* p) { std::free(p); }

}  // namespace

void InstallLibraryAllocationHooks() {
    btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
    dtAllocSetCustom(&DetourAlloc, &DetourFree);
    rcAllocSetCustom(&RecastAlloc, &RecastFree);
}

std::uint64_t BulletAllocations() { return g_bullet.load(std::memory_order_relaxed); }
std::uint64_t DetourAllocations() { return g_detour.load(std::memory_order_relaxed); }
std::uint64_t RecastAllocations() { return g_recast.load(std::memory_order_relaxed); }
// The four counters are read one after another, so the sum is an exact snapshot only while no
// other thread allocates.
std::uint64_t AllAllocations() {
    return bench::AllocationCount() + BulletAllocations() + DetourAllocations() + RecastAllocations();
}

}  // namespace bench_physics

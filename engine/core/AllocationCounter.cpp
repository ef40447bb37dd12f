#include "engine/core/AllocationCounter.h"

#include <atomic>

namespace engine {
namespace {
constinit std::atomic<std::uint64_t> g_allocations{0};
constinit std::atomic<bool> g_installed{false};
constinit thread_local std::uint64_t t_allocations = 0;
}  // namespace

bool AllocationCounter::Installed() { return g_installed.load(std::memory_order_relaxed); }
std::uint64_t AllocationCounter::Count() { return g_allocations.load(std::memory_order_relaxed); }
std::uint64_t AllocationCounter::ThisThread() { return t_allocations; }
void AllocationCounter::Record() noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
}
void AllocationCounter::Install() noexcept { g_installed.store(true, std::memory_order_relaxed); }

}  // namespace engine

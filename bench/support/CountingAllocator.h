#pragma once
// Counts heap allocations made through the global operator new while a benchmark runs.
// Linking bench/support/CountingAllocator.cpp into an executable replaces the global allocator.
#include <cstdint>

namespace bench {

std::uint64_t AllocationCount();

// Allocations made between construction and Count().
class AllocationScope {
public:
    AllocationScope() : _start(AllocationCount()) {}
    std::uint64_t Count() const { return AllocationCount() - _start; }

private:
    std::uint64_t _start;
};

}  // namespace bench

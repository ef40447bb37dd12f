#pragma once
// Counts the heap allocations made through the global operator new, in every thread.
//
// The counting operator new lives in its own object library (engine_allocation_counter); an
// executable that links it replaces the global allocator with one that counts and then calls
// malloc. Without it Installed() is false and Count() stays 0, so a report can say it measured
// nothing instead of claiming zero allocations.
#include <cstdint>

namespace engine {

class AllocationCounter {
public:
    static bool Installed();
    // Every thread's allocations so far.
    static std::uint64_t Count();
    // The calling thread's allocations so far.
    static std::uint64_t ThisThread();

    // Call-site tracing, a debugging aid: while on, the first allocation of every distinct call
    // stack made on the calling thread prints its backtrace (raw addresses; scripts/alloc-sites
    // names them) to stderr, tagged with the current label (a frame number, say). Only counted
    // allocations are seen, so it needs the counting allocator.
    static bool CanTrace();
    static void TraceThisThread(bool on);
    static void SetTraceLabel(long label);
    static void PrintTraceSummary();  // every site seen, with how often it allocated

    // For the counting operator new only.
    static void Record() noexcept;
    static void Install() noexcept;
};

// Allocations made between construction and Count().
class AllocationScope {
public:
    AllocationScope() : _start(AllocationCounter::Count()) {}
    std::uint64_t Count() const { return AllocationCounter::Count() - _start; }

private:
    std::uint64_t _start;
};

}  // namespace engine

#pragma once
// Benchmarks count heap allocations with the engine's counting allocator
// (engine/core/AllocationCounter.h); linking footfall_alloc_counter installs it.
#include "engine/core/AllocationCounter.h"

namespace bench {

inline std::uint64_t AllocationCount() { return engine::AllocationCounter::Count(); }
using engine::AllocationScope;

}  // namespace bench

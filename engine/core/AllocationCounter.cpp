/*
 * Counts allocations for the process and for each thread, and can sort them by call stack. Record
 * is the way in: it raises both counts and, on a thread with tracing on, calls Trace, which finds
 * or adds the stack's entry in g_sites. PrintTraceSummary later reads that table.
 */
#include "engine/core/AllocationCounter.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <unistd.h>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define FOOTFALL_HAS_BACKTRACE 1
#else
#define FOOTFALL_HAS_BACKTRACE 0
#endif

namespace engine {
namespace {
// Constant initialisation means these are ready before any constructor runs, so allocations during
// static start-up are counted and not reset afterwards.
constinit std::atomic<std::uint64_t> g_allocations{0};
constinit std::atomic<bool> g_installed{false};
constinit thread_local std::uint64_t t_allocations = 0;

// Call-site tracing: one thread at a time, with a fixed table so that tracing itself never goes
// through operator new (backtrace() may malloc once, to load the unwinder; that is not counted).
constexpr std::size_t kTraceDepth = 24;
constexpr std::size_t kTraceSites = 1024;
struct TraceSite {
    std::uint64_t hash = 0;
    std::uint64_t count = 0;
    long firstLabel = 0, lastLabel = 0;
    // Raised when the label differs from the site's previous one, so it relies on labels that do
    // not come back: 5, 6, 5 would count as three.
    std::uint64_t labels = 0;  // distinct labels (frames) it allocated in
    std::array<long, 32> firstLabels{};  // the first of them
};
constinit thread_local bool t_tracing = false;
// Set while Trace runs, so an allocation made inside it is counted but does not trace itself
// without end.
constinit thread_local bool t_inTrace = false;
constinit thread_local long t_traceLabel = 0;
constinit std::array<TraceSite, kTraceSites> g_sites{};
constinit std::size_t g_siteCount = 0;
// Allocations, not sites, that found the table full.
constinit std::uint64_t g_untracked = 0;

// Files the current allocation under its call stack. A new stack is printed at once; a known one
// only has its counts updated. Stacks alike in their innermost 24 frames share a site.
void Trace() {
#if FOOTFALL_HAS_BACKTRACE
    std::array<void*, kTraceDepth> frames{};
    const int depth = backtrace(frames.data(), static_cast<int>(frames.size()));
    // Each address is folded in by order, so the same calls in another order give another hash.
    // The hash alone identifies a site.
    std::uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i) hash = (hash ^ reinterpret_cast<std::uintptr_t>(frames[static_cast<std::size_t>(i)])) * 1099511628211ull;
    for (std::size_t i = 0; i < g_siteCount; ++i)
        if (g_sites[i].hash == hash) {
            ++g_sites[i].count;
            if (g_sites[i].lastLabel != t_traceLabel) {
                // Only the first 32 labels are stored, while the count goes on past them.
                if (g_sites[i].labels < g_sites[i].firstLabels.size()) g_sites[i].firstLabels[g_sites[i].labels] = t_traceLabel;
                ++g_sites[i].labels;
            }
            g_sites[i].lastLabel = t_traceLabel;
            return;
        }
    if (g_siteCount == kTraceSites) {
        ++g_untracked;
        return;
    }
    g_sites[g_siteCount] = {hash, 1, t_traceLabel, t_traceLabel, 1, {}};
    g_sites[g_siteCount].firstLabels[0] = t_traceLabel;
    std::fprintf(stderr, "allocation site %zu (frame %ld):\n", g_siteCount + 1, t_traceLabel);
    // The next write goes straight to the file descriptor, so the heading is flushed to come out
    // before its stack.
    std::fflush(stderr);
    ++g_siteCount;
    backtrace_symbols_fd(frames.data(), depth, STDERR_FILENO);
#endif
}
}  // namespace

bool AllocationCounter::Installed() { return g_installed.load(std::memory_order_relaxed); }
std::uint64_t AllocationCounter::Count() { return g_allocations.load(std::memory_order_relaxed); }
std::uint64_t AllocationCounter::ThisThread() { return t_allocations; }
void AllocationCounter::Record() noexcept {
    // Relaxed order is enough: the count guards no other data.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
    if (t_tracing && !t_inTrace) {
        t_inTrace = true;
        Trace();
        t_inTrace = false;
    }
}
void AllocationCounter::Install() noexcept { g_installed.store(true, std::memory_order_relaxed); }

bool AllocationCounter::CanTrace() { return FOOTFALL_HAS_BACKTRACE != 0; }
void AllocationCounter::TraceThisThread(bool on) { t_tracing = on; }
void AllocationCounter::SetTraceLabel(long label) { t_traceLabel = label; }
void AllocationCounter::PrintTraceSummary() {
    std::fprintf(stderr, "allocation sites: %zu\n", g_siteCount);
    for (std::size_t i = 0; i < g_siteCount; ++i)
    {
        const TraceSite& site = g_sites[i];
        std::fprintf(stderr, "  site %zu: %llu allocations in %llu frames, first in frame %ld:", i + 1,
                     static_cast<unsigned long long>(site.count), static_cast<unsigned long long>(site.labels), site.firstLabel);
        // Stops at the stored labels, since the count may be higher than the array's 32.
        for (std::size_t k = 0; k < site.labels && k < site.firstLabels.size(); ++k) std::fprintf(stderr, " %ld", site.firstLabels[k]);
        std::fprintf(stderr, "\n");
    }
    if (g_untracked > 0) std::fprintf(stderr, "  %llu more past the table\n", static_cast<unsigned long long>(g_untracked));
}

}  // namespace engine

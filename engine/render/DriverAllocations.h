#pragma once
// The windowing and GL libraries keep one-time allocations for the life of the process (a D-Bus
// connection, driver singletons, compiler caches) and never free them. They are not ours to
// free, so while those libraries start up, LeakSanitizer (in sanitizer builds) is told to ignore
// what gets allocated. Scope-bound, this thread only.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine::render {

class DriverAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#else
    DriverAllocations() {}  // user-provided, so a guard variable is not an unused one
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace engine::render

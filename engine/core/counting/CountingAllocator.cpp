// The counting global allocator (see engine/core/AllocationCounter.h). Linked as an object library
// so that only the executables that ask for it replace operator new.
#include "engine/core/AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// The operator new forms below end here; an align of 0 means no special alignment was asked for.
void* Allocate(std::size_t size, std::size_t align) {
    engine::AllocationCounter::Record();
    // malloc may return null for zero bytes, which the check below would turn into a thrown
    // bad_alloc.
    if (size == 0) size = 1;
    // aligned_alloc gets a size rounded up to a multiple of the alignment: 40 bytes at alignment
    // 32 become 64.
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                                : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

// The comma expression calls Install for its side effect during static initialisation and then
// yields true.
const bool g_installed = (engine::AllocationCounter::Install(), true);

}  // namespace

void* operator new(std::size_t size) { return Allocate(size, 0); }
void* operator new[](std::size_t size) { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a)); }
// Catches here because an exception leaving a noexcept function would end the program; callers of
// the nothrow forms expect null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size, 0); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size, 0); } catch (...) { return nullptr; }
}
// Memory from malloc and from aligned_alloc is both released with free, so size and alignment can
// be ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

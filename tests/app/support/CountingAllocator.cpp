/*
 * Replaces the global operator new and delete with versions over malloc and free, so that a test
 * can count the C++ heap allocations made between Start and Stop. The throwing and nothrow forms
 * of new all go through Allocate or AllocateAligned, which share one flag and one counter; the
 * deletes count nothing. Both are global to the process, so allocations on other threads count
 * too, and a second Start begins the count again.
 */
#include "app/support/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Both atomics are initialized at compile time, so they are ready even for allocations made by the
// constructors of other globals.
std::atomic<bool> gCounting{false};
std::atomic<std::uint64_t> gAllocations{0};

// A request for 0 bytes asks malloc for 1, because malloc(0) may return null, which would be taken
// here for a failure.
void* Allocate(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = std::size_t(alignment);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at alignment 64 become (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(align, (size + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace app_test {

void CountingAllocator::Start() {
    // Zeroed before the flag goes up, or allocations counted in between would be lost.
    gAllocations = 0;
    gCounting = true;
}

std::uint64_t CountingAllocator::Stop() {
    gCounting = false;
    return gAllocations;
}

}  // namespace app_test

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
// Memory from malloc and from aligned_alloc both goes back through free, which accepts null, so
// the deletes can ignore size and alignment.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
// The nothrow forms too (std::stable_sort asks for its buffer so), or they would come from the
// library's allocator and go back to ours.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The exception must be caught here: leaving a noexcept function it would end the program, and
    // callers of this form expect null.
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
// The nothrow deletes run when a constructor throws inside a nothrow new expression.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

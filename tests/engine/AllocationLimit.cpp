/*
 * Replaces the program's global operator new and delete so that requests at or above a shared byte
 * limit fail; an AllocationLimit object sets that limit when built and clears it when destroyed.
 */
#include "AllocationLimit.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> limit{0}; // 0: no limit

void* Allocate(std::size_t size) {
    const std::size_t bytes = limit.load(std::memory_order_relaxed);
    if (bytes != 0 && size >= bytes) {
        throw std::bad_alloc();
    }
    // A request for 0 bytes asks malloc for 1, since malloc(0) may return null, which would pass
    // for memory used up.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

AllocationLimit::AllocationLimit(std::size_t bytes) {
    limit = bytes;
}

AllocationLimit::~AllocationLimit() {
    limit = 0;
}

// The replaceable allocation functions of this test program, over malloc and free.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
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

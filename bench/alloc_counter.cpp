/*
 * Replaces global operator new and delete so that allocations can be counted. The throwing forms
 * go through allocate or allocateAligned, which add one to a per-thread counter, and the nothrow
 * forms wrap allocate. Deletes only free, so the count never goes down; a caller measures a piece
 * of work by the difference between two readings on the same thread.
 */
#include "alloc_counter.h"

#include <cstdlib>
#include <new>

// Only this binary replaces the global allocator: every operator new form counts one
// allocation on the calling thread, and the memory comes from malloc as usual.
namespace {

thread_local uint64_t allocations = 0;

void* allocate(std::size_t size)
{
    ++allocations;
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align)
{
    ++allocations;
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc is given a multiple of the alignment: 20 bytes at 16 becomes (20 + 15) / 16 *
    // 16 = 32. Size 0 rounds to 0 and is raised to one full alignment below.
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

namespace pilo::bench {

uint64_t allocationsOnThisThread()
{
    return allocations;
}

} // namespace pilo::bench

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        // A nothrow form must report failure as null, so the bad_alloc stops here.
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new(std::size_t size, std::align_val_t align)
{
    return allocateAligned(size, align);
}

void* operator new[](std::size_t size, std::align_val_t align)
{
    return allocateAligned(size, align);
}

void operator delete(void* p) noexcept
{
    // free takes memory from both malloc and aligned_alloc and ignores null, so the delete forms
    // can share it.
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

#include "largepages.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
// bytes in whole large pages, or 0 when that would not fit a size_t with the over-mapping
std::size_t wholeLargePages(std::size_t bytes) noexcept
{
    if (bytes > ~std::size_t(0) - 2 * largePageBytes)
        return 0;
    return (bytes + largePageBytes - 1) & ~(largePageBytes - 1);
}
}  // namespace

void* mapOnLargePages(std::size_t bytes) noexcept
{
    // Whole large pages only: the tail cut off below must start on a page border, or munmap
    // refuses it and up to a large page more stays mapped, unseen by the caller.
    const std::size_t len = wholeLargePages(bytes);
    if (len == 0)
        return nullptr;
#if defined(__linux__)
    // Over-map by one large page and cut off what lies before and after the border.
    void* raw = mmap(nullptr, len + largePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const std::uintptr_t begin = std::uintptr_t(raw);
    const std::uintptr_t aligned = (begin + largePageBytes - 1) & ~std::uintptr_t(largePageBytes - 1);
    if (aligned > begin)
        munmap(raw, aligned - begin);
    const std::uintptr_t tail = aligned + len;
    munmap(reinterpret_cast<void*>(tail), begin + len + largePageBytes - tail);
    void* p = reinterpret_cast<void*>(aligned);
    madvise(p, len, MADV_HUGEPAGE);
    return p;
#else
    return ::operator new(len, std::nothrow);
#endif
}

void unmapLargePages(void* p, std::size_t bytes) noexcept
{
#if defined(__linux__)
    if (p)
        munmap(p, wholeLargePages(bytes));
#else
    (void)bytes;
    ::operator delete(p);
#endif
}

void adviseLargePages(const void* p, std::size_t bytes) noexcept
{
#if defined(__linux__)
    const std::uintptr_t begin = (std::uintptr_t(p) + largePageBytes - 1) & ~std::uintptr_t(largePageBytes - 1);
    const std::uintptr_t end = (std::uintptr_t(p) + bytes) & ~std::uintptr_t(largePageBytes - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

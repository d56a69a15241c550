/*
 * Sets glibc to a single malloc arena and counts its heaps from the XML report of malloc_info;
 * without glibc both do nothing.
 */
#include "allocator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void configureAllocator()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

int allocatorHeapCount()
{
#if defined(__GLIBC__)
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    if (!out)
        return 0;
    const bool ok = malloc_info(0, out) == 0;
    std::fclose(out);
    int heaps = 0;
    if (ok && text) {
        // Each heap is one "<heap nr=" element; searching on from p + 1 counts every one.
        for (const char* p = std::strstr(text, "<heap nr="); p; p = std::strstr(p + 1, "<heap nr="))
            ++heaps;
    }
    std::free(text);
    return heaps;
#else
    return 0;
#endif
}

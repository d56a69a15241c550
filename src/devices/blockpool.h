#pragma once
// Memory for the blocks of sample series, made ready ahead of need by a thread of its own. A
// store that begins a new block takes memory that is already mapped and touched, so it never
// waits for the system to map pages: on a busy machine one page fault can take milliseconds,
// and a block has dozens of pages. Freed blocks are kept for reuse, up to as many as are kept
// ready.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

class blockPool
{
public:
    // Chunks kept ready at first; each time a store finds none ready, twice as many, up to
    // readyLimit (series filled faster than the pool is refilled, such as a logger read-out).
    static constexpr std::size_t readyTarget = 16;
    static constexpr std::size_t readyLimit = 64;

    // The pool of chunks of `bytes`; one per size, for the life of the program.
    static blockPool& forSize(std::size_t bytes);

    // A ready chunk; allocated here (and touched as it is written) only when none is ready.
    void* take();
    // Any thread may give a chunk back.
    void give(void* p);
    std::size_t readyCount() const;
    std::size_t chunkBytes() const { return m_bytes; }
    // How often take() found nothing ready: in this pool, in all pools.
    std::size_t misses() const;
    static std::size_t totalMisses();
    // True when every pool holds the chunks it keeps ready.
    static bool allReady();

private:
    explicit blockPool(std::size_t bytes) : m_bytes(bytes) { m_ready.reserve(readyLimit); }
    friend class blockPoolWorker;

    const std::size_t m_bytes;
    mutable std::mutex m_mutex;
    std::vector<void*> m_ready;  // never holds more than readyLimit, so never reallocates
    std::size_t m_target = readyTarget;
    std::size_t m_misses = 0;
};

// Allocator for std::allocate_shared: the block and its reference count come from the pool in
// one chunk, and the block is left uninitialised (the samples are written as they arrive).
template <typename U>
struct blockPoolAllocator
{
    using value_type = U;

    blockPoolAllocator() = default;
    template <typename V>
    blockPoolAllocator(const blockPoolAllocator<V>&) noexcept
    {
    }

    U* allocate(std::size_t n)
    {
        if (n != 1)
            return static_cast<U*>(::operator new(n * sizeof(U)));
        return static_cast<U*>(pool().take());
    }
    void deallocate(U* p, std::size_t n) noexcept
    {
        if (n != 1)
            ::operator delete(p);
        else
            pool().give(p);
    }
    template <typename V>
    void construct(V* p)
    {
        ::new (static_cast<void*>(p)) V;
    }
    template <typename V, typename... A>
    void construct(V* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) V(std::forward<A>(a)...);
    }

    static blockPool& pool()
    {
        static blockPool& p = blockPool::forSize(sizeof(U));
        return p;
    }

    friend bool operator==(const blockPoolAllocator&, const blockPoolAllocator&) { return true; }
    friend bool operator!=(const blockPoolAllocator&, const blockPoolAllocator&) { return false; }
};

#pragma once
// Memory for the blocks of sample series, made ready ahead of need by a thread of its own. A
// store that begins a new block takes memory that is already mapped and touched, so it never
// waits for the system to map pages: on a busy machine one page fault can take milliseconds,
// and a block has dozens of pages. A ready chunk comes with its reference count made too, so
// taking one costs no allocation, and no system call: the thread comes round on its own to top
// the pools up, and is woken only when a pool is about to run dry. Freed blocks are kept for
// reuse, up to as many as are kept ready; the reserve is bounded.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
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

    // A ready chunk, which comes back to the pool when its last holder lets go (on any thread).
    // Mapped here (and touched as it is written) only when none is ready.
    std::shared_ptr<void> take();
    std::size_t readyCount() const;
    std::size_t chunkBytes() const { return m_bytes; }
    // How often take() found nothing ready: in this pool, in all pools.
    std::size_t misses() const;
    static std::size_t totalMisses();
    // True when every pool holds the chunks it keeps ready.
    static bool allReady();

private:
    explicit blockPool(std::size_t bytes) : m_bytes(bytes)
    {
        m_ready.reserve(readyLimit);
        m_returned.reserve(readyLimit);
    }
    friend class blockPoolWorker;

    struct giveBack
    {
        blockPool* pool;
        void operator()(void* p) const noexcept { pool->give(p); }
    };
    void give(void* p) noexcept;
    // Holds p counted; throws std::bad_alloc after giving p back when the count cannot be made.
    std::shared_ptr<void> hold(void* p) { return std::shared_ptr<void>(p, giveBack{this}); }
    std::size_t keptLocked() const { return m_ready.size() + m_returned.size(); }

    const std::size_t m_bytes;
    mutable std::mutex m_mutex;
    // Together they never hold more than readyLimit, so neither ever reallocates.
    std::vector<std::shared_ptr<void>> m_ready;
    std::vector<void*> m_returned;  // given back; the worker makes their counts
    std::size_t m_target = readyTarget;
    std::size_t m_misses = 0;
};

// One piece of memory for a series whose length is known before it is filled (a loaded file):
// mapped in one call, of large pages where the system has them, and given back in one call when
// the last holder lets go. Hundreds of blocks each mapped, faulted in and unmapped on their own
// cost a load most of its time. Throws std::bad_alloc when the memory cannot be had.
std::shared_ptr<void> mapSeriesExtent(std::size_t bytes);
// Makes [p, p + bytes) present and written once, so that filling it later costs no faults. A
// long range can be cut into parts done on several threads at once: on a virtual machine
// zeroing fresh pages is most of what a large load costs.
void prefaultSeriesMemory(void* p, std::size_t bytes) noexcept;
// Extents mapped and not yet given back (all sizes, whole program).
std::size_t liveSeriesExtents();

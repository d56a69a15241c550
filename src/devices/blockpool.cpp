#include "blockpool.h"

#include "largepages.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <thread>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
#if defined(__linux__)
std::size_t mappedBytes(std::size_t bytes)
{
    static const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}
#endif

// A chunk with every page mapped. Populating the mapping in one call costs a fraction of
// faulting its pages in one at a time; but on a virtual machine the first write to each populated
// page still costs microseconds (the page is marked used and dirty there), so a chunk made ready
// ahead (`touch`) gets that write here as well, and not in the store that starts a block. A store
// that maps a chunk itself leaves it to the samples, which then spread it over many stores.
void* mapChunk(std::size_t bytes, bool touch) noexcept
{
#if defined(__linux__)
    static const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t len = mappedBytes(bytes);
    void* p = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    if (touch)
        for (std::size_t off = 0; off < len; off += page)
            static_cast<volatile char*>(p)[off] = 0;
    return p;
#else
    void* p = ::operator new(bytes, std::nothrow);
    if (p && touch)
        std::memset(p, 0, bytes);
    return p;
#endif
}

void unmapChunk(void* p, std::size_t bytes) noexcept
{
#if defined(__linux__)
    munmap(p, mappedBytes(bytes));
#else
    (void)bytes;
    ::operator delete(p);
#endif
}

std::atomic<std::size_t> g_liveExtents{0};

#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#endif
}  // namespace

std::shared_ptr<void> mapSeriesExtent(std::size_t bytes)
{
#if defined(__linux__)
    // Large pages only where the extent can hold some of them.
    const bool large = bytes >= 2 * largePageBytes;
    void* p = nullptr;
    if (large) {
        p = mapOnLargePages(bytes);
    } else {
        p = mmap(nullptr, mappedBytes(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            p = nullptr;
    }
    if (!p)
        throw std::bad_alloc();
    auto release = [large, bytes](void* q) {
        if (large)
            unmapLargePages(q, bytes);
        else
            munmap(q, mappedBytes(bytes));
        g_liveExtents.fetch_sub(1, std::memory_order_relaxed);
    };
#else
    void* p = ::operator new(bytes, std::nothrow);
    if (!p)
        throw std::bad_alloc();
    auto release = [](void* q) {
        ::operator delete(q);
        g_liveExtents.fetch_sub(1, std::memory_order_relaxed);
    };
#endif
    g_liveExtents.fetch_add(1, std::memory_order_relaxed);
    return std::shared_ptr<void>(p, release);  // gives p back itself if it throws
}

void prefaultSeriesMemory(void* p, std::size_t bytes) noexcept
{
#if defined(__linux__)
    static const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = std::uintptr_t(p) / page * page;
    const std::uintptr_t end = std::uintptr_t(p) + bytes;
    if (end <= begin)
        return;
    // One call maps the pages (where the kernel can); the first write to each is still made
    // here, since on a virtual machine that is what costs (see mapChunk).
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    for (std::uintptr_t a = std::max(begin, std::uintptr_t(p)); a < end; a = (a / page + 1) * page)
        *reinterpret_cast<volatile char*>(a) = 0;
#else
    (void)p;
    (void)bytes;
#endif
}

std::size_t liveSeriesExtents()
{
    return g_liveExtents.load(std::memory_order_relaxed);
}

// Fills the pools that run low. One thread for all sizes; it lives as long as the program (the
// pools are never destroyed, so a block freed during shutdown still finds its pool).
class blockPoolWorker
{
public:
    static blockPoolWorker& instance()
    {
        static blockPoolWorker* w = new blockPoolWorker;
        return *w;
    }

    blockPool& poolFor(std::size_t bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        blockPool*& p = m_pools[bytes];
        if (!p) {
            p = new blockPool(bytes);
            if (!m_started) {
                m_started = true;
                std::thread([this] { run(); }).detach();
            }
            m_urgent = true;
            m_wake.notify_one();
        }
        return *p;
    }

    std::size_t misses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::size_t n = 0;
        for (const auto& e : m_pools)
            n += e.second->misses();
        return n;
    }

    bool allReady()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& e : m_pools) {
            std::lock_guard<std::mutex> poolLock(e.second->m_mutex);
            if (e.second->m_ready.size() < e.second->m_target)
                return false;
        }
        return true;
    }

    // For a pool about to run dry: wakes the worker at once. Never waits (no lock); a wake-up
    // lost between the worker's check and its wait is made up by its timed wait.
    void wakeNow()
    {
        if (!m_urgent.exchange(true, std::memory_order_acq_rel))
            m_wake.notify_one();
    }

private:
    // Rounds come every few milliseconds while pools need topping up, then further apart, up to
    // one a second while nothing is stored. A store that takes a chunk leaves no mark for the
    // worker (a write the worker reads costs the store a cache miss); a round sees what is
    // missing, and a pool about to run dry wakes it.
    static constexpr std::chrono::milliseconds busyRound{5};
    static constexpr std::chrono::milliseconds idleRound{1000};

    void run()
    {
#if defined(__linux__)
        // A batch thread never preempts the thread that wakes it: a store that wakes the
        // worker goes on running, and the mapping waits for its turn.
        sched_param param{};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
#endif
        std::chrono::milliseconds round = busyRound;
        for (;;) {
            std::vector<blockPool*> pools;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait_for(lock, round, [this] { return m_urgent.load(std::memory_order_acquire); });
                m_urgent.store(false, std::memory_order_release);
                for (const auto& e : m_pools)
                    pools.push_back(e.second);
            }
            const bool filledAny = fill(pools);
            round = filledAny ? busyRound : std::min(2 * round, idleRound);
        }
    }

    static bool fill(const std::vector<blockPool*>& pools)
    {
        bool filledAny = false;
        bool filled;
        do {
            filled = false;
            for (blockPool* p : pools)
                filled = topUpOne(*p) || filled;
            filledAny = filledAny || filled;
        } while (filled);
        return filledAny;
    }

    // Makes one more chunk ready in p, when it keeps fewer than it should: a chunk given back
    // gets its count, else a new one is mapped. The count is made here, not in the store.
    static bool topUpOne(blockPool& p)
    {
        void* c = nullptr;
        {
            std::lock_guard<std::mutex> lock(p.m_mutex);
            if (!p.m_returned.empty()) {
                c = p.m_returned.back();
                p.m_returned.pop_back();
            } else if (p.keptLocked() >= p.m_target) {
                return false;
            }
        }
        if (!c)
            c = mapChunk(p.m_bytes, true);
        if (!c)
            return false;  // out of memory: the store allocates (and reports) itself
        std::shared_ptr<void> held;
        try {
            held = p.hold(c);
        } catch (const std::bad_alloc&) {
            return false;  // c went back; the next round tries again
        }
        {
            std::lock_guard<std::mutex> lock(p.m_mutex);
            if (p.keptLocked() < p.m_target) {
                p.m_ready.push_back(std::move(held));
                return true;
            }
        }
        return false;  // a chunk given back meanwhile filled the place; `held` lets c go
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_urgent{false};
    std::map<std::size_t, blockPool*> m_pools;
    bool m_started = false;
};

blockPool& blockPool::forSize(std::size_t bytes)
{
    return blockPoolWorker::instance().poolFor(bytes);
}

std::shared_ptr<void> blockPool::take()
{
    std::shared_ptr<void> c;
    void* returned = nullptr;
    bool low = false;
    // Never waits for the lock: the worker may have been preempted while holding it, and a
    // store maps a chunk itself sooner than that.
    std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
    if (lock.owns_lock()) {
        if (!m_ready.empty()) {
            c = std::move(m_ready.back());
            m_ready.pop_back();
            low = m_ready.size() < m_target / 4;
        } else if (!m_returned.empty()) {
            returned = m_returned.back();
            m_returned.pop_back();
        } else {
            ++m_misses;
            m_target = std::min(readyLimit, 2 * m_target);
        }
        lock.unlock();
    }
    if (c && !low)
        return c;
    blockPoolWorker::instance().wakeNow();
    if (c)
        return c;
    if (!returned)
        returned = mapChunk(m_bytes, false);
    if (!returned)
        throw std::bad_alloc();
    return hold(returned);
}

void blockPool::give(void* p) noexcept
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (keptLocked() < m_target) {
            m_returned.push_back(p);
            return;
        }
    }
    unmapChunk(p, m_bytes);
}

std::size_t blockPool::readyCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return keptLocked();
}

std::size_t blockPool::misses() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_misses;
}

std::size_t blockPool::totalMisses()
{
    return blockPoolWorker::instance().misses();
}

bool blockPool::allReady()
{
    return blockPoolWorker::instance().allReady();
}

#include "blockpool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

#if defined(__linux__)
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

// A chunk with every page mapped and writable. Populating the mapping in one call costs a
// fraction of touching its pages one fault at a time.
void* mapChunk(std::size_t bytes) noexcept
{
#if defined(__linux__)
    void* p = mmap(nullptr, mappedBytes(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE,
                   -1, 0);
    return p == MAP_FAILED ? nullptr : p;
#else
    void* p = ::operator new(bytes, std::nothrow);
    if (p)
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
}  // namespace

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
            m_wanted = true;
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

    // Never waits: no lock, and no system call while the worker is busy anyway. A wake-up lost
    // between the worker's check and its wait is made up by its timed wait.
    void wake()
    {
        if (!m_wanted.exchange(true, std::memory_order_acq_rel))
            m_wake.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            std::vector<blockPool*> pools;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                while (!m_wanted.load(std::memory_order_acquire))
                    m_wake.wait_for(lock, std::chrono::milliseconds(250));
                m_wanted.store(false, std::memory_order_release);
                for (const auto& e : m_pools)
                    pools.push_back(e.second);
            }
            bool filled;
            do {
                filled = false;
                for (blockPool* p : pools) {
                    {
                        std::lock_guard<std::mutex> lock(p->m_mutex);
                        if (p->m_ready.size() >= p->m_target)
                            continue;
                    }
                    void* c = mapChunk(p->m_bytes);
                    if (!c)
                        continue;  // out of memory: the store allocates (and reports) itself
                    std::lock_guard<std::mutex> lock(p->m_mutex);
                    p->m_ready.push_back(c);
                    filled = true;
                }
            } while (filled);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_wanted{false};
    std::map<std::size_t, blockPool*> m_pools;
    bool m_started = false;
};

blockPool& blockPool::forSize(std::size_t bytes)
{
    return blockPoolWorker::instance().poolFor(bytes);
}

void* blockPool::take()
{
    void* c = nullptr;
    // Never waits for the lock: the worker may have been preempted while holding it, and a
    // store maps a chunk itself sooner than that.
    std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
    if (lock.owns_lock()) {
        if (!m_ready.empty()) {
            c = m_ready.back();
            m_ready.pop_back();
        } else {
            ++m_misses;
            m_target = std::min(readyLimit, 2 * m_target);
        }
        lock.unlock();
    }
    blockPoolWorker::instance().wake();
    if (!c) {
        c = mapChunk(m_bytes);
        if (!c)
            throw std::bad_alloc();
    }
    return c;
}

void blockPool::give(void* p)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_ready.size() < m_target) {
            m_ready.push_back(p);
            return;
        }
    }
    unmapChunk(p, m_bytes);
}

std::size_t blockPool::readyCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ready.size();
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

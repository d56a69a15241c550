// The process keeps one heap however many threads allocate and hand memory to each other.

#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "allocator.h"

class AllocatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Eight threads alive at once, each allocating blocks this thread frees, as poll threads and
    // transports hand their requests and answers to the GUI thread: none gets a heap of its own.
    void threadsShareOneHeap()
    {
#if !defined(__GLIBC__)
        QSKIP("only the GNU C library makes a heap per thread");
#else
        configureAllocator();
        const int before = allocatorHeapCount();
        QVERIFY(before >= 1);
        constexpr int threads = 8;
        std::mutex lock;
        std::vector<void*> handedOver;
        std::atomic<int> allocated{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&] {
                for (int k = 0; k < 64; ++k) {
                    void* p = std::malloc(size_t(100 + 37 * k));
                    std::lock_guard<std::mutex> g(lock);
                    handedOver.push_back(p);
                }
                // Stay alive until every thread has allocated: a finished thread's heap would be
                // passed on to the next one.
                allocated.fetch_add(1);
                while (allocated.load() < threads)
                    std::this_thread::yield();
            });
        }
        for (std::thread& w : workers)
            w.join();
        for (void* p : handedOver)
            std::free(p);
        QCOMPARE(handedOver.size(), size_t(threads * 64));
        QCOMPARE(allocatorHeapCount(), before);
#endif
    }
};

QTEST_GUILESS_MAIN(AllocatorTest)
#include "test_allocator.moc"

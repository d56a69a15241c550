// Storing samples into 4 channels, one sample per channel in turn, from 0 to 10,000,000 samples
// each: the longest single store must stay far below a measurement interval however long the
// series are (a store that copies its series takes most of a second at a few million samples,
// one that waits for the system to map a new block's pages can take milliseconds). Also a shared
// copy of every series taken at 3,000,000 samples (a save or a compared curve): the next stores
// must not copy the series.
//
// Two views of the same stores:
// - What a store costs on the thread's CPU clock, the shorter of twin stores. On a shared
//   virtual machine any few instructions now and then take milliseconds (interrupts, a
//   descheduled virtual processor), so every store is made twice, into two identical sets of
//   channels one right after the other; an interruption shows in one only. This hides what
//   the thread spends blocked and what only one of the twins pays.
// - What the user feels: each store on the wall clock, every one counted. Its 99.99th
//   percentile, and the stores that start a new block (the median and the longest of them),
//   each against an empty timed step's same figure, so that the machine's own interruptions
//   are told apart from the store's.
//   An empty step is shorter than a store, so fewer of the machine's interruptions (a timer tick
//   costs microseconds on a virtual machine) land in it; a step that only computes for as long
//   as a store typically takes is timed beside them too, so that the store's own tail can be told
//   from the interruptions a step of its length catches anyway.
// Ratios: "block_start_vs_store" (median wall-clock store that starts a block against the median
// of the others), "store_p9999_vs_empty_step", "store_p9999_vs_equal_step", and last
// "longest_store_vs_1ms" (the twin figure).

#include <QCoreApplication>
#include <QThread>

#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "blockpool.h"
#include "measuredata.h"

namespace {

constexpr int kChannels = 4;
constexpr int kSamples = 10000000;
constexpr int kSharedAt = 3000000;
constexpr int kBlock = sampleSeries<double>::blockSize;

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

inline qint64 wallNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Durations in ns: exact below 1024 ns, then 64 steps per doubling (under 1.6 % apart).
class histogram
{
public:
    void add(qint64 ns)
    {
        ++m_counts[bucket(std::max<qint64>(ns, 0))];
        ++m_total;
        m_longest = std::max(m_longest, ns);
    }
    // The smallest duration that at least fraction q of the samples do not exceed.
    double quantile(double q) const
    {
        if (m_total == 0)
            return 0;
        const auto want = std::uint64_t(std::ceil(q * double(m_total)));
        std::uint64_t seen = 0;
        for (size_t b = 0; b < m_counts.size(); ++b) {
            seen += m_counts[b];
            if (seen >= want)
                return double(std::min(upper(b), m_longest));
        }
        return double(m_longest);
    }
    qint64 longest() const { return m_longest; }
    std::uint64_t count() const { return m_total; }

private:
    static constexpr int kExact = 1024;
    static constexpr int kSteps = 64;
    static size_t bucket(qint64 ns)
    {
        if (ns < kExact)
            return size_t(ns);
        const int top = 63 - __builtin_clzll(std::uint64_t(ns));  // >= 10
        const int step = int((ns >> (top - 6)) & (kSteps - 1));
        return size_t(kExact + (top - 10) * kSteps + step);
    }
    static qint64 upper(size_t b)
    {
        if (b < size_t(kExact))
            return qint64(b);
        const int top = int(b - kExact) / kSteps + 10;
        const int step = int(b - kExact) % kSteps;
        return ((qint64(kSteps + step + 1)) << (top - 6)) - 1;
    }
    std::array<std::uint64_t, kExact + 54 * kSteps> m_counts{};
    std::uint64_t m_total = 0;
    qint64 m_longest = 0;
};

volatile double g_sink;

// A step that only computes, `rounds` times.
inline void computeStep(int rounds, int seed)
{
    double x = seed;
    for (int k = 0; k < rounds; ++k)
        x = x * 1.0000001 + 1.0;
    g_sink = x;
}

struct sharedCopy
{
    decltype(measureData::values) values, times;
    decltype(measureData::flags) flags;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QCoreApplication app(argc, argv);

    std::vector<std::unique_ptr<measureData>> twins[2];
    for (auto& set : twins)
        for (int c = 0; c < kChannels; ++c)
            set.push_back(std::make_unique<measureData>());
    std::vector<sharedCopy> copies;
    // In the program a channel's first answer comes an interval after the channel is made.
    for (int k = 0; k < 500 && !blockPool::allReady(); ++k)
        QThread::msleep(10);

    histogram wallAll, wallStore, wallBlockStart, wallEmpty, wallEqual;
    // The compute step's length follows the stores' median as the run goes on (what a store
    // costs depends on the caches, which the rest of the loop keeps cold).
    int equalRounds = 64;
    histogram windowStore, windowEqual;
    const int marks[] = {1000000, 3000000, 4194301, 8388605, kSamples};
    int mark = 0;
    qint64 worst = 0, worstSince = 0, worstSingle = 0, worstSingleSince = 0, worstEmpty = 0, afterShare = 0;
    qint64 afterShareWall = 0;
    int worstAt = 0;
    qint64 longestBlockStart = 0;
    int longestBlockStartAt = 0;
    double sum = 0;
    qint64 t = 1700000000000;
    for (int i = 0; i < kSamples; ++i) {
        if (i == kSharedAt) {
            for (const auto& set : twins)
                for (const auto& md : set)
                    copies.push_back({md->values, md->times, md->flags});
        }
        const bool startsBlock = i % kBlock == 0;
        const double value = 1e-3 + (i % 1000) * 1e-6;
        for (int c = 0; c < kChannels; ++c) {
            const qint64 t0 = threadCpuNs();
            const qint64 w0 = wallNs();
            twins[0][size_t(c)]->storeSample(value, t, device::NoError);
            const qint64 w1 = wallNs();
            const qint64 t1 = threadCpuNs();
            const qint64 w2 = wallNs();
            twins[1][size_t(c)]->storeSample(value, t, device::NoError);
            const qint64 w3 = wallNs();
            const qint64 t2 = threadCpuNs();
            const qint64 t3 = threadCpuNs();  // an empty step, timed the same way
            const qint64 w4 = wallNs();
            const qint64 w5 = wallNs();  // an empty step on the wall clock
            const qint64 a = t1 - t0, b = t2 - t1;
            const qint64 store = std::min(a, b);
            sum += double(a + b);
            if (store > worst) {
                worst = store;
                worstAt = i;
            }
            worstSince = std::max(worstSince, store);
            worstSingleSince = std::max({worstSingleSince, a, b});
            worstEmpty = std::max(worstEmpty, t3 - t2);
            if (i == kSharedAt) {
                afterShare = std::max(afterShare, store);
                afterShareWall = std::max({afterShareWall, w1 - w0, w3 - w2});
            }
            wallAll.add(w1 - w0);
            wallAll.add(w3 - w2);
            // the first stores after the shared copy copy a block by design; they are shown above
            if (i != kSharedAt) {
                histogram& h = startsBlock ? wallBlockStart : wallStore;
                h.add(w1 - w0);
                h.add(w3 - w2);
                if (startsBlock && std::max(w1 - w0, w3 - w2) > longestBlockStart) {
                    longestBlockStart = std::max(w1 - w0, w3 - w2);
                    longestBlockStartAt = i;
                }
            }
            wallEmpty.add(w5 - w4);
            const qint64 w6 = wallNs();
            computeStep(equalRounds, i);  // a step as long as a store that touches no memory
            const qint64 w7 = wallNs();
            wallEqual.add(w7 - w6);
            windowEqual.add(w7 - w6);
            if (!startsBlock)
                windowStore.add(w1 - w0);
        }
        t += 34;
        if ((i & 0xFFFF) == 0xFFFF) {
            const double want = windowStore.quantile(0.5) - wallEmpty.quantile(0.5);
            const double got = std::max(windowEqual.quantile(0.5) - wallEmpty.quantile(0.5), 1.0);
            const double scale = std::min(2.0, std::max(0.5, want / got));
            equalRounds = std::max(1, int(equalRounds * scale + 0.5));
            windowStore = histogram();
            windowEqual = histogram();
        }
        if (i + 1 == marks[mark]) {
            std::printf("up to %8d samples per channel: longest store since the last line %7.3f ms CPU (single timing "
                        "%7.3f ms); %5.0f ns per store on average (CPU, with timing)\n",
                        i + 1, worstSince / 1e6, worstSingleSince / 1e6, sum / (2.0 * (i + 1) * kChannels));
            worstSingle = std::max(worstSingle, worstSingleSince);
            worstSince = 0;
            worstSingleSince = 0;
            ++mark;
        }
    }
    bool intact = true;
    for (size_t k = 0; k < copies.size(); ++k) {
        const measureData& md = *twins[k / kChannels][k % kChannels];
        intact = intact && copies[k].values.size() == kSharedAt && copies[k].values.last() == md.values.at(kSharedAt - 1);
    }
    std::printf("first stores after a shared copy at %d samples: longest %.3f ms CPU, %.3f ms wall clock; copies "
                "intact: %s\n",
                kSharedAt, afterShare / 1e6, afterShareWall / 1e6, intact ? "yes" : "NO");
    std::printf("longest single timing of a store: %.3f ms; of an empty step: %.3f ms (the machine's interruptions)\n",
                worstSingle / 1e6, worstEmpty / 1e6);
    std::printf("new blocks that found no mapped memory ready: %zu\n", blockPool::totalMisses());

    const double storeMedian = wallStore.quantile(0.5);
    const double storeP9999 = wallAll.quantile(0.9999);
    const double emptyMedian = wallEmpty.quantile(0.5);
    const double emptyP9999 = wallEmpty.quantile(0.9999);
    const double blockMedian = wallBlockStart.quantile(0.5);
    std::printf("wall clock, every store counted (%llu stores, %llu of them start a block):\n",
                static_cast<unsigned long long>(wallAll.count()), static_cast<unsigned long long>(wallBlockStart.count()));
    std::printf("  every store:           median %6.0f ns, 99.99th percentile %8.0f ns, longest %8.3f ms\n",
                wallAll.quantile(0.5), storeP9999, wallAll.longest() / 1e6);
    std::printf("  store within a block:  median %6.0f ns, 99.99th percentile %8.0f ns\n", storeMedian,
                wallStore.quantile(0.9999));
    std::printf("  store starting blocks: median %6.0f ns, 99th percentile %8.0f ns, longest %8.3f ms\n", blockMedian,
                wallBlockStart.quantile(0.99), wallBlockStart.longest() / 1e6);
    std::printf("  empty timed step:      median %6.0f ns, 99.99th percentile %8.0f ns, longest %8.3f ms\n", emptyMedian,
                emptyP9999, wallEmpty.longest() / 1e6);
    const double equalP9999 = wallEqual.quantile(0.9999);
    std::printf("  step as long as a store: median %6.0f ns, 99.99th percentile %8.0f ns, longest %8.3f ms\n",
                wallEqual.quantile(0.5), equalP9999, wallEqual.longest() / 1e6);
    std::printf("  longest store starting blocks against the longest empty step: %.2f\n",
                double(wallBlockStart.longest()) / double(std::max<qint64>(wallEmpty.longest(), 1)));
    std::printf("longest block start: %.3f ms wall clock (at sample %d of a channel)\n", longestBlockStart / 1e6,
                longestBlockStartAt);
    std::printf("longest store (shorter of the twins): %.3f ms (at sample %d of a channel)\n", worst / 1e6, worstAt);
    std::printf("ratio block_start_vs_store: %.2f\n", blockMedian / std::max(storeMedian, 1.0));
    std::printf("ratio store_p9999_vs_empty_step: %.2f\n", storeP9999 / std::max(emptyP9999, 1.0));
    std::printf("ratio store_p9999_vs_equal_step: %.2f\n", storeP9999 / std::max(equalP9999, 1.0));
    std::printf("ratio longest_store_vs_1ms: %.3f\n", worst / 1e6);
    return intact ? 0 : 1;
}

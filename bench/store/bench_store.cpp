// Storing samples into 4 channels, one sample per channel in turn, from 0 to 10,000,000 samples
// each: the longest single store must stay far below a measurement interval however long the
// series are (a store that copies its series takes most of a second at a few million samples,
// one that waits for the system to map a new block's pages can take milliseconds). Also a shared
// copy of every series taken at 3,000,000 samples (a save or a compared curve): the next stores
// must not copy the series.
//
// Each store is timed by the thread's CPU time (page faults included; the time the thread was
// not running at all left out). Even so, on a shared virtual machine any few instructions now
// and then take milliseconds (interrupts, a descheduled virtual processor), so a single timing
// says little. Every store is therefore made twice, into two identical sets of channels one
// right after the other: the same work on the same state. What a store itself costs shows in
// both, an interruption in one only. The store's cost is the shorter of the two, and the
// longest of these is the figure. The longest single timing and an empty timed step are
// printed beside it.
// Last "ratio longest_store_vs_1ms: X", of the twin figure.

#include <QCoreApplication>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "blockpool.h"
#include "measuredata.h"

namespace {

constexpr int kChannels = 4;
constexpr int kSamples = 10000000;
constexpr int kSharedAt = 3000000;

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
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

    const int marks[] = {1000000, 3000000, 4194301, 8388605, kSamples};
    int mark = 0;
    qint64 worst = 0, worstSince = 0, worstSingle = 0, worstSingleSince = 0, worstEmpty = 0, afterShare = 0;
    int worstAt = 0;
    double sum = 0;
    qint64 t = 1700000000000;
    for (int i = 0; i < kSamples; ++i) {
        if (i == kSharedAt) {
            for (const auto& set : twins)
                for (const auto& md : set)
                    copies.push_back({md->values, md->times, md->flags});
        }
        const double value = 1e-3 + (i % 1000) * 1e-6;
        for (int c = 0; c < kChannels; ++c) {
            const qint64 t0 = threadCpuNs();
            twins[0][size_t(c)]->storeSample(value, t, device::NoError);
            const qint64 t1 = threadCpuNs();
            twins[1][size_t(c)]->storeSample(value, t, device::NoError);
            const qint64 t2 = threadCpuNs();
            const qint64 t3 = threadCpuNs();  // an empty step, timed the same way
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
            if (i == kSharedAt)
                afterShare = std::max(afterShare, store);
        }
        t += 34;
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
    std::printf("first stores after a shared copy at %d samples: longest %.3f ms; copies intact: %s\n", kSharedAt,
                afterShare / 1e6, intact ? "yes" : "NO");
    std::printf("longest single timing of a store: %.3f ms; of an empty step: %.3f ms (the machine's interruptions)\n",
                worstSingle / 1e6, worstEmpty / 1e6);
    std::printf("new blocks that found no mapped memory ready: %zu\n", blockPool::totalMisses());
    std::printf("longest store (shorter of the twins): %.3f ms (at sample %d of a channel)\n", worst / 1e6, worstAt);
    std::printf("ratio longest_store_vs_1ms: %.3f\n", worst / 1e6);
    return intact ? 0 : 1;
}

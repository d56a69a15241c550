// Storing samples into 4 channels, one sample per channel in turn, from 0 to 10,000,000 samples
// each: the longest single store must stay far below a measurement interval however long the
// series are (a store that copies its series takes most of a second at a few million samples).
// Also a shared copy of every series taken at 3,000,000 samples (a save or a compared curve):
// the next stores must not copy the series. Each store is timed by the clock and by the
// thread's CPU time: on a loaded machine the clock also counts the time the thread was not
// running at all, the CPU time only what the store itself cost (page faults included).
// Last "ratio longest_store_vs_1ms: X", of the CPU time.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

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

    std::vector<std::unique_ptr<measureData>> channels;
    for (int c = 0; c < kChannels; ++c)
        channels.push_back(std::make_unique<measureData>());
    std::vector<sharedCopy> copies;

    const int marks[] = {1000000, 3000000, 4194301, 8388605, kSamples};
    int mark = 0;
    qint64 worstNs = 0, worstWallNs = 0, worstSince = 0, worstWallSince = 0;
    int worstAt = 0;
    qint64 afterShareWorst = 0;
    QElapsedTimer total, wall;
    total.start();
    qint64 t = 1700000000000;
    for (int i = 0; i < kSamples; ++i) {
        if (i == kSharedAt) {
            for (const auto& md : channels)
                copies.push_back({md->values, md->times, md->flags});
        }
        for (const auto& md : channels) {
            wall.start();
            const qint64 cpu0 = threadCpuNs();
            md->storeSample(1e-3 + (i % 1000) * 1e-6, t, device::NoError);
            const qint64 ns = threadCpuNs() - cpu0;
            const qint64 wallNs = wall.nsecsElapsed();
            if (ns > worstNs) {
                worstNs = ns;
                worstAt = i;
            }
            worstWallNs = std::max(worstWallNs, wallNs);
            worstSince = std::max(worstSince, ns);
            worstWallSince = std::max(worstWallSince, wallNs);
            if (i == kSharedAt)
                afterShareWorst = std::max(afterShareWorst, ns);
        }
        t += 34;
        if (i + 1 == marks[mark]) {
            std::printf("up to %8d samples per channel: longest store since the last line %7.3f ms CPU, %7.3f ms "
                        "by the clock; %6.1f ns per store on average (clock, with timing)\n",
                        i + 1, worstSince / 1e6, worstWallSince / 1e6,
                        double(total.nsecsElapsed()) / (double(i + 1) * kChannels));
            worstSince = 0;
            worstWallSince = 0;
            ++mark;
        }
    }
    bool intact = true;
    for (int c = 0; c < kChannels; ++c)
        intact = intact && copies[size_t(c)].values.size() == kSharedAt
                 && copies[size_t(c)].values.last() == channels[size_t(c)]->values.at(kSharedAt - 1);
    std::printf("first stores after a shared copy at %d samples: longest %.3f ms CPU; copies intact: %s\n", kSharedAt,
                afterShareWorst / 1e6, intact ? "yes" : "NO");
    std::printf("longest single store: %.3f ms CPU (at sample %d of a channel), %.3f ms by the clock\n",
                worstNs / 1e6, worstAt, worstWallNs / 1e6);
    std::printf("ratio longest_store_vs_1ms: %.3f\n", worstNs / 1e6);
    return intact ? 0 : 1;
}

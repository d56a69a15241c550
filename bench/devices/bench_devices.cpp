// Storing samples into one measurement channel: the time per sample must not grow with the
// length of the series, and the memory per sample must stay near the payload (8 + 8 + 4 bytes).
// Each run gets fresh memory; where first touches of pages are slow (about 50 us per page in
// some sandboxes, against well under 1 us on plain Linux) they dominate the time per sample.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

#include "../common/residentmemory.h"
#include "measuredata.h"

namespace {

struct result
{
    double nsPerSample;
    double bytesPerSample;
    double faultsPer1k;  // first touches of fresh pages; with the copies of each regrowth, the cost of size
};

long minorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

result storeOnce(int n)
{
    const double residentBefore = residentBytes();
    measureData md;
    const long faultsBefore = minorFaults();
    QElapsedTimer timer;
    timer.start();
    qint64 t = 1700000000000;
    for (int i = 0; i < n; ++i) {
        md.storeSample(1e-3 + (i % 1000) * 1e-6, t, device::NoError);
        t += 100;
    }
    const double ns = double(timer.nsecsElapsed()) / n;
    const double faults = double(minorFaults() - faultsBefore) * 1000.0 / n;
    return {ns, (residentBytes() - residentBefore) / n, faults};
}

// In a process of its own, so the series gets fresh memory as a long run does (the allocator
// would otherwise hand a second run the pages the first one already touched). The child is this
// program started anew, never a fork: a fork taken after threads have started (the block mapper,
// the thread pool) inherits their locks held and can wait on them for ever.
result storeSeriesFresh(int n)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--fresh"), QString::number(n)});
    result r{0, 0, 0};
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished(10000);
        std::fprintf(stderr, "fresh run of %d samples failed\n", n);
        return r;
    }
    const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
    if (f.size() == 3)
        r = {f[0].toDouble(), f[1].toDouble(), f[2].toDouble()};
    return r;
}

// Best of a few runs in this process: the store's own cost, on memory the allocator reuses.
result storeSeriesWarm(int n)
{
    const int runs = n <= 100000 ? 5 : 3;
    result best{1e300, 0.0, 0.0};
    for (int r = 0; r < runs; ++r) {
        const result x = storeOnce(n);
        if (x.nsPerSample < best.nsPerSample)
            best = x;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    // Debug lines of the channels would interleave with the figures.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--fresh") == 0) {
        const result r = storeOnce(std::atoi(argv[2]));
        std::printf("%.17g %.17g %.17g\n", r.nsPerSample, r.bytesPerSample, r.faultsPer1k);
        return 0;
    }
    const int sizes[] = {1000, 10000, 100000, 1000000, 3000000};
    double first = 0.0, last = 0.0;
    for (int n : sizes) {
        const result f = storeSeriesFresh(n);
        const result w = storeSeriesWarm(n);
        std::printf("store %8d samples: reused memory %7.2f ns/sample; fresh memory %8.2f ns/sample, %7.1f resident "
                    "bytes/sample, %5.2f page faults/1000 samples\n",
                    n, w.nsPerSample, f.nsPerSample, f.bytesPerSample, f.faultsPer1k);
        if (n == sizes[0])
            first = w.nsPerSample;
        last = w.nsPerSample;
    }
    std::printf("ratio store_3M_vs_1k_per_sample: %.3f\n", last / first);
    return 0;
}

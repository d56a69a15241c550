// Storing samples into one measurement channel: the time per sample must not grow with the
// length of the series, and the memory per sample must stay near the payload (8 + 8 + 4 bytes).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>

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

result storeSeries(int n)
{
    // Best of a few runs, so one slow page-in does not decide the figure.
    const int runs = n <= 100000 ? 5 : 2;
    result best{1e300, 0.0, 0.0};
    for (int r = 0; r < runs; ++r) {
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
        const double bytes = double(md.values.capacity()) * sizeof(double) +
                             double(md.times.capacity()) * sizeof(double) + double(md.flags.capacity()) * sizeof(int);
        if (ns < best.nsPerSample)
            best = {ns, bytes / n, faults};
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    // Debug lines of the channels would interleave with the figures.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QCoreApplication app(argc, argv);
    const int sizes[] = {1000, 10000, 100000, 1000000, 3000000};
    double first = 0.0, last = 0.0;
    for (int n : sizes) {
        const result r = storeSeries(n);
        std::printf("store %8d samples: %7.2f ns/sample, %6.1f bytes/sample, %5.2f page faults/1000 samples\n", n,
                    r.nsPerSample, r.bytesPerSample, r.faultsPer1k);
        if (n == sizes[0])
            first = r.nsPerSample;
        last = r.nsPerSample;
    }
    std::printf("ratio store_3M_vs_1k_per_sample: %.3f\n", last / first);
    return 0;
}

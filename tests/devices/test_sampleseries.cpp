#include <QtTest>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "blockpool.h"
#include "measuredata.h"
#include "sampleseries.h"

namespace {

constexpr int B = sampleSeries<double>::blockSize;

double valueAt(int i)
{
    return 0.5 * i + 1.0;
}

sampleSeries<double> filled(int n)
{
    sampleSeries<double> s;
    for (int i = 0; i < n; ++i)
        s.append(valueAt(i));
    return s;
}

bool holds(const sampleSeries<double>& s, int n, double (*f)(int) = valueAt)
{
    if (s.size() != n)
        return false;
    for (int i = 0; i < n; ++i)
        if (s[i] != f(i))
            return false;
    return true;
}

// Allocations made on this thread, to see that taking a ready chunk allocates nothing.
thread_local int t_allocations = 0;

} // namespace

void* operator new(std::size_t n)
{
    ++t_allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

class TestSampleSeries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appendAcrossBlocks_data();
    void appendAcrossBlocks();
    void copySharesFullBlocks_data();
    void copySharesFullBlocks();
    void writeToSharedBlockCopiesOnlyIt();
    void leftSharesAndStaysApart();
    void storedSampleAfterSnapshot();
    void newBlockIsMappedAhead();
    void poolKeepsGivenBackChunks();
    void poolRefillsWithoutBeingWoken();
    void grownSeriesHoldsExactlyItsSamples_data();
    void grownSeriesHoldsExactlyItsSamples();
    void appendAfterGrownSeries_data();
    void appendAfterGrownSeries();
    void extentGoesBackWithTheLastHolder();
    void prefaultMakesARangePresent();
};

void TestSampleSeries::appendAcrossBlocks_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("bulk");
    for (int n : {0, 1, B - 1, B, B + 1, 2 * B, 3 * B + 7}) {
        QTest::addRow("%d one by one", n) << n << false;
        QTest::addRow("%d in bulk", n) << n << true;
    }
}

void TestSampleSeries::appendAcrossBlocks()
{
    QFETCH(int, n);
    QFETCH(bool, bulk);
    sampleSeries<double> s;
    if (bulk) {
        // In uneven pieces, so pieces straddle block borders.
        QVector<double> v;
        for (int i = 0; i < n; ++i)
            v.append(valueAt(i));
        for (int from = 0; from < n; from += 1000)
            s.append(v.constData() + from, qMin(1000, n - from));
    } else {
        s = filled(n);
    }
    QVERIFY(holds(s, n));
    QCOMPARE(s.blockCount(), (n + B - 1) / B);
    int spanned = 0;
    for (int b = 0; b < s.blockCount(); ++b) {
        QCOMPARE(s.blockLength(b), qMin(B, n - b * B));
        QCOMPARE(s.blockData(b)[0], valueAt(b * B));
        spanned += s.blockLength(b);
    }
    QCOMPARE(spanned, n);
    QCOMPARE(s.toVector().size(), n);
    int i = 0;
    for (double v : s)
        QCOMPARE(v, valueAt(i++));
    QCOMPARE(i, n);
    if (n > 0) {
        QCOMPARE(s.last(), valueAt(n - 1));
        QCOMPARE(*std::lower_bound(s.begin(), s.end(), valueAt(n - 1)), valueAt(n - 1));
    }
}

void TestSampleSeries::copySharesFullBlocks_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("last block partly filled") << 2 * B + B / 2;
    QTest::newRow("last block full") << 2 * B;
    QTest::newRow("one sample") << 1;
}

void TestSampleSeries::copySharesFullBlocks()
{
    QFETCH(int, n);
    sampleSeries<double> live = filled(n);
    const sampleSeries<double> snapshot = live;
    for (int b = 0; b < live.blockCount(); ++b)
        QCOMPARE(snapshot.blockData(b), live.blockData(b));

    const int blocksBefore = live.blockCount();
    for (int i = n; i < n + 10; ++i)
        live.append(valueAt(i));
    // The other side keeps exactly what it had.
    QVERIFY(holds(snapshot, n));
    QVERIFY(holds(live, n + 10));
    // Full blocks stay shared; only a partly filled last block was copied.
    const int fullBlocks = n / B;
    for (int b = 0; b < fullBlocks; ++b)
        QCOMPARE(live.blockData(b), snapshot.blockData(b));
    if (n % B != 0)
        QVERIFY(live.blockData(blocksBefore - 1) != snapshot.blockData(blocksBefore - 1));

    // The copy now holds its last block alone and grows in place.
    sampleSeries<double> other = snapshot;
    const double* lastBefore = other.blockData(other.blockCount() - 1);
    other.append(-1.0);
    if (n % B != 0)
        QVERIFY(other.blockData(blocksBefore - 1) != lastBefore);  // still shared with snapshot
    QCOMPARE(other.last(), -1.0);
    QVERIFY(holds(snapshot, n));
    QCOMPARE(live[n], valueAt(n));
}

void TestSampleSeries::writeToSharedBlockCopiesOnlyIt()
{
    sampleSeries<double> a = filled(3 * B);
    const sampleSeries<double> b = a;
    a.set(B + 5, -7.0);
    QCOMPARE(a[B + 5], -7.0);
    QCOMPARE(b[B + 5], valueAt(B + 5));
    QCOMPARE(a.blockData(0), b.blockData(0));
    QVERIFY(a.blockData(1) != b.blockData(1));
    QCOMPARE(a.blockData(2), b.blockData(2));

    a.transform([](double& v) { v += 1.0; });
    QVERIFY(holds(b, 3 * B));
    QCOMPARE(a[0], valueAt(0) + 1.0);
    QCOMPARE(a[B + 5], -6.0);
    QCOMPARE(a[3 * B - 1], valueAt(3 * B - 1) + 1.0);
}

void TestSampleSeries::leftSharesAndStaysApart()
{
    const sampleSeries<double> whole = filled(B + 100);
    sampleSeries<double> head = whole.left(B + 10);
    QCOMPARE(head.size(), B + 10);
    QCOMPARE(head.blockData(0), whole.blockData(0));
    head.append(-1.0);
    QCOMPARE(head[B + 10], -1.0);
    QCOMPARE(whole[B + 10], valueAt(B + 10));
    QVERIFY(holds(whole, B + 100));
    QCOMPARE(whole.left(0).size(), 0);
    QCOMPARE(whole.left(5 * B).size(), B + 100);
}

// A save or a compared curve takes a copy of a running channel's series: the next stored
// sample must neither change the copy nor duplicate the full blocks they share.
void TestSampleSeries::storedSampleAfterSnapshot()
{
    measureData md;
    const int n = 2 * B + 3;
    for (int i = 0; i < n; ++i)
        md.storeSample(valueAt(i), 1000 + i, device::NoError);
    const sampleSeries<double> values = md.values;
    const sampleSeries<double> times = md.times;
    const sampleSeries<int> flags = md.flags;

    md.storeSample(valueAt(n), 1000 + n, device::OR);
    QCOMPARE(values.size(), n);
    QCOMPARE(times.size(), n);
    QCOMPARE(flags.size(), n);
    QVERIFY(holds(values, n));
    QCOMPARE(times.last(), double(n - 1) / 1000.0);
    QCOMPARE(md.values.size(), n + 1);
    QCOMPARE(md.flags.last(), int(device::OR));
    QCOMPARE(md.times.last(), double(n) / 1000.0);
    for (int b = 0; b < 2; ++b) {
        QCOMPARE(md.values.blockData(b), values.blockData(b));
        QCOMPARE(md.times.blockData(b), times.blockData(b));
        QCOMPARE(md.flags.blockData(b), flags.blockData(b));
    }
}

namespace {
// Whether every page of [p, p + bytes) is in memory, that is, writing there faults no more.
bool resident(const void* p, size_t bytes)
{
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = uintptr_t(p) / page * page;
    const size_t pages = (uintptr_t(p) + bytes - first + page - 1) / page;
    std::vector<unsigned char> in(pages);
    if (mincore(reinterpret_cast<void*>(first), pages * page, in.data()) != 0)
        return false;
    return std::all_of(in.begin(), in.end(), [](unsigned char c) { return c & 1; });
}
}  // namespace

// A store that begins a block must not wait for the system to map its pages: when the first
// sample lands in a block, the whole block is mapped already.
void TestSampleSeries::newBlockIsMappedAhead()
{
    sampleSeries<double> s;
    for (int b = 0; b < 24; ++b) {
        QTRY_VERIFY(blockPool::allReady());
        s.append(valueAt(b * B));
        QCOMPARE(s.blockCount(), b + 1);
        QVERIFY2(resident(s.blockData(b), sizeof(double) * B), qPrintable(QString("block %1").arg(b)));
        for (int i = 1; i < B; ++i)
            s.append(valueAt(b * B + i));
    }
    QVERIFY(holds(s, 24 * B));
}

// A store that starts a block takes a ready chunk whose count is made too: no allocation on the
// store's thread. Chunks given back are kept up to the ready count.
void TestSampleSeries::poolKeepsGivenBackChunks()
{
    blockPool& pool = blockPool::forSize(3 * 4096 + 8);
    QTRY_COMPARE(pool.readyCount(), blockPool::readyTarget);
    std::vector<std::shared_ptr<void>> taken;
    taken.reserve(blockPool::readyTarget);
    for (size_t k = 0; k < blockPool::readyTarget / 2; ++k) {
        const int before = t_allocations;
        taken.push_back(pool.take());
        QCOMPARE(t_allocations - before, 0);
        QVERIFY(resident(taken.back().get(), pool.chunkBytes()));
    }
    while (taken.size() < blockPool::readyTarget)
        taken.push_back(pool.take());
    QCOMPARE(pool.misses(), size_t(0));
    // refilled while the taken ones are in use; those given back are kept up to the ready count
    QTRY_COMPARE(pool.readyCount(), blockPool::readyTarget);
    taken.clear();
    QCOMPARE(pool.readyCount(), blockPool::readyTarget);
    std::shared_ptr<void> c = pool.take();
    static_cast<char*>(c.get())[pool.chunkBytes() - 1] = 1;  // the whole chunk is writable
}

// A store that takes a chunk does not wake the mapper; it must come round by itself and top the
// pool up again, or a long measurement would find the reserve empty.
void TestSampleSeries::poolRefillsWithoutBeingWoken()
{
    blockPool& pool = blockPool::forSize(5 * 4096 + 8);
    QTRY_COMPARE(pool.readyCount(), blockPool::readyTarget);
    std::shared_ptr<void> a = pool.take();
    std::shared_ptr<void> b = pool.take();
    QVERIFY(pool.readyCount() >= blockPool::readyTarget / 2);  // far from running dry
    QTRY_COMPARE_WITH_TIMEOUT(pool.readyCount(), blockPool::readyTarget, 20000);
    QCOMPARE(pool.misses(), size_t(0));
}

namespace {
// A series of n samples made in one piece: the way a file load fills its lists.
sampleSeries<double> grown(int n)
{
    sampleSeries<double> s;
    double* p = s.grow(n);
    for (int i = 0; i < n; ++i)
        p[i] = valueAt(i);
    return s;
}
}  // namespace

void TestSampleSeries::grownSeriesHoldsExactlyItsSamples_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("extents");  // one piece for more than a block, else a pool block
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("one") << 1 << 0;
    QTest::newRow("a block") << B << 0;
    QTest::newRow("a block and one") << B + 1 << 1;
    QTest::newRow("whole blocks") << 4 * B << 1;
    QTest::newRow("blocks and a part") << 5 * B + 17 << 1;
}

void TestSampleSeries::grownSeriesHoldsExactlyItsSamples()
{
    QFETCH(int, n);
    QFETCH(int, extents);
    const size_t before = liveSeriesExtents();
    const sampleSeries<double> s = grown(n);
    QCOMPARE(liveSeriesExtents() - before, size_t(extents));
    QVERIFY(holds(s, n));
    QCOMPARE(s.blockCount(), (n + B - 1) / B);
    for (int b = 0; b < s.blockCount(); ++b) {
        QCOMPARE(s.blockLength(b), qMin(B, n - b * B));
        QCOMPARE(s.blockData(b)[0], valueAt(b * B));
    }
    QCOMPARE(int(std::distance(s.begin(), s.end())), n);
    QCOMPARE(s.toVector().size(), n);
    // an empty series made this way is like any other empty one
    sampleSeries<double> more = s;
    QCOMPARE(more, s);
}

void TestSampleSeries::appendAfterGrownSeries_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("bulk");
    for (int n : {1, B + 1, 3 * B, 3 * B - 1}) {
        QTest::addRow("%d, one by one", n) << n << false;
        QTest::addRow("%d, in bulk", n) << n << true;
    }
}

// Appending past what was made in one piece goes on as in any series, and a copy taken before
// keeps what it had: the piece's blocks are shared by the copy and are never written in place.
void TestSampleSeries::appendAfterGrownSeries()
{
    QFETCH(int, n);
    QFETCH(bool, bulk);
    sampleSeries<double> s = grown(n);
    const sampleSeries<double> before = s;
    const int more = 2 * B + 3;
    if (bulk) {
        QVector<double> v;
        for (int i = n; i < n + more; ++i)
            v.append(valueAt(i));
        s.append(v.constData(), v.size());
    } else {
        for (int i = n; i < n + more; ++i)
            s.append(valueAt(i));
    }
    QVERIFY(holds(s, n + more));
    QVERIFY(holds(before, n));

    s.set(n / 2, -1.0);
    s.set(n - 1, -2.0);
    if (n / 2 != n - 1)
        QCOMPARE(s[n / 2], -1.0);
    QCOMPARE(s[n - 1], -2.0);
    QVERIFY(holds(before, n));
}

// A list loaded in one piece is given back in one go when its last holder lets go, not before:
// copies (a window's curve, a save) and parts of it keep all of it readable.
void TestSampleSeries::extentGoesBackWithTheLastHolder()
{
    const size_t before = liveSeriesExtents();
    const int n = 5 * B + 17;
    sampleSeries<double> s = grown(n);
    sampleSeries<double> copy = s;
    sampleSeries<double> head = s.left(B + 3);
    QCOMPARE(liveSeriesExtents(), before + 1);
    s.clear();
    copy.append(-1.0);  // copies the last block, keeps sharing the others
    QCOMPARE(liveSeriesExtents(), before + 1);
    QVERIFY(holds(head, B + 3));
    QCOMPARE(copy.size(), n + 1);
    QCOMPARE(copy[n - 1], valueAt(n - 1));
    copy.clear();
    QCOMPARE(liveSeriesExtents(), before + 1);
    QVERIFY(holds(head, B + 3));
    head = sampleSeries<double>();
    QCOMPARE(liveSeriesExtents(), before);
}

// A load has its lists' memory made present, in parts on several threads, before it fills them:
// every page a part touches must be there afterwards, the partial ones at its ends included.
void TestSampleSeries::prefaultMakesARangePresent()
{
    const size_t bytes = 3 * sizeof(double) * B + 100;
    const std::shared_ptr<void> extent = mapSeriesExtent(bytes);
    char* const base = static_cast<char*>(extent.get());
    char* const from = base + 1000;
    const size_t n = 2 * sizeof(double) * B + 5000;
    QVERIFY(!resident(from, 1));  // fresh: nothing there yet
    prefaultSeriesMemory(from, n);
    QVERIFY(resident(from, n));
    QVERIFY(!resident(from + n + 8192, 1));  // and only what was asked for
}

QTEST_GUILESS_MAIN(TestSampleSeries)
#include "test_sampleseries.moc"

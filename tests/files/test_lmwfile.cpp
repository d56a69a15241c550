/*
 * Tests the lmw measurement-file reader and writer in lmwFileFormat, with a few checks of the
 * orvFileFormat text import, as one Qt Test class. Helpers in the anonymous namespace build curves
 * and plots and assemble little-endian byte images with Raw. They also recompute the file checksum
 * with an independent bit-by-bit CRC, so a patched image can be resealed with fixCrc. Most tests
 * serialize an lmwData tree to bytes or to a file in the shared QTemporaryDir, then compare exact
 * bytes or read it back and compare field by field through compareCurve. Others cut, patch or
 * inflate images to check errors, partial loads, warnings, memory budgets, failed writes, write
 * sizes, copies and thread affinity.
 */
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "orvfileformat.h"
#include "seriesscan.h"

#include "blockpool.h"
#include "device.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <cstring>
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace {

// Bit-by-bit CRC, independent of the table-driven one under test.
quint32 refCrc(const QByteArray& bytes)
{
    // The register starts at all ones and is inverted at the end; each byte is shifted out one bit
    // at a time with the reflected polynomial 0xEDB88320, so no table is shared with the code
    // under test.
    quint32 c = 0xFFFFFFFFu;
    QByteArray b = bytes;
    // The checksum runs over the bytes followed by one zero byte, so even the empty input
    // processes one byte; every trailer built or checked in these tests depends on that extra
    // byte.
    b.append('\0');
    for (char ch : b) {
        c ^= quint8(ch);
        // (0u - (c & 1u)) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Spaces are removed first so expected images can be written in readable groups; "E6F7 E7F6" gives
// the same four bytes as "E6F7E7F6".
QByteArray hex(const char* h) { return QByteArray::fromHex(QByteArray(h).replace(' ', "")); }

// Seals a hand-made body the way the writer does: the reference checksum of the body is appended
// as a 4-byte little-endian trailer.
QByteArray withCrc(QByteArray body)
{
    uchar t[4];
    qToLittleEndian<quint32>(refCrc(body), t);
    body.append(reinterpret_cast<const char*>(t), 4);
    return body;
}

// Little-endian byte builder for hand-made files.
struct Raw
{
    QByteArray b;
    // Appends v in little-endian order whatever the host's byte order, so images built here have
    // the file's layout on any machine.
    template <typename T> Raw& le(T v)
    {
        uchar x[sizeof(T)];
        qToLittleEndian<T>(v, x);
        b.append(reinterpret_cast<const char*>(x), int(sizeof(T)));
        return *this;
    }
    // Only the low 8 bits are kept, so -7 and 249 give the same byte.
    Raw& i8(int v) { b.append(char(quint8(v))); return *this; }
    Raw& i16(int v) { return le<qint16>(qint16(v)); }
    // Takes a qint64 so constants such as 0xF6E7F7E6 pass without narrowing; only the low 32 bits
    // are written.
    Raw& i32(qint64 v) { return le<quint32>(quint32(v)); }
    // The float's bit pattern is copied, not converted: 1.0f becomes the word 0x3F800000.
    Raw& f32(float f) { quint32 w; std::memcpy(&w, &f, 4); return le<quint32>(w); }
    Raw& add(const QByteArray& x) { b.append(x); return *this; }
};

// The file keeps values as 32-bit floats, so both sides are compared after rounding through float.
float asFloat(double v) { return float(v); }

// A time as it comes back from a file: whole milliseconds, sub-millisecond parts cut off, a
// time that already is a whole number of milliseconds kept as it is.
double fileTime(double seconds)
{
    // Worked: 1.001 s gives 1000.9999999999999 ms, llround gives 1001, and 1001/1000 equals 1.001,
    // so 1001 ms is kept; 0.0019 s gives 1.9, rounds to 2, but 0.002 differs, so qint64(1.9) cuts
    // it to 1 ms.
    const double ms = seconds * 1000.0;
    const qint64 whole = std::llround(ms);
    // The cast to qint64 cuts toward zero, so negative times also lose their fraction toward zero:
    // -0.0059 s gives -5.9, rounds to -6, misses, and becomes -5 ms.
    return double(double(whole) / 1000.0 == seconds ? whole : qint64(ms)) / 1000.0;
}

lmwCurve* makeCurve(const QString& name, const QVector<double>& values, const QVector<double>& times,
                    const QVector<int>& flags, const QVector<double>& errors = {})
{
    // Every list is taken as given and the range is 1e-10 to 1300; flagged samples read back as
    // these limits, so flagMapping's expectations follow from them.
    auto* c = new lmwCurve;
    c->name = name;
    c->values = values;
    c->timestamps = times;
    c->flags = flags;
    c->errorTimes = errors;
    c->curveFlag = true;
    c->rangeMin = 1e-10;
    c->rangeMax = 1300.0;
    c->intervalMs = 1000;
    return c;
}

lmwCurve* fullCurve()
{
    // The name mixes a non-ASCII letter, a Greek capital and markup characters, so text must
    // survive as UTF-16 unchanged; the negative time with a sub-millisecond part is cut as
    // fileTime describes.
    auto* c = makeCurve(QStringLiteral("Kammer ü \u03a9 <b>"), {1e-3, 2.5e-7, 1013.25}, {0.0, 1.5, -2.004},
                        {0, 0, 0}, {3.25, -0.5});
    c->type = QStringLiteral("TPR 280");
    c->serialNumber = QStringLiteral("SN-0042");
    c->interfaceType = QStringLiteral("Serial");
    c->portName = QStringLiteral("ttyUSB0");
    c->baudrate = QStringLiteral("19200");
    c->address = QStringLiteral("3");
    c->hardwareVersion = QStringLiteral("1.2");
    c->firmwareVersion = QStringLiteral("2.05");
    // An alpha below 255 checks that the whole RGBA word is kept, not just the RGB part.
    c->color = QColor::fromRgba(0x80123456u);
    // All five leakage entries are set; compareCurve treats a NaN first entry as no leakage data.
    c->leakageRateData = {{2.5, 10.0, 1e-3, 30.5, 2e-4}};
    c->auxByte = -7;
    c->auxValue = 21.5;
    c->intervalMs = 250;
    return c;
}

lmwCurve* bareCurve()
{
    auto* c = new lmwCurve;
    // With an interval of 0 as well, this curve sets none of the optional fields and gives the
    // smallest curve record the writer makes.
    c->color = QColor(); // invalid: no colour field
    c->intervalMs = 0;
    c->values = {5.0, 6.0};
    // 0.001 s is a whole millisecond, so this time survives the millisecond cut exactly.
    c->timestamps = {0.0, 0.001};
    c->flags = {0, 0};
    return c;
}

lmwPlot* makePlot(std::initializer_list<lmwCurve*> curves)
{
    // The plot takes the given curves as they are; the tree deletes them along with the plot, as
    // treeOwnership checks.
    auto* p = new lmwPlot;
    for (lmwCurve* c : curves)
        p->curves.append(c);
    return p;
}

QByteArray save(lmwData* d)
{
    QByteArray bytes;
    // An error is only logged and whatever bytes exist are returned; tests that expect success
    // compare exact or non-empty images, so a refused tree fails there.
    const QString err = lmwFileFormat::serialize(d, &bytes);
    if (!err.isEmpty())
        qWarning() << err;
    return bytes;
}

// Overwrites four bytes in place; the caller reseals with fixCrc when the checksum should still
// hold.
void patch32(QByteArray& b, int at, quint32 v) { qToLittleEndian<quint32>(v, reinterpret_cast<uchar*>(b.data()) + at); }

// Recomputes the trailer over everything before it, so a patched image fails only on what was
// patched, never on its checksum.
void fixCrc(QByteArray& b) { patch32(b, b.size() - 4, refCrc(b.left(b.size() - 4))); }

// Everything the file keeps of a curve, compared field by field; `src` is what was saved.
void compareCurve(const lmwCurve* src, const lmwCurve* got)
{
    QCOMPARE(got->curveFlag, src->curveFlag);
    // The reader marks a curve as timed when either list was written with times, so a curve with
    // error times only still reports it.
    QCOMPARE(got->hasTimestamps, !src->timestamps.isEmpty() || !src->errorTimes.isEmpty());
    QCOMPARE(got->type, src->type);
    QCOMPARE(got->serialNumber, src->serialNumber);
    QCOMPARE(got->interfaceType, src->interfaceType);
    QCOMPARE(got->portName, src->portName);
    QCOMPARE(got->baudrate, src->baudrate);
    QCOMPARE(got->address, src->address);
    QCOMPARE(got->hardwareVersion, src->hardwareVersion);
    QCOMPARE(got->firmwareVersion, src->firmwareVersion);
    QCOMPARE(got->name, src->name);
    QCOMPARE(got->intervalMs, src->intervalMs);
    // An invalid colour is not written and reads back as the default black.
    if (src->color.isValid())
        QCOMPARE(got->color.rgba(), src->color.rgba());
    else
        QCOMPARE(got->color, QColor(Qt::black));
    QCOMPARE(got->auxByte, src->auxByte);
    QCOMPARE(asFloat(got->rangeMin), asFloat(src->rangeMin));
    QCOMPARE(asFloat(got->rangeMax), asFloat(src->rangeMax));
    QCOMPARE(asFloat(got->auxValue), asFloat(src->auxValue));
    // A NaN first entry stands for missing leakage data; only otherwise are all five entries
    // compared.
    if (std::isnan(src->leakageRateData[0])) {
        QVERIFY(std::isnan(got->leakageRateData[0]));
    } else {
        for (int i = 0; i < 5; ++i)
            QCOMPARE(asFloat(got->leakageRateData[i]), asFloat(src->leakageRateData[i]));
    }
    QCOMPARE(got->values.size(), src->values.size());
    QCOMPARE(got->timestamps.size(), src->timestamps.size());
    QCOMPARE(got->flags, src->flags);
    // Values are compared at float precision and times after the millisecond cut reproduced by
    // fileTime.
    for (int k = 0; k < src->values.size(); ++k) {
        QCOMPARE(asFloat(got->values[k]), asFloat(src->values[k]));
        QCOMPARE(got->timestamps[k], fileTime(src->timestamps[k]));
    }
    QCOMPARE(got->errorTimes.size(), src->errorTimes.size());
    for (int k = 0; k < src->errorTimes.size(); ++k)
        QCOMPARE(got->errorTimes[k], fileTime(src->errorTimes[k]));
}

// A curve whose every field differs from its default, and from curve `k` of another number.
lmwCurve* everyFieldSet(int k)
{
    // Every field is a function of k, so two such curves differ everywhere and a copy that takes a
    // field from the wrong curve writes other bytes.
    auto* c = new lmwCurve;
    const QString n = QString::number(k);
    c->curveFlag = true;
    c->hasTimestamps = true;
    c->type = QStringLiteral("TPR 28") + n;
    c->serialNumber = QStringLiteral("SN-004") + n;
    c->interfaceType = QStringLiteral("Serial ") + n;
    c->portName = QStringLiteral("ttyUSB") + n;
    c->baudrate = QStringLiteral("1920") + n;
    c->address = QStringLiteral("3") + n;
    c->hardwareVersion = QStringLiteral("1.") + n;
    c->firmwareVersion = QStringLiteral("2.0") + n;
    c->name = QStringLiteral("Kammer \u00fc ") + n;
    c->intervalMs = 250 + k;
    // k times 0x010203 moves red, green and blue by different steps: k = 1 gives 0x80133659, with
    // alpha kept at 0x80.
    c->color = QColor::fromRgba(0x80123456u + quint32(k) * 0x010203u);
    c->leakageRateData = {{2.5 + k, 10.0 + k, 1e-3 * (k + 1), 30.5 + k, 2e-4 * (k + 1)}};
    c->auxByte = qint8(-7 - k);
    c->rangeMin = 1e-10 * (k + 1);
    c->rangeMax = 1300.0 + k;
    c->auxValue = 21.5 + k;
    c->values = QVector<double>{1e-3, 2.5e-7 * (k + 1), 1300.0 + k, 1e-10 * (k + 1)};
    c->timestamps = QVector<double>{0.0, 1.5, 3.0 + k, 4.25};
    // The last two samples carry OR and UR, so their values read back as range limits rather than
    // as written.
    c->flags = QVector<int>{0, 0, device::OR, device::UR};
    c->errorTimes = QVector<double>{3.5 + k, -0.5};
    // The scan is built from these very lists, so copyWritesTheSameFile can check that a copy
    // shares it.
    c->scan = std::make_shared<const SeriesScan>(SeriesScan::of(c->timestamps, c->values, c->flags, c->errorTimes));
    return c;
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name.
class TestLmwFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every test writes into this one temporary folder, which is removed along with the test
    // object.
    void initTestCase() { QVERIFY(dir.isValid()); }

    void crc_data();
    void crc();
    void workedExample();
    void emptyTree();
    void recordEncoding_data();
    void recordEncoding();
    void formatExtra();
    void roundTrip_data();
    void roundTrip();
    void flagMapping_data();
    void flagMapping();
    void unequalListsKeepIds();
    void untimedRecords_data();
    void untimedRecords();
    void unknownMaskBitsIgnored();
    void damagedChecksumStillLoads_data();
    void damagedChecksumStillLoads();
    void missingFile_data();
    void missingFile();
    void truncatedFiles();
    void dataAreaEndsEarly_data();
    void dataAreaEndsEarly();
    void damagedStructure_data();
    void damagedStructure();
    void refusedTrees_data();
    void refusedTrees();
    void failedWriteIsReported();
    void fullDiskSaysSo_data();
    void fullDiskSaysSo();
    void saveBufferKeepsItsSize_data();
    void saveBufferKeepsItsSize();
    void loadBoundedByMemory_data();
    void loadBoundedByMemory();
    void hugeFileRefusedUnread_data();
    void hugeFileRefusedUnread();
    void treeOwnership();
    void copyWritesTheSameFile();
    void longListsLoadInOnePieceEach_data();
    void longListsLoadInOnePieceEach();
    void readOnPoolThread_data();
    void readOnPoolThread();

private:
    // Shared by all tests; names such as round.lmw are reused across rows, each write replacing
    // the previous file.
    QTemporaryDir dir;
};

void TestLmwFile::crc_data()
{
    // Rows compare crc32 with either a fixed figure or the reference, so both the block path and
    // the slice path are checked against independent code.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("abc") << QByteArray("abc") << 0xA75D6850u;
    QTest::newRow("empty") << QByteArray() << 0xD202EF8Du;
    // lengths around the 8-byte blocks of the fast path
    QByteArray pattern;
    // Multiplying by 131 and adding 7 gives bytes without a short repeat, so a misplaced block
    // changes the result.
    for (int i = 0; i < 4099; ++i)
        pattern.append(char((i * 131 + 7) & 0xFF));
    // Lengths 7, 8, 9 and 15, 16, 17 sit on both sides of the 8-byte steps, so both the block loop
    // and the tail run.
    for (int len : {1, 7, 8, 9, 15, 16, 17, 63, 4099})
        QTest::newRow(qPrintable(QStringLiteral("len %1").arg(len))) << pattern.left(len) << refCrc(pattern.left(len));
    // large enough to be checksummed in slices, with a short last slice
    QByteArray big(9 * 1024 * 1024 + 5, Qt::Uninitialized);
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((i * 2654435761u) >> 24);
    QTest::newRow("9 MiB in slices") << big << refCrc(big);
}

void TestLmwFile::crc()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, expected);
    QCOMPARE(lmwFileFormat::crc32(bytes), expected);
}

void TestLmwFile::workedExample()
{
    lmwData d;
    auto* p = new lmwPlot;
    // A minimal tree of one plot and one curve with a single sample at 0.5 s, whose 76-byte image
    // is spelled out below.
    p->flagB = 1;
    p->intervalMs = 1000;
    auto* c = new lmwCurve;
    c->curveFlag = true;
    c->intervalMs = 1000;
    c->color = QColor(0, 0, 0, 255);
    c->values = {1.0};
    c->timestamps = {0.5};
    c->flags = {0};
    p->curves.append(c);
    d.plots.append(p);

    const QByteArray expected76 = hex("E6F7E7F6 0000 0100 04000000 33000000"
                                      "1200000000000000 0000000000000000 00 01 05000000 01 E8030000"
                                      "0000 00 00000000 00000000 03 14000000 E8030000 000000FF"
                                      "0000803F F401000000");
    // The length check catches a dropped or doubled hex digit in the hand-written image before it
    // is used.
    QCOMPARE(expected76.size(), 76);
    // the trailer, worked out apart from this code (standard CRC-32 of the 76 bytes and a zero)
    QCOMPARE(refCrc(expected76), 0x75E2F7EAu);
    // The trailer is checked on its own first, so a checksum fault is told apart from a body
    // fault.
    QCOMPARE(save(&d).right(4), hex("EAF7E275"));
    const QByteArray bytes = save(&d);
    // Comparing hex text with spaces makes a failure print both images byte by byte.
    QCOMPARE(bytes.toHex(' '), withCrc(expected76).toHex(' '));

    // the same through a file on disk
    const QString path = dir.filePath(QStringLiteral("worked.lmw"));
    // The path form must write exactly the bytes of serialize, checked by reading the file back
    // whole.
    QCOMPARE(lmwFileFormat::write(path, &d), QString());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), withCrc(expected76));
}

void TestLmwFile::emptyTree()
{
    lmwData d;
    const QByteArray bytes = save(&d);
    // With no plots there are no plot offsets: the image is the magic, two 16-bit words, a zero
    // area size and the trailer.
    QCOMPARE(bytes, withCrc(hex("E6F7E7F6 0000 0000 00000000")));

    lmwData back;
    QCOMPARE(lmwFileFormat::readFromMemory(bytes, &back), QString());
    QVERIFY(back.plots.isEmpty());
    // The empty file must load with neither a checksum fault nor a warning.
    QVERIFY(back.isCleanLoad());
}

void TestLmwFile::recordEncoding_data()
{
    // Each row saves one curve with one sample and compares the last record: a 4-byte value word
    // followed by a 5-byte time in milliseconds.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("flag");
    QTest::addColumn<double>("time");
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("plain value, 1.5 s") << 2.0 << 0 << 1.5 << hex("00000040 DC05000000");
    // The time field keeps the magnitude with the sign in the top bit of its fifth byte: -0.005 s
    // is 5 ms with 0x80 there.
    QTest::newRow("negative time") << 1.0 << 0 << -0.005 << hex("0000803F 0500000080");
    // 0.0019 s is 1.9 ms and is cut to 1, not rounded to 2.
    QTest::newRow("truncated not rounded") << 1.0 << 0 << 0.0019 << hex("0000803F 0100000000");
    // whole milliseconds whose product with 1000 comes out just below them
    QTest::newRow("1.001 s is 1001 ms") << 1.0 << 0 << 1.001 << hex("0000803F E903000000");
    QTest::newRow("-1.001 s is -1001 ms") << 1.0 << 0 << -1.001 << hex("0000803F E903000080");
    QTest::newRow("4.007 s is 4007 ms") << 1.0 << 0 << 4.007 << hex("0000803F A70F000000");
    // This time is not a whole millisecond, so 1000.9999 ms is cut to 1000.
    QTest::newRow("just below 1.001 s is 1000 ms") << 1.0 << 0 << 1.0009999 << hex("0000803F E803000000");
    // A flagged sample is written as a NaN word carrying the flag in its low bits; the value is
    // not stored, so UR with 123.0 gives the same word as UR with any other value.
    QTest::newRow("UR ignores the value") << 123.0 << 2 << 0.0 << hex("0200C07F 0000000000");
    QTest::newRow("SEDIS") << 0.0 << 16 << 0.0 << hex("1000C07F 0000000000");
    // An unflagged NaN is written as the plain quiet NaN word, with nothing in the flag bits.
    QTest::newRow("NaN value stays plain NaN") << double(NAN) << 0 << 0.0 << hex("0000C07F 0000000000");
    // 549755813.887 s is 2^39 - 1 ms, the largest magnitude the 39 bits below the sign hold;
    // refusedTrees checks that 2^39 ms is refused.
    QTest::newRow("at the 40-bit limit") << 1.0 << 0 << 549755813.887 << hex("0000803F FFFFFFFF7F");
    // 4294967296 ms is 2^32: the first four bytes are zero and the fifth holds 1 plus the sign
    // bit, 0x81.
    QTest::newRow("large negative time") << 1.0 << 0 << -4294967.296 << hex("0000803F 0000000081");
}

void TestLmwFile::recordEncoding()
{
    QFETCH(double, value);
    QFETCH(int, flag);
    QFETCH(double, time);
    QFETCH(QByteArray, record);
    lmwData d;
    d.plots.append(makePlot({makeCurve(QString(), {value}, {time}, {flag})}));
    const QByteArray bytes = save(&d);
    // With one curve the records carry no id, so the last record is the 9 bytes just before the
    // 4-byte trailer.
    QCOMPARE(bytes.mid(bytes.size() - 13, 9).toHex(' '), record.toHex(' '));
}

void TestLmwFile::formatExtra()
{
    lmwData d;
    // Both header words come back as given; the negative one appears in the image as FEFF, its
    // little-endian two's complement.
    d.formatWord = 3;
    d.formatExtra = -2;
    const QByteArray bytes = save(&d);
    QCOMPARE(bytes.left(8), hex("E6F7E7F6 0300 FEFF"));
    lmwData back;
    QCOMPARE(lmwFileFormat::readFromMemory(bytes, &back), QString());
    QCOMPARE(back.formatWord, qint16(3));
    QCOMPARE(back.formatExtra, qint16(-2));
}

using TreeFactory = std::function<lmwData*()>;
// Registers the factory type so a row can carry a function that builds a fresh tree for each run.
Q_DECLARE_METATYPE(TreeFactory)

void TestLmwFile::roundTrip_data()
{
    QTest::addColumn<TreeFactory>("make");
    // Every optional plot and curve field is set, so each one's write and read path is used.
    QTest::newRow("one curve, every optional field") << TreeFactory([] {
        auto* d = new lmwData;
        auto* p = makePlot({fullCurve()});
        // A start time in milliseconds that needs more than 32 bits checks that the 64-bit field
        // is kept whole.
        p->startTime = 1580547600123;
        p->flagB = 1;
        p->title = QStringLiteral("Leak test \u00e4\u00f6");
        p->footer = QStringLiteral("footer");
        p->intervalMs = 250;
        // Marker points are floats in the file, so roundTrip compares them after rounding through
        // float.
        p->markers = {{10, -20, 1.25, 3.3e-5}, {0, 0, -7.1, 1013.0}};
        d->plots.append(p);
        return d;
    });
    QTest::newRow("one curve, no optional field") << TreeFactory([] {
        auto* d = new lmwData;
        d->plots.append(makePlot({bareCurve()}));
        return d;
    });
    // Combines a plot without curves, a curve without samples, several flags and negative times,
    // so ids and offsets across plots are used.
    QTest::newRow("three plots, five curves, flags, markers, negative times") << TreeFactory([] {
        auto* d = new lmwData;
        auto* p1 = makePlot({fullCurve(), makeCurve(QStringLiteral("B"), {1e-10, 1300.0, 5e-4, 1300.0},
                                                    {-10.0, -5.5, 0.0, 7.25}, {2, 4, 0, 16}, {-3.0})});
        p1->markers = {{1, 2, 0.5, 1e-6}};
        p1->title = QStringLiteral("first");
        auto* p2 = makePlot({});
        // A negative start time and an interval of 0 on a plot that has no curves.
        p2->startTime = -1000;
        p2->intervalMs = 0;
        auto* p3 = makePlot({bareCurve(), fullCurve(), makeCurve(QStringLiteral("C"), {}, {}, {})});
        p3->markers = {{5, 6, 100.0, 2.0}, {7, 8, -1.0, 0.25}};
        p3->footer = QStringLiteral("third");
        d->plots << p1 << p2 << p3;
        return d;
    });
    // Error times without any sample must still read back as a timed curve, as compareCurve
    // expects.
    QTest::newRow("error times only") << TreeFactory([] {
        auto* d = new lmwData;
        d->plots.append(makePlot({makeCurve(QStringLiteral("E"), {}, {}, {}, {0.1, 0.2, -0.3})}));
        return d;
    });
}

void TestLmwFile::roundTrip()
{
    QFETCH(TreeFactory, make);
    // QScopedPointer deletes the built tree, with every plot and curve, when the row ends.
    QScopedPointer<lmwData> src(make());
    const QString path = dir.filePath(QStringLiteral("round.lmw"));
    QCOMPARE(lmwFileFormat::write(path, src.data()), QString());

    lmwData got;
    QCOMPARE(lmwFileFormat::read(path, &got), QString());
    // A file the writer made itself must load without checksum fault, cut or warning.
    QVERIFY(got.isCleanLoad());
    QVERIFY(got.warnings.isEmpty());
    QCOMPARE(got.plots.size(), src->plots.size());
    for (int i = 0; i < src->plots.size(); ++i) {
        const lmwPlot* s = src->plots[i];
        const lmwPlot* g = got.plots[i];
        QCOMPARE(g->startTime, s->startTime);
        QCOMPARE(g->plotType, s->plotType);
        QCOMPARE(g->flagB, s->flagB);
        QCOMPARE(g->title, s->title);
        QCOMPARE(g->footer, s->footer);
        QCOMPARE(g->intervalMs, s->intervalMs);
        QCOMPARE(g->markers.size(), s->markers.size());
        for (int m = 0; m < s->markers.size(); ++m) {
            QCOMPARE(g->markers[m].labelX, s->markers[m].labelX);
            QCOMPARE(g->markers[m].labelY, s->markers[m].labelY);
            QCOMPARE(g->markers[m].pointX, double(float(s->markers[m].pointX)));
            QCOMPARE(g->markers[m].pointY, double(float(s->markers[m].pointY)));
        }
        QCOMPARE(g->curves.size(), s->curves.size());
        for (int j = 0; j < s->curves.size(); ++j)
            compareCurve(s->curves[j], g->curves[j]);
    }
}

void TestLmwFile::flagMapping_data()
{
    // What a flagged sample reads back as: the file keeps only the flag, and the reader
    // takes the first of error time, UR, OR, SEDIS that the word holds.
    QTest::addColumn<int>("flag");
    // errorTime rows expect the flagged sample to move into errorTimes; value is what the first
    // sample reads back as and readFlag the flag it keeps.
    QTest::addColumn<bool>("errorTime");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("readFlag");
    // UR reads back as the curve's range minimum at float precision, 1e-10 from makeCurve.
    QTest::newRow("UR") << 2 << false << double(float(1e-10)) << 2;
    // OR and SEDIS both read back as the range maximum, 1300.
    QTest::newRow("OR") << 4 << false << 1300.0 << 4;
    QTest::newRow("SEDIS") << 16 << false << 1300.0 << 16;
    // With UR and OR both set, UR comes first in the reader's order, so the sample reads as UR.
    QTest::newRow("UR|OR reads as UR") << 6 << false << double(float(1e-10)) << 2;
    // Error1 with UR: the error time wins, so the sample becomes an error time at 0 s and only the
    // second sample stays a value.
    QTest::newRow("Error1|UR reads as error time") << 3 << true << 0.0 << 0;
    // These flags are none of error time, UR, OR or SEDIS, so the sample reads back as a NaN value
    // with flag 0.
    QTest::newRow("EndOfData") << 8 << false << double(NAN) << 0;
    QTest::newRow("NoData") << 64 << false << double(NAN) << 0;
    QTest::newRow("CRC") << 128 << false << double(NAN) << 0;
}

void TestLmwFile::flagMapping()
{
    QFETCH(int, flag);
    QFETCH(bool, errorTime);
    QFETCH(double, value);
    QFETCH(int, readFlag);
    lmwData d;
    // The first sample carries the flag under test; the plain second sample shows that what
    // follows is not disturbed.
    d.plots.append(makePlot({makeCurve(QString(), {42.0, 7.0}, {0.0, 1.0}, {flag, 0})}));
    lmwData got;
    QCOMPARE(lmwFileFormat::readFromMemory(save(&d), &got), QString());
    const lmwCurve* c = got.plots[0]->curves[0];
    // As an error time the flagged sample leaves the value list, so only 7.0 remains.
    if (errorTime) {
        QCOMPARE(c->errorTimes.toVector(), QVector<double>({0.0}));
        QCOMPARE(c->values.toVector(), QVector<double>({7.0}));
        return;
    }
    QCOMPARE(c->values.size(), 2);
    if (std::isnan(value))
        QVERIFY(std::isnan(c->values[0]));
    else
        QCOMPARE(c->values[0], value);
    QCOMPARE(c->flags.toVector(), QVector<int>({readFlag, 0}));
    QVERIFY(c->errorTimes.isEmpty());
}

void TestLmwFile::unequalListsKeepIds()
{
    lmwData d;
    // Two values against one time: the writer leaves out this curve's samples but still counts its
    // id, so curve c keeps id 2.
    auto* broken = makeCurve(QStringLiteral("broken"), {1.0, 2.0}, {0.0}, {0, 0});
    d.plots.append(makePlot({makeCurve(QStringLiteral("a"), {1.0}, {0.0}, {0}), broken,
                             makeCurve(QStringLiteral("c"), {3.0}, {1.0}, {0})}));
    const QByteArray bytes = save(&d);
    // two records of 11 bytes: id 0, then id 2
    QCOMPARE(bytes.mid(bytes.size() - 4 - 22, 2), hex("0000"));
    QCOMPARE(bytes.mid(bytes.size() - 4 - 11, 2), hex("0200"));

    lmwData got;
    QCOMPARE(lmwFileFormat::readFromMemory(bytes, &got), QString());
    const auto& curves = got.plots[0]->curves;
    QCOMPARE(curves.size(), 3);
    // The curve with unequal lists stays in the tree with its name, only without samples.
    QCOMPARE(curves[1]->name, QStringLiteral("broken"));
    QVERIFY(curves[1]->values.isEmpty());
    QCOMPARE(curves[2]->values.toVector(), QVector<double>({3.0}));
}

void TestLmwFile::untimedRecords_data()
{
    // multi switches between one curve, whose records carry no id, and two curves, whose records
    // start with a 2-byte id.
    QTest::addColumn<bool>("multi");
    QTest::newRow("one curve, 4-byte records") << false;
    QTest::newRow("two curves, 6-byte records") << true;
}

void TestLmwFile::untimedRecords()
{
    QFETCH(bool, multi);
    // Curve records without the time bit: interval 500 ms, range max 1300.
    auto curveRec = [](int id) {
        // Layout as built: 2-byte id, a byte, range minimum and maximum as floats, a byte, the
        // 32-bit field mask 0x4 and the 500 ms interval, 20 bytes in all.
        return Raw().i16(id).i8(0).f32(1e-10f).f32(1300.0f).i8(1).i32(0x4).i32(500).b;
    };
    const int m = multi ? 2 : 1;
    QByteArray curves;
    for (int j = 0; j < m; ++j)
        curves += curveRec(j);
    Raw plot;
    // Plot head: two 64-bit words, the type byte and the curve count, then one 4-byte offset per
    // curve.
    plot.le<qint64>(0).le<qint64>(0).i8(0).i8(m);
    for (int j = 0; j < m; ++j)
        plot.i32(4 * (m - 1 - j) + 20 * j);
    plot.add(curves);

    Raw file;
    // Header: magic, a zero word, plot count 1, then plot offset 4, which counts from the end of
    // its field and so lands at byte 16, and the plot area size.
    file.i32(0xF6E7F7E6).i16(0).i16(1).i32(4).i32(plot.b.size()).add(plot.b);
    auto rec = [&](int id, quint32 word) {
        if (multi)
            file.i16(id);
        // Untimed records hold only the value word, preceded by the id when the plot has several
        // curves.
        file.le<quint32>(word);
    };
    rec(0, 0x3F800000u);   // 1.0 at 0 s
    rec(0, 0x40000000u);   // 2.0 at 0.5 s
    // Times come from each record's index times the 500 ms interval, so the error-time record
    // still takes up the 1.0 s slot.
    rec(0, 0x7FC00001u);   // error time at 1.0 s
    rec(0, 0x7FC00004u);   // OR at 1.5 s -> range max
    if (multi)
        rec(1, 0x40400000u); // 3.0 at 0 s on the second curve

    lmwData got;
    QCOMPARE(lmwFileFormat::readFromMemory(withCrc(file.b), &got), QString());
    QVERIFY(got.isCleanLoad());
    const lmwCurve* c = got.plots[0]->curves[0];
    QVERIFY(!c->hasTimestamps);
    // The error record moves to errorTimes and the OR record reads as the range maximum, so three
    // values remain at 0, 0.5 and 1.5 s.
    QCOMPARE(c->values.toVector(), QVector<double>({1.0, 2.0, 1300.0}));
    QCOMPARE(c->flags.toVector(), QVector<int>({0, 0, 4}));
    QCOMPARE(c->timestamps.toVector(), QVector<double>({0.0, 0.5, 1.5}));
    QCOMPARE(c->errorTimes.toVector(), QVector<double>({1.0}));
    if (multi) {
        const lmwCurve* c2 = got.plots[0]->curves[1];
        QCOMPARE(c2->values.toVector(), QVector<double>({3.0}));
        QCOMPARE(c2->timestamps.toVector(), QVector<double>({0.0}));
    }
}

void TestLmwFile::unknownMaskBitsIgnored()
{
    lmwData d;
    d.plots.append(makePlot({bareCurve()}));
    QByteArray bytes = save(&d);
    // the curve record starts after header (16), plot head (18), one curve offset (4)
    const int curveAt = 16 + 18 + 4;
    // Bit 13 lies just past the thirteen known curve bits; written alone, it replaces the bare
    // curve's mask, which announced no optional field.
    patch32(bytes, curveAt + 12, 1u << 13);
    // plot mask bit 40
    bytes[16 + 5] = char(0x01);
    fixCrc(bytes);
    lmwData got;
    QCOMPARE(lmwFileFormat::readFromMemory(bytes, &got), QString());
    // Unknown bits cause neither an error nor a warning, and the records after the structure are
    // still found.
    QVERIFY(got.isCleanLoad());
    QCOMPARE(got.plots[0]->curves[0]->values.toVector(), QVector<double>({5.0, 6.0}));
}

void TestLmwFile::damagedChecksumStillLoads_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("damage");
    // large files have their checksum worked out beside the parsing
    QTest::newRow("small, damaged") << 2 << true;
    QTest::newRow("large, damaged") << 300000 << true;
    // The sound large row checks that the side-by-side checksum also reports success.
    QTest::newRow("large, sound") << 300000 << false;
}

void TestLmwFile::damagedChecksumStillLoads()
{
    QFETCH(int, samples);
    QFETCH(bool, damage);
    // All values are 1.0 except the last, 2.0, whose word 0x40000000 is easy to find and change.
    QVector<double> values(samples, 1.0);
    QVector<double> times(samples);
    for (int k = 0; k < samples; ++k)
        times[k] = k;
    values.last() = 2.0;
    lmwData d;
    d.plots.append(makePlot({makeCurve(QString(), values, times, QVector<int>(samples, 0))}));
    QByteArray bytes = save(&d);
    // the last sample's value word, inside the data area: 2.0 -> 4.0
    const int at = bytes.size() - 4 - 9;
    QCOMPARE(bytes.mid(at, 4), hex("00000040"));
    if (damage)
        patch32(bytes, at, 0x40800000u);
    const QString path = dir.filePath(QStringLiteral("badcrc.lmw"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    lmwData got;
    // A checksum mismatch is not an error: the load succeeds, checksumOk turns false and a warning
    // is added.
    QCOMPARE(lmwFileFormat::read(path, &got), QString());
    QCOMPARE(got.checksumOk, !damage);
    QVERIFY(got.dataComplete);
    QCOMPARE(got.isCleanLoad(), !damage);
    QCOMPARE(got.warnings.isEmpty(), !damage);
    values.last() = damage ? 4.0 : 2.0; // the changed value is read as it stands
    QCOMPARE(got.plots[0]->curves[0]->values, values);
}

void TestLmwFile::missingFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("orv");
    // A missing path, a folder and /dev/zero, read through both readers.
    QTest::newRow("no such file") << dir.filePath(QStringLiteral("nothing.lmw")) << false;
    QTest::newRow("a folder") << dir.path() << false;
    QTest::newRow("a folder, text import") << dir.path() << true;
    // endless devices would fill the memory; reading them must be refused, not attempted
    if (QFile::exists(QStringLiteral("/dev/zero"))) {
        QTest::newRow("endless device") << QStringLiteral("/dev/zero") << false;
        QTest::newRow("endless device, text import") << QStringLiteral("/dev/zero") << true;
    }
}

void TestLmwFile::missingFile()
{
    QFETCH(QString, path);
    QFETCH(bool, orv);
    lmwData got;
    const QString err = orv ? orvFileFormat::read(path, &got, {}) : lmwFileFormat::read(path, &got);
    // Every row expects the same message, whatever keeps the file from being used.
    QCOMPARE(err, QStringLiteral("Can not open file"));
    QVERIFY(got.plots.isEmpty());
}

void TestLmwFile::truncatedFiles()
{
    lmwData d;
    // Two curves in the first plot make every record carry an id, 11 bytes each; the second plot's
    // bare curve adds two more.
    auto* p1 = makePlot({fullCurve(), makeCurve(QStringLiteral("B"), {1.0, 2.0, 3.0}, {0, 1, 2}, {0, 2, 0})});
    p1->markers = {{1, 2, 3.0, 4.0}};
    p1->title = QStringLiteral("t");
    d.plots << p1 << makePlot({bareCurve()});
    const QByteArray bytes = save(&d);
    lmwData whole;
    QCOMPARE(lmwFileFormat::readFromMemory(bytes, &whole), QString());
    int headerEnd = 0;
    {
        // data area = everything after the plot area
        const qint32 area = qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(bytes.constData()) + 16);
        headerEnd = 20 + area;
    }

    // Every cut: never a crash; inside the structure an error and no tree, inside the data a
    // partial tree that says so.
    for (int len = 0; len < bytes.size(); ++len) {
        lmwData got;
        const QString err = lmwFileFormat::readFromMemory(bytes.left(len), &got);
        // Fewer than 4 bytes cannot hold the magic.
        if (len < 4) {
            QCOMPARE(err, QStringLiteral("Wrong Magicnumber"));
        } else if (len < headerEnd + 4) {
            QVERIFY2(!err.isEmpty(), qPrintable(QStringLiteral("cut at %1").arg(len)));
            QVERIFY(got.plots.isEmpty());
        } else {
            QVERIFY2(err.isEmpty(), qPrintable(err));
            QVERIFY(!got.checksumOk);
            QCOMPARE(got.plots.size(), 2);
            int read = 0;
            for (const auto& p : got.plots)
                for (const auto& c : p->curves)
                    read += c->values.size() + c->errorTimes.size();
            // the last four bytes are taken as the trailer, so every cut loses records
            QVERIFY(read < 3 + 2 + 3 + 2);
            // Each whole 11-byte record before the taken-off trailer is read: 25 data bytes, for
            // example, give at least 2.
            QVERIFY(read >= (len - 4 - headerEnd) / 11);
            // A remainder means a partial record at the end, which marks the data as incomplete.
            if ((len - 4 - headerEnd) % 11 != 0)
                QVERIFY(!got.dataComplete);
        }
    }

    // cut short by 3 bytes: the last record is lost, everything before it is kept
    QByteArray shortFile = bytes.left(bytes.size() - 4 - 3);
    shortFile.append(bytes.right(4));
    lmwData got;
    QCOMPARE(lmwFileFormat::readFromMemory(shortFile, &got), QString());
    QVERIFY(!got.dataComplete);
    QCOMPARE(got.plots[1]->curves[0]->values.toVector(), QVector<double>({5.0}));
    // Records before the cut, here all of curve B, are kept.
    QCOMPARE(got.plots[0]->curves[1]->values.size(), 3);
}

void TestLmwFile::dataAreaEndsEarly_data()
{
    // A data record whose id names no curve ends the reading; what came before it is kept.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVector<int>>("kept"); // samples per curve
    {
        lmwData d;
        d.plots.append(makePlot({makeCurve(QStringLiteral("a"), {1.0, 2.0}, {0.0, 1.0}, {0, 0}),
                                 makeCurve(QStringLiteral("b"), {3.0, 4.0}, {0.0, 1.0}, {0, 0})}));
        QByteArray b = save(&d);
        // the third of four 11-byte records (the first of curve b) gets id 7
        b[b.size() - 4 - 22] = char(7);
        // Resealing leaves the unknown id as the only fault, not the checksum.
        fixCrc(b);
        // Curve a keeps both samples read before the unknown id; curve b gets none, not even its
        // record after that one.
        QTest::newRow("unknown id") << b << QVector<int>{2, 0};
    }
    {
        lmwData d;
        d.plots.append(makePlot({makeCurve(QStringLiteral("a"), {1.0, 2.0}, {0.0, 1.0}, {0, 0})}));
        QByteArray b = save(&d);
        // the one curve of the file carries id 5: its records (without id) belong to no curve
        const int curveAt = 16 + 18 + 4; // header, plot head, one curve offset
        QCOMPARE(b.mid(curveAt, 2), hex("0000"));
        // Records without ids belong to id 0; once the only curve has id 5, no curve matches them
        // and none are read.
        b[curveAt] = char(5);
        fixCrc(b);
        QTest::newRow("one curve without id 0") << b << QVector<int>{0};
    }
}

void TestLmwFile::dataAreaEndsEarly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QVector<int>, kept);
    lmwData got;
    QCOMPARE(lmwFileFormat::readFromMemory(bytes, &got), QString());
    // Reading stops early with an intact checksum: dataComplete is false and a warning is set, but
    // no error is returned.
    QVERIFY(got.checksumOk);
    QVERIFY(!got.dataComplete);
    QVERIFY(!got.warnings.isEmpty());
    QCOMPARE(got.plots.size(), 1);
    QVector<int> counts;
    for (const auto& c : qAsConst(got.plots[0]->curves))
        counts << c->values.size();
    QCOMPARE(counts, kept);
}

void TestLmwFile::damagedStructure_data()
{
    lmwData d;
    auto* p = makePlot({bareCurve(), makeCurve(QStringLiteral("name"), {1.0}, {0.0}, {0})});
    p->title = QStringLiteral("title");
    d.plots.append(p);
    const QByteArray good = save(&d);
    // layout: header 0..15 (plot offset at 8, area size at 12), plot record at 16:
    // mask 16, reserved 24, type 32, count 33, curve offsets 34 and 38, title count at 42.
    const int curve0 = 42 + 4 + 10;

    // Each row holds damaged bytes and, when not empty, the exact message expected.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // Each damage is made to a copy of the good image and then resealed, so only the structure is
    // wrong, never the checksum.
    auto bad = [&](const char* name, std::function<void(QByteArray&)> f, const QString& err = QString()) {
        QByteArray b = good;
        f(b);
        fixCrc(b);
        QTest::newRow(name) << b << err;
    };
    {
        // a damage found while the checksum of a large file is still being worked out
        QVector<double> v(300000, 1.0), t(300000, 0.0);
        // Large enough for the side-by-side checksum; byte 33 is set to 0x80, a negative curve
        // count, and left unsealed, yet the structure error must still come back with an empty
        // tree.
        lmwData big;
        big.plots.append(makePlot({makeCurve(QString(), v, t, QVector<int>(300000, 0))}));
        QByteArray b = save(&big);
        b[33] = char(0x80); // negative curve count
        QTest::newRow("large file, negative curve count") << b << QString();
    }
    bad("wrong magic", [](QByteArray& b) { b[0] = 'X'; }, QStringLiteral("Wrong Magicnumber"));
    // Three bytes, even the first three of the magic, are too short to hold it.
    QTest::newRow("three bytes") << QByteArray("\xE6\xF7\xE7", 3) << QStringLiteral("Wrong Magicnumber");
    // The magic alone must fail; the message is left open here.
    QTest::newRow("magic only") << hex("E6F7E7F6") << QString();
    // The plot count is a signed 16-bit word at 6: FFFF is -1, and 7FFF is more plots than the
    // bytes can hold.
    bad("negative plot count", [](QByteArray& b) { b[6] = char(0xFF); b[7] = char(0xFF); });
    bad("huge plot count", [](QByteArray& b) { b[6] = char(0xFF); b[7] = char(0x7F); });
    // The plot offset at 8 counts from 12; 0x7FFFFFF0 lands far past the end and 0x80000000 before
    // the start.
    bad("plot offset beyond the file", [](QByteArray& b) { patch32(b, 8, 0x7FFFFFF0u); });
    bad("negative plot offset", [](QByteArray& b) { patch32(b, 8, 0x80000000u); });
    bad("plot area size beyond the file", [](QByteArray& b) { patch32(b, 12, 0x7FFFFFFFu); });
    bad("negative plot area size", [](QByteArray& b) { patch32(b, 12, 0xFFFFFFFFu); });
    bad("negative curve count", [](QByteArray& b) { b[33] = char(0x80); });
    // The curve offsets at 34 and 38 count from 38 and 42; -40 from 42 points to byte 2, inside
    // the header.
    bad("curve offset beyond the area", [](QByteArray& b) { patch32(b, 34, 0x10000000u); });
    bad("curve offset into the header", [](QByteArray& b) { patch32(b, 38, quint32(-40)); });
    bad("two curves share a record", [](QByteArray& b) {
        // The second offset counts from 42 and the first from 38, so first - 4 lands both on byte
        // 38 + first, the same curve record.
        const qint32 first = qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(b.constData()) + 34);
        patch32(b, 38, quint32(first - 4));
    });
    {
        // 20 curve records that start one byte apart in 40 bytes: more records than the area holds
        const int m = 20;
        Raw plot;
        plot.le<qint64>(0).le<qint64>(0).i8(0).i8(m);
        // As in untimedRecords but stepping by 1 byte instead of a 20-byte record, so curve j
        // starts at byte j of the 40 zero bytes.
        for (int j = 0; j < m; ++j)
            plot.i32(4 * m - 4 * (j + 1) + j);
        plot.add(QByteArray(40, '\0'));
        Raw file;
        file.i32(0xF6E7F7E6).i16(0).i16(1).i32(4).i32(plot.b.size()).add(plot.b);
        QTest::newRow("overlapping curve records") << withCrc(file.b) << QString();
    }
    // The title length at 42 counts bytes: 0xFFFFFFF0 runs past the file, and 9 is odd, which
    // UTF-16 text cannot fill.
    bad("title length beyond the file", [](QByteArray& b) { patch32(b, 42, 0xFFFFFFF0u); });
    bad("odd UTF-16 length", [](QByteArray& b) { patch32(b, 42, 9); });
    {
        // a plot without curves that announces 200 markers and holds none
        Raw plot;
        // Mask 0x20 makes the plot head carry a marker count after the type and curve count bytes;
        // 200 markers are announced, but the record ends there.
        plot.le<qint64>(0x20).le<qint64>(0).i8(0).i8(0).i8(200);
        Raw file;
        file.i32(0xF6E7F7E6).i16(0).i16(1).i32(4).i32(plot.b.size()).add(plot.b);
        QTest::newRow("marker count beyond the record") << withCrc(file.b) << QString();
    }
    bad("curve text length beyond the area", [&](QByteArray& b) {
        // second curve: name present, its length field right after the 16-byte head and interval
        const qint32 off = qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(b.constData()) + 38);
        patch32(b, 42 + off + 16 + 4, 0x7FFFFFFEu);
    });
    bad("curve mask wants more fields than the area holds", [&](QByteArray& b) {
        // Announcing all thirteen curve fields for the bare first curve sends the reader looking
        // for fields past the area.
        patch32(b, curve0 + 12, 0x1FFFu);
    });
}

void TestLmwFile::damagedStructure()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    lmwData got;
    const QString err = lmwFileFormat::readFromMemory(bytes, &got);
    // Every damage gives an error and leaves the tree empty, never partly filled.
    QVERIFY(!err.isEmpty());
    if (!error.isEmpty())
        QCOMPARE(err, error);
    QVERIFY(got.plots.isEmpty());
}

void TestLmwFile::refusedTrees_data()
{
    QTest::addColumn<TreeFactory>("make");
    // Each tree here must be refused; the counts sit one past their fields: 128 curves for a
    // signed byte, 256 markers for a byte, 32768 plots for a signed 16-bit word.
    QTest::newRow("128 curves in a plot") << TreeFactory([] {
        auto* d = new lmwData;
        auto* p = new lmwPlot;
        for (int i = 0; i < 128; ++i)
            p->curves.append(new lmwCurve);
        d->plots.append(p);
        return d;
    });
    QTest::newRow("256 markers") << TreeFactory([] {
        auto* d = new lmwData;
        auto* p = new lmwPlot;
        for (int i = 0; i < 256; ++i)
            p->markers.append(lmwMarker());
        d->plots.append(p);
        return d;
    });
    QTest::newRow("32768 plots") << TreeFactory([] {
        auto* d = new lmwData;
        for (int i = 0; i < 32768; ++i)
            d->plots.append(new lmwPlot);
        return d;
    });
    // 2^39 ms is one past the largest magnitude of the 40-bit time field, for sample times and
    // error times alike.
    QTest::newRow("time of 2^39 ms") << TreeFactory([] {
        auto* d = new lmwData;
        d->plots.append(makePlot({makeCurve(QString(), {1.0, 1.0}, {0.0, 549755813.888}, {0, 0})}));
        return d;
    });
    QTest::newRow("negative error time of 2^39 ms") << TreeFactory([] {
        auto* d = new lmwData;
        d->plots.append(makePlot({makeCurve(QString(), {1.0}, {0.0}, {0}, {-549755813.888})}));
        return d;
    });
    // A NaN time has no millisecond value to write.
    QTest::newRow("NaN time") << TreeFactory([] {
        auto* d = new lmwData;
        d->plots.append(makePlot({makeCurve(QString(), {1.0}, {double(NAN)}, {0})}));
        return d;
    });
    // 0x400000 does not fit in the low bits a flag takes inside the flagged value word.
    QTest::newRow("flag beyond the value word") << TreeFactory([] {
        auto* d = new lmwData;
        d->plots.append(makePlot({makeCurve(QString(), {1.0}, {0.0}, {0x400000})}));
        return d;
    });
    // 516 plots of 127 curves and one of 5 make 65537 curves, one more than 2-byte ids can tell
    // apart, while no plot passes its own limit.
    QTest::newRow("65537 curves in a file") << TreeFactory([] {
        auto* d = new lmwData;
        for (int left = 65537; left > 0; left -= 127) {
            auto* p = new lmwPlot;
            for (int i = 0; i < qMin(left, 127); ++i)
                p->curves.append(new lmwCurve);
            d->plots.append(p);
        }
        return d;
    });
    QTest::newRow("plot type beyond 8 bits") << TreeFactory([] {
        auto* d = new lmwData;
        auto* p = new lmwPlot;
        // The plot type is one byte in the plot head, so 300 cannot be written.
        p->plotType = 300;
        d->plots.append(p);
        return d;
    });
}

void TestLmwFile::refusedTrees()
{
    QFETCH(TreeFactory, make);
    QScopedPointer<lmwData> d(make());
    const QString path = dir.filePath(QStringLiteral("keep.lmw"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("previous content");
    }
    // The path form returns an error before anything replaces the file.
    QVERIFY(!lmwFileFormat::write(path, d.data()).isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("previous content"));

    // the device form refuses too and commits nothing
    QSaveFile sf(path);
    QVERIFY(sf.open(QIODevice::WriteOnly));
    QVERIFY(!lmwFileFormat::write(&sf, d.data()).isEmpty());
    QFile f2(path);
    QVERIFY(f2.open(QIODevice::ReadOnly));
    QCOMPARE(f2.readAll(), QByteArray("previous content"));
}

void TestLmwFile::failedWriteIsReported()
{
    lmwData d;
    d.plots.append(makePlot({makeCurve(QString(), {1.0}, {0.0}, {0})}));
    // no such folder
    QVERIFY(!lmwFileFormat::write(dir.filePath(QStringLiteral("missing/x.lmw")), &d).isEmpty());
    // a device that takes no bytes
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        QFile full(QStringLiteral("/dev/full"));
        QVERIFY(full.open(QIODevice::WriteOnly));
        QVERIFY(!lmwFileFormat::write(&full, &d).isEmpty());
        QVERIFY(!full.isOpen());
    }
    // a device not open for writing
    QFile closed(dir.filePath(QStringLiteral("closed.lmw")));
    // A device that was never opened is refused with a message.
    QVERIFY(!lmwFileFormat::write(&closed, &d).isEmpty());
    // and the good path through a plain file closes it
    QFile ok(dir.filePath(QStringLiteral("ok.lmw")));
    QVERIFY(ok.open(QIODevice::WriteOnly));
    // On success the device form also closes the device it was given.
    QCOMPARE(lmwFileFormat::write(&ok, &d), QString());
    QVERIFY(!ok.isOpen());
    // 16-byte header, 18-byte plot head, 4-byte curve offset, 16-byte curve head, two 4-byte
    // fields, one 9-byte record and the 4-byte trailer: 75 bytes.
    QCOMPARE(ok.size(), qint64(16 + 18 + 4 + 16 + 4 + 4 + 9 + 4));
}

void TestLmwFile::fullDiskSaysSo_data()
{
    QTest::addColumn<int>("samples");
    // The image grows from row to row, so the failing write happens at each stage the row names:
    // in the file's buffer, in one slice, across several.
    QTest::newRow("held in the file's buffer") << 100;
    QTest::newRow("one slice") << 5000;
    QTest::newRow("several slices") << 1200000;
}

// A device that takes no byte (ENOSPC) stands for a full disk: the user is told the disk is
// full and how much of the file got written, not "Unknown error".
void TestLmwFile::fullDiskSaysSo()
{
    QFETCH(int, samples);
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    QVector<double> values(samples, 1e-3);
    QVector<double> times(samples);
    for (int k = 0; k < samples; ++k)
        times[k] = k * 0.5;
    lmwData d;
    d.plots.append(makePlot({makeCurve(QStringLiteral("a"), values, times, QVector<int>(samples, 0))}));
    QByteArray image;
    // The serialized image gives the full size the message must report.
    QCOMPARE(lmwFileFormat::serialize(&d, &image), QString());

    QFile full(QStringLiteral("/dev/full"));
    QVERIFY(full.open(QIODevice::WriteOnly));
    const QString err = lmwFileFormat::write(&full, &d);
    QVERIFY2(err.contains(QStringLiteral("disk is full")), qPrintable(err));
    // Nothing reaches /dev/full, so the message must say 0 of the whole image's size.
    QVERIFY2(err.contains(QStringLiteral("0 of %1 bytes").arg(image.size())), qPrintable(err));
    QVERIFY(!err.contains(QStringLiteral("Unknown error")));
}

namespace {
// A file that notes the size of every write it is given.
class recordingFile : public QFile
{
public:
    using QFile::QFile;
    // Length of each call that reaches writeData, in the order the calls came.
    QVector<qint64> writes;

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        // The size is noted before the bytes are passed on unchanged, so the file is still written
        // in full.
        writes.append(len);
        return QFile::writeData(data, len);
    }
};
}  // namespace

void TestLmwFile::saveBufferKeepsItsSize_data()
{
    QTest::addColumn<int>("curves");
    QTest::addColumn<int>("samples");  // per curve
    // One curve of 400000 samples makes 3.6 MB of 9-byte records, far above the 256 KiB limit
    // checked below.
    QTest::newRow("one curve, 400,000 samples") << 1 << 400000;
    // Three curves add 2-byte ids: 450000 records of 11 bytes, about 4.95 MB.
    QTest::newRow("three curves, 150,000 samples") << 3 << 150000;
}

// A save (an autosave every minute while measuring) goes out through one buffer of a fixed size,
// however long the measurement: the memory a save takes does not grow with the document, and a
// long document is not written through a buffer allocated anew for every part of it.
void TestLmwFile::saveBufferKeepsItsSize()
{
    QFETCH(int, curves);
    QFETCH(int, samples);
    QVector<double> values(samples), times(samples);
    for (int k = 0; k < samples; ++k) {
        values[k] = 1e-3 * (1 + k % 17);
        // Steps of 0.084 s are whole milliseconds, so every time is written as given.
        times[k] = k * 0.084;
    }
    auto* plot = new lmwPlot;
    for (int c = 0; c < curves; ++c)
        plot->curves.append(makeCurve(QStringLiteral("c%1").arg(c), values, times, QVector<int>(samples, 0)));
    lmwData d;
    d.plots.append(plot);
    QByteArray image;
    QCOMPARE(lmwFileFormat::serialize(&d, &image), QString());

    recordingFile file(dir.filePath(QStringLiteral("buffer.lmw")));
    // Unbuffered hands each of the writer's writes straight to writeData, so the sizes seen are
    // the writer's own, not those of QFile's buffer.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QCOMPARE(lmwFileFormat::write(&file, &d), QString());
    const qint64 largest = *std::max_element(file.writes.cbegin(), file.writes.cend());
    // No single write may exceed 256 KiB, whatever the document's size.
    QVERIFY2(largest <= 256 * 1024, qPrintable(QStringLiteral("a write of %1 bytes").arg(largest)));
    QFile back(file.fileName());
    QVERIFY(back.open(QIODevice::ReadOnly));
    // The bytes on disk must equal the serialized image, so writing in pieces neither drops nor
    // reorders anything.
    QVERIFY(back.readAll() == image);
}

void TestLmwFile::loadBoundedByMemory_data()
{
    QTest::addColumn<int>("curves");
    QTest::addColumn<int>("samples");  // per curve
    QTest::addColumn<int>("errors");   // error times per curve
    QTest::addColumn<qint64>("slack"); // budget minus what the samples need
    // 20000 samples need 20000 * 20 = 400000 bytes; the next row's slack of -1 gives a budget of
    // 399999, one byte short.
    QTest::newRow("one curve, just enough") << 1 << 20000 << 0 << qint64(0);
    QTest::newRow("one curve, a byte short") << 1 << 20000 << 0 << qint64(-1);
    // 100 error times add 800 bytes at 8 each; 8 bytes short is one error time too many for the
    // budget.
    QTest::newRow("error times count") << 1 << 20000 << 100 << qint64(-8);
    // Three curves of 7000 samples and 3 error times need 3 * (140000 + 24) = 420072 bytes.
    QTest::newRow("three curves, short") << 3 << 7000 << 3 << qint64(-100);
    QTest::newRow("three curves, enough") << 3 << 7000 << 3 << qint64(1000);
}

// A file whose samples would not fit in memory is refused with a message before anything is
// allocated (in memory a sample takes five times its 4 bytes on disk); the tree stays empty.
void TestLmwFile::loadBoundedByMemory()
{
    QFETCH(int, curves);
    QFETCH(int, samples);
    QFETCH(int, errors);
    QFETCH(qint64, slack);
    lmwData d;
    auto* plot = new lmwPlot;
    for (int c = 0; c < curves; ++c) {
        lmwCurve* curve = makeCurve(QStringLiteral("c%1").arg(c), QVector<double>(samples, 2e-3),
                                    QVector<double>(samples, 1.0), QVector<int>(samples, 0),
                                    QVector<double>(errors, 2.0));
        curve->hasTimestamps = false;
        plot->curves.append(curve);
    }
    d.plots.append(plot);
    const QString path = dir.filePath(QStringLiteral("budget.lmw"));
    QCOMPARE(lmwFileFormat::write(path, &d), QString());

    // memoryNeeded takes the totals of samples and error times across the file; the next line pins
    // it to 20 bytes per sample and 8 per error time.
    const qint64 need = lmwFileFormat::memoryNeeded(qint64(curves) * samples, qint64(curves) * errors);
    QCOMPARE(need, qint64(curves) * (samples * 20 + errors * 8));
    lmwData back;
    // The third argument is the budget in bytes; a file over it is refused before any sample list
    // is allocated.
    const QString err = lmwFileFormat::read(path, &back, need + slack);
    if (slack >= 0) {
        QCOMPARE(err, QString());
        QCOMPARE(back.plots.size(), 1);
        QCOMPARE(back.plots[0]->curves.size(), curves);
        QCOMPARE(back.plots[0]->curves[0]->values.size(), samples);
        QCOMPARE(back.plots[0]->curves[0]->errorTimes.size(), errors);
    } else {
        // The refusal names the memory in MB and the sample count, here 20000 or 21000.
        QVERIFY2(err.contains(QStringLiteral("MB of memory")), qPrintable(err));
        QVERIFY(err.contains(QString::number(qint64(curves) * samples)));
        QVERIFY(back.plots.isEmpty());
    }
}

void TestLmwFile::hugeFileRefusedUnread_data()
{
    QTest::addColumn<qint64>("size");
    // Budget in MB, shifted to bytes before the call; -1 is passed on unchanged and means the
    // machine's free memory.
    QTest::addColumn<qint64>("budget"); // MB, -1: what the machine has free
    QTest::addColumn<QString>("message");
    // the smaller file first: the peak memory figure only ever grows
    QTest::newRow("more than the memory given") << qint64(400) * 1000 * 1000 << qint64(100)
                                                << "The file holds 99999";
    // 1200 MB of 4-byte records, about 300 million samples in one curve, is refused on that
    // curve's count whatever memory is free.
    QTest::newRow("more samples than a curve holds") << qint64(1200) * 1000 * 1000 << qint64(-1)
                                                     << "A curve of the file holds 299999";
}

// A large file (sparse: its data area reads as zero samples) is refused from its record
// structure and size, without reading its data into memory first.
void TestLmwFile::hugeFileRefusedUnread()
{
#ifndef Q_OS_LINUX
    QSKIP("needs the peak memory figure of Linux");
#else
    QFETCH(qint64, size);
    QFETCH(qint64, budget);
    QFETCH(QString, message);
    lmwData d;
    auto* plot = new lmwPlot;
    // a curve without times: its records take 4 bytes each
    plot->curves.append(makeCurve(QStringLiteral("c"), {}, {}, {}, {}));
    d.plots.append(plot);
    const QString path = dir.filePath(QStringLiteral("huge.lmw"));
    // The file is written small, then grown by resize, which appends zero bytes without writing
    // data and so reads as records.
    QCOMPARE(lmwFileFormat::write(path, &d), QString());
    {
        QFile f(path);
        QVERIFY(f.resize(size));
    }

    // ru_maxrss is taken before and after the read; on Linux it is the peak resident size in KiB.
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    lmwData back;
    // budget << 20 turns 100 MB into 104857600 bytes.
    const QString err = lmwFileFormat::read(path, &back, budget < 0 ? budget : budget << 20);
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    // The file is removed before any check, so a failing check does not leave 1.2 GB on disk.
    QFile::remove(path);
    QVERIFY2(err.startsWith(message), qPrintable(err));
    QVERIFY(back.plots.isEmpty());
    // peak resident memory in KiB: reading the data would have added the file's size
    QVERIFY2(after.ru_maxrss - before.ru_maxrss < 100 * 1024,
             qPrintable(QStringLiteral("peak memory grew by %1 MB").arg((after.ru_maxrss - before.ru_maxrss) / 1024)));
#endif
}

void TestLmwFile::treeOwnership()
{
    // QPointer clears itself when its curve is deleted, so it shows whether destroying the tree
    // deleted the curve.
    QPointer<lmwCurve> curve;
    {
        lmwData d;
        auto* gone = new lmwPlot;
        auto* kept = makePlot({new lmwCurve});
        curve = kept->curves[0];
        d.plots << gone << kept;
        // Plots are held through QPointer, so the deleted plot shows as a null entry, which the
        // tree's destruction must skip.
        delete gone; // deleted elsewhere: the tree must skip it
        QVERIFY(d.plots[0].isNull());
    }
    // Leaving the scope destroyed d, and with it the kept plot and its curve.
    QVERIFY(curve.isNull());

    // Defaults the reader relies on for fields a file leaves out: NaN leakage data, auxValue 20,
    // black, interval 0, and -1 for a plot's interval.
    const lmwCurve c;
    QVERIFY(std::isnan(c.leakageRateData[0]));
    QCOMPARE(c.auxValue, 20.0);
    QCOMPARE(c.color, QColor(Qt::black));
    QCOMPARE(c.intervalMs, 0);
    const lmwPlot p;
    QCOMPARE(p.intervalMs, -1);
    QCOMPARE(p.startTime, qint64(0));
}

void TestLmwFile::copyWritesTheSameFile()
{
    // A copy (the one a session end writes as the autosave) holds everything the file keeps: every
    // field of the plot and of each curve differs from its default, and the two curves differ in
    // every field, so a copy that drops a field, or takes it from the wrong curve, writes other bytes.
    lmwData src;
    // Two curves from everyFieldSet with different k, so each field differs between them.
    auto* plot = makePlot({everyFieldSet(0), everyFieldSet(1)});
    plot->startTime = 1580547600123;
    plot->plotType = 3;
    plot->flagB = 1;
    plot->title = QStringLiteral("Leak test \u00e4\u00f6");
    plot->footer = QStringLiteral("Chamber 2");
    plot->intervalMs = 250;
    plot->markers = {{10, -20, 1.25, 3.3e-5}, {7, 8, -1.0, 1013.0}};
    src.plots.append(plot);
    // Every optional field of the records is written: all six plot bits, all thirteen curve bits
    // and the shown-curve bit.
    QCOMPARE(qFromLittleEndian<quint64>(lmwFileFormat::writePlotRecord(plot, 0).constData()), quint64(0x3F));
    for (const QPointer<lmwCurve>& c : qAsConst(plot->curves)) {
        const QByteArray record = lmwFileFormat::writeCurveRecord(c, 0);
        // The curve mask at offset 12 must be 0x1FFF, all thirteen bits, and the byte at 11 must
        // be 3.
        QCOMPARE(qFromLittleEndian<quint32>(record.constData() + 12), quint32(0x1FFF));
        QCOMPARE(int(record.at(11)), 3);
    }

    lmwData copied;
    // The copy must carry every field the file keeps; the two trees are compared through their
    // saved images.
    copied.plots.append(plot->copy());
    const QByteArray want = save(&src);
    const QByteArray got = save(&copied);
    QVERIFY(!want.isEmpty());
    int at = 0;
    // Finds the first differing byte so the failure message can name it.
    while (at < want.size() && at < got.size() && want.at(at) == got.at(at))
        ++at;
    QVERIFY2(got == want, qPrintable(QStringLiteral("the copy's file (%1 bytes) differs from the plot's (%2 bytes) "
                                                    "from byte %3 on")
                                         .arg(got.size()).arg(want.size()).arg(at)));

    // What the file does not keep: the copy's own curves, sharing the samples and their scan.
    const lmwPlot* c = copied.plots.at(0);
    QCOMPARE(c->curves.size(), plot->curves.size());
    for (int j = 0; j < plot->curves.size(); ++j) {
        const lmwCurve* from = plot->curves.at(j);
        const lmwCurve* to = c->curves.at(j);
        // The copy has its own curve objects but shares the scan and sample storage: the first
        // block's address is the same on both sides.
        QVERIFY(to != from);
        QCOMPARE(to->hasTimestamps, from->hasTimestamps);
        QCOMPARE(to->scan.get(), from->scan.get());
        QCOMPARE(to->values.blockData(0), from->values.blockData(0));
        QCOMPARE(to->timestamps.blockData(0), from->timestamps.blockData(0));
        QCOMPARE(to->flags.blockData(0), from->flags.blockData(0));
        QCOMPARE(to->errorTimes.blockData(0), from->errorTimes.blockData(0));
    }
}

void TestLmwFile::longListsLoadInOnePieceEach_data()
{
    // B is the block length of a sample list; a row expects one piece for each list longer than B,
    // e.g. values, times and flags of 3B + 5 samples make 3.
    constexpr int B = sampleSeries<double>::blockSize;
    QTest::addColumn<int>("curves");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("pieces");  // the lists longer than a block
    QTest::newRow("short lists") << 2 << 100 << 3 << 0;
    QTest::newRow("one curve, several blocks") << 1 << 3 * B + 5 << 0 << 3;
    // B + 1 samples give 3 pieces; the 3 error times are too short to add one.
    QTest::newRow("just over a block, a few error times") << 1 << B + 1 << 3 << 3;
    // more records than the writer puts in one run: the two curves' records alternate in runs
    QTest::newRow("two curves in alternating runs, long error lists") << 2 << 300000 << B + 2 << 8;
}

// A loaded list gets its memory as one piece sized from the file's count, holds exactly the
// file's records, and goes back when the tree is deleted.
void TestLmwFile::longListsLoadInOnePieceEach()
{
    QFETCH(int, curves);
    QFETCH(int, samples);
    QFETCH(int, errors);
    QFETCH(int, pieces);
    lmwData src;
    auto* plot = new lmwPlot;
    for (int c = 0; c < curves; ++c) {
        auto* curve = makeCurve(QString::number(c), {}, {}, {});
        for (int k = 0; k < samples; ++k) {
            curve->values.append(1e-3 * (1 + k % 977) + c);
            curve->timestamps.append(k * 0.1 + c);
            // Every thousandth sample is UR and reads back as rangeMin, not as its written value.
            curve->flags.append(k % 1000 == 999 ? int(device::UR) : 0);
        }
        for (int k = 0; k < errors; ++k)
            curve->errorTimes.append(k * 0.05 - c);
        plot->curves.append(curve);
    }
    src.plots.append(plot);
    const QByteArray bytes = save(&src);
    QVERIFY(!bytes.isEmpty());

    // liveSeriesExtents counts the pieces allocated right now, so the difference after loading is
    // what this load took.
    const size_t before = liveSeriesExtents();
    auto* got = new lmwData;
    QCOMPARE(lmwFileFormat::readFromMemory(bytes, got), QString());
    QVERIFY(got->isCleanLoad());
    QCOMPARE(liveSeriesExtents() - before, size_t(pieces));
    QCOMPARE(got->plots.size(), 1);
    QCOMPARE(got->plots[0]->curves.size(), curves);
    for (int c = 0; c < curves; ++c) {
        const lmwCurve* s = plot->curves[c];
        const lmwCurve* g = got->plots[0]->curves[c];
        QCOMPARE(g->values.size(), samples);
        QCOMPARE(g->timestamps.size(), samples);
        QCOMPARE(g->flags.size(), samples);
        QCOMPARE(g->errorTimes.size(), errors);
        int bad = -1;
        for (int k = 0; k < samples && bad < 0; ++k) {
            // UR samples come back as the range minimum, all others at float precision.
            const double v = s->flags[k] == device::UR ? g->rangeMin : double(float(s->values[k]));
            if (g->values[k] != v || g->flags[k] != s->flags[k] || g->timestamps[k] != fileTime(s->timestamps[k]))
                bad = k;
        }
        QVERIFY2(bad < 0, qPrintable(QStringLiteral("curve %1, sample %2").arg(c).arg(bad)));
        for (int k = 0; k < errors && bad < 0; ++k)
            if (g->errorTimes[k] != fileTime(s->errorTimes[k]))
                bad = k;
        QVERIFY2(bad < 0, qPrintable(QStringLiteral("curve %1, error time %2").arg(c).arg(bad)));
    }
    // the writer reads the loaded lists like any others: saved again, the file is the same
    QVERIFY(save(got) == bytes);
    delete got;
    // Deleting the tree must return every piece the load took.
    QCOMPARE(liveSeriesExtents(), before);
}

void TestLmwFile::readOnPoolThread_data()
{
    QTest::addColumn<bool>("orv");
    QTest::newRow("measurement file") << false;
    QTest::newRow("text import") << true;
}

void TestLmwFile::readOnPoolThread()
{
    // The readers run on pool threads with a tree made in the GUI thread: what they create must
    // live in the tree's thread, or a deleteLater there would never run.
    QFETCH(bool, orv);
    QString path;
    if (orv) {
        path = dir.filePath(QStringLiteral("pool.orv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x.set\t2\tA\tB\n01.02.2020\t10:00:00\t1\t2\n");
    } else {
        path = dir.filePath(QStringLiteral("pool.lmw"));
        lmwData src;
        src.plots << makePlot({bareCurve(), fullCurve()}) << makePlot({bareCurve()});
        QCOMPARE(lmwFileFormat::write(path, &src), QString());
    }
    lmwData got;
    QString err = QStringLiteral("not run");
    QThreadPool pool;
    // got and err are captured by reference; waitForDone returns only after the task has ended,
    // before either is read.
    pool.start([&] {
        err = orv ? orvFileFormat::read(path, &got, {QColor(Qt::red)}) : lmwFileFormat::read(path, &got);
    });
    // Waits up to two minutes; a timeout fails the test rather than reading got while the task
    // still runs.
    QVERIFY(pool.waitForDone(120000));
    QCOMPARE(err, QString());
    QVERIFY(!got.plots.isEmpty());
    for (const auto& p : qAsConst(got.plots)) {
        // Every plot and curve the reader made must belong to this thread, the thread of the tree.
        QCOMPARE(p->thread(), QThread::currentThread());
        QVERIFY(!p->curves.isEmpty());
        for (const auto& c : qAsConst(p->curves))
            QCOMPARE(c->thread(), QThread::currentThread());
    }
    // and so a deferred deletion from here is carried out
    QPointer<lmwCurve> curve = got.plots[0]->curves[0].data();
    curve->deleteLater();
    // QTRY_VERIFY runs the event loop while it waits, and that loop carries out the deferred
    // deletion.
    QTRY_VERIFY(curve.isNull());
}

// Runs the tests without a GUI application, since none of them needs widgets.
QTEST_GUILESS_MAIN(TestLmwFile)
#include "test_lmwfile.moc"

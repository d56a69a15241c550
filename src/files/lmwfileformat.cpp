#include "lmwfileformat.h"

#include "lmwdata.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QHash>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent>
#include <QStorageInfo>
#include <QtEndian>

#include "blockpool.h"
#include "device.h"
#include "largepages.h"

#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <vector>

namespace {

// Value words of flagged samples: a quiet NaN carrying the sample's device::errorFlg_t bits.
constexpr quint32 nanWord = 0x7FC00000u;
constexpr quint32 errorTimeWord = nanWord | quint32(device::Error1);
constexpr quint32 urWord = nanWord | quint32(device::UR);
constexpr quint32 orWord = nanWord | quint32(device::OR);
constexpr quint32 sedisWord = nanWord | quint32(device::SEDIS);
// Flags must stay inside the NaN payload below the quiet bit.
constexpr int maxFlagBits = 0x003FFFFF;

constexpr double timeLimitMs = 549755813888.0; // 2^39
// Largest file built in one QByteArray; offsets and sizes are int32 as well.
constexpr qint64 maxFileSize = 0x7FFFFF00;
// Longest series one curve can hold (kept as it was when curves were single vectors below 2 GiB).
constexpr qint64 maxSamplesPerCurve = (qint64(std::numeric_limits<int>::max()) - 64) / qint64(sizeof(double));
// Memory a loaded sample takes (value, time, flag) and an error time.
constexpr qint64 bytesPerSample = 2 * sizeof(double) + sizeof(int);
constexpr qint64 bytesPerErrorTime = sizeof(double);

// ---------------------------------------------------------------- CRC-32 (zlib)

quint32 crcOf(const uchar* p, qint64 n)
{
    return quint32(::crc32_z(0L, p, size_t(n)));
}

// Large blocks are checksummed in slices on the thread pool and combined; the calling thread
// takes part, so this cannot starve even when the pool is busy.
quint32 crcParallel(const uchar* p, qint64 n)
{
    const qint64 slice = qint64(8) << 20;
    if (n < 2 * slice || QThreadPool::globalInstance()->maxThreadCount() < 2)
        return crcOf(p, n);
    QVector<qint64> starts;
    for (qint64 at = 0; at < n; at += slice)
        starts.append(at);
    const QVector<quint32> parts = QtConcurrent::blockingMapped<QVector<quint32>>(
        starts, std::function<quint32(const qint64&)>([p, n, slice](const qint64& at) {
            return crcOf(p + at, qMin(slice, n - at));
        }));
    quint32 crc = parts.at(0);
    for (int i = 1; i < parts.size(); ++i)
        crc = quint32(::crc32_combine(crc, parts.at(i), z_off_t(qMin(slice, n - starts.at(i)))));
    return crc;
}

// ---------------------------------------------------------------- writing helpers

// Little-endian appends to a growing buffer (headers and records, which are small).
class Out
{
public:
    explicit Out(QByteArray* b) : buf(b) {}
    void i8(int v) { buf->append(char(quint8(v))); }
    void i16(qint16 v) { raw<qint16>(v); }
    void i32(qint32 v) { raw<qint32>(v); }
    void u32(quint32 v) { raw<quint32>(v); }
    void i64(qint64 v) { raw<qint64>(v); }
    void f32(double v)
    {
        const float f = float(v);
        quint32 w;
        std::memcpy(&w, &f, 4);
        raw<quint32>(w);
    }
    void f64(double v)
    {
        quint64 w;
        std::memcpy(&w, &v, 8);
        raw<quint64>(w);
    }
    void utf8(const QString& s)
    {
        const QByteArray b = s.toUtf8();
        raw<quint32>(quint32(b.size()));
        buf->append(b);
    }
    void utf16(const QString& s)
    {
        raw<quint32>(quint32(s.size()) * 2u);
        const int start = buf->size();
        buf->resize(start + s.size() * 2);
        uchar* p = reinterpret_cast<uchar*>(buf->data()) + start;
        for (int i = 0; i < s.size(); ++i, p += 2)
            qToLittleEndian<quint16>(s.at(i).unicode(), p);
    }

private:
    template <typename T> void raw(T v)
    {
        uchar b[sizeof(T)];
        qToLittleEndian<T>(v, b);
        buf->append(reinterpret_cast<const char*>(b), int(sizeof(T)));
    }
    QByteArray* buf;
};

bool fitsInt8(int v) { return v >= -128 && v <= 127; }

QVector<lmwCurve*> liveCurves(const lmwPlot* plot)
{
    QVector<lmwCurve*> out;
    out.reserve(plot->curves.size());
    for (const QPointer<lmwCurve>& c : plot->curves)
        if (c)
            out.append(c.data());
    return out;
}

QString curveLabel(const lmwCurve* c, int plotIndex, int curveIndex)
{
    if (!c->name.isEmpty())
        return QStringLiteral("\"%1\"").arg(c->name);
    return lmwFileFormat::tr("%1 of plot %2").arg(curveIndex + 1).arg(plotIndex + 1);
}

QString checkPlot(const lmwPlot* plot, int nCurves, int plotIndex)
{
    if (nCurves > lmwFileFormat::maxCurvesPerPlot)
        return lmwFileFormat::tr("Plot %1 holds %2 curves; a file can hold at most %3 per plot.")
            .arg(plotIndex + 1).arg(nCurves).arg(lmwFileFormat::maxCurvesPerPlot);
    if (plot->markers.size() > lmwFileFormat::maxMarkersPerPlot)
        return lmwFileFormat::tr("Plot %1 holds %2 markers; a file can hold at most %3 per plot.")
            .arg(plotIndex + 1).arg(plot->markers.size()).arg(lmwFileFormat::maxMarkersPerPlot);
    if (!fitsInt8(plot->plotType) || !fitsInt8(plot->flagB))
        return lmwFileFormat::tr("Plot %1 has a type or flag outside the file's 8-bit fields.").arg(plotIndex + 1);
    return QString();
}

QByteArray curveRecord(const lmwCurve* c, int id)
{
    QByteArray rec;
    rec.reserve(64);
    Out o(&rec);
    o.i16(qint16(quint16(id < 0 ? 0 : id)));
    o.i8(c->auxByte);
    o.f32(c->rangeMin);
    o.f32(c->rangeMax);
    // Every data record carries a time, so say so whenever the curve has records at all
    // (a curve with error times only would otherwise be unreadable).
    const bool timed = !c->timestamps.isEmpty() || !c->errorTimes.isEmpty();
    o.i8((c->curveFlag ? 1 : 0) | (timed ? 2 : 0));
    o.i32(0); // mask, patched below
    quint32 mask = 0;
    auto text8 = [&](int bit, const QString& s) {
        if (!s.isEmpty()) {
            mask |= 1u << bit;
            o.utf8(s);
        }
    };
    text8(0, c->type);
    text8(1, c->serialNumber);
    if (c->intervalMs != 0) {
        mask |= 1u << 2;
        o.i32(c->intervalMs);
    }
    if (!c->name.isEmpty()) {
        mask |= 1u << 3;
        o.utf16(c->name);
    }
    if (c->color.isValid()) {
        mask |= 1u << 4;
        o.u32(c->color.rgba());
    }
    text8(5, c->interfaceType);
    text8(6, c->baudrate);
    text8(7, c->address);
    text8(8, c->hardwareVersion);
    text8(9, c->firmwareVersion);
    text8(10, c->portName);
    if (!(c->auxValue == 20.0)) {
        mask |= 1u << 11;
        o.f32(c->auxValue);
    }
    if (!std::isnan(c->leakageRateData[0])) {
        mask |= 1u << 12;
        for (double v : c->leakageRateData)
            o.f32(v);
    }
    qToLittleEndian<quint32>(mask, reinterpret_cast<uchar*>(rec.data()) + 12);
    return rec;
}

QByteArray plotRecord(const lmwPlot* plot, const QVector<lmwCurve*>& curves, int firstCurveId)
{
    QByteArray body;
    Out o(&body);
    quint64 mask = 0;
    if (plot->startTime != 0) {
        mask |= 1u << 0;
        o.i64(plot->startTime);
    }
    if (plot->flagB != 0) {
        mask |= 1u << 1;
        o.i8(plot->flagB);
    }
    if (!plot->title.isEmpty()) {
        mask |= 1u << 2;
        o.utf16(plot->title);
    }
    if (!plot->footer.isEmpty()) {
        mask |= 1u << 3;
        o.utf16(plot->footer);
    }
    if (plot->intervalMs != -1) {
        mask |= 1u << 4;
        o.i32(plot->intervalMs);
    }
    if (!plot->markers.isEmpty()) {
        mask |= 1u << 5;
        o.i8(plot->markers.size());
        for (const lmwMarker& m : plot->markers) {
            o.i32(m.labelX);
            o.i32(m.labelY);
            // single precision is all the format keeps of a marker's point
            o.f64(double(float(m.pointX)));
            o.f64(double(float(m.pointY)));
        }
    }

    const int m = curves.size();
    QByteArray rec;
    rec.reserve(18 + 4 * m + body.size());
    Out h(&rec);
    h.i64(qint64(mask));
    h.i64(0);
    h.i8(plot->plotType);
    h.i8(m);
    qint64 offset = body.size() + 4 * qint64(m - 1);
    for (int j = 0; j < m; ++j) {
        const QByteArray cr = curveRecord(curves.at(j), firstCurveId < 0 ? -1 : firstCurveId + j);
        h.i32(qint32(offset));
        offset += cr.size() - 4;
        body.append(cr);
    }
    rec.append(body);
    return rec;
}

inline void put16(uchar*& p, quint16 v)
{
    qToLittleEndian<quint16>(v, p);
    p += 2;
}

inline void put32(uchar*& p, quint32 v)
{
    qToLittleEndian<quint32>(v, p);
    p += 4;
}

// 40-bit sign-magnitude milliseconds, truncated toward zero. A time that is a whole number of
// milliseconds as the driver and the reader make it (ms / 1000.0) is written as that number: the
// product with 1000 can come out a hair below it (1.001 s gives 1000.9999...), and truncating
// that would move one time in a hundred and fifty a millisecond early at every save.
inline bool putTime(uchar*& p, double seconds)
{
    const double ms = seconds * 1000.0;
    if (!(std::fabs(ms) < timeLimitMs)) // also refuses NaN and infinities
        return false;
    qint64 t = qint64(ms);
    // Only a product at least half way to the next whole number can be one (ms - t is exact here,
    // and much cheaper than rounding every time).
    const double frac = ms - double(t);
    if (std::fabs(frac) >= 0.5) {
        const qint64 whole = t + (frac < 0 ? -1 : 1);
        if (double(whole) / 1000.0 == seconds && std::fabs(double(whole)) < timeLimitMs)
            t = whole;
    }
    const quint64 mag = quint64(t < 0 ? -t : t);
    p[0] = uchar(mag);
    p[1] = uchar(mag >> 8);
    p[2] = uchar(mag >> 16);
    p[3] = uchar(mag >> 24);
    p[4] = uchar(((mag >> 32) & 0x7Fu) | (t < 0 ? 0x80u : 0u));
    p += 5;
    return true;
}

inline quint32 valueWord(double value, int flag)
{
    if (flag != 0)
        return nanWord | quint32(flag);
    const float f = float(value);
    if (std::isnan(f))
        return nanWord; // a plain NaN must never look like a flagged word
    quint32 w;
    std::memcpy(&w, &f, 4);
    return w;
}

// ---------------------------------------------------------------- reading helpers

// Bounded little-endian reader: any read past `end` fails and sticks (ok == false).
struct In
{
    const uchar* d = nullptr;
    qint64 pos = 0;
    qint64 begin = 0;
    qint64 end = 0;
    bool ok = true;

    bool need(qint64 n)
    {
        if (!ok || n < 0 || end - pos < n) {
            ok = false;
            return false;
        }
        return true;
    }
    bool seek(qint64 p)
    {
        if (!ok || p < begin || p >= end) {
            ok = false;
            return false;
        }
        pos = p;
        return true;
    }
    template <typename T> T raw()
    {
        if (!need(sizeof(T)))
            return T(0);
        const T v = qFromLittleEndian<T>(d + pos);
        pos += qint64(sizeof(T));
        return v;
    }
    qint8 i8() { return qint8(raw<quint8>()); }
    quint8 u8() { return raw<quint8>(); }
    qint16 i16() { return raw<qint16>(); }
    quint16 u16() { return raw<quint16>(); }
    qint32 i32() { return raw<qint32>(); }
    quint32 u32() { return raw<quint32>(); }
    qint64 i64() { return raw<qint64>(); }
    double f32()
    {
        const quint32 w = raw<quint32>();
        float f;
        std::memcpy(&f, &w, 4);
        return double(f);
    }
    double f64()
    {
        const quint64 w = raw<quint64>();
        double v;
        std::memcpy(&v, &w, 8);
        return v;
    }
    QString utf8()
    {
        const quint32 n = u32();
        if (n == 0xFFFFFFFFu || !ok)
            return QString();
        if (!need(qint64(n)))
            return QString();
        const char* s = reinterpret_cast<const char*>(d + pos);
        const void* zero = std::memchr(s, 0, n);
        const int len = zero ? int(static_cast<const char*>(zero) - s) : int(n);
        pos += qint64(n);
        return QString::fromUtf8(s, len);
    }
    QString utf16()
    {
        const quint32 n = u32();
        if (n == 0xFFFFFFFFu || !ok)
            return QString();
        if ((n & 1u) || !need(qint64(n))) {
            ok = false;
            return QString();
        }
        QString s(int(n / 2), Qt::Uninitialized);
        QChar* out = s.data();
        for (quint32 i = 0; i < n / 2; ++i)
            out[i] = QChar(qFromLittleEndian<quint16>(d + pos + 2 * i));
        pos += qint64(n);
        return s;
    }
};

QString damaged(const QString& what)
{
    return lmwFileFormat::tr("The file is damaged (%1).").arg(what);
}

bool readCurveRecord(In& in, lmwCurve* c, quint16* id)
{
    *id = in.u16();
    c->auxByte = in.i8();
    c->rangeMin = in.f32();
    c->rangeMax = in.f32();
    const quint8 bits = in.u8();
    c->curveFlag = bits & 1u;
    c->hasTimestamps = bits & 2u;
    const quint32 mask = in.u32();
    if (mask & (1u << 0))
        c->type = in.utf8();
    if (mask & (1u << 1))
        c->serialNumber = in.utf8();
    if (mask & (1u << 2))
        c->intervalMs = in.i32();
    if (mask & (1u << 3))
        c->name = in.utf16();
    if (mask & (1u << 4))
        c->color = QColor::fromRgba(in.u32());
    if (mask & (1u << 5))
        c->interfaceType = in.utf8();
    if (mask & (1u << 6))
        c->baudrate = in.utf8();
    if (mask & (1u << 7))
        c->address = in.utf8();
    if (mask & (1u << 8))
        c->hardwareVersion = in.utf8();
    if (mask & (1u << 9))
        c->firmwareVersion = in.utf8();
    if (mask & (1u << 10))
        c->portName = in.utf8();
    if (mask & (1u << 11))
        c->auxValue = in.f32();
    if (mask & (1u << 12))
        for (double& v : c->leakageRateData)
            v = in.f32();
    return in.ok;
}

struct CurveSlot
{
    lmwCurve* curve = nullptr;
    bool hasTs = false;
    qint32 intervalMs = 0;
    double rangeMin = 0;
    double rangeMax = 0;
    qint64 nSamples = 0;
    qint64 nErrors = 0;
    // Filling pass: where the counted samples and error times go.
    qint64 samplesRoom = 0;
    qint64 errorsRoom = 0;
    double* values = nullptr;
    double* times = nullptr;
    int* flags = nullptr;
    double* errorTimes = nullptr;
};

enum class DataEnd { Complete, Incomplete, UnknownId, NoCurve };

// Walks the data records once; `visit(slot, word, timePtr)` sees each record. The caller's
// first pass counts, the second fills, both stop at the same record.
template <typename Visit>
DataEnd walkData(const uchar* d, qint64 start, qint64 trailer, bool multi, const QHash<quint16, int>& idMap,
                 std::vector<CurveSlot>& cslots, quint16* badId, Visit&& visit)
{
    qint64 pos = start;
    while (pos < trailer) {
        quint16 id = 0;
        if (multi) {
            if (trailer - pos < 2)
                return DataEnd::Incomplete;
            id = qFromLittleEndian<quint16>(d + pos);
        }
        const int idx = idMap.value(id, -1);
        if (idx < 0) {
            *badId = id;
            return multi ? DataEnd::UnknownId : DataEnd::NoCurve;
        }
        CurveSlot& s = cslots[size_t(idx)];
        const qint64 len = (s.hasTs ? 9 : 4) + (multi ? 2 : 0);
        const qint64 skip = multi ? 2 : 0;
        // records of one curve come in runs: stay with the curve while the id repeats
        do {
            if (trailer - pos < len)
                return DataEnd::Incomplete;
            const uchar* r = d + pos + skip;
            visit(s, qFromLittleEndian<quint32>(r), s.hasTs ? r + 4 : nullptr);
            pos += len;
        } while (pos < trailer && (!multi || (trailer - pos >= 2 && qFromLittleEndian<quint16>(d + pos) == id)));
    }
    return DataEnd::Complete;
}

inline bool isErrorTime(quint32 w) { return (w & errorTimeWord) == errorTimeWord; }

} // namespace

// ==================================================================== lmwFileFormat

lmwFileFormat::lmwFileFormat(QObject* parent) : QObject(parent) {}

quint32 lmwFileFormat::crc32(const char* data, qint64 size)
{
    static const uchar zero = 0;
    // the stored checksum covers one zero byte after the data
    const quint32 crc = crcParallel(reinterpret_cast<const uchar*>(data), size);
    return quint32(::crc32_z(crc, &zero, 1));
}

quint32 lmwFileFormat::crc32(QByteArray data)
{
    return crc32(data.constData(), data.size());
}

QByteArray lmwFileFormat::writeCurveRecord(lmwCurve* curve, int id)
{
    if (!curve || id >= maxCurvesPerFile)
        return QByteArray();
    return curveRecord(curve, id);
}

QByteArray lmwFileFormat::writePlotRecord(lmwPlot* plot, int firstCurveId)
{
    if (!plot)
        return QByteArray();
    const QVector<lmwCurve*> curves = liveCurves(plot);
    if (!checkPlot(plot, curves.size(), 0).isEmpty())
        return QByteArray();
    if (firstCurveId >= 0 && qint64(firstCurveId) + curves.size() > maxCurvesPerFile)
        return QByteArray();
    return plotRecord(plot, curves, firstCurveId);
}

namespace {

// A document laid out for writing: its header and plot area built, its data records checked.
struct Layout
{
    QVector<QVector<lmwCurve*>> curves;  // per plot, the curves that still exist
    QByteArray head;                     // header and plot area
    qint64 dataSize = 0;
    bool multi = false;
    qint64 total() const { return head.size() + dataSize + 4; }
};

// Every sample flag and time must fit its record: checked before a single byte is written.
QString checkSamples(const lmwCurve* c, int plotIndex, int curveIndex)
{
    // The lists are of equal length and share the block layout: block by block, as plain arrays.
    const sampleSeries<int>& flags = c->flags;
    const sampleSeries<double>& times = c->timestamps;
    for (int b = 0; b < flags.blockCount(); ++b) {
        const int* f = flags.blockData(b);
        const double* t = times.blockData(b);
        const int n = flags.blockLength(b);
        for (int k = 0; k < n; ++k) {
            if (f[k] < 0 || f[k] > maxFlagBits)
                return lmwFileFormat::tr("Curve %1: the sample flags %2 do not fit the file format.")
                    .arg(curveLabel(c, plotIndex, curveIndex)).arg(f[k]);
            if (!(std::fabs(t[k] * 1000.0) < timeLimitMs))
                return lmwFileFormat::tr("Curve %1: the time %2 s does not fit the file format.")
                    .arg(curveLabel(c, plotIndex, curveIndex)).arg(t[k]);
        }
    }
    for (double e : c->errorTimes) {
        if (!(std::fabs(e * 1000.0) < timeLimitMs))
            return lmwFileFormat::tr("Curve %1: the time %2 s does not fit the file format.")
                .arg(curveLabel(c, plotIndex, curveIndex)).arg(e);
    }
    return QString();
}

bool hasEqualLists(const lmwCurve* c)
{
    return c->values.size() == c->timestamps.size() && c->values.size() == c->flags.size();
}

QString layOut(const lmwData* data, Layout* layout)
{
    if (!data)
        return lmwFileFormat::tr("No document to save.");
    QVector<lmwPlot*> plots;
    for (const QPointer<lmwPlot>& p : data->plots) {
        if (!p)
            continue;
        plots.append(p.data());
        layout->curves.append(liveCurves(p.data()));
    }
    const int n = plots.size();
    if (n > lmwFileFormat::maxPlots)
        return lmwFileFormat::tr("The document holds %1 plots; a file can hold at most %2.").arg(n).arg(lmwFileFormat::maxPlots);

    qint64 totalCurves = 0;
    for (int i = 0; i < n; ++i) {
        const QString err = checkPlot(plots.at(i), layout->curves.at(i).size(), i);
        if (!err.isEmpty())
            return err;
        totalCurves += layout->curves.at(i).size();
    }
    if (totalCurves > lmwFileFormat::maxCurvesPerFile)
        return lmwFileFormat::tr("The document holds %1 curves; a file can hold at most %2.")
            .arg(totalCurves).arg(lmwFileFormat::maxCurvesPerFile);
    const bool multi = totalCurves > 1;
    layout->multi = multi;

    // Header and plot area.
    QByteArray& head = layout->head;
    Out h(&head);
    h.u32(lmwFileFormat::magicNumber);
    h.i16(data->formatWord);
    if (data->formatWord != 0)
        h.i16(data->formatExtra);
    h.i16(qint16(n));
    QByteArray area;
    int firstId = multi ? 0 : -1;
    for (int i = 0; i < n; ++i) {
        const qint64 offset = area.size() + 4 * qint64(n - i);
        h.i32(qint32(offset));
        area.append(plotRecord(plots.at(i), layout->curves.at(i), firstId));
        if (area.size() > maxFileSize)
            return lmwFileFormat::tr("The file would be larger than 2 GiB.");
        if (multi)
            firstId += layout->curves.at(i).size();
    }
    h.i32(area.size());
    head.append(area);

    // Size of the data records; a curve with unequal lists gets none.
    const qint64 recLen = multi ? 11 : 9;
    for (int i = 0; i < n; ++i) {
        const QVector<lmwCurve*>& list = layout->curves.at(i);
        for (int j = 0; j < list.size(); ++j) {
            const lmwCurve* c = list.at(j);
            if (!hasEqualLists(c))
                continue;
            const QString err = checkSamples(c, i, j);
            if (!err.isEmpty())
                return err;
            layout->dataSize += recLen * (qint64(c->values.size()) + c->errorTimes.size());
        }
    }
    if (layout->total() > maxFileSize)
        return lmwFileFormat::tr("The file would be larger than 2 GiB.");
    return QString();
}

// Produces the file image in one pass: the data records are encoded piece by piece into one
// buffer and go out with the checksum taken as they pass. A large document never needs a
// second full copy of itself in memory.
class ImageEmitter
{
public:
    // sink(bytes, size): false stops the emission.
    using Sink = std::function<bool(const char*, qint64)>;

    ImageEmitter(const Layout& layout, Sink sink) : layout(layout), sink(std::move(sink))
    {
        recLen = layout.multi ? 11 : 9;
        int id = 0;
        for (const QVector<lmwCurve*>& list : layout.curves) {
            for (const lmwCurve* c : list) {
                if (hasEqualLists(c)) {
                    cutIntoPieces(c, quint16(id), c->values.size(), false);
                    cutIntoPieces(c, quint16(id), c->errorTimes.size(), true);
                }
                ++id;
            }
        }
    }

    bool run()
    {
        // Header, pieces and trailer gather in one buffer that goes out when the next piece
        // would not fit: a small file leaves in one write. The buffer is reserved once, kept
        // through every flush and never larger than one piece, however long the document: an
        // autosave every minute of a long measurement takes the same small buffer each time.
        const qint64 capacity = layout.head.size() + qint64(pieceRecords) * recLen + 4;
        out.reserve(int(qMin(capacity, layout.total())));
        out.append(layout.head);
        for (const Piece& piece : qAsConst(pieces)) {
            if (out.size() + qint64(piece.to - piece.from) * recLen > capacity && !flush())
                return false;
            encode(piece);
        }
        crc = quint32(::crc32_z(crc, reinterpret_cast<const uchar*>(out.constData()), size_t(out.size())));
        static const uchar zero = 0;
        // the stored checksum covers one zero byte after the data
        crc = quint32(::crc32_z(crc, &zero, 1));
        uchar trailer[4];
        qToLittleEndian<quint32>(crc, trailer);
        out.append(reinterpret_cast<const char*>(trailer), 4);
        return sink(out.constData(), out.size());
    }

private:
    // One block of the sample lists, so a piece is read as plain arrays.
    static constexpr int pieceRecords = 1 << 14;
    static_assert(pieceRecords == sampleSeries<double>::blockSize && pieceRecords == sampleSeries<int>::blockSize,
                  "a piece is one block of each list");

    struct Piece
    {
        const lmwCurve* curve;
        quint16 id;
        int from;
        int to;  // exclusive
        bool errorTimes;
    };
    void cutIntoPieces(const lmwCurve* c, quint16 id, int count, bool errorTimes)
    {
        for (int from = 0; from < count; from += pieceRecords)
            pieces.append({c, id, from, qMin(count, from + pieceRecords), errorTimes});
    }

    bool flush()
    {
        crc = quint32(::crc32_z(crc, reinterpret_cast<const uchar*>(out.constData()), size_t(out.size())));
        const bool ok = sink(out.constData(), out.size());
        out.resize(0);
        return ok;
    }

    // Appends the piece's records. Times and flags were checked by layOut: nothing can fail.
    void encode(const Piece& piece)
    {
        const int start = out.size();
        out.resize(start + int(qint64(piece.to - piece.from) * recLen));
        uchar* p = reinterpret_cast<uchar*>(out.data()) + start;
        const lmwCurve* c = piece.curve;
        const bool multi = layout.multi;
        const int n = piece.to - piece.from;
        // A piece lies inside one block of each list: its samples are plain arrays.
        if (piece.errorTimes) {
            const double* e = &c->errorTimes[piece.from];
            for (int k = 0; k < n; ++k) {
                if (multi)
                    put16(p, piece.id);
                put32(p, errorTimeWord);
                putTime(p, e[k]);
            }
        } else {
            const double* v = &c->values[piece.from];
            const double* t = &c->timestamps[piece.from];
            const int* f = &c->flags[piece.from];
            for (int k = 0; k < n; ++k) {
                if (multi)
                    put16(p, piece.id);
                put32(p, valueWord(v[k], f[k]));
                putTime(p, t[k]);
            }
        }
    }

    const Layout& layout;
    Sink sink;
    qint64 recLen = 9;
    QVector<Piece> pieces;
    QByteArray out;
    quint32 crc = 0;
};

} // namespace

QString lmwFileFormat::serialize(const lmwData* data, QByteArray* out)
{
    out->clear();
    Layout layout;
    const QString err = layOut(data, &layout);
    if (!err.isEmpty())
        return err;
    QByteArray file;
    file.reserve(int(layout.total()));
    ImageEmitter(layout, [&file](const char* bytes, qint64 n) {
        file.append(bytes, int(n));
        return true;
    }).run();
    Q_ASSERT(file.size() == layout.total());
    *out = file;
    return QString();
}

namespace {

// What went wrong when a write stopped after `done` of `total` bytes. A full disk says so (the
// library's own text for it is often only "Unknown error").
QString writeFailure(const QFileDevice* file, int writeErrno, qint64 done, qint64 total)
{
    bool full = writeErrno == ENOSPC || writeErrno == EDQUOT
        || file->errorString() == qt_error_string(ENOSPC) || file->errorString() == qt_error_string(EDQUOT);
    if (!full && done < total) {
        const QStorageInfo storage(QFileInfo(file->fileName()).absolutePath());
        full = storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < total - done;
    }
    if (full)
        return lmwFileFormat::tr("The disk is full: %1 of %2 bytes were written. The file was not saved; "
                                 "free some space or choose another place.")
            .arg(done).arg(total);
    return lmwFileFormat::tr("Could not write the file (%1 of %2 bytes written): %3")
        .arg(done).arg(total).arg(file->errorString());
}

// Writes one slice; on failure says what happened and how far the whole write got.
bool writeSlice(QFileDevice* file, const char* bytes, qint64 n, qint64* done, qint64 total, QString* err)
{
    while (n > 0) {
        errno = 0;
        const qint64 k = file->write(bytes, n);
        if (k <= 0) {
            *err = writeFailure(file, errno, *done, total);
            return false;
        }
        *done += k;
        bytes += k;
        n -= k;
    }
    return true;
}

} // namespace

QString lmwFileFormat::write(QFileDevice* file, lmwData* data)
{
    if (!file)
        return tr("No file to write to.");
    QSaveFile* saveFile = qobject_cast<QSaveFile*>(file);
    Layout layout;
    QString err = layOut(data, &layout);
    if (err.isEmpty() && !(file->openMode() & QIODevice::WriteOnly))
        err = tr("The file is not open for writing.");
    const qint64 total = layout.total();
    qint64 done = 0;
    if (err.isEmpty()) {
        ImageEmitter(layout, [&](const char* bytes, qint64 n) {
            return writeSlice(file, bytes, n, &done, total, &err);
        }).run();
    }
    if (saveFile) {
        if (!err.isEmpty())
            saveFile->cancelWriting();
        errno = 0;
        if (!saveFile->commit() && err.isEmpty())
            err = writeFailure(saveFile, errno, done, total);
    } else {
        errno = 0;
        const qint64 buffered = file->bytesToWrite();
        if (err.isEmpty() && !file->flush())
            err = writeFailure(file, errno, done - buffered, total);
        file->close();
        if (err.isEmpty() && file->error() != QFileDevice::NoError)
            err = writeFailure(file, 0, done, total);
    }
    if (!err.isEmpty())
        qDebug() << Q_FUNC_INFO << err;
    return err;
}

QString lmwFileFormat::write(const QString& fileName, lmwData* data)
{
    QSaveFile file(fileName);
    // Unbuffered: each slice reaches the file system at once, so a failure is seen where it
    // happens and the count of written bytes is true.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString err = tr("Could not write the file: %1").arg(file.errorString());
        qDebug() << Q_FUNC_INFO << err;
        return err;
    }
    return write(&file, data);
}

qint64 lmwFileFormat::memoryNeeded(qint64 samples, qint64 errorTimes)
{
    return samples * bytesPerSample + errorTimes * bytesPerErrorTime;
}

qint64 lmwFileFormat::availableMemory()
{
    QFile info(QStringLiteral("/proc/meminfo"));
    if (info.open(QIODevice::ReadOnly)) {
        for (QByteArray line = info.readLine(); !line.isEmpty(); line = info.readLine()) {
            if (!line.startsWith("MemAvailable:"))
                continue;
            bool ok = false;
            const qint64 kb = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
            if (ok)
                return kb * 1024;
        }
    }
    return qint64(2) << 30; // unknown: assume a modest machine
}

namespace {
QString refuseBeforeData(QFile& file, qint64 memoryBudget);
} // namespace

namespace {
// Where fresh pages are slow to come by (a virtual machine zeroes them at a fraction of the
// memory's speed), making the file image and the lists present is most of what a large load
// costs: several threads share it out. The calling thread takes part, so this ends even when
// the pool is busy.
class Prefault
{
public:
    void add(void* p, size_t bytes)
    {
        for (size_t off = 0; off < bytes; off += slice)
            parts.push_back({static_cast<char*>(p) + off, std::min(slice, bytes - off)});
    }
    void run()
    {
        if (parts.size() < 2) {
            for (const Part& part : parts)
                prefaultSeriesMemory(part.p, part.bytes);
        } else {
            QtConcurrent::blockingMap(parts, [](const Part& part) { prefaultSeriesMemory(part.p, part.bytes); });
        }
        parts.clear();
    }

private:
    static constexpr size_t slice = size_t(4) << 20;
    struct Part
    {
        char* p;
        size_t bytes;
    };
    std::vector<Part> parts;
};

} // namespace

QString lmwFileFormat::read(QString fileName, lmwData* data, qint64 memoryBudget)
{
    QFile file(fileName);
    // only plain files: a pipe or a device (/dev/zero) would block the task or never end
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        qDebug() << Q_FUNC_INFO << "Can not open file" << fileName;
        return QStringLiteral("Can not open file");
    }
    return read(file, data, memoryBudget);
}

QString lmwFileFormat::read(QFile& file, lmwData* data, qint64 memoryBudget)
{
    // Runs as the load task on a pool thread: nothing may escape it, the GUI thread would re-throw.
    const QString fileName = file.fileName();
    try {
        if (file.size() > maxFileSize)
            return damaged(tr("larger than 2 GiB"));
        if (memoryBudget < 0)
            memoryBudget = availableMemory() - file.size();
        const QString refusal = refuseBeforeData(file, memoryBudget);
        if (!refusal.isEmpty())
            return refusal;
        if (!file.seek(0)) {
            qDebug() << Q_FUNC_INFO << "Can not open file" << fileName << file.errorString();
            return QStringLiteral("Can not open file");
        }
        QByteArray bytes(int(file.size()), Qt::Uninitialized);
        // A load fills a few hundred MB of fresh memory: large pages cut the page faults of that
        // by hundreds (they cost more than the parsing on a virtual machine).
        if (bytes.size() >= int(4 * largePageBytes))
            adviseLargePages(bytes.constData(), size_t(bytes.size()));
        if (bytes.size() >= (8 << 20)) {
            Prefault pf;
            pf.add(bytes.data(), size_t(bytes.size()));
            pf.run();
        }
        if (file.read(bytes.data(), bytes.size()) != bytes.size())
            bytes.clear();
        if (bytes.size() != file.size() || file.error() != QFileDevice::NoError) {
            qDebug() << Q_FUNC_INFO << "Can not open file" << fileName << file.errorString();
            return QStringLiteral("Can not open file");
        }
        file.close();
        return readFromMemory(bytes, data, memoryBudget);
    } catch (const std::bad_alloc&) {
        return tr("There is not enough memory to load the file.");
    } catch (const std::exception& e) {
        return tr("The file could not be loaded: %1").arg(QString::fromLocal8Bit(e.what()));
    }
}

namespace {

struct Header
{
    qint16 formatWord = 0;
    qint16 formatExtra = 0;
    QVector<qint64> plotPos;
    qint64 areaStart = 0;
    qint64 dataStart = 0;
};

QString readHeader(In& in, qint64 trailer, Header* h)
{
    h->formatWord = in.i16();
    h->formatExtra = h->formatWord != 0 ? in.i16() : qint16(0);
    const qint16 n = in.i16();
    if (!in.ok)
        return damaged(lmwFileFormat::tr("header cut short"));
    if (n < 0)
        return damaged(lmwFileFormat::tr("negative plot count"));
    h->plotPos.reserve(n);
    for (int i = 0; i < n && in.ok; ++i) {
        const qint32 off = in.i32();
        h->plotPos.append(in.pos + off);
    }
    const qint32 areaSize = in.i32();
    if (!in.ok)
        return damaged(lmwFileFormat::tr("header cut short"));
    h->areaStart = in.pos;
    if (areaSize < 0 || areaSize > trailer - h->areaStart)
        return damaged(lmwFileFormat::tr("plot area size out of range"));
    h->dataStart = h->areaStart + areaSize;
    return QString();
}

// The plot and curve records of the plot area. Each record may be used once, and together they
// may not take more bytes than the area holds, so a small hostile file cannot make millions of
// objects out of the same few bytes.
class StructureReader
{
public:
    StructureReader(const In& in, const Header& h) : rec(in), budget(h.dataStart - h.areaStart)
    {
        rec.begin = h.areaStart;
        rec.end = h.dataStart;
    }

    // On failure the plots made so far are in `plots` for the caller to delete.
    QString read(const QVector<qint64>& plotPos)
    {
        for (qint64 ppos : plotPos) {
            QVector<qint64> curvePos;
            const QString err = readPlot(ppos, &curvePos);
            if (!err.isEmpty())
                return err;
            for (qint64 cpos : qAsConst(curvePos)) {
                const QString cerr = readCurve(cpos, plots.last());
                if (!cerr.isEmpty())
                    return cerr;
            }
        }
        return QString();
    }

    QVector<lmwPlot*> plots;
    std::vector<CurveSlot> curveSlots;
    QHash<quint16, int> idMap;

private:
    bool claim(qint64 pos)
    {
        if (used.contains(pos) || !rec.seek(pos))
            return false;
        used.insert(pos);
        return true;
    }

    QString readPlot(qint64 ppos, QVector<qint64>* curvePos)
    {
        if (!claim(ppos))
            return damaged(lmwFileFormat::tr("plot offset out of range"));
        auto* plot = new lmwPlot;
        plots.append(plot);
        const quint64 mask = quint64(rec.i64());
        rec.i64(); // reserved
        plot->plotType = rec.i8();
        const qint8 m = rec.i8();
        if (m < 0)
            return damaged(lmwFileFormat::tr("negative curve count"));
        for (int j = 0; j < m && rec.ok; ++j) {
            const qint32 off = rec.i32();
            curvePos->append(rec.pos + off);
        }
        if (mask & (1u << 0))
            plot->startTime = rec.i64();
        if (mask & (1u << 1))
            plot->flagB = rec.i8();
        if (mask & (1u << 2))
            plot->title = rec.utf16();
        if (mask & (1u << 3))
            plot->footer = rec.utf16();
        if (mask & (1u << 4))
            plot->intervalMs = rec.i32();
        if ((mask & (1u << 5)) && !readMarkers(plot))
            return damaged(lmwFileFormat::tr("plot record cut short"));
        if (!rec.ok)
            return damaged(lmwFileFormat::tr("plot record cut short"));
        return spend(ppos);
    }

    bool readMarkers(lmwPlot* plot)
    {
        const int k = rec.u8();
        if (!rec.need(24 * qint64(k)))
            return false;
        for (int i = 0; i < k; ++i) {
            lmwMarker mk;
            mk.labelX = rec.i32();
            mk.labelY = rec.i32();
            mk.pointX = rec.f64();
            mk.pointY = rec.f64();
            plot->markers.append(mk);
        }
        return true;
    }

    QString readCurve(qint64 cpos, lmwPlot* plot)
    {
        if (!claim(cpos))
            return damaged(lmwFileFormat::tr("curve offset out of range"));
        auto* curve = new lmwCurve;
        plot->curves.append(curve);
        quint16 id = 0;
        if (!readCurveRecord(rec, curve, &id))
            return damaged(lmwFileFormat::tr("curve record cut short"));
        const QString err = spend(cpos);
        if (!err.isEmpty())
            return err;
        CurveSlot slot;
        slot.curve = curve;
        slot.hasTs = curve->hasTimestamps;
        slot.intervalMs = curve->intervalMs;
        slot.rangeMin = curve->rangeMin;
        slot.rangeMax = curve->rangeMax;
        // a later record with the same id takes over the id's data records
        idMap.insert(id, int(curveSlots.size()));
        curveSlots.push_back(slot);
        return QString();
    }

    QString spend(qint64 from)
    {
        budget -= rec.pos - from;
        return budget < 0 ? damaged(lmwFileFormat::tr("more records than the plot area holds")) : QString();
    }

    In rec;
    QSet<qint64> used;
    qint64 budget;
};

QString tooManySamples(qint64 samples)
{
    return lmwFileFormat::tr("A curve of the file holds %1 samples; at most %2 can be loaded.")
        .arg(samples).arg(maxSamplesPerCurve);
}

QString notEnoughMemory(qint64 samples, qint64 need, qint64 memoryBudget)
{
    const qint64 mb = 1 << 20;
    return lmwFileFormat::tr("The file holds %1 samples; loading them needs %2 MB of memory, but only %3 MB are free.")
        .arg(samples).arg((need + mb - 1) / mb).arg(qMax<qint64>(memoryBudget, 0) / mb);
}

// Lists of a block or less come ready from the block pool.
void prefault(const std::vector<CurveSlot>& curveSlots)
{
    Prefault pf;
    const auto add = [&pf](void* p, qint64 count, size_t size) {
        if (p && count > sampleSeries<double>::blockSize)
            pf.add(p, size_t(count) * size);
    };
    for (const CurveSlot& s : curveSlots) {
        add(s.values, s.samplesRoom, sizeof(double));
        add(s.times, s.samplesRoom, sizeof(double));
        add(s.flags, s.samplesRoom, sizeof(int));
        add(s.errorTimes, s.errorsRoom, sizeof(double));
    }
    pf.run();
}

// Refuses, before allocating anything, what would not fit in memory; then gives every curve's
// lists exactly the room for its counted records, each list in one piece.
QString allocateSamples(std::vector<CurveSlot>& curveSlots, qint64 memoryBudget)
{
    qint64 samples = 0;
    qint64 errors = 0;
    for (const CurveSlot& s : curveSlots) {
        if (s.nSamples > maxSamplesPerCurve || s.nErrors > maxSamplesPerCurve)
            return tooManySamples(qMax(s.nSamples, s.nErrors));
        samples += s.nSamples;
        errors += s.nErrors;
    }
    const qint64 need = lmwFileFormat::memoryNeeded(samples, errors);
    if (need > memoryBudget)
        return notEnoughMemory(samples, need, memoryBudget);
    try {
        for (CurveSlot& s : curveSlots) {
            lmwCurve* c = s.curve;
            const int n = int(s.nSamples);
            s.values = c->values.grow(n);
            s.times = c->timestamps.grow(n);
            s.flags = c->flags.grow(n);
            s.errorTimes = c->errorTimes.grow(int(s.nErrors));
            s.samplesRoom = s.nSamples;
            s.errorsRoom = s.nErrors;
            // the filling pass counts again from 0
            s.nSamples = 0;
            s.nErrors = 0;
        }
    } catch (const std::bad_alloc&) {
        return lmwFileFormat::tr("There is not enough memory to load the file.");
    }
    prefault(curveSlots);
    return QString();
}

// Reading a large file whole only to find that its samples cannot be loaded costs seconds and as
// much memory as the file is large. The plot and curve records give each data record's length, so
// the file size gives the number of records before a byte of the data is read. Every record is
// counted as a sample (an error time takes less memory) when the data area is large; a small one
// is refused here only when even error times alone would not fit, and is otherwise counted exactly
// by the full read. Anything this cannot judge (damage, another magic) is left to the full read.
QString refuseBeforeData(QFile& file, qint64 memoryBudget)
{
    constexpr qint64 largeDataArea = qint64(64) << 20;
    const qint64 size = file.size();
    const qint64 trailer = size - 4;
    // magic, format words, plot count, at most 32767 plot offsets, plot area size
    constexpr qint64 longestHeader = 4 + 2 + 2 + 2 + 4 * 32767 + 4;
    QByteArray head = file.read(qMin(size, longestHeader));
    if (head.size() < 4 || qFromLittleEndian<quint32>(head.constData()) != lmwFileFormat::magicNumber)
        return QString();
    In in;
    in.d = reinterpret_cast<const uchar*>(head.constData());
    in.pos = 4;
    in.end = qMin<qint64>(head.size(), trailer);
    Header header;
    if (!readHeader(in, trailer, &header).isEmpty())
        return QString();
    if (header.dataStart > head.size()) {
        head += file.read(header.dataStart - head.size());
        if (head.size() != header.dataStart)
            return QString();
        in.d = reinterpret_cast<const uchar*>(head.constData());
    }
    StructureReader structure(in, header);
    const bool sound = structure.read(header.plotPos).isEmpty();
    qDeleteAll(structure.plots);
    if (!sound || structure.curveSlots.empty())
        return QString();

    const bool multi = structure.curveSlots.size() >= 2;
    qint64 shortest = std::numeric_limits<qint64>::max();
    qint64 longest = 0;
    for (const CurveSlot& s : structure.curveSlots) {
        const qint64 len = (s.hasTs ? 9 : 4) + (multi ? 2 : 0);
        shortest = qMin(shortest, len);
        longest = qMax(longest, len);
    }
    const qint64 dataBytes = trailer - header.dataStart;
    qint64 records = 0;
    qint64 need = 0;
    if (dataBytes >= largeDataArea) {
        records = dataBytes / shortest;
        if (!multi && records > maxSamplesPerCurve)
            return tooManySamples(records);
        need = lmwFileFormat::memoryNeeded(records, 0);
    } else {
        records = dataBytes / longest;
        if (!multi && records > 2 * maxSamplesPerCurve)
            return tooManySamples(records);
        need = lmwFileFormat::memoryNeeded(0, records);
    }
    if (need > memoryBudget)
        return notEnoughMemory(records, need, memoryBudget);
    return QString();
}

inline double recordTime(const CurveSlot& s, const uchar* tp)
{
    if (!tp) {
        // 64-bit product: long equidistant series must not wrap
        return double((s.nSamples + s.nErrors) * qint64(s.intervalMs)) / 1000.0;
    }
    const quint64 mag = quint64(tp[0]) | (quint64(tp[1]) << 8) | (quint64(tp[2]) << 16)
        | (quint64(tp[3]) << 24) | (quint64(tp[4] & 0x7Fu) << 32);
    const qint64 ms = (tp[4] & 0x80u) ? -qint64(mag) : qint64(mag);
    return double(ms) / 1000.0;
}

inline void storeRecord(CurveSlot& s, quint32 w, const uchar* tp)
{
    const double t = recordTime(s, tp);
    if (isErrorTime(w)) {
        if (s.nErrors < s.errorsRoom)
            s.errorTimes[s.nErrors++] = t;
        return;
    }
    double v;
    int f;
    if ((w & urWord) == urWord) {
        v = s.rangeMin;
        f = device::UR;
    } else if ((w & orWord) == orWord) {
        v = s.rangeMax;
        f = device::OR;
    } else if ((w & sedisWord) == sedisWord) {
        v = s.rangeMax;
        f = device::SEDIS;
    } else {
        float fl;
        std::memcpy(&fl, &w, 4);
        v = double(fl);
        f = device::NoError;
    }
    if (s.nSamples < s.samplesRoom) {
        s.values[s.nSamples] = v;
        s.times[s.nSamples] = t;
        s.flags[s.nSamples] = f;
        ++s.nSamples;
    }
}

// Both passes walk the same bytes and stop at the same record, so every list is filled to the
// room it was given; should one not be, it is cut to what was written.
void trimToFilled(std::vector<CurveSlot>& curveSlots)
{
    for (CurveSlot& s : curveSlots) {
        lmwCurve* c = s.curve;
        if (s.nSamples != s.samplesRoom) {
            const int n = int(s.nSamples);
            c->values = c->values.left(n);
            c->timestamps = c->timestamps.left(n);
            c->flags = c->flags.left(n);
        }
        if (s.nErrors != s.errorsRoom)
            c->errorTimes = c->errorTimes.left(int(s.nErrors));
    }
}

void logDataEnd(DataEnd end, quint16 badId)
{
    static const char* const fn = "static QString lmwFileFormat::read(QString, lmwData*)";
    switch (end) {
    case DataEnd::Complete:
        break;
    case DataEnd::Incomplete:
        qDebug() << fn << "Not a complete Dataset";
        break;
    case DataEnd::UnknownId:
        qDebug() << fn << "IDmap do not contain id" << badId;
        break;
    case DataEnd::NoCurve:
        qDebug() << fn << "curve is nullptr " << badId;
        break;
    }
}

// The checksum of a large file is worked out beside the parsing: only the verdict needs it.
class ChecksumJob
{
public:
    ChecksumJob(const uchar* d, qint64 trailer)
        : d(d), trailer(trailer), inBackground(trailer >= (qint64(1) << 20))
    {
        if (inBackground)
            job = QtConcurrent::run([d, trailer] { return lmwFileFormat::crc32(reinterpret_cast<const char*>(d), trailer); });
    }
    // the job reads the caller's bytes: wait for it on every way out
    ~ChecksumJob() { job.waitForFinished(); }

    bool matches()
    {
        if (trailer < 4)
            return false;
        const quint32 crc = inBackground ? job.result() : lmwFileFormat::crc32(reinterpret_cast<const char*>(d), trailer);
        return qFromLittleEndian<quint32>(d + trailer) == crc;
    }

private:
    const uchar* d;
    qint64 trailer;
    bool inBackground;
    QFuture<quint32> job;
};

} // namespace

QString lmwFileFormat::readFromMemory(const QByteArray& bytes, lmwData* data)
{
    return readFromMemory(bytes, data, availableMemory());
}

QString lmwFileFormat::readFromMemory(const QByteArray& bytes, lmwData* data, qint64 memoryBudget)
{
    const uchar* d = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    if (size < 4 || qFromLittleEndian<quint32>(d) != magicNumber)
        return QStringLiteral("Wrong Magicnumber");
    if (!data)
        return tr("No document to read into.");

    const qint64 trailer = size - 4;
    ChecksumJob checksum(d, trailer);

    In in;
    in.d = d;
    in.pos = 4;
    in.begin = 0;
    in.end = qMax<qint64>(trailer, 0);
    Header header;
    QString err = readHeader(in, trailer, &header);
    if (!err.isEmpty())
        return err;

    StructureReader structure(in, header);
    err = structure.read(header.plotPos);
    std::vector<CurveSlot>& curveSlots = structure.curveSlots;
    const bool multi = curveSlots.size() >= 2;
    quint16 badId = 0;
    DataEnd end = DataEnd::Complete;
    if (err.isEmpty()) {
        // First pass counts, so the lists are sized once and the memory checked up front.
        end = walkData(d, header.dataStart, trailer, multi, structure.idMap, curveSlots, &badId,
                       [](CurveSlot& s, quint32 w, const uchar*) {
                           if (isErrorTime(w))
                               ++s.nErrors;
                           else
                               ++s.nSamples;
                       });
        err = allocateSamples(curveSlots, memoryBudget);
    }
    if (!err.isEmpty()) {
        qDeleteAll(structure.plots);
        return err;
    }

    // The structure is sound and the memory there: hand the tree over and fill it.
    data->formatWord = header.formatWord;
    data->formatExtra = header.formatExtra;
    for (lmwPlot* p : qAsConst(structure.plots))
        data->plots.append(p);
    data->adoptPlotsAndCurves();
    walkData(d, header.dataStart, trailer, multi, structure.idMap, curveSlots, &badId, storeRecord);
    trimToFilled(curveSlots);

    const bool crcOk = checksum.matches();
    qDebug() << "static QString lmwFileFormat::read(QString, lmwData*)" << (crcOk ? "CRC ok" : "CRC wrong");
    data->checksumOk = crcOk;
    data->dataComplete = end == DataEnd::Complete;
    logDataEnd(end, badId);
    if (!data->dataComplete)
        data->warnings << tr("The measurement data of the file ends early; the curves may be incomplete.");
    if (!crcOk)
        data->warnings << tr("The checksum of the file is wrong; the file may be damaged.");
    return QString();
}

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
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Sample flags as they appear in value words (device::errorFlg_t bits).
constexpr quint32 nanWord = 0x7FC00000u;
constexpr quint32 errorTimeWord = 0x7FC00001u;
constexpr quint32 urWord = 0x7FC00002u;
constexpr quint32 orWord = 0x7FC00004u;
constexpr quint32 sedisWord = 0x7FC00010u;
constexpr int flagUR = 2;
constexpr int flagOR = 4;
constexpr int flagSEDIS = 16;
// Flags must stay inside the NaN payload below the quiet bit.
constexpr int maxFlagBits = 0x003FFFFF;

constexpr double timeLimitMs = 549755813888.0; // 2^39
// Largest file built in one QByteArray; offsets and sizes are int32 as well.
constexpr qint64 maxFileSize = 0x7FFFFF00;

// ---------------------------------------------------------------- CRC-32

struct CrcTables
{
    quint32 t[8][256];
    CrcTables()
    {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : (c >> 1);
            t[0][i] = c;
        }
        for (int s = 1; s < 8; ++s)
            for (quint32 i = 0; i < 256; ++i)
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFu];
    }
};

const CrcTables& crcTables()
{
    static const CrcTables tables;
    return tables;
}

quint32 crcUpdate(quint32 crc, const uchar* p, qint64 n)
{
    const auto& T = crcTables().t;
    while (n >= 8) {
        const quint32 one = qFromLittleEndian<quint32>(p) ^ crc;
        const quint32 two = qFromLittleEndian<quint32>(p + 4);
        crc = T[7][one & 0xFFu] ^ T[6][(one >> 8) & 0xFFu] ^ T[5][(one >> 16) & 0xFFu] ^ T[4][one >> 24]
            ^ T[3][two & 0xFFu] ^ T[2][(two >> 8) & 0xFFu] ^ T[1][(two >> 16) & 0xFFu] ^ T[0][two >> 24];
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
        crc = (crc >> 8) ^ T[0][(crc ^ *p++) & 0xFFu];
    return crc;
}

// Standard CRC-32 of a block (initial value and final inversion included).
quint32 crcBlock(const uchar* p, qint64 n) { return crcUpdate(0xFFFFFFFFu, p, n) ^ 0xFFFFFFFFu; }

quint32 gf2Times(const quint32* mat, quint32 vec)
{
    quint32 sum = 0;
    for (; vec; vec >>= 1, ++mat)
        if (vec & 1u)
            sum ^= *mat;
    return sum;
}

void gf2Square(quint32* square, const quint32* mat)
{
    for (int n = 0; n < 32; ++n)
        square[n] = gf2Times(mat, mat[n]);
}

// CRC of A followed by B from crc(A), crc(B) and the length of B.
quint32 crcCombine(quint32 crc1, quint32 crc2, qint64 len2)
{
    if (len2 <= 0)
        return crc1;
    quint32 even[32];
    quint32 odd[32];
    odd[0] = 0xEDB88320u;
    quint32 row = 1;
    for (int n = 1; n < 32; ++n, row <<= 1)
        odd[n] = row;
    gf2Square(even, odd);
    gf2Square(odd, even);
    do {
        gf2Square(even, odd);
        if (len2 & 1)
            crc1 = gf2Times(even, crc1);
        len2 >>= 1;
        if (!len2)
            break;
        gf2Square(odd, even);
        if (len2 & 1)
            crc1 = gf2Times(odd, crc1);
        len2 >>= 1;
    } while (len2);
    return crc1 ^ crc2;
}

// Large files are checksummed in slices on the thread pool; the calling thread takes part,
// so this cannot starve even when the pool is busy.
quint32 crcParallel(const uchar* p, qint64 n)
{
    const qint64 slice = qint64(4) << 20;
    if (n < 2 * slice || QThreadPool::globalInstance()->maxThreadCount() < 2)
        return crcBlock(p, n);
    QVector<qint64> starts;
    for (qint64 at = 0; at < n; at += slice)
        starts.append(at);
    const QVector<quint32> parts = QtConcurrent::blockingMapped<QVector<quint32>>(
        starts, std::function<quint32(const qint64&)>([p, n, slice](const qint64& at) {
            return crcBlock(p + at, qMin(slice, n - at));
        }));
    quint32 crc = parts.at(0);
    for (int i = 1; i < parts.size(); ++i)
        crc = crcCombine(crc, parts.at(i), qMin(slice, n - starts.at(i)));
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

// 40-bit sign-magnitude milliseconds, truncated toward zero.
inline bool putTime(uchar*& p, double seconds)
{
    const double ms = seconds * 1000.0;
    if (!(std::fabs(ms) < timeLimitMs)) // also refuses NaN and infinities
        return false;
    const qint64 t = qint64(ms);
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
    // write positions of the filling pass
    double* v = nullptr;
    double* t = nullptr;
    int* f = nullptr;
    double* e = nullptr;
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
    const quint32 crc = crcParallel(reinterpret_cast<const uchar*>(data), size) ^ 0xFFFFFFFFu;
    return crcUpdate(crc, &zero, 1) ^ 0xFFFFFFFFu;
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

QString lmwFileFormat::serialize(const lmwData* data, QByteArray* out)
{
    out->clear();
    if (!data)
        return tr("No document to save.");

    QVector<lmwPlot*> plots;
    QVector<QVector<lmwCurve*>> curves;
    for (const QPointer<lmwPlot>& p : data->plots) {
        if (!p)
            continue;
        plots.append(p.data());
        curves.append(liveCurves(p.data()));
    }
    const int n = plots.size();
    if (n > maxPlots)
        return tr("The document holds %1 plots; a file can hold at most %2.").arg(n).arg(maxPlots);

    qint64 totalCurves = 0;
    for (int i = 0; i < n; ++i) {
        const QString err = checkPlot(plots.at(i), curves.at(i).size(), i);
        if (!err.isEmpty())
            return err;
        totalCurves += curves.at(i).size();
    }
    if (totalCurves > maxCurvesPerFile)
        return tr("The document holds %1 curves; a file can hold at most %2.").arg(totalCurves).arg(maxCurvesPerFile);
    const bool multi = totalCurves > 1;

    // Header and plot area.
    QByteArray head;
    Out h(&head);
    h.u32(magicNumber);
    h.i16(data->formatWord);
    if (data->formatWord != 0)
        h.i16(data->formatExtra);
    h.i16(qint16(n));
    QByteArray area;
    int firstId = multi ? 0 : -1;
    for (int i = 0; i < n; ++i) {
        const qint64 offset = area.size() + 4 * qint64(n - i);
        h.i32(qint32(offset));
        area.append(plotRecord(plots.at(i), curves.at(i), firstId));
        if (area.size() > maxFileSize)
            return tr("The file would be larger than 2 GiB.");
        if (multi)
            firstId += curves.at(i).size();
    }
    h.i32(area.size());

    // Size of the data records; a curve with unequal lists gets none.
    const qint64 recLen = multi ? 11 : 9;
    qint64 dataSize = 0;
    for (const auto& list : qAsConst(curves)) {
        for (const lmwCurve* c : list) {
            if (c->values.size() == c->timestamps.size() && c->values.size() == c->flags.size())
                dataSize += recLen * (qint64(c->values.size()) + c->errorTimes.size());
        }
    }
    const qint64 total = head.size() + qint64(area.size()) + dataSize + 4;
    if (total > maxFileSize)
        return tr("The file would be larger than 2 GiB.");

    QByteArray file;
    file.resize(int(total));
    uchar* const base = reinterpret_cast<uchar*>(file.data());
    std::memcpy(base, head.constData(), size_t(head.size()));
    std::memcpy(base + head.size(), area.constData(), size_t(area.size()));
    uchar* p = base + head.size() + area.size();

    int id = 0;
    for (int i = 0; i < n; ++i) {
        const QVector<lmwCurve*>& list = curves.at(i);
        for (int j = 0; j < list.size(); ++j, ++id) {
            const lmwCurve* c = list.at(j);
            const int count = c->values.size();
            if (count != c->timestamps.size() || count != c->flags.size()) {
                qDebug() << "static void lmwFileFormat::write(QFile*, lmwData*)"
                         << "Value,Timestamp or UR/OR Flags have not a equal size";
                continue;
            }
            const double* v = c->values.constData();
            const double* t = c->timestamps.constData();
            const int* f = c->flags.constData();
            for (int k = 0; k < count; ++k) {
                if (f[k] < 0 || f[k] > maxFlagBits)
                    return tr("Curve %1: the sample flags %2 do not fit the file format.")
                        .arg(curveLabel(c, i, j)).arg(f[k]);
                if (multi)
                    put16(p, quint16(id));
                put32(p, valueWord(v[k], f[k]));
                if (!putTime(p, t[k]))
                    return tr("Curve %1: the time %2 s does not fit the file format.")
                        .arg(curveLabel(c, i, j)).arg(t[k]);
            }
            for (double e : c->errorTimes) {
                if (multi)
                    put16(p, quint16(id));
                put32(p, errorTimeWord);
                if (!putTime(p, e))
                    return tr("Curve %1: the time %2 s does not fit the file format.")
                        .arg(curveLabel(c, i, j)).arg(e);
            }
        }
    }
    Q_ASSERT(p == base + total - 4);
    qToLittleEndian<quint32>(crc32(file.constData(), total - 4), p);
    *out = file;
    return QString();
}

QString lmwFileFormat::write(QFileDevice* file, lmwData* data)
{
    if (!file)
        return tr("No file to write to.");
    QSaveFile* saveFile = qobject_cast<QSaveFile*>(file);
    QByteArray bytes;
    QString err = serialize(data, &bytes);
    if (err.isEmpty() && !(file->openMode() & QIODevice::WriteOnly))
        err = tr("The file is not open for writing.");
    if (err.isEmpty()) {
        const qint64 written = file->write(bytes);
        if (written != bytes.size())
            err = tr("Could not write the file: %1").arg(file->errorString());
    }
    if (saveFile) {
        if (!err.isEmpty())
            saveFile->cancelWriting();
        if (!saveFile->commit() && err.isEmpty())
            err = tr("Could not write the file: %1").arg(saveFile->errorString());
    } else {
        if (err.isEmpty() && !file->flush())
            err = tr("Could not write the file: %1").arg(file->errorString());
        file->close();
        if (err.isEmpty() && file->error() != QFileDevice::NoError)
            err = tr("Could not write the file: %1").arg(file->errorString());
    }
    if (!err.isEmpty())
        qDebug() << Q_FUNC_INFO << err;
    return err;
}

QString lmwFileFormat::write(const QString& fileName, lmwData* data)
{
    QByteArray bytes;
    QString err = serialize(data, &bytes);
    if (!err.isEmpty()) {
        qDebug() << Q_FUNC_INFO << err;
        return err;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        err = tr("Could not write the file: %1").arg(file.errorString());
        qDebug() << Q_FUNC_INFO << err;
        return err;
    }
    if (file.write(bytes) != bytes.size()) {
        err = tr("Could not write the file: %1").arg(file.errorString());
        file.cancelWriting();
        file.commit();
    } else if (!file.commit()) {
        err = tr("Could not write the file: %1").arg(file.errorString());
    }
    if (!err.isEmpty())
        qDebug() << Q_FUNC_INFO << err;
    return err;
}

QString lmwFileFormat::read(QString fileName, lmwData* data)
{
    QFile file(fileName);
    // only plain files: a pipe or a device (/dev/zero) would block the task or never end
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        qDebug() << Q_FUNC_INFO << "Can not open file" << fileName;
        return QStringLiteral("Can not open file");
    }
    if (file.size() > maxFileSize)
        return damaged(tr("larger than 2 GiB"));
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size() || file.error() != QFileDevice::NoError) {
        qDebug() << Q_FUNC_INFO << "Can not open file" << fileName << file.errorString();
        return QStringLiteral("Can not open file");
    }
    file.close();
    return readFromMemory(bytes, data);
}

QString lmwFileFormat::readFromMemory(const QByteArray& bytes, lmwData* data)
{
    static const char* const fn = "static QString lmwFileFormat::read(QString, lmwData*)";
    const uchar* d = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    if (size < 4 || qFromLittleEndian<quint32>(d) != magicNumber)
        return QStringLiteral("Wrong Magicnumber");
    if (!data)
        return tr("No document to read into.");

    const qint64 trailer = size - 4;
    // The checksum of a large file is worked out beside the parsing: only the verdict needs it.
    const bool crcInBackground = trailer >= (qint64(1) << 20);
    QFuture<quint32> crcJob;
    if (crcInBackground)
        crcJob = QtConcurrent::run([d, trailer] { return crc32(reinterpret_cast<const char*>(d), trailer); });
    // the job reads `bytes`: wait for it on every way out
    struct JoinJob
    {
        QFuture<quint32>& job;
        ~JoinJob() { job.waitForFinished(); }
    } joinCrcJob{crcJob};
    const quint32 crcHere = (!crcInBackground && trailer >= 4) ? crc32(bytes.constData(), trailer) : 0u;

    In in;
    in.d = d;
    in.pos = 4;
    in.begin = 0;
    in.end = qMax<qint64>(trailer, 0);

    const qint16 formatWord = in.i16();
    const qint16 formatExtra = formatWord != 0 ? in.i16() : qint16(0);
    const qint16 n = in.i16();
    if (!in.ok)
        return damaged(tr("header cut short"));
    if (n < 0)
        return damaged(tr("negative plot count"));
    QVector<qint64> plotPos;
    plotPos.reserve(n);
    for (int i = 0; i < n && in.ok; ++i) {
        const qint32 off = in.i32();
        plotPos.append(in.pos + off);
    }
    const qint32 areaSize = in.i32();
    if (!in.ok)
        return damaged(tr("header cut short"));
    const qint64 areaStart = in.pos;
    if (areaSize < 0 || areaSize > trailer - areaStart)
        return damaged(tr("plot area size out of range"));
    const qint64 dataStart = areaStart + areaSize;

    // Records are looked for only inside the plot area. Each may be used once, and together
    // they may not take more bytes than the area holds, so a small hostile file cannot make
    // millions of objects out of the same few bytes.
    In rec = in;
    rec.begin = areaStart;
    rec.end = dataStart;
    QSet<qint64> usedPositions;
    qint64 budget = areaSize;

    QVector<lmwPlot*> plots;
    std::vector<CurveSlot> cslots;
    QHash<quint16, int> idMap;
    auto fail = [&](const QString& what) {
        qDeleteAll(plots);
        return damaged(what);
    };

    for (qint64 ppos : qAsConst(plotPos)) {
        if (usedPositions.contains(ppos) || !rec.seek(ppos))
            return fail(tr("plot offset out of range"));
        usedPositions.insert(ppos);
        auto* plot = new lmwPlot;
        plots.append(plot);
        const quint64 mask = quint64(rec.i64());
        rec.i64(); // reserved
        plot->plotType = rec.i8();
        const qint8 m = rec.i8();
        if (m < 0)
            return fail(tr("negative curve count"));
        QVector<qint64> curvePos;
        for (int j = 0; j < m && rec.ok; ++j) {
            const qint32 off = rec.i32();
            curvePos.append(rec.pos + off);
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
        if (mask & (1u << 5)) {
            const int k = rec.u8();
            if (!rec.need(24 * qint64(k)))
                return fail(tr("plot record cut short"));
            for (int i = 0; i < k; ++i) {
                lmwMarker mk;
                mk.labelX = rec.i32();
                mk.labelY = rec.i32();
                mk.pointX = rec.f64();
                mk.pointY = rec.f64();
                plot->markers.append(mk);
            }
        }
        if (!rec.ok)
            return fail(tr("plot record cut short"));
        budget -= rec.pos - ppos;
        if (budget < 0)
            return fail(tr("more records than the plot area holds"));
        for (qint64 cpos : qAsConst(curvePos)) {
            if (usedPositions.contains(cpos) || !rec.seek(cpos))
                return fail(tr("curve offset out of range"));
            usedPositions.insert(cpos);
            auto* curve = new lmwCurve;
            plot->curves.append(curve);
            quint16 id = 0;
            if (!readCurveRecord(rec, curve, &id))
                return fail(tr("curve record cut short"));
            budget -= rec.pos - cpos;
            if (budget < 0)
                return fail(tr("more records than the plot area holds"));
            CurveSlot slot;
            slot.curve = curve;
            slot.hasTs = curve->hasTimestamps;
            slot.intervalMs = curve->intervalMs;
            slot.rangeMin = curve->rangeMin;
            slot.rangeMax = curve->rangeMax;
            // a later record with the same id takes over the id's data records
            idMap.insert(id, int(cslots.size()));
            cslots.push_back(slot);
        }
    }

    // The structure is sound: hand the tree over, then read as much data as the file holds.
    data->formatWord = formatWord;
    data->formatExtra = formatExtra;
    for (lmwPlot* p : qAsConst(plots))
        data->plots.append(p);
    data->adoptPlotsAndCurves();
    data->dataComplete = true;

    const bool multi = cslots.size() >= 2;
    quint16 badId = 0;
    const DataEnd end = walkData(d, dataStart, trailer, multi, idMap, cslots, &badId,
                                 [](CurveSlot& s, quint32 w, const uchar*) {
                                     if (isErrorTime(w))
                                         ++s.nErrors;
                                     else
                                         ++s.nSamples;
                                 });
    // Counts are bounded by the file size, so these allocations are too.
    for (CurveSlot& s : cslots) {
        lmwCurve* c = s.curve;
        c->values.resize(int(s.nSamples));
        c->timestamps.resize(int(s.nSamples));
        c->flags.resize(int(s.nSamples));
        c->errorTimes.resize(int(s.nErrors));
        s.v = c->values.data();
        s.t = c->timestamps.data();
        s.f = c->flags.data();
        s.e = c->errorTimes.data();
        s.nSamples = 0;
        s.nErrors = 0;
    }
    walkData(d, dataStart, trailer, multi, idMap, cslots, &badId, [](CurveSlot& s, quint32 w, const uchar* tp) {
        double t;
        if (tp) {
            const quint64 mag = quint64(tp[0]) | (quint64(tp[1]) << 8) | (quint64(tp[2]) << 16)
                | (quint64(tp[3]) << 24) | (quint64(tp[4] & 0x7Fu) << 32);
            const qint64 ms = (tp[4] & 0x80u) ? -qint64(mag) : qint64(mag);
            t = double(ms) / 1000.0;
        } else {
            // 64-bit product: long equidistant series must not wrap
            t = double((s.nSamples + s.nErrors) * qint64(s.intervalMs)) / 1000.0;
        }
        if (isErrorTime(w)) {
            *s.e++ = t;
            ++s.nErrors;
            return;
        }
        double v;
        int f;
        if ((w & urWord) == urWord) {
            v = s.rangeMin;
            f = flagUR;
        } else if ((w & orWord) == orWord) {
            v = s.rangeMax;
            f = flagOR;
        } else if ((w & sedisWord) == sedisWord) {
            v = s.rangeMax;
            f = flagSEDIS;
        } else {
            float fl;
            std::memcpy(&fl, &w, 4);
            v = double(fl);
            f = 0;
        }
        *s.v++ = v;
        *s.t++ = t;
        *s.f++ = f;
        ++s.nSamples;
    });

    const bool crcOk = trailer >= 4
        && qFromLittleEndian<quint32>(d + trailer) == (crcInBackground ? crcJob.result() : crcHere);
    qDebug() << fn << (crcOk ? "CRC ok" : "CRC wrong");
    data->checksumOk = crcOk;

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
    if (end != DataEnd::Complete) {
        data->dataComplete = false;
        data->warnings << tr("The measurement data of the file ends early; the curves may be incomplete.");
    }
    if (!crcOk)
        data->warnings << tr("The checksum of the file is wrong; the file may be damaged.");
    return QString();
}

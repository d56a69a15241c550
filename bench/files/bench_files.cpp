// Saving and loading one measurement document of 4 curves x 3,000,000 samples, against writing
// and reading the same number of bytes as one plain buffer. A save goes through QSaveFile, which
// syncs the data to disk before it replaces the old file: it is compared with a plain buffer
// written the same way, and the format's own cost with a plain write into a QFile.
#include "lmwdata.h"
#include "lmwfileformat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

constexpr int curves = 4;
constexpr int samples = 3000000;
constexpr int rounds = 3;

double bestMs(const std::function<void()>& f)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

lmwData* makeDocument()
{
    auto* d = new lmwData;
    auto* p = new lmwPlot;
    p->flagB = 1;
    p->intervalMs = 100;
    p->startTime = 1580547600000;
    for (int c = 0; c < curves; ++c) {
        auto* curve = new lmwCurve;
        curve->name = QStringLiteral("Gauge %1").arg(c + 1);
        curve->type = QStringLiteral("TPR");
        curve->intervalMs = 100;
        curve->curveFlag = true;
        curve->rangeMin = 1e-10;
        curve->rangeMax = 1300.0;
        for (int k = 0; k < samples; ++k) {
            curve->values.append(1e-3 * (1.0 + (k % 977) * 1e-3));
            curve->timestamps.append(k * 0.1);
            curve->flags.append((k % 5000 == 0) ? 2 : 0);
        }
        p->curves.append(curve);
    }
    d->plots.append(p);
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString lmw = dir.filePath(QStringLiteral("doc.lmw"));
    const QString plain = dir.filePath(QStringLiteral("plain.bin"));

    QScopedPointer<lmwData> doc(makeDocument());
    QString err;
    const double saveMs = bestMs([&] { err = lmwFileFormat::write(lmw, doc.data()); });
    if (!err.isEmpty()) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(err));
        return 1;
    }
    const qint64 size = QFile(lmw).size();
    const QByteArray buffer(int(size), '\x5a');
    const double plainWriteMs = bestMs([&] {
        QFile f(plain);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(buffer);
            f.close();
        }
    });

    const double plainSaveFileMs = bestMs([&] {
        QSaveFile f(plain);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(buffer);
            f.commit();
        }
    });
    const QString lmwPlain = dir.filePath(QStringLiteral("unsynced.lmw"));
    const double lmwWriteMs = bestMs([&] {
        QFile f(lmwPlain);
        if (f.open(QIODevice::WriteOnly))
            err = lmwFileFormat::write(&f, doc.data());
    });
    if (!err.isEmpty()) {
        std::fprintf(stderr, "write failed: %s\n", qPrintable(err));
        return 1;
    }
    QByteArray image;
    const double serializeMs = bestMs([&] { lmwFileFormat::serialize(doc.data(), &image); });
    quint32 crc = 0;
    const double crcMs = bestMs([&] { crc = lmwFileFormat::crc32(image.constData(), image.size() - 4); });
    image.clear();

    qint64 loaded = 0;
    const double loadMs = bestMs([&] {
        lmwData back;
        err = lmwFileFormat::read(lmw, &back);
        loaded = back.plots.isEmpty() ? 0 : back.plots[0]->curves.size() * qint64(back.plots[0]->curves[0]->values.size());
    });
    if (!err.isEmpty() || loaded != qint64(curves) * samples) {
        std::fprintf(stderr, "load failed: %s (%lld samples)\n", qPrintable(err), loaded);
        return 1;
    }
    qint64 readBytes = 0;
    const double plainReadMs = bestMs([&] {
        QFile f(plain);
        if (f.open(QIODevice::ReadOnly))
            readBytes = f.readAll().size();
    });

    std::printf("document: %d curves x %d samples, file %.1f MB\n", curves, samples, size / 1e6);
    std::printf("lmw save:   %8.1f ms\n", saveMs);
    std::printf("  of which building the image in memory: %.1f ms\n", serializeMs);
    std::printf("  of which the checksum: %.1f ms (%08x)\n", crcMs, crc);
    std::printf("lmw write into a QFile (no sync): %.1f ms\n", lmwWriteMs);
    std::printf("plain write:%8.1f ms\n", plainWriteMs);
    std::printf("plain write through QSaveFile: %.1f ms\n", plainSaveFileMs);
    std::printf("lmw load:   %8.1f ms\n", loadMs);
    std::printf("plain read: %8.1f ms (%lld bytes)\n", plainReadMs, readBytes);
    std::printf("ratio lmw_save_vs_plain_write: %.2f\n", saveMs / plainWriteMs);
    std::printf("ratio lmw_save_vs_plain_savefile_write: %.2f\n", saveMs / plainSaveFileMs);
    std::printf("ratio lmw_write_vs_plain_write: %.2f\n", lmwWriteMs / plainWriteMs);
    std::printf("ratio lmw_load_vs_plain_read: %.2f\n", loadMs / plainReadMs);
    return 0;
}

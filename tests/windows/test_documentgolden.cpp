// What a measurement window writes, byte for byte: a loaded file with edited rows, and a live
// measurement of two gauges with an extra sensor row. The files under golden/ were written by
// the window before its document owned the channels (the loaded one since with the stored
// curves' own range, see below); a window must still write exactly them.
// LUMEROC_RECORD_GOLDEN=<folder> writes the files there instead of comparing.

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

#include "deviceitem.h"
#include "fakeservices.h"
#include "graphwindow.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "measuredata.h"
#include "measurementmanager.h"
#include "plotcurve.h"
#include "plotpressure.h"
#include "throwawayhome.h"
#include "documentwriter.h"
#include "windowtestkit.h"

namespace {
// These saves write; a failed one (nothing to keep) fails the test.
void keepNothing(UnwrittenData&& data)
{
    QFAIL(qPrintable(QStringLiteral("a write failed: ") + data.error));
}
// The rows of a window in the order they were made.
QList<ui_device_item*> rowsOf(const ui_graph_window& w)
{
    return w.findChildren<ui_device_item*>();
}

lmwPlot* storedPlot()
{
    auto* p = new lmwPlot;
    p->title = QStringLiteral("Pump-down");
    p->footer = QStringLiteral("Chamber A");
    p->startTime = QDateTime(QDate(2025, 11, 4), QTime(9, 30), Qt::UTC).toMSecsSinceEpoch();
    p->intervalMs = 2000;
    for (int k = 0; k < 3; ++k) {
        lmwCurve* c = storedCurve(QStringLiteral("Curve %1").arg(k + 1), QStringLiteral("TYPE%1").arg(k), k, 500 * (k + 1),
                                  QColor::fromRgb(40 * k, 200 - 50 * k, 90), 1.0e-9, 1000.0);
        if (k == 0)
            c->leakageRateData = {2.5, 1.0, 1.0e-3, 2.0, 5.0e-3};
        if (k < 2) {
            for (int i = 0; i < 40; ++i) {
                c->values.append(1.0e-2 / (i + 1) / (k + 1));
                c->timestamps.append(0.25 * i);
                c->flags.append(i == 7 ? int(device::OR) : 0);
            }
            c->errorTimes.append(3.3);
        }
        p->curves.append(c);
    }
    for (int i = 0; i < 2; ++i) {
        lmwMarker m;
        m.labelX = 100 + 10 * i;
        m.labelY = 50 + 5 * i;
        m.pointX = 2.0 * i + 1.0;
        m.pointY = 1.0e-3;
        p->markers.append(m);
    }
    return p;
}
} // namespace

class DocumentGoldenTest : public QObject
{
    Q_OBJECT
    windowTestServices env;
    std::unique_ptr<ThrowAwayHome> home;

    // Writes the window's file and returns its bytes.
    QByteArray saved(ui_graph_window& w)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("w.lmw"));
        bool done = false;
        bool ok = false;
        if (!w.saveToFile(path, [&](bool good) {
                done = true;
                ok = good;
            }))
            return QByteArray("not started");
        if (!QTest::qWaitFor([&] { return done; }, 30000) || !ok)
            return QByteArray("not written");
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    void compareWithGolden(const QByteArray& bytes, const QString& name)
    {
        const QByteArray record = qgetenv("LUMEROC_RECORD_GOLDEN");
        if (!record.isEmpty()) {
            QFile f(QString::fromLocal8Bit(record) + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            return;
        }
        QFile f(QStringLiteral(LM_GOLDEN_DIR "/") + name);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QByteArray golden = f.readAll();
        QCOMPARE(bytes.size(), golden.size());
        QVERIFY2(bytes == golden, "the window writes other bytes than before");
    }

private Q_SLOTS:
    // The golden files hold what the scenarios below did, so comparing with them means something.
    void goldenFilesHoldTheEdits()
    {
        lmwData loaded;
        QCOMPARE(lmwFileFormat::read(QStringLiteral(LM_GOLDEN_DIR "/loaded_window.lmw"), &loaded), QString());
        QCOMPARE(loaded.plots.size(), 1);
        const lmwPlot* p = loaded.plots.at(0);
        QCOMPARE(p->title, QStringLiteral("Pump-down, second run"));
        QCOMPARE(p->footer, QStringLiteral("Chamber A"));
        QCOMPARE(p->intervalMs, 2000);
        QCOMPARE(p->markers.size(), 2);
        QCOMPARE(p->curves.size(), 2);  // the third curve has no samples
        QCOMPARE(p->curves.at(0)->name, QStringLiteral("Renamed"));
        QVERIFY(p->curves.at(0)->curveFlag);
        QCOMPARE(p->curves.at(0)->leakageRateData[0], 2.5);
        QCOMPARE(p->curves.at(1)->color, QColor(10, 20, 30));
        QVERIFY(!p->curves.at(1)->curveFlag);
        QVERIFY(std::isnan(p->curves.at(1)->leakageRateData[0]));
        QCOMPARE(p->curves.at(1)->intervalMs, 1000);
        // Stored curves keep their file's range, not the range of a gauge without sensors.
        for (const lmwCurve* c : p->curves) {
            QCOMPARE(c->rangeMin, double(1.0e-9f));
            QCOMPARE(c->rangeMax, 1000.0);
        }

        lmwData live;
        QCOMPARE(lmwFileFormat::read(QStringLiteral(LM_GOLDEN_DIR "/live_window.lmw"), &live), QString());
        const lmwPlot* q = live.plots.at(0);
        QCOMPARE(q->footer, QStringLiteral("two gauges"));
        QCOMPARE(q->intervalMs, 1000);
        QCOMPARE(q->curves.size(), 2);  // the extra sensor row never measured
        QCOMPARE(q->curves.at(0)->type, QStringLiteral("PN-100"));
        QCOMPARE(q->curves.at(0)->interfaceType, QStringLiteral("Serial"));
        QCOMPARE(q->curves.at(1)->type, QStringLiteral("Gauge B"));
        QCOMPARE(q->curves.at(1)->interfaceType, QStringLiteral("RS485"));
        QCOMPARE(q->curves.at(1)->name, QStringLiteral("Chamber B"));
        QCOMPARE(q->curves.at(1)->values.size(), 25);
        QCOMPARE(q->curves.at(0)->color, MeasurementDocument::graphColor(1));
    }

    void initTestCase()
    {
        home = std::make_unique<ThrowAwayHome>(true);
        QStandardPaths::setTestModeEnabled(true);
    }
    void cleanupTestCase() { home.reset(); }

    // A loaded file, one row renamed, one recoloured, one curve hidden, the plot retitled.
    void loadedWindowWritesTheSameBytes()
    {
        WindowDocumentWriter docs(keepNothing);
        ui_graph_window w;
        w.setWriter(&docs);
        w.resize(1000, 700);
        std::unique_ptr<lmwPlot> plot(storedPlot());
        w.loadLmwPlot(plot.get());
        plot.reset();
        const QList<ui_device_item*> rows = rowsOf(w);
        QCOMPARE(rows.size(), 3);
        rows.at(0)->findChild<QLineEdit*>(QStringLiteral("lineEditTitle"))->setText(QStringLiteral("Renamed"));
        rows.at(1)->setColor(QColor(10, 20, 30));
        rows.at(1)->findChild<QCheckBox*>(QStringLiteral("checkBoxShowCurve"))->setChecked(false);
        w.getPressurePlot()->setTitle(QStringLiteral("Pump-down, second run"));
        compareWithGolden(saved(w), QStringLiteral("loaded_window.lmw"));
    }

    // Two gauges measured (one with a part number, one known by its configured name and an
    // interface description), their series made fixed after the stop, and an extra sensor row
    // that never measured.
    void liveWindowWritesTheSameBytes()
    {
        namedGauge a(QStringLiteral("ttyUSB0"), 1, QStringLiteral("PN-100"), QStringLiteral("Gauge A"));
        namedGauge b(QStringLiteral("ttyUSB1"), 2, QStringLiteral("*"), QStringLiteral("Gauge B"));
        for (namedGauge* g : {&a, &b})
            g->mtimer_respons(1.0e-3, QDateTime::currentMSecsSinceEpoch(), device::NoError, device::combi);
        ioDescription_t io;
        io.type = QStringLiteral("RS485");
        b.setIo(&io);
        a.ownAttributes.MultiValueMeasure = 1;
        a.setIdentificationComplete();
        measurementManager mm;
        WindowDocumentWriter docs(keepNothing);
        ui_graph_window w;
        w.setWriter(&docs);
        w.setMeasurementManager(&mm);
        w.setup_transmitterlist({QPointer<device>(&a), QPointer<device>(&b)});
        QCOMPARE(rowsOf(w).size(), 2);
        w.splitDeviceItem(&a, device::pirani, rowsOf(w).at(0));
        const QList<ui_device_item*> rows = rowsOf(w);
        QCOMPARE(rows.size(), 3);
        for (int i : {0, 1})
            rows.at(i)->findChild<QCheckBox*>(QStringLiteral("checkBoxCurveEnabled"))->setChecked(true);
        rows.at(1)->findChild<QLineEdit*>(QStringLiteral("lineEditTitle"))->setText(QStringLiteral("Chamber B"));
        w.startStopMeasurement(false);
        QVERIFY(w.isMeasureing());
        QTRY_VERIFY_WITH_TIMEOUT(a.pendingCount() > 0 && b.pendingCount() > 0, 30000);
        answerAll({&a, &b}, 2.0e-3);
        w.startStopMeasurement(false);
        QVERIFY(!w.isMeasureing());
        for (int i : {0, 1}) {
            measureData* md = rows.at(i)->getMeasureData();
            QVERIFY(md);
            md->values.clear();
            md->times.clear();
            md->flags.clear();
            md->errorTimes.clear();
            for (int k = 0; k < 25; ++k) {
                md->values.append(1.0e-3 * (k + 1) * (i + 1));
                md->times.append(0.5 * k);
                md->flags.append(k == 3 ? int(device::UR) : 0);
            }
            md->errorTimes.append(1.25);
        }
        w.getPressurePlot()->setStartTime(QDateTime(QDate(2026, 1, 2), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch());
        w.getPressurePlot()->setFooter(QStringLiteral("two gauges"));
        compareWithGolden(saved(w), QStringLiteral("live_window.lmw"));
        w.document()->setUnsaved(false);
    }
};

QTEST_MAIN(DocumentGoldenTest)
#include "test_documentgolden.moc"

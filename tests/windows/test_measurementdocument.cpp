// The document of a measurement window without the window: its channels (which gauges get one,
// what a start measures, how the states follow measures), its file contents (a snapshot to save,
// a loaded plot, byte for byte), its own autosave files and the recovery file it holds.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "deviceloadeddata.h"
#include "fakeservices.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "measurementdocument.h"
#include "measurementmanager.h"
#include "measurerange.h"
#include "windowtestkit.h"

namespace {
bool touch(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

QList<QPointer<device>> listOf(std::initializer_list<device*> gauges)
{
    QList<QPointer<device>> l;
    for (device* g : gauges)
        l << QPointer<device>(g);
    return l;
}

void fill(measureData& md, int n, qint32 intervalMs = 1000)
{
    md.interval = intervalMs;
    for (int i = 0; i < n; ++i) {
        md.values.append(1.0e-3 * (i + 1));
        md.times.append(0.5 * i);
        md.flags.append(i == 1 ? int(device::UR) : 0);
    }
    md.errorTimes.append(0.75);
}

// A plot as the program writes one: every curve shown, each with its gauge's measuring range.
lmwPlot* writtenPlot()
{
    auto* p = new lmwPlot;
    p->title = QStringLiteral("Leak test");
    p->footer = QStringLiteral("Chamber 2");
    p->startTime = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    p->flagB = 1;
    p->intervalMs = 500;
    for (int k = 0; k < 2; ++k) {
        lmwCurve* c = storedCurve(QStringLiteral("Gauge %1").arg(k + 1), QStringLiteral("T%1").arg(k), k, 500,
                                  QColor::fromRgb(200, 40 * k, 20), k == 0 ? 1.0e-9 : 5.0e-4, k == 0 ? 1000.0 : 1100.0);
        if (k == 1)
            c->leakageRateData = {1.5, 2.0, 1.0e-3, 3.0, 4.0e-3};
        for (int i = 0; i < 30; ++i) {
            c->values.append(1.0e-2 / (i + 1));
            c->timestamps.append(0.5 * i);
            c->flags.append(i == 4 ? int(device::OR) : 0);
        }
        c->errorTimes.append(7.25);
        p->curves.append(c);
    }
    lmwMarker m;
    m.labelX = 120;
    m.labelY = 80;
    m.pointX = 3.0;
    m.pointY = 2.0e-3;
    p->markers.append(m);
    return p;
}

QByteArray bytesOf(lmwPlot* plot)
{
    lmwData d;
    d.plots.append(plot);
    QByteArray out;
    const QString error = lmwFileFormat::serialize(&d, &out);
    return error.isEmpty() ? out : error.toUtf8();
}
} // namespace

class MeasurementDocumentTest : public QObject
{
    Q_OBJECT
    configFixture conf;
    QTemporaryDir autoSaves;

    QString folder() const { return autoSaves.path() + QLatin1Char('/'); }

private Q_SLOTS:
    // ---- channels ----

    // Which gauges of a device list get a channel, once each, coloured by their place in it.
    void deviceListMakesOneChannelPerGauge()
    {
        namedGauge a(QStringLiteral("A")), b(QStringLiteral("B")), off(QStringLiteral("C")),
            unknown(QStringLiteral("D")), noSensor(QStringLiteral("E"));
        off.set_connected(false);
        off.addReference();  // kept while disconnected
        unknown.setAttributes(nullptr);
        noSensor.ownAttributes.SensorTypeID.clear();
        const int readingUsers = a.getReadingUsers(device::combi);
        MeasurementDocument doc(folder());
        QSignalSpy added(&doc, &MeasurementDocument::channelAdded);
        QCOMPARE(doc.addDevices(listOf({&off, &a, &unknown, &b, &noSensor})), 2);
        QCOMPARE(doc.addDevices(listOf({&a, &b})), 0);
        QCOMPARE(added.size(), 2);
        QCOMPARE(doc.channels().size(), 2);
        QCOMPARE(doc.channels().at(0)->gauge().data(), static_cast<device*>(&a));
        QCOMPARE(doc.channels().at(0)->colour(), MeasurementDocument::graphColor(2));
        QCOMPARE(doc.channels().at(1)->colour(), MeasurementDocument::graphColor(4));
        QCOMPARE(doc.channels().at(1)->title(), b.getName());
        QCOMPARE(doc.channelOf(&b), doc.channels().at(1));
        // A channel keeps its gauge: a reference and a polled reading.
        QCOMPARE(a.getReferenceCount(), 1);
        QCOMPARE(a.getReadingUsers(device::combi), readingUsers + 1);
        off.set_connected(true);
        QCOMPARE(doc.addDevices(listOf({&off})), 1);
        QCOMPARE(doc.channels().last()->colour(), MeasurementDocument::graphColor(1));
        off.releaseReference();
    }

    void extraSensorChannels()
    {
        namedGauge g(QStringLiteral("A"));
        MeasurementDocument doc(folder());
        doc.addDevices(listOf({&g}));
        MeasurementChannel* whole = doc.channels().first();
        MeasurementChannel* pirani = doc.addExtraChannel(&g, device::pirani, whole);
        QVERIFY(pirani);
        QVERIFY(pirani->isExtra());
        QCOMPARE(pirani->extraOf(), whole);
        QVERIFY(pirani->title().startsWith(g.getName() + QStringLiteral(" (")));
        QCOMPARE(pirani->colour(), MeasurementDocument::graphColor(2));
        QVERIFY(!doc.addExtraChannel(&g, device::pirani, whole));  // one channel per source
        QVERIFY(!doc.addExtraChannel(nullptr, device::piezo, whole));
        const int readingUsers = g.getReadingUsers(device::pirani);

        QSignalSpy removed(&doc, &MeasurementDocument::channelRemoved);
        QPointer<MeasurementChannel> gone(pirani);
        doc.removeChannel(pirani);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(doc.channels().size(), 1);
        QVERIFY(gone);  // its views may still read it
        QTRY_VERIFY(gone.isNull());
        QCOMPARE(g.getReadingUsers(device::pirani), readingUsers - 1);
        QVERIFY(doc.addExtraChannel(&g, device::pirani, whole));
    }

    // A start measures the ticked channels of connected gauges.
    void plannedChannels_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("planned");
        QTest::newRow("ticked, connected") << true << true << true;
        QTest::newRow("ticked, gauge gone away") << true << false << false;
        QTest::newRow("not ticked") << false << true << false;
    }
    void plannedChannels()
    {
        QFETCH(bool, ticked);
        QFETCH(bool, connected);
        QFETCH(bool, planned);
        namedGauge a(QStringLiteral("A")), b(QStringLiteral("B"));
        a.addReference();
        MeasurementDocument doc(folder());
        doc.addDevices(listOf({&a, &b}));
        doc.channels().at(0)->setActive(ticked);
        doc.channels().at(1)->setActive(true);
        a.set_connected(connected);
        QCOMPARE(doc.channels().at(0)->isConnected(), connected);
        const QList<measureCfg> plan = doc.plannedChannels();
        QCOMPARE(plan.size(), planned ? 2 : 1);
        QCOMPARE(plan.last().device.data(), static_cast<device*>(&b));
        if (planned)
            QCOMPARE(plan.first().device.data(), static_cast<device*>(&a));
        a.releaseReference();
    }

    // The channels follow their own measure, and a gauge measured by another document.
    void statesFollowTheMeasures()
    {
        measurementManager mm;
        namedGauge a(QStringLiteral("A")), b(QStringLiteral("B"));
        MeasurementDocument doc(folder()), other(folder());
        doc.addDevices(listOf({&a, &b}));
        other.addDevices(listOf({&a}));
        MeasurementChannel* ca = doc.channels().at(0);
        MeasurementChannel* cb = doc.channels().at(1);
        MeasurementChannel* elsewhere = other.channels().at(0);
        ca->setActive(true);
        std::unique_ptr<measure> m(mm.createMeasure(doc.plannedChannels(), 1000));
        doc.takeMeasure(*m);
        QCOMPARE(ca->state(), MeasurementChannel::activeMeasure);
        QCOMPARE(ca->data(), m->data.value(0).data());
        QCOMPARE(cb->state(), MeasurementChannel::inactiveMeasure);
        QVERIFY(cb->isMeasureRunning());
        mm.startMeasure(m.get());
        QCOMPARE(elsewhere->state(), MeasurementChannel::otherActiveMeasure);
        QCOMPARE(ca->state(), MeasurementChannel::activeMeasure);
        // A stop leaves the measure first, then gives the gauges back.
        doc.leaveMeasure();
        mm.stopMeasure(m.get());
        QCOMPARE(elsewhere->state(), MeasurementChannel::inactive);
        QCOMPARE(ca->state(), MeasurementChannel::inactive);
        QCOMPARE(cb->state(), MeasurementChannel::inactive);
        QVERIFY(ca->data());  // the samples stay for a save

        // While its own document measures, a gauge given back by another one waits.
        other.channels().at(0)->setMeasureRunning(true);
        a.addMeasureUser(device::combi);
        a.removeMeasureUser(device::combi);
        QCOMPARE(elsewhere->state(), MeasurementChannel::inactiveMeasure);
    }

    void finalStatesStay_data()
    {
        QTest::addColumn<int>("final");
        QTest::newRow("stored curve") << int(MeasurementChannel::staticCurve);
        QTest::newRow("data-logger read-out") << int(MeasurementChannel::KX8Loaded);
    }
    void finalStatesStay()
    {
        namedGauge g(QStringLiteral("A"));
        MeasurementDocument doc(folder());
        doc.addDevices(listOf({&g}));
        QFETCH(int, final);
        MeasurementChannel* c = doc.channels().first();
        c->setState(MeasurementChannel::State(final));
        QCOMPARE(int(c->state()), final);
        QVERIFY(c->isActive() && c->isShown());
        QSignalSpy state(c, &MeasurementChannel::stateChanged);
        c->setState(MeasurementChannel::activeMeasure);
        g.addMeasureUser(device::combi);
        QCOMPARE(int(c->state()), final);
        QVERIFY(state.isEmpty());
        g.removeMeasureUser(device::combi);
    }

    // The read-out fills the channel's own series and says how it ended.
    void dataLoggerChannel()
    {
        namedGauge g(QStringLiteral("A"));
        g.loggerRecords.append(std::make_tuple(-5.0, 0.0, device::NoData));
        MeasurementDocument doc(folder());
        MeasurementChannel* c = doc.loadDataLogger(&g);
        QVERIFY(c);
        QSignalSpy end(c, &MeasurementChannel::loggerReadoutEnded);
        QCOMPARE(c->state(), MeasurementChannel::KX8Loaded);
        QCOMPARE(c->title(), g.getName());
        QCOMPARE(c->colour(), QColor(Qt::black));
        QVERIFY(c->data());
        QCOMPARE(c->data()->device.data(), static_cast<device*>(&g));
        QTRY_COMPARE(end.size(), 1);
        QCOMPARE(end.first().at(1).toString(), QStringLiteral("No data to readout."));
    }

    // ---- file contents ----

    // How a channel's gauge is named in the file.
    void savedIdentity_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("io");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("interface");
        QTest::newRow("part number") << "PN-100" << "Gauge A" << "" << "PN-100" << "Serial";
        QTest::newRow("no part number: configured name") << "*" << "Gauge B" << "RS485" << "Gauge B" << "RS485";
        QTest::newRow("neither: type string") << "" << "*" << "" << "FAKE" << "Serial";
    }
    void savedIdentity()
    {
        QFETCH(QString, part);
        QFETCH(QString, configured);
        QFETCH(QString, io);
        QFETCH(QString, type);
        QFETCH(QString, interface);
        namedGauge g(QStringLiteral("ttyUSB3"), 7, part, configured);
        ioDescription_t description;
        description.type = io;
        if (!io.isEmpty())
            g.setIo(&description);
        MeasurementDocument doc(folder());
        doc.addDevices(listOf({&g}));
        MeasurementChannel* c = doc.channels().first();
        c->setTitle(QStringLiteral("Chamber"));
        c->setShown(true);
        measureData md;
        fill(md, 5, 250);
        c->setData(&md);
        std::unique_ptr<lmwPlot> plot(doc.snapshot());
        QCOMPARE(plot->curves.size(), 1);
        const lmwCurve* saved = plot->curves.first();
        QCOMPARE(saved->type, type);
        QCOMPARE(saved->interfaceType, interface);
        QCOMPARE(saved->serialNumber, QStringLiteral("SN-7"));
        QCOMPARE(saved->portName, QStringLiteral("ttyUSB3"));
        QCOMPARE(saved->baudrate, QStringLiteral("19200"));
        QCOMPARE(saved->address, QStringLiteral("7"));
        QCOMPARE(saved->hardwareVersion, QStringLiteral("0200"));
        QCOMPARE(saved->firmwareVersion, QStringLiteral("0137"));
        QCOMPARE(saved->name, QStringLiteral("Chamber"));
        QCOMPARE(saved->intervalMs, 250);
        QCOMPARE(saved->color, MeasurementDocument::graphColor(1));
        QVERIFY(saved->curveFlag);
        const measureRange range(&g, device::combi);
        QCOMPARE(saved->rangeMin, range.min);
        QCOMPARE(saved->rangeMax, range.max);
        QCOMPARE(saved->values.toVector(), md.values.toVector());
        QCOMPARE(saved->errorTimes.toVector(), md.errorTimes.toVector());
        QVERIFY(std::isnan(saved->leakageRateData[0]));
    }

    // Only channels with samples are saved; the plot's own contents go as they are.
    void snapshotLeavesOutEmptyChannels()
    {
        namedGauge a(QStringLiteral("A")), b(QStringLiteral("B"));
        MeasurementDocument doc(folder());
        doc.addDevices(listOf({&a, &b}));
        measureData md;
        fill(md, 3);
        doc.channels().at(1)->setData(&md);
        int asked = 0;
        doc.setPlotEditor([&asked] {
            ++asked;
            return MeasurementDocument::PlotContents{QStringLiteral("T"), QStringLiteral("F"), 1234, 2000, {}};
        });
        std::unique_ptr<lmwPlot> plot(doc.snapshot());
        QCOMPARE(asked, 1);
        QCOMPARE(plot->curves.size(), 1);
        QCOMPARE(plot->curves.first()->name, b.getName());
        QCOMPARE(plot->title, QStringLiteral("T"));
        QCOMPARE(plot->footer, QStringLiteral("F"));
        QCOMPARE(plot->startTime, qint64(1234));
        QCOMPARE(plot->intervalMs, 2000);
        QCOMPARE(plot->flagB, 1);
    }

    // A channel claims its gauge's source while ticked, for every document; a sensor error unticks
    // a shown channel that has nothing to keep; a ticked channel that goes frees the source.
    void channelsClaimTheirSourceAndFollowErrors()
    {
        namedGauge g(QStringLiteral("A"));
        MeasurementDocument a(folder()), b(folder());
        a.addDevices(listOf({&g}));
        b.addDevices(listOf({&g}));
        MeasurementChannel* mine = a.channels().first();
        MeasurementChannel* other = b.channels().first();
        QSignalSpy claims(other, &MeasurementChannel::claimsChanged);
        mine->setActive(true);
        QVERIFY(g.isItemEnabled(device::combi));
        QVERIFY(other->isSourceClaimed());
        QCOMPARE(claims.size(), 1);
        QCOMPARE(a.plannedChannels().size(), 1);

        // Not shown: the tick stays whatever the gauge says.
        g.mtimer_respons(-1.0, 0, device::Error1, device::combi);
        QVERIFY(mine->isActive());
        mine->showInView();
        QSignalSpy allowed(mine, &MeasurementChannel::tickAllowed);
        g.mtimer_respons(-1.0, 0, device::Error1, device::combi);
        QVERIFY(!mine->isActive());
        QVERIFY(!g.isItemEnabled(device::combi));
        QCOMPARE(allowed.size(), 1);
        QCOMPARE(allowed.first().first().toBool(), false);
        QVERIFY(a.plannedChannels().isEmpty());
        g.mtimer_respons(1.0e-3, 0, device::NoError, device::combi);
        QCOMPARE(allowed.last().first().toBool(), true);

        // With samples to keep an error leaves the tick alone, but keeps the channel out of a
        // start until it passes.
        measureData md;
        fill(md, 2);
        mine->setData(&md);
        mine->setActive(true);
        g.mtimer_respons(-1.0, 0, device::Error1, device::combi);
        QVERIFY(mine->isActive());
        QVERIFY(a.plannedChannels().isEmpty());
        g.mtimer_respons(1.0e-3, 0, device::NoError, device::combi);
        QCOMPARE(a.plannedChannels().size(), 1);
        b.removeChannel(other);
        a.removeChannel(mine);
        QVERIFY(g.isItemEnabled(device::combi));  // deleted later
        QTRY_VERIFY(!g.isItemEnabled(device::combi));
    }

    // One sensor-error rule per channel, read from the channel's own source: whether it may
    // start, whether its reading unticks it and whether a start unticks it. An extra sensor row
    // measures its sensor whatever the combined reading says; any reading with the error-1 bit
    // counts, also with further flags.
    void sensorErrorOfTheOwnSource_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("combinedFlags");
        QTest::addColumn<int>("ownFlags");  // an extra row's own reading; a combined row has one
        QTest::addColumn<bool>("ready");
        const int ok = device::NoError, e1 = device::Error1, e1ur = device::Error1 | device::UR;
        QTest::newRow("extra row works, combined error 1") << int(device::pirani) << e1 << ok << true;
        QTest::newRow("extra row in error 1, combined works") << int(device::pirani) << ok << e1 << false;
        QTest::newRow("extra row in error 1 with underrange") << int(device::piezo) << ok << e1ur << false;
        QTest::newRow("combined row works") << int(device::combi) << ok << ok << true;
        QTest::newRow("combined row in error 1") << int(device::combi) << e1 << e1 << false;
        QTest::newRow("combined row in error 1 with underrange") << int(device::combi) << e1ur << e1ur << false;
        QTest::newRow("combined row underrange only") << int(device::combi) << int(device::UR) << int(device::UR) << true;
    }
    void sensorErrorOfTheOwnSource()
    {
        QFETCH(int, source);
        QFETCH(int, combinedFlags);
        QFETCH(int, ownFlags);
        QFETCH(bool, ready);
        namedGauge g(QStringLiteral("A"));
        measurementManager mm;
        MeasurementDocument doc(folder());
        doc.addDevices(listOf({&g}));
        const auto src = device::dataSource_t(source);
        MeasurementChannel* c = src == device::combi ? doc.channels().first()
                                                     : doc.addExtraChannel(&g, src, doc.channels().first());
        QVERIFY(c);
        QVERIFY(c->setActive(true));
        c->showInView();
        const auto reading = [](int flags) { return flags & device::Error1 ? -1.0 : 1.0e-3; };
        g.mtimer_respons(reading(combinedFlags), 0, device::errorFlg_t(combinedFlags), device::combi);
        if (src != device::combi)
            g.mtimer_respons(reading(ownFlags), 0, device::errorFlg_t(ownFlags), src);
        QCOMPARE(c->inSensorError(), !ready);
        QCOMPARE(c->readyToStart(), ready);
        // The reading: a channel with nothing to keep leaves the measurement.
        QCOMPARE(c->isActive(), ready);
        QCOMPARE(doc.plannedChannels().size(), ready ? 1 : 0);

        // With samples it stays ticked. A measure that holds its series (a restart goes on with
        // the channels of the ended segment, in error or not) measures it: ticked and taking part.
        measureData md;
        fill(md, 2);
        c->setData(&md);
        QVERIFY(c->setActive(true));
        QCOMPARE(c->readyToStart(), ready);
        std::unique_ptr<measure> m(mm.createMeasure({c->cfg()}, 1000));
        doc.takeMeasure(*m);
        QCOMPARE(c->state(), MeasurementChannel::activeMeasure);
        QVERIFY(c->isActive());
        QVERIFY(c->takesPart());
        // Once measured, a sensor error does not take it out of the running measurement.
        if (ready) {
            g.mtimer_respons(-1.0, 0, device::Error1, src);
            QVERIFY(c->isActive());
            QVERIFY(c->takesPart());
            QVERIFY(!c->readyToStart());
        }
        doc.leaveMeasure();
    }

    // One channel at a time holds a gauge's data source, whichever document it is in: a tick of
    // another channel is refused while the source is held, and only the holder frees it.
    void oneChannelHoldsASource_data()
    {
        QTest::addColumn<QString>("steps");  // "a+" ticks document a's channel, "b-" unticks b's
        QTest::addColumn<bool>("aTicked");
        QTest::addColumn<bool>("bTicked");
        QTest::addColumn<bool>("held");
        QTest::newRow("second tick refused") << "a+ b+" << true << false << true;
        QTest::newRow("holder's untick frees it") << "a+ b+ a-" << false << false << false;
        QTest::newRow("refused channel's untick frees nothing") << "a+ b+ b-" << true << false << true;
        QTest::newRow("freed source can be taken") << "a+ a- b+" << false << true << true;
        QTest::newRow("new holder keeps it from the old") << "a+ a- b+ a+" << false << true << true;
    }
    void oneChannelHoldsASource()
    {
        QFETCH(QString, steps);
        QFETCH(bool, aTicked);
        QFETCH(bool, bTicked);
        QFETCH(bool, held);
        namedGauge g(QStringLiteral("A"));
        MeasurementDocument a(folder()), b(folder());
        a.addDevices(listOf({&g}));
        b.addDevices(listOf({&g}));
        MeasurementChannel* ca = a.channels().first();
        MeasurementChannel* cb = b.channels().first();
        for (const QString& step : steps.split(QLatin1Char(' '))) {
            MeasurementChannel* c = step.startsWith(QLatin1Char('a')) ? ca : cb;
            const bool on = step.endsWith(QLatin1Char('+'));
            const bool free = !c->isSourceClaimed();
            QCOMPARE(c->setActive(on), !on || free);
        }
        QCOMPARE(ca->isActive(), aTicked);
        QCOMPARE(cb->isActive(), bTicked);
        QCOMPARE(g.isItemEnabled(device::combi), held);
        QCOMPARE(ca->isSourceClaimed(), held && !aTicked);
        QCOMPARE(cb->isSourceClaimed(), held && !bTicked);
        QCOMPARE(a.plannedChannels().size(), int(aTicked));
        QCOMPARE(b.plannedChannels().size(), int(bTicked));
    }

    // A snapshot reads the widgets' editors and the series the GUI thread writes: from any other
    // thread it ends the program at once (in every build) rather than race them, also when the
    // document itself was moved to that thread. Each case runs in a child process.
    void snapshotOnlyOnTheGuiThread_data()
    {
        QTest::addColumn<bool>("onWorker");
        QTest::addColumn<bool>("documentMoved");
        QTest::newRow("gui thread") << false << false;
        QTest::newRow("worker thread") << true << false;
        QTest::newRow("worker thread, document moved there") << true << true;
    }
    void snapshotOnlyOnTheGuiThread()
    {
        QFETCH(bool, onWorker);
        QFETCH(bool, documentMoved);
        if (qEnvironmentVariableIsSet("LM_SNAPSHOT_CHILD")) {
            auto doc = std::make_unique<MeasurementDocument>(folder());
            std::unique_ptr<lmwPlot> plot;
            if (!onWorker) {
                plot.reset(doc->snapshot());
            } else {
                std::unique_ptr<QThread> worker(QThread::create([&] { plot.reset(doc->snapshot()); }));
                if (documentMoved)
                    doc->moveToThread(worker.get());
                worker->start();
                worker->wait();
            }
            if (plot)
                std::fprintf(stdout, "SNAPSHOT TAKEN\n");
            return;
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LM_SNAPSHOT_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("snapshotOnlyOnTheGuiThread:") + QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(120000));
        const QByteArray out = child.readAllStandardOutput();
        const QByteArray err = child.readAllStandardError();
        if (onWorker) {
            QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, out.constData());
            QVERIFY2(!out.contains("SNAPSHOT TAKEN"), out.constData());
            QVERIFY2(err.contains("outside the GUI thread") || out.contains("outside the GUI thread"), err.constData());
        } else {
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QVERIFY2(out.contains("SNAPSHOT TAKEN"), out.constData());
        }
    }

    // A shown channel back from a measurement keeps its tick when it got samples, loses it when
    // it got none; a disconnected one does not take part.
    void inactiveChannelsFollowTheirSamples()
    {
        namedGauge g(QStringLiteral("A"));
        MeasurementDocument doc(folder());
        doc.addDevices(listOf({&g}));
        MeasurementChannel* c = doc.channels().first();
        c->showInView();
        c->setActive(true);
        c->setState(MeasurementChannel::activeMeasure);
        c->setState(MeasurementChannel::inactive);
        QVERIFY(!c->isActive());
        measureData md;
        fill(md, 2);
        c->setData(&md);
        c->setState(MeasurementChannel::inactive);
        QVERIFY(c->isActive());
        g.addReference();
        g.set_connected(false);
        QVERIFY(!c->takesPart());
        QVERIFY(doc.plannedChannels().isEmpty());
        g.set_connected(true);
        QVERIFY(c->takesPart());
        c->setData(nullptr);
        c->setState(MeasurementChannel::inactive);  // announces; no samples now
        QVERIFY(!c->isActive());
        g.releaseReference();
    }

    // A document that holds no samples holds nothing unsaved: the mark goes when its samples
    // do, and stays while any are left or a measurement runs to take more.
    void unsavedFollowsTheSamples_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("a new measure takes the series") << "new measure" << false;
        QTest::newRow("a stop that took no sample") << "empty stop" << false;
        QTest::newRow("a stop with samples") << "stop" << true;
        QTest::newRow("the last samples taken out") << "remove" << false;
        QTest::newRow("taken out, others left") << "remove, others left" << true;
        QTest::newRow("taken out while measuring") << "remove while measuring" << true;
    }
    void unsavedFollowsTheSamples()
    {
        QFETCH(QString, what);
        QFETCH(bool, unsaved);
        measurementManager mm;
        namedGauge g(QStringLiteral("A"));
        MeasurementDocument doc(folder());
        doc.addDevices(listOf({&g}));
        MeasurementChannel* whole = doc.channels().first();
        MeasurementChannel* extra = doc.addExtraChannel(&g, device::pirani, whole);
        whole->setActive(true);
        measureData held, other;
        fill(held, 3);
        fill(other, 2);
        std::unique_ptr<measure> m;
        if (what == QLatin1String("new measure")) {
            whole->setData(&held);
            doc.markUnsaved();
            m.reset(mm.createMeasure(doc.plannedChannels(), 1000));
            doc.takeMeasure(*m);
        } else if (what.endsWith(QLatin1String("stop"))) {
            m.reset(mm.createMeasure(doc.plannedChannels(), 1000));
            doc.takeMeasure(*m);
            doc.markUnsaved();  // as a start does
            if (what == QLatin1String("stop"))
                fill(*m->data.first(), 2);
            doc.leaveMeasure();
        } else {
            extra->setData(&held);
            if (what == QLatin1String("remove, others left"))
                whole->setData(&other);
            if (what == QLatin1String("remove while measuring"))
                extra->setMeasureRunning(true);
            doc.markUnsaved();
            doc.removeChannel(extra);
        }
        QCOMPARE(doc.isUnsaved(), unsaved);
    }

    // A document that was never measured nor loaded started when it was made, by the services'
    // clock; its channels' markings are asked of their sources while those answer.
    void newDocumentStartsAtItsCreation()
    {
        FakeServices services;
        const QDateTime made(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);
        services.fixClock(made);
        namedGauge a(QStringLiteral("A"));
        MeasurementDocument doc(folder());
        services.fixClock(made.addSecs(3600));
        doc.addDevices(listOf({&a}));
        measureData md;
        fill(md, 3);
        MeasurementChannel* channel = doc.channels().first();
        channel->setData(&md);
        std::optional<MeasurementChannel::LeakageRate> edited = MeasurementChannel::LeakageRate{{3.0, 1, 2, 3, 4}};
        channel->setLeakageRateSource([&edited] { return edited; });
        std::unique_ptr<lmwPlot> plot(doc.snapshot());
        QCOMPARE(plot->startTime, made.toMSecsSinceEpoch());
        QVERIFY(plot->title.isEmpty());
        QCOMPARE(plot->intervalMs, -1);
        QCOMPARE(plot->curves.first()->leakageRateData[0], 3.0);
        edited.reset();  // the view is gone: the stored marking (none) again
        plot.reset(doc.snapshot());
        QVERIFY(std::isnan(plot->curves.first()->leakageRateData[0]));
    }

    // A file the program wrote, loaded into a document and saved again, gives the same bytes.
    void loadAndSaveGiveTheSameBytes()
    {
        const QByteArray written = bytesOf(writtenPlot());
        lmwData read;
        QCOMPARE(lmwFileFormat::readFromMemory(written, &read), QString());
        MeasurementDocument doc(folder());
        doc.loadPlot(*read.plots.first());
        QCOMPARE(doc.channels().size(), 2);
        const MeasurementChannel* second = doc.channels().at(1);
        QCOMPARE(second->title(), QStringLiteral("Gauge 2"));
        QCOMPARE(second->colour(), QColor::fromRgb(200, 40, 20));
        QCOMPARE(second->state(), MeasurementChannel::staticCurve);
        QVERIFY(qobject_cast<deviceLoadedData*>(second->gauge().data()));
        QCOMPARE(second->leakageRate()[0], 1.5);
        QCOMPARE(second->data()->values.size(), 30);
        const QByteArray again = bytesOf(doc.snapshot());
        QCOMPARE(again, written);
        // The stored range survives, so an over-range sample reads as before on the next load.
        lmwData reread;
        QCOMPARE(lmwFileFormat::readFromMemory(again, &reread), QString());
        QCOMPARE(reread.plots.first()->curves.at(1)->rangeMax, 1100.0);
        QCOMPARE(reread.plots.first()->curves.at(1)->values.at(4), 1100.0);
    }

    // The stored-data devices belong to their channels and go with the document.
    void storedDevicesGoWithTheDocument()
    {
        std::unique_ptr<lmwPlot> plot(writtenPlot());
        QPointer<device> stored;
        {
            MeasurementDocument doc(folder());
            doc.loadPlot(*plot);
            stored = doc.channels().first()->gauge();
            QVERIFY(stored);
        }
        QVERIFY(stored.isNull());
    }

    // ---- files ----

    void autoSaveFilesAreOwnAndTheirsAlone()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        MeasurementDocument a(folder), b(folder);
        QVERIFY(a.autoSaveFileName().startsWith(folder));
        QVERIFY(a.autoSaveFileName().endsWith(QLatin1String(".lmw")));
        QCOMPARE(a.autoSaveTmpFileName(), a.autoSaveFileName().chopped(4) + QStringLiteral("_tmp.lmw"));
        QVERIFY(a.autoSaveFileName() != b.autoSaveFileName());
        QCOMPARE(a.mode(), WindowMode::Live);
        QVERIFY(!a.isLoaded());
        a.setMode(WindowMode::DataLogger);
        QVERIFY(a.isLoaded());
    }

    // The finished autosave and a held recovery file go with the document; a temporary file that a
    // write left behind stays for the next start's recovery.
    void leavesOnlyWhatRecoveryNeeds()
    {
        QTemporaryDir dir;
        const QString held = dir.filePath(QStringLiteral("held.lmw"));
        QString saved, tmp;
        QVERIFY(touch(held));
        {
            MeasurementDocument doc(dir.path() + QLatin1Char('/'));
            saved = doc.autoSaveFileName();
            tmp = doc.autoSaveTmpFileName();
            QVERIFY(touch(saved) && touch(tmp));
            QVERIFY(!doc.isUnsaved());
            doc.setRecovered(held);
            QVERIFY(doc.isUnsaved());
            QCOMPARE(doc.recoveryFile(), held);
        }
        QVERIFY(!QFile::exists(saved));
        QVERIFY(QFile::exists(tmp));
        QVERIFY(!QFile::exists(held));
    }

    void savedDataReleaseTheRecoveryFile()
    {
        QTemporaryDir dir;
        const QString held = dir.filePath(QStringLiteral("held.lmw"));
        QVERIFY(touch(held));
        MeasurementDocument doc(dir.path() + QLatin1Char('/'));
        doc.setRecovered(held);
        doc.releaseRecoveryFile();
        QVERIFY(!QFile::exists(held));
        QVERIFY(doc.recoveryFile().isEmpty());
        // Released once: a file of that name made later is not the document's.
        QVERIFY(touch(held));
        doc.releaseRecoveryFile();
        QVERIFY(QFile::exists(held));
    }

    // The data of one measurement go to another window while the document measures on: its
    // autosave file goes with them only when it holds that measurement, moved to a name of its
    // own in the same folder, which the document's end leaves alone.
    void autoSaveGoesWithTheDataItHolds_data()
    {
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("holds");  // the measure count its autosave was taken at
        QTest::addColumn<bool>("moves");
        QTest::newRow("autosave of those data") << true << 3 << true;
        QTest::newRow("autosave of the next measurement") << true << 4 << false;
        QTest::newRow("no autosave yet") << false << 3 << false;
    }
    void autoSaveGoesWithTheDataItHolds()
    {
        QFETCH(bool, written);
        QFETCH(int, holds);
        QFETCH(bool, moves);
        QTemporaryDir dir;
        QString own;
        std::shared_ptr<HeldFiles> taken;
        {
            MeasurementDocument doc(dir.path() + QLatin1Char('/'));
            own = doc.autoSaveFileName();
            if (written) {
                QVERIFY(touch(own));
                doc.heldFiles()->autoSaveWritten(quint64(holds));
            }
            taken = HeldFiles::handOverAutoSave(doc.heldFiles(), 3);
            QCOMPARE(bool(taken), moves);
            if (moves) {
                QCOMPARE(taken->files().size(), 1);
                const QString moved = taken->files().first();
                QCOMPARE(QFileInfo(moved).absolutePath(), QFileInfo(own).absolutePath());
                QVERIFY(moved.endsWith(QLatin1String(".lmw")) && moved != own);
                QVERIFY(QFile::exists(moved));
                QVERIFY(!QFile::exists(own));
                // The document's next autosave is its own again.
                QVERIFY(touch(own));
            }
            QCOMPARE(QFile::exists(own), written);
        }
        QVERIFY(!QFile::exists(own));
        if (moves) {
            const QString moved = taken->files().first();
            QVERIFY(QFile::exists(moved));
            taken.reset();
            QVERIFY(!QFile::exists(moved));
        }
    }
};

QTEST_GUILESS_MAIN(MeasurementDocumentTest)
#include "test_measurementdocument.moc"

#include <QSignalSpy>
#include <QtTest>

#include "fakedevice.h"
#include "gaugesim.h"
#include "measurementmanager.h"
#include "orv_rs485.h"
#include "sercom.h"
#include "simbus.h"
#include "simgaugedevice.h"
#include "simports.h"
#include "recordingprompts.h"
#include "../support/eventqueue.h"

namespace {

ioDescription_t* emptyBus()
{
    static ioDescription_t io;
    io.type = QStringLiteral("RS485");
    io.baudrates = {9600};
    return &io;
}

bool framesTo(const GaugeSimulator& sim, int address)
{
    const QByteArray prefix = QByteArray::number(address).rightJustified(3, '0');
    for (const QByteArray& f : sim.received()) {
        if (f.startsWith(prefix))
            return true;
    }
    return false;
}

}  // namespace

class tst_devManager : public QObject
{
    Q_OBJECT
    configFixture conf;
    SimSeams seams;
    RecordingUserPrompt& prompt = seams.prompt;
    SimPortEnumerator& ports = seams.ports;
    simGaugeFactory factory;

    struct fixture
    {
        dev_manager mgr;
        QSignalSpy progress{&mgr, &dev_manager::update_progress_val};
        QSignalSpy listChanged{&mgr, &dev_manager::devlist_changed};
        closeInterfacesAtEnd closer{mgr};
        NoticeLog notices{mgr};
        fixture(gaugeFactory* f)
        {
            mgr.setGaugeFactory(f);
            mgr.setSearchKeySource([](bool) { return QMultiMap<int, int>(); });
        }
        // Looks at least once, however short the time given.
        bool waitComplete(int ms = 10000)
        {
            return QTest::qWaitFor(
                [this] {
                    for (const auto& args : progress) {
                        if (args.at(0).toInt() == 100)
                            return true;
                    }
                    return false;
                },
                ms);
        }
    };

    // Starts a search over 100 addresses of a line with one gauge at address 1: it finds that
    // gauge first and goes on probing for long. False when no search runs.
    bool searchLongBus(GaugeSimulator& sim, fixture& fx)
    {
        ports.addPort(sim.portName());
        sim.addGauge("NDA208", 1);
        static ioDescription_t longBus;
        longBus.baudrates = {9600};
        longBus.addresses.clear();
        for (int i = 1; i <= 100; ++i)
            longBus.addresses.append(i);
        fx.mgr.trigger_search_transmitter({simInterface(sim, &longBus)});
        return fx.mgr.isSearchActive();
    }

private Q_SLOTS:
    void initTestCase()
    {
        seams.install();
    }
    void cleanupTestCase()
    {
        seams.uninstall();
    }
    void init() { seams.reset(); }

    // At shutdown every protocol object is closed and deleted with its transport thread, open
    // or closed, without an event loop to run deferred deletions.
    void shutdownStopsEveryTransport()
    {
        GaugeSimulator simA, simB;
        QVERIFY(simA.isValid() && simB.isValid());
        ports.addPort(simA.portName());
        ports.addPort(simB.portName());
        simA.addGauge("NDA208", 2);
        simB.addGauge("NDA208", 1);
        QList<QPointer<orv_rs485>> protocols;
        QList<QPointer<QThread>> transports;
        QStringList closed;
        {
            auto* mgr = new dev_manager;
            mgr->setGaugeFactory(&factory);
            mgr->setSearchKeySource([](bool) { return QMultiMap<int, int>(); });
            QSignalSpy progress(mgr, &dev_manager::update_progress_val);
            connect(mgr, &dev_manager::ifClosed, this, [&closed](QString id) { closed << id; });
            mgr->trigger_search_transmitter({simInterface(simA), simInterface(simB)});
            QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() == 100, 20000);
            QCOMPARE(mgr->getDevList().size(), 2);
            // One interface given up before the end: closed, still held by its gauge.
            mgr->closeInterface(mgr->getOpenInterfaces().last());
            protocols = mgr->getOpenInterfaces() + mgr->getClosedInterfaces();
            QCOMPARE(protocols.size(), 2);
            for (const QPointer<orv_rs485>& p : protocols)
                for (QThread* t : p->findChildren<QThread*>())
                    transports << t;
            QCOMPARE(transports.size(), 2);
            closed.clear();
            delete mgr;
        }
        for (const QPointer<orv_rs485>& p : protocols)
            QVERIFY(!p);
        for (const QPointer<QThread>& t : transports)
            QVERIFY(!t);
        QCOMPARE(closed, QStringList{simInterface(simA).identifier});
    }

    // Only gauges whose type and address the configuration knows become devices.
    void searchFindsGauge_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("found");
        QTest::newRow("known type") << QByteArray("NDA208") << 2 << 1;
        QTest::newRow("unknown type") << QByteArray("ZZZ999") << 2 << 0;
        QTest::newRow("address outside the type's interfaces") << QByteArray("K8T005") << 3 << 0;
    }
    void searchFindsGauge()
    {
        QFETCH(QByteArray, type);
        QFETCH(int, address);
        QFETCH(int, found);
        GaugeSimulator sim;
        QVERIFY(sim.isValid());
        ports.addPort(sim.portName());
        sim.addGauge(type, address);
        fixture fx(&factory);
        QSignalSpy opened(&fx.mgr, &dev_manager::ifOpened);
        QSignalSpy begin(&fx.mgr, &dev_manager::beginSearchingOn);
        const interface_t itf = simInterface(sim);
        fx.mgr.trigger_search_transmitter({itf});
        QCOMPARE(opened.count(), 1);
        QCOMPARE(begin.count(), 1);
        QCOMPARE(begin.first().at(0).toStringList(), QStringList{itf.identifier});
        QVERIFY(fx.waitComplete());
        QCOMPARE(fx.progress.last().at(0).toInt(), 100);
        QCOMPARE(fx.mgr.getDevList().size(), found);
        QVERIFY(!fx.listChanged.isEmpty());
        QVERIFY(fx.notices.hasText(found ? QString("1 device(s) found:\n") : QString("0 device(s) found")));
        if (!found)
            return;
        QPointer<device> dev = fx.mgr.getDevList().first();
        QVERIFY(dev->isConnected());
        QCOMPARE(dev->getAddress(), address);
        QCOMPARE(dev->getSearchEntry(), QString("%1%2@%3").arg(address, 3, 10, QChar('0')).arg(QString(type)).arg(itf.identifier));
        QCOMPARE(fx.mgr.getDevice(dev->getName()), dev);

        // The same interface again: kept open, searched without the connected gauge's address.
        QSignalSpy closed(&fx.mgr, &dev_manager::ifClosed);
        sim.clearReceived();
        fx.progress.clear();
        fx.mgr.trigger_search_transmitter({itf});
        QVERIFY(fx.waitComplete());
        QCOMPARE(opened.count(), 1);
        QCOMPARE(closed.count(), 0);
        QVERIFY(framesTo(sim, 1));
        QVERIFY(!framesTo(sim, address));
        QCOMPARE(fx.mgr.getDevList().size(), 1);
        QCOMPARE(fx.mgr.getDevList().first(), dev);
        ports.dropPort(sim.portName());
    }

    // An interface that had nothing to search does not hold back the others' completion.
    void idleInterfaceDoesNotBlock()
    {
        GaugeSimulator a, b;
        ports.addPort(a.portName());
        ports.addPort(b.portName());
        a.addGauge("NDA208", 1);
        fixture fx(&factory);
        fx.mgr.trigger_search_transmitter({simInterface(a), simInterface(b, emptyBus())});
        QVERIFY(fx.waitComplete());
        QCOMPARE(fx.mgr.getDevList().size(), 1);
        QCOMPARE(fx.mgr.getOpenInterfaces().size(), 2);
    }

    // A search can end while it is being started (nothing to probe at the line's fixed rate); a
    // receiver of beginSearchingOn that waits in a nested loop must still see it complete.
    void searchEndsWhileStarting()
    {
        GaugeSimulator sim;
        ports.addPort(sim.portName());
        static ioDescription_t otherRate;
        otherRate.baudrates = {115200};
        otherRate.addresses = {1};
        fixture fx(&factory);
        bool completedInside = false;
        bool waited = false;
        connect(&fx.mgr, &dev_manager::beginSearchingOn, this, [&] {
            waited = true;
            QEventLoop loop;
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            connect(&fx.mgr, &dev_manager::update_progress_val, &loop, [&](int v) {
                if (v == 100) {
                    completedInside = true;
                    loop.quit();
                }
            });
            loop.exec();
        });
        fx.mgr.trigger_search_transmitter({simInterface(sim, &otherRate)});
        QVERIFY(waited);
        QVERIFY(completedInside);
        QVERIFY(!fx.mgr.isSearchActive());
        QVERIFY(fx.notices.hasText("0 device(s) found"));
        ports.dropPort(sim.portName());
    }

    // Cancelling completes the search with what was found so far.
    void cancelKeepsFound()
    {
        GaugeSimulator sim;
        fixture fx(&factory);
        QVERIFY(searchLongBus(sim, fx));
        QTRY_VERIFY_WITH_TIMEOUT(!fx.mgr.getOpenInterfaces().first()->getFoundDevices().isEmpty(), 10000);
        fx.mgr.quitSearch();
        QVERIFY(!fx.mgr.isSearchActive());
        QCOMPARE(fx.progress.last().at(0).toInt(), 100);
        QCOMPARE(fx.mgr.getDevList().size(), 1);
    }

    // The session ends during a search: the probing stops, and neither the gauges found so far
    // nor a probe still under way make gauges or messages.
    void sessionEndStopsSearchWithoutGauges()
    {
        GaugeSimulator sim;
        fixture fx(&factory);
        QVERIFY(searchLongBus(sim, fx));
        const QPointer<orv_rs485> tif = fx.mgr.getOpenInterfaces().first();
        QTRY_VERIFY_WITH_TIMEOUT(!tif->getFoundDevices().isEmpty(), 10000);
        fx.mgr.endSearches();
        QVERIFY(!fx.mgr.isSearchActive());
        // A request queued now is answered after every probe sent so far; a second one after
        // any probe the answers to those could still send.
        auto answered = [&tif] {
            bool done = false;
            tif->send_orv_v1(1, 'T', "", [&done](orv_rs485_resp) { done = true; }, -1, 3, 0, 3000, 0, -1, 0);
            return QTest::qWaitFor([&done] { return done; }, 20000);
        };
        QVERIFY(answered());
        const int probed = tif->getProgressValue();
        QVERIFY(answered());
        QCOMPARE(tif->getProgressValue(), probed);
        QVERIFY(probed < 100);
        QVERIFY(fx.listChanged.isEmpty());
        QVERIFY(fx.mgr.getDevList().isEmpty());
        QVERIFY(!fx.notices.hasText("device(s) found"));
    }

    void portCannotBeOpened()
    {
        fixture fx(&factory);
        QSignalSpy unable(&fx.mgr, &dev_manager::unableToOpenInterface);
        QSignalSpy closed(&fx.mgr, &dev_manager::ifClosed);
        interface_t itf;
        itf.portName = QStringLiteral("/nonexistent/ttyLM%1").arg(QCoreApplication::applicationPid());
        itf.identifier = QStringLiteral("SP#") + itf.portName;
        itf.type = QStringLiteral("Serial");
        itf.settings = QStringLiteral("9600");
        itf.ioDescriptions = {shortBus()};
        ports.addPort(itf.portName);
        fx.mgr.trigger_search_transmitter({itf});
        QTRY_COMPARE_WITH_TIMEOUT(unable.count(), 1, 10000);
        QCOMPARE(unable.first().at(0).toStringList(), QStringList{itf.identifier});
        QCOMPARE(closed.count(), 1);
        QVERIFY(fx.waitComplete(1));
        QVERIFY(fx.mgr.getOpenInterfaces().isEmpty());
        QCOMPARE(fx.mgr.getClosedInterfaces().size(), 1);
        ports.dropPort(itf.portName);
    }

    // Interfaces open in plain text order; the names handed to the progress dialog are sorted
    // with numbers compared by value (port 2 before port 10).
    void interfaceOrder()
    {
        // The C locale is where the toolkit's collator ignores numeric mode.
        struct localeGuard
        {
            QLocale saved;
            ~localeGuard() { QLocale::setDefault(saved); }
        } guard;
        QLocale::setDefault(QLocale::c());
        fixture fx(&factory);
        QSignalSpy opened(&fx.mgr, &dev_manager::ifOpened);
        QSignalSpy begin(&fx.mgr, &dev_manager::beginSearchingOn);
        QSignalSpy unable(&fx.mgr, &dev_manager::unableToOpenInterface);
        QList<interface_t> ifl;
        for (const QString& n : {QStringLiteral("2"), QStringLiteral("10")}) {
            interface_t itf;
            itf.portName = QStringLiteral("/nonexistent/ttyLM%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
            itf.identifier = QStringLiteral("SP#") + itf.portName;
            itf.type = QStringLiteral("Serial");
            itf.settings = QStringLiteral("9600");
            itf.ioDescriptions = {shortBus()};
            ifl.append(itf);
        }
        fx.mgr.trigger_search_transmitter(ifl);
        QCOMPARE(opened.count(), 2);
        QCOMPARE(opened.at(0).at(0).toString(), ifl.at(1).identifier);
        QCOMPARE(opened.at(1).at(0).toString(), ifl.at(0).identifier);
        QCOMPARE(begin.count(), 1);
        QCOMPARE(begin.first().at(0).toStringList(), (QStringList{ifl.at(0).identifier, ifl.at(1).identifier}));
        QTRY_COMPARE_WITH_TIMEOUT(unable.count(), 2, 10000);
        QVERIFY(fx.waitComplete());
        // Each port is reported once, however often its worker fails on the way out: once the
        // workers have ended, all they reported has been posted.
        QCOMPARE(fx.mgr.getClosedInterfaces().size(), 2);
        for (const QPointer<orv_rs485>& itf : fx.mgr.getClosedInterfaces()) {
            QVERIFY(itf);
            for (sercom* worker : itf->findChildren<sercom*>())
                QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
        }
        QVERIFY(passPostedEvents());
        QCOMPARE(unable.count(), 2);
    }

    // Interfaces left out of a request are closed and kept; naming them again reopens the same
    // protocol object. Of two entries with one identifier the later one counts.
    void interfacesClosedAndReused()
    {
        GaugeSimulator a, b;
        ports.addPort(a.portName());
        ports.addPort(b.portName());
        fixture fx(&factory);
        QSignalSpy opened(&fx.mgr, &dev_manager::ifOpened);
        QSignalSpy closed(&fx.mgr, &dev_manager::ifClosed);
        QSignalSpy begin(&fx.mgr, &dev_manager::beginSearchingOn);

        // The later entry (nothing to search) wins: no search starts, the list is shown at once.
        fx.mgr.trigger_search_transmitter({simInterface(a), simInterface(a, emptyBus())});
        QCOMPARE(opened.count(), 1);
        QCOMPARE(begin.count(), 0);
        QVERIFY(fx.progress.isEmpty());
        QVERIFY(fx.notices.hasText("0 device(s) found"));
        QVERIFY(!fx.mgr.isSearchActive());

        // a stays open with what it had; b is searched alone.
        fx.mgr.trigger_search_transmitter({simInterface(a), simInterface(b)});
        QCOMPARE(opened.count(), 2);
        QCOMPARE(begin.count(), 1);
        QVERIFY(fx.waitComplete());
        QPointer<orv_rs485> protoB = fx.mgr.getOpenInterfaces().last();
        QCOMPARE(protoB->getIdentifier(), simInterface(b).identifier);

        fx.mgr.trigger_search_transmitter({simInterface(a)});
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().at(0).toString(), simInterface(b).identifier);
        QCOMPARE(fx.mgr.getClosedInterfaces(), QList<QPointer<orv_rs485>>{protoB});

        fx.progress.clear();
        fx.mgr.trigger_search_transmitter({simInterface(a), simInterface(b)});
        QCOMPARE(opened.count(), 3);
        QVERIFY(fx.mgr.getOpenInterfaces().contains(protoB));
        QVERIFY(fx.mgr.getClosedInterfaces().isEmpty());
        QVERIFY(fx.waitComplete());
    }

    void noUsableInterface()
    {
        fixture fx(&factory);
        QSignalSpy none(&fx.mgr, &dev_manager::noUseableInterfaceSelected);
        fx.mgr.trigger_search_transmitter({});
        QCOMPARE(none.count(), 1);
    }

    // A silent gauge drops its connection after three failed readings; when it answers again it
    // is re-identified and the running measurement goes on with the same channel. A new search
    // meanwhile recognises the lost gauge instead of making a second object for it.
    void silentGaugeComesBack_data()
    {
        QTest::addColumn<bool>("searchAgain");
        QTest::newRow("re-identified by polling") << false;
        QTest::newRow("found by a new search") << true;
    }
    void silentGaugeComesBack()
    {
        QFETCH(bool, searchAgain);
        GaugeSimulator sim;
        ports.addPort(sim.portName());
        sim.addGauge(std::make_unique<measuringSimGauge>("NDA208", 2, 0));
        fixture fx(&factory);
        const int createdBefore = factory.created;
        const interface_t itf = simInterface(sim);
        fx.mgr.trigger_search_transmitter({itf});
        QVERIFY(fx.waitComplete());
        QCOMPARE(fx.mgr.getDevList().size(), 1);
        QPointer<device> dev = fx.mgr.getDevList().first();
        dev->addReference();  // a measurement window shows it

        measurementManager mm;
        QPointer<measure> m = mm.createMeasure({measureCfg{dev, device::combi}}, 100);
        mm.startMeasure(m);
        QPointer<measureData> md = m->data.first();
        QTRY_VERIFY_WITH_TIMEOUT(md->values.size() >= 2, 10000);
        QCOMPARE(md->values.first(), 1.25);

        sim.setFault(2, SimFault::Silent);
        QTRY_VERIFY_WITH_TIMEOUT(!dev->isConnected(), 10000);
        QVERIFY(dev);
        QVERIFY(!fx.mgr.getDevList().contains(dev));
        QVERIFY(fx.notices.hasText("removed."));
        QVERIFY(md->errorTimes.size() >= 1);
        const int before = md->values.size();

        if (searchAgain)
            dev->changeInterval(600000);  // keep polling out of it
        sim.clearFaults(2);
        if (searchAgain) {
            fx.progress.clear();
            fx.mgr.trigger_search_transmitter({itf});
            QVERIFY(fx.waitComplete());
        }
        QTRY_VERIFY_WITH_TIMEOUT(dev->isConnected(), 10000);
        QVERIFY(fx.notices.hasText("reconnected."));
        QCOMPARE(fx.mgr.getDevList(), QList<QPointer<device>>{dev});
        QCOMPARE(factory.created, createdBefore + 1);
        QTRY_VERIFY_WITH_TIMEOUT(md->values.size() > before + 1, 10000);
        mm.stopMeasure(m);
        delete m.data();
        dev->releaseReference();
        ports.dropPort(sim.portName());
    }

    // Connection reports without a gauge, or of a gauge already listed.
    void connectionReports()
    {
        fixture fx(&factory);
        fx.mgr.deviceConnectionStatusChanged(true, QPointer<device>());
        QCOMPARE(fx.listChanged.count(), 0);
        fakeDevice dev;
        fx.mgr.deviceConnectionStatusChanged(true, &dev);
        QCOMPARE(fx.listChanged.count(), 1);
        QCOMPARE(fx.notices.notices.size(), 1);
        QVERIFY(!fx.notices.notices.last().second);
        fx.mgr.deviceConnectionStatusChanged(true, &dev);
        QCOMPARE(fx.listChanged.count(), 2);
        QCOMPARE(fx.notices.notices.size(), 1);
        fx.mgr.deviceConnectionStatusChanged(false, &dev);
        QVERIFY(fx.mgr.getDevList().isEmpty());
        QVERIFY(fx.notices.hasText("removed."));
        QVERIFY(fx.notices.notices.last().second);
        // The window tells the user; the manager itself shows nothing.
        QCOMPARE(prompt.calls.size(), 0);
    }
};

QTEST_MAIN(tst_devManager)
#include "test_devmanager.moc"

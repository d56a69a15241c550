// The device manager finds a simulated gauge and makes it a gauge driver through the factory.

#include "dev_manager.h"
#include "fakeservices.h"
#include "deviceorvanta.h"
#include "gauge_simgauge.h"
#include "gaugedriverfactory.h"
#include "gaugesim.h"
#include "lmconf.h"
#include "simports.h"
#include "recordingprompts.h"

#include <QSignalSpy>
#include <QtTest>

// Runs one search end to end: the simulator's port is registered with the port enumerator, the
// device manager searches it, and the device it finds is checked through the factory singleton and
// the driver's own getters.
class TestGaugeFactory : public QObject
{
    Q_OBJECT
    RecordingUserPrompt prompt;
    SimPortEnumerator ports;
    FakeServices services;  // points at the two above, so it goes first

private Q_SLOTS:
    void initTestCase()
    {
        // Keeps a configuration that is already installed; otherwise installs an empty one that
        // services owns, so the manager has a configuration to read during the search.
        if (!lmServices().configuration())
            services.conf = services.keep(std::make_unique<lmConf>());
        services.userPrompt = &prompt;
        services.ports = &ports;
    }

    void searchCreatesDriver()
    {
        gaugeDriverFactory drivers;
        // withDrivers lives until the end of the test, so every factory lookup made during the
        // search and the checks below sees this factory.
        FakeServices withDrivers;
        withDrivers.gauges = &drivers;
        gaugeFactory* installed = &drivers;
        QCOMPARE(gaugeFactory::instance(), installed);
        GaugeSimulator sim;
        QVERIFY(sim.isValid());
        ports.addPort(sim.portName());
        auto model = addModelGauge(sim, GaugeModel::makeNDA208("02", "0214", 2));

        // Static, so the pointer kept in itf.ioDescriptions stays valid after this function
        // returns.
        static ioDescription_t io;
        io.type = QStringLiteral("RS485");
        io.baudrates = {9600};
        // The search covers addresses 1 and 2 while the model answers at address 2, which
        // getAddress() confirms below.
        io.addresses = {1, 2};
        io.protocol = QStringLiteral("ovV1");
        interface_t itf;
        itf.portName = sim.portName();
        itf.identifier = QStringLiteral("SP#") + sim.portName();
        itf.type = QStringLiteral("Serial");
        itf.settings = QStringLiteral("9600");
        itf.enabled = true;
        itf.status = interface_t::Usable;
        itf.ioDescriptions = {&io};

        dev_manager mgr;
        mgr.setSearchKeySource([](bool) { return QMultiMap<int, int>(); });
        QSignalSpy progress(&mgr, &dev_manager::update_progress_val);
        mgr.trigger_search_transmitter({itf});
        // The search counts as finished when any progress emission so far reached 100, not only
        // the latest; the wait gives up after 10 s.
        QVERIFY(QTest::qWaitFor(
            [&]() {
                for (const auto& a : progress)
                    if (a.at(0).toInt() == 100)
                        return true;
                return false;
            },
            10000));
        QCOMPARE(mgr.getDevList().size(), 1);
        QPointer<device> dev = mgr.getDevList().first();
        auto* gauge = qobject_cast<deviceOrvanta*>(dev.data());
        QVERIFY(gauge);
        QVERIFY(gaugeFactory::instance()->isGauge(dev));
        QCOMPARE(gaugeFactory::instance()->interfaceOf(dev), gauge->getInterface());
        // Identification ends after the device is listed, so it is polled separately; dev is a
        // QPointer, so a deleted device stops the wait with false.
        QVERIFY(QTest::qWaitFor([&]() { return dev && dev->isIdentificationComplete(); }, 10000));
        QCOMPARE(dev->getFirmwareVersion(), QString("0214"));
        QCOMPARE(dev->getAddress(), 2);
        QVERIFY(dev->isConnected());
        // Removes the simulator's port from the enumerator before sim goes out of scope.
        ports.dropPort(sim.portName());
    }
};

QTEST_MAIN(TestGaugeFactory)
#include "test_gaugefactory.moc"

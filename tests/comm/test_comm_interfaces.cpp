// Interface discovery through a scripted port list, and an unplugged adapter end to end.

#include "commtesthelpers.h"
#include "identifierorder.h"
#include "interface_manager.h"
#include "lmconf.h"
#include "settingsmanager.h"
#include "simports.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Test fixture for interface discovery. Each test builds its own interface_manager over the
// scripted port list `ports` and a settings file that belongs to that test alone, then steers
// scans by adding and dropping ports.
class TestCommInterfaces : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Scripted port list that the tests fill and empty. It is cleared in init(), so no test sees
    // the ports of another.
    SimPortEnumerator ports;
    // Outlives every discovery thread a test leaves behind.
    HeldPortEnumerator slowPorts{ports};
    // Replaced in init() with a new INI file, so interface choices stored by one test never reach
    // the next.
    std::unique_ptr<QSettings> store;
    // usbA, usbB and usbC get the same vid/pid in initTestCase and only usbA is marked known;
    // bluetooth is matched by the text "Bluetooth" in a port's description; plain is left as
    // default-constructed.
    ioDescription_t usbA, usbB, usbC, bluetooth, plain;
    // Read through the lambda in env() each time it is asked, so a test may change it after the
    // environment is built.
    bool autoSelect = true;

    // Passing true lists only ports that match a known description; the matching test uses this
    // for its "only known" row.
    interface_manager::environment_t env(bool showOnlyKnown = false)
    {
        interface_manager::environment_t e;
        e.enumerator = &ports;
        e.settings = store.get();
        e.ioDescriptions = {{100, &usbA}, {3, &bluetooth}, {102, &usbB}, {201, &usbC}, {1, &plain}};
        e.showOnlyKnownUSBDevices = showOnlyKnown;
        // Captures `this`, so the manager sees the fixture's current autoSelect value instead of a
        // copy taken when env() ran.
        e.autoSelectDevices = [this] { return autoSelect; };
        return e;
    }
    // Waits for the discovery thread's first scan; the next one is 10 s away, so the test
    // drives the scans itself from here on.
    static void settle(interface_manager& m, int listed)
    {
        // Polls while processing events until the list reaches `listed` entries, and fails after
        // kPatienceMs.
        QTRY_COMPARE_WITH_TIMEOUT(m.getInterfaces().size(), listed, kPatienceMs);
    }
    static QStringList ids(const QList<interface_t>& l)
    {
        QStringList out;
        for (const interface_t& i : l)
            out << i.identifier;
        return out;
    }
    static interface_t find(interface_manager& m, const QString& id)
    {
        for (const interface_t& i : m.getInterfaces())
            if (i.identifier == id)
                return i;
        // A default interface_t has an empty identifier, which extraPortsFromEnvironment checks to
        // see whether the port is listed yet.
        return interface_t();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The three USB descriptions share vid/pid so that one port with these ids matches all
        // three, as the "usb ids match three" row expects.
        usbA.vid = usbB.vid = usbC.vid = 0xc5a1;
        usbA.pid = usbB.pid = usbC.pid = 0x000A;
        usbA.isKnownDevice = true;
        bluetooth.containsIdentificator = "Bluetooth";
    }
    void init()
    {
        ports.clear();
        // A random file name keeps each test's stored entries apart, even inside the one temporary
        // directory.
        store = std::make_unique<QSettings>(dir.filePath(QString::number(QRandomGenerator::global()->generate()) + ".ini"), QSettings::IniFormat);
        autoSelect = true;
    }
    // Runs after every test on the held enumerator, which outlives the managers the tests create.
    void cleanup() { slowPorts.letGo(); }

    void newPortsInNumericOrder()
    {
        // COM10 is added before COM2, yet COM2 is listed first: the list is kept in numeric order,
        // not in the order ports appear.
        ports.addPort("COM10");
        ports.addPort("COM2");
        interface_manager m(env());
        settle(m, 2);
        QCOMPARE(ids(m.getInterfaces()), (QStringList{"SP#COM2", "SP#COM10"}));
        const interface_t i = m.getInterfaces().first();
        QCOMPARE(i.type, QString("Serial"));
        QCOMPARE(i.portName, QString("COM2"));
        // A newly seen port with nothing stored has status 1 and settings "0".
        QCOMPARE(i.status, 1);
        QCOMPARE(i.settings, QString("0"));
    }

    // Interfaces are listed and searched in the order people read their names, whatever the
    // locale; the C locale's collator alone would put port 10 before port 2.
    void identifierOrder_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("expected");
        const QStringList com{"SP#COM10", "SP#COM2", "SP#COM1", "SP#COM20"};
        const QStringList comSorted{"SP#COM1", "SP#COM2", "SP#COM10", "SP#COM20"};
        QTest::newRow("C") << "C" << com << comSorted;
        QTest::newRow("German") << "de_DE" << com << comSorted;
        QTest::newRow("English") << "en_GB" << com << comSorted;
        // Letters are compared as text and numbers by value, giving ttyACM1, ttyS0, ttyUSB9,
        // ttyUSB10.
        QTest::newRow("tty names") << "C" << QStringList{"SP#ttyUSB10", "SP#ttyUSB9", "SP#ttyS0", "SP#ttyACM1"}
                                   << QStringList{"SP#ttyACM1", "SP#ttyS0", "SP#ttyUSB9", "SP#ttyUSB10"};
        QTest::newRow("pseudo-terminals") << "C" << QStringList{"SP#/dev/pts/11", "SP#/dev/pts/3"}
                                          << QStringList{"SP#/dev/pts/3", "SP#/dev/pts/11"};
    }
    void identifierOrder()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, given);
        QFETCH(QStringList, expected);
        // The default locale is put back before the compare, because a failing QCOMPARE returns
        // and would otherwise leave the changed locale for later tests.
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        sortIdentifiers(given);
        QLocale::setDefault(saved);
        QCOMPARE(given, expected);
    }

    // Changing the rate wakes the discovery thread for a scan at once.
    void rateChangeScansAtOnce()
    {
        ports.addPort("COM1");
        interface_manager m(env());
        settle(m, 1);
        // Emitted from the discovery thread: received queued, in this thread.
        QObject context;
        QStringList found;
        connect(&m, &interface_manager::newInterfacefound, &context,
                [&found](interface_t i) { found << i.identifier; });
        ports.addPort("COM7");
        // The new port must be reported within kPatienceMs, far sooner than the next periodic
        // scan.
        m.setDiscoverRate(1000);
        QTRY_COMPARE_WITH_TIMEOUT(found, QStringList{"SP#COM7"}, kPatienceMs);
        m.setDiscoverRate(-1);
    }

    // The program's own set-up: discovery keeps the port list and the auto-select choice of the
    // services it was built under, even after the owner's thread has put others in place.
    void discoveryKeepsWhatItWasBuiltWith()
    {
        // An empty argument list; only the configuration's ioDescriptions matter here.
        lmConf conf{QStringList{}};
        conf.ioDescriptions = {{100, new ioDescription_t(usbA)}};  // the configuration owns it
        settingsManager selecting(store.get(), &conf);
        selecting.setAutoSelectDevices(true);
        QSettings otherStore(dir.filePath("other.ini"), QSettings::IniFormat);
        settingsManager declining(&otherStore, &conf);
        declining.setAutoSelectDevices(false);
        SimPortEnumerator other;
        other.addPort("ttyS9");
        ports.addPort("ttyUSB0", "USB serial", "maker", 0xc5a1, 0x000A);
        // Built inside the block below, so `builtUnder` exists only while the manager is
        // constructed and makes its first scan.
        std::unique_ptr<interface_manager> m;
        {
            FakeServices builtUnder;
            builtUnder.ports = &ports;
            builtUnder.conf = &conf;
            builtUnder.settings = &selecting;
            m = std::make_unique<interface_manager>();
            settle(*m, 1);
        }
        // Installs a different port list (ttyS9) and settings that decline auto-select; the
        // assertions show discovery still uses `ports` and `selecting`.
        FakeServices later;
        later.ports = &other;
        later.settings = &declining;
        // Added to the original list, so it can only appear if discovery still reads `ports`.
        ports.addPort("ttyUSB1", "USB serial", "maker", 0xc5a1, 0x000A);
        m->discoverInterfaces();
        QCOMPARE(ids(m->getInterfaces()), (QStringList{"SP#ttyUSB0", "SP#ttyUSB1"}));
        QCOMPARE(find(*m, "SP#ttyUSB0").status, 1);
        // Enabled because `selecting` auto-selects; under `declining` it would be disabled.
        QVERIFY(find(*m, "SP#ttyUSB1").enabled);
    }

    // The program's end while the system is slow to list its ports: the manager goes at once,
    // the scan is left to end on its own, and when its list comes nothing of the manager is
    // touched (the sanitizer build sees any touch; its later steps are waited for) and nothing
    // is reported.
    void endDoesNotWaitForAHeldScan()
    {
        ports.addPort("COM1");
        // The next listing through slowPorts stays held until release(), so the manager's first
        // scan is stuck inside it.
        slowPorts.holdNext();
        interface_manager::environment_t e = env();
        e.enumerator = &slowPorts;
        // Shared, so the recorder stays valid after the manager is gone and the held scan ends
        // later.
        auto ends = std::make_shared<ScanEnds>();
        e.scanEnded = ScanEnds::recorder(ends);
        auto m = std::make_unique<interface_manager>(e);
        QVERIFY(slowPorts.waitUntilHeld());
        QObject context;
        int reported = 0;
        connect(m.get(), &interface_manager::newInterfacefound, &context, [&reported] { ++reported; });
        QElapsedTimer ending;
        ending.start();
        // Destroys the manager while its scan is still held; the elapsed time must stay below
        // endBoundMs.
        m.reset();
        QVERIFY2(ending.elapsed() < HeldPortEnumerator::endBoundMs,
                 qPrintable(QStringLiteral("the end took %1 ms: it waited for the held scan").arg(ending.elapsed())));
        QVERIFY2(slowPorts.isHeld(), "the end waited for the held scan");
        slowPorts.release();
        QVERIFY(ends->waitForFirst());
        QCOMPARE(ends->first(), ScanEnds::outcome::Stopped);
        // Delivers any queued newInterfacefound, so a late report would show up in `reported`.
        QCoreApplication::processEvents();
        QCOMPARE(reported, 0);
    }

    // Asked to stop (the session ends), a scan that was waiting for the port list reports nothing.
    void stoppedScanReportsNothing()
    {
        ports.addPort("COM1");
        slowPorts.holdNext();
        interface_manager::environment_t e = env();
        e.enumerator = &slowPorts;
        auto ends = std::make_shared<ScanEnds>();
        e.scanEnded = ScanEnds::recorder(ends);
        interface_manager m(e);
        QVERIFY(slowPorts.waitUntilHeld());
        QSignalSpy found(&m, &interface_manager::newInterfacefound);
        // Stopped before the held listing returns, so that list may add nothing and report
        // nothing.
        m.stopDiscovery();
        slowPorts.release();
        QVERIFY(ends->waitForFirst());
        QCoreApplication::processEvents();
        QCOMPARE(found.size(), 0);
        QVERIFY(m.getInterfaces().isEmpty());
    }

    // The port list is asked for without the lock, so a scan of the owner's thread may finish
    // while the discovery thread still waits for its older list: that list changes nothing.
    void olderListChangesNothing()
    {
        ports.addPort("COM1");
        slowPorts.holdNext();
        interface_manager::environment_t e = env();
        e.enumerator = &slowPorts;
        auto ends = std::make_shared<ScanEnds>();
        e.scanEnded = ScanEnds::recorder(ends);
        interface_manager m(e);
        // The held scan has already taken its list, which still contains COM1.
        QVERIFY(slowPorts.waitUntilHeld());  // with COM1
        ports.dropPort("COM1");
        ports.addPort("COM2");
        // A scan from this thread, done while the discovery thread is still held, lists COM2 only.
        m.discoverInterfaces();
        QCOMPARE(ids(m.getInterfaces()), QStringList{"SP#COM2"});
        slowPorts.release();
        QVERIFY(ends->waitForFirst());
        // The older list with COM1, delivered after this, neither brings COM1 back nor marks COM2.
        QCOMPARE(ids(m.getInterfaces()), QStringList{"SP#COM2"});
        QCOMPARE(find(m, "SP#COM2").status, 1);
    }

    void matching_data()
    {
        QTest::addColumn<quint16>("vid");
        QTest::addColumn<quint16>("pid");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("showOnlyKnown");
        QTest::addColumn<int>("matches");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("enabled");
        // Same vid/pid as the three USB descriptions: three matches, known through usbA, and
        // enabled by auto-select.
        QTest::newRow("usb ids match three") << quint16(0xc5a1) << quint16(0x000A) << "USB serial" << false << 3
                                             << true << true;
        // No ids and only known devices wanted: the Bluetooth text gives one match, but the port
        // is neither known nor enabled.
        QTest::newRow("only known, no ids") << quint16(0) << quint16(0) << "Bluetooth link" << true << 1 << false
                                            << false;
        QTest::newRow("outgoing port matches every identifier")
            << quint16(0) << quint16(0) << "Standard Serial over Bluetooth link (OUTGOING Port)" << false << 1
            << true << false;
        // Neither the ids nor the description match anything: no match, yet still known and not
        // enabled.
        QTest::newRow("nothing matches") << quint16(0x1234) << quint16(1) << "Modem" << false << 0 << true << false;
    }
    void matching()
    {
        QFETCH(quint16, vid);
        QFETCH(quint16, pid);
        QFETCH(QString, description);
        QFETCH(bool, showOnlyKnown);
        QFETCH(int, matches);
        QFETCH(bool, known);
        QFETCH(bool, enabled);
        ports.addPort("ttyUSB0", description, "maker", vid, pid);
        interface_manager m(env(showOnlyKnown));
        settle(m, 1);
        const interface_t i = m.getInterfaces().first();
        QCOMPARE(i.ioDescriptions.size(), matches);
        // Only the three-match row checks which descriptions matched and their order, usbA, usbB,
        // usbC.
        if (matches == 3)
            QCOMPARE(i.ioDescriptions, (QList<ioDescription_t*>{&usbA, &usbB, &usbC}));
        QCOMPARE(i.known, known);
        QCOMPARE(i.enabled, enabled);
        QCOMPARE(i.description, description);
        QCOMPARE(i.manufacturer, QString("maker"));
    }

    // An interface enabled on first sight is stored enabled.
    void firstSightEntries_data()
    {
        QTest::addColumn<bool>("autoSelect");
        QTest::addColumn<QString>("entry");
        // Entries read identifier:enabled:settings, so the middle field follows the auto-select
        // choice.
        QTest::newRow("auto-selected") << true << "SP#ttyUSB0:1:0";
        QTest::newRow("not auto-selected") << false << "SP#ttyUSB0:0:0";
    }
    void firstSightEntries()
    {
        QFETCH(bool, autoSelect);
        QFETCH(QString, entry);
        this->autoSelect = autoSelect;
        ports.addPort("ttyUSB0", "USB serial", "maker", 0xc5a1, 0x000A);
        {
            // Scoped, so the manager is destroyed before the stored value is read back below.
            interface_manager m(env());
            settle(m, 1);
            QCOMPARE(m.getInterfaces().first().enabled, autoSelect);
            QCOMPARE(m.getEntries(), QStringList{entry});
            m.storeSettings();
        }
        QCOMPARE(store->value("interfaceSettings").toString(), entry);
        // The next start finds the same choice.
        interface_manager again(env());
        settle(again, 1);
        QCOMPARE(again.getInterfaces().first().enabled, autoSelect);
    }

    void storedChoicesAndEdits()
    {
        // The leading ';' gives an empty first item; getEntries below shows only the two real
        // entries.
        store->setValue("interfaceSettings", ";SP#COM3:1:19200;SP#COM4:0:0");
        ports.addPort("COM3");
        ports.addPort("COM4");
        interface_manager m(env());
        settle(m, 2);
        interface_t c3 = find(m, "SP#COM3");
        QVERIFY(c3.enabled);
        QCOMPARE(c3.settings, QString("19200"));
        QCOMPARE(m.getEntries(), (QStringList{"SP#COM3:1:19200", "SP#COM4:0:0"}));

        QSignalSpy changed(&m, &interface_manager::interfaceStatusChanged);
        m.setEnabled("SP#COM3", false);
        QCOMPARE(changed.size(), 1);
        // The edited entry moves to the end: COM3 now follows COM4. After the next edit, COM4 goes
        // last again.
        QCOMPARE(m.getEntries(), (QStringList{"SP#COM4:0:0", "SP#COM3:0:19200"}));
        m.setSettings("SP#COM4", "9600");
        QCOMPARE(m.getEntries(), (QStringList{"SP#COM3:0:19200", "SP#COM4:0:9600"}));
        m.setEnabled("SP#COM9", true); // not listed: nothing changes
        // The setSettings call counted once; the unlisted identifier added nothing.
        QCOMPARE(changed.size(), 2);
        m.storeSettings();
        // Stored joined with ';' and without the leading separator the input had.
        QCOMPARE(store->value("interfaceSettings").toString(), QString("SP#COM3:0:19200;SP#COM4:0:9600"));

        m.setIfOpened("SP#COM4");
        // Status 2 while opened; closing brings it back to 1.
        QCOMPARE(find(m, "SP#COM4").status, 2);
        m.setIfClosed("SP#COM4");
        QCOMPARE(find(m, "SP#COM4").status, 1);
    }

    // An edit changes the record and reports it; the stored entry is only rewritten when it has
    // the field, and an identifier that is not listed changes nothing.
    void entryEdits_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("settingsEdit"); // else an enabled edit
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("reports");
        // "SP#COM3:1" has no settings field, so setSettings logs "wrong item size" and leaves the
        // entry as it was, yet still reports the change once.
        QTest::newRow("settings on a two-field entry")
            << "SP#COM3" << true << "void interface_manager::setSettings(QString, QString) wrong item size"
            << QStringList{"SP#COM3:1"} << 1;
        // An enabled edit rewrites the middle field even on a two-field entry.
        QTest::newRow("enabled on a two-field entry") << "SP#COM3" << false << QString() << QStringList{"SP#COM3:0"}
                                                      << 1;
        // An unlisted identifier logs "wrong identifier", keeps the entries and reports nothing.
        QTest::newRow("settings, not listed")
            << "SP#COM9" << true << "void interface_manager::setSettings(QString, QString) wrong identifier"
            << QStringList{"SP#COM3:1"} << 0;
    }
    void entryEdits()
    {
        QFETCH(QString, identifier);
        QFETCH(bool, settingsEdit);
        QFETCH(QString, message);
        QFETCH(QStringList, entries);
        QFETCH(int, reports);
        store->setValue("interfaceSettings", "SP#COM3:1");
        ports.addPort("COM3");
        interface_manager m(env());
        settle(m, 1);
        QCOMPARE(find(m, "SP#COM3").enabled, true);
        QSignalSpy changed(&m, &interface_manager::interfaceStatusChanged);
        if (!message.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, message.toUtf8().constData());
        if (settingsEdit)
            m.setSettings(identifier, "9600");
        else
            m.setEnabled(identifier, false);
        QCOMPARE(m.getEntries(), entries);
        QCOMPARE(changed.size(), reports);
        if (reports) {
            const interface_t i = changed.first().first().value<interface_t>();
            // The signal's first argument carries the edited interface; enabled is compared as the
            // text "0".
            QCOMPARE(settingsEdit ? i.settings : QString::number(i.enabled), settingsEdit ? QString("9600") : "0");
        }
    }

    void vanishingPort()
    {
        store->setValue("interfaceSettings", "SP#COM1:1:0;SP#COM2:1:0;SP#COM5:0:0");
        ports.addPort("COM1");
        ports.addPort("COM2");
        ports.addPort("COM5");
        interface_manager m(env());
        settle(m, 3);
        QSignalSpy removed(&m, &interface_manager::interfaceRemoved);
        QSignalSpy changed(&m, &interface_manager::interfaceStatusChanged);
        ports.dropPort("COM1");
        ports.dropPort("COM2");
        // The first scan without COM1 and COM2 gives each status 4 and one status change each, two
        // in all.
        m.discoverInterfaces();
        QCOMPARE(changed.size(), 2);
        QCOMPARE(find(m, "SP#COM1").status, 4);
        // Enabled and unplugged still counts; disabled never does.
        QCOMPARE(ids(m.getEnabledInterfaces()), (QStringList{"SP#COM1", "SP#COM2"}));
        // Back before the next scan, COM2 keeps status 4 and is not removed.
        ports.addPort("COM2"); // back in time: stays, still marked unplugged
        m.discoverInterfaces();
        // Only COM1, still missing on this second scan, is removed.
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().first().toString(), QString("SP#COM1"));
        QCOMPARE(ids(m.getInterfaces()), (QStringList{"SP#COM2", "SP#COM5"}));
        QCOMPARE(find(m, "SP#COM2").status, 4);
    }

    // Pseudo-terminals named in the environment are listed by the system enumerator for as long
    // as they exist, so the whole program can run against the simulator.
    void extraPortsFromEnvironment()
    {
        GaugeSimulator sim;
        QVERIFY(sim.isValid());
        sim.addGauge("TG1", 1, 0);
        const QString missing = dir.filePath("no-such-tty");
        // Colon-separated names with empty parts, spaces and a path that does not exist. The
        // expected results show that the missing path is dropped and the simulator's two names are
        // kept.
        const QString value = QStringLiteral(":%1:%2: %1:%3:").arg(sim.portName(), missing, sim.devicePath());
        auto names = [](const QList<portInfo_t>& l) {
            QStringList out;
            for (const portInfo_t& p : l)
                out << p.portName;
            return out;
        };
        QCOMPARE(names(SystemPortEnumerator::extraPorts(value)), (QStringList{sim.portName(), sim.devicePath()}));
        portInfo_t listed;
        listed.portName = sim.devicePath();
        // A name the system already listed is not added a second time.
        QCOMPARE(names(SystemPortEnumerator::extraPorts(value, {listed})), QStringList{sim.portName()});

        // Saved so the variable can be restored at the end for the rest of the process.
        const QByteArray before = qgetenv(SystemPortEnumerator::extraPortsVariable());
        qputenv(SystemPortEnumerator::extraPortsVariable(), value.toLocal8Bit());
        SystemPortEnumerator system;
        const QStringList seen = names(system.availablePorts());
        QCOMPARE(seen.count(sim.portName()), 1);
        QVERIFY(!seen.contains(missing));

        // The process-wide enumerator: discovery lists it, a transport talks through it and sees
        // it vanish.
        interface_manager::environment_t e = env();
        // No enumerator given, so discovery uses the process-wide system enumerator and sees the
        // variable set above.
        e.enumerator = nullptr;
        interface_manager m(e);
        const QString id = QStringLiteral("SP#") + sim.portName();
        QTRY_VERIFY_WITH_TIMEOUT(!find(m, id).identifier.isEmpty(), kPatienceMs);
        orv_rs485 orv;
        orv.open(find(m, id));
        Answers a;
        // Asks the gauge at address 1 for 'T'; the answer carries its name "TG1".
        orv.send_orv_v1(1, 'T', "", a.cb(), -1, 3, 0, kAnswerBudget, 0, -1, 0);
        QVERIFY(a.wait(1));
        QCOMPARE(a.got.first().error, 0);
        QCOMPARE(a.got.first().data, QByteArray("TG1"));
        sim.unplug();
        // Once unplugged, the simulator's name is no longer listed, even though the variable still
        // names it.
        QVERIFY(!names(system.availablePorts()).contains(sim.portName()));
        if (before.isNull())
            qunsetenv(SystemPortEnumerator::extraPortsVariable());
        else
            qputenv(SystemPortEnumerator::extraPortsVariable(), before);
    }

    // The adapter vanishes while a gauge is polled: requests end as time-outs, the interface
    // leaves the list, and nothing waits for ever.
    void unplugWhilePolling()
    {
        GaugeSimulator sim;
        QVERIFY(sim.isValid());
        sim.addGauge("TG1", 1, 0);
        // USB ids matching the USB descriptions, so auto-select enables the port and
        // getEnabledInterfaces returns it.
        ports.addPort(sim.portName(), "USB serial", "maker", 0xc5a1, 0x000A);
        interface_manager m(env());
        settle(m, 1);
        const interface_t item = m.getEnabledInterfaces().value(0);
        QCOMPARE(item.portName, sim.portName());

        orv_rs485 orv;
        // The transport uses the same scripted list, so dropping the port below is visible to it
        // as an unplug.
        orv.setPortEnumerator(&ports);
        orv.open(item);
        Answers first;
        orv.send_orv_v1(1, 'T', "", first.cb(), -1, 3, 0, kAnswerBudget, 0, -1, 0);
        QVERIFY(first.wait(1));
        QCOMPARE(first.got.first().error, 0);

        sim.unplug();
        ports.dropPort(item.portName);
        QTest::ignoreMessage(QtDebugMsg, "Hot Unplug detected");
        Answers after;
        // Three requests on the vanished port; each must end with error 1 and none may stay
        // waiting.
        for (int i = 0; i < 3; ++i)
            orv.send_orv_v1(1, 'T', "", after.cb(), -1, 3, 1, 20, 0, -1, 0);
        QVERIFY(after.wait(3));
        for (const orv_rs485_resp& r : after.got)
            QCOMPARE(r.error, 1);

        QSignalSpy removed(&m, &interface_manager::interfaceRemoved);
        // The first scan without the port marks it unplugged (status 4); the second removes it and
        // emits interfaceRemoved once.
        m.discoverInterfaces();
        QCOMPARE(find(m, item.identifier).status, 4);
        m.discoverInterfaces();
        QCOMPARE(removed.size(), 1);
        QVERIFY(m.getInterfaces().isEmpty());
    }
};

QTEST_MAIN(TestCommInterfaces)
#include "test_comm_interfaces.moc"

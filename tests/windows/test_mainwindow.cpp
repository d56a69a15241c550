/*
 * Tests the main window's menus, tool bars, command availability, device menus, device-search
 * messages and help links. Qt Test calls init before and cleanup after each test function, and
 * before and after each data row, so every run gets a new MainWindowFixture. Through fx a test
 * sets the configuration before building a MainWindow, lists the ports seen by the device search,
 * and queues the answers the recording prompt gives. Most tests find widgets and actions by object
 * name, so renaming one in the form breaks them. The last few tests call static helpers of
 * DeviceMenus, DeviceSearch and MainWindow directly, without building a window.
 */
#include <QtTest>

#include "MainWindow.h"
#include "recordingprompts.h"
#include "devicemenus.h"
#include "mainwindowfixture.h"
#include "../devices/fakedevice.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QToolBar>
#include <QUrlQuery>

// The shell of the main window: form, commands and their availability, tool bars, device menus,
// the device search's failures and the help links.
class MainWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> fx;

    // Callers dereference the result, so every name passed here must match an action's objectName
    // in the window.
    static QAction* act(MainWindow& w, const char* name) { return w.findChild<QAction*>(QString::fromLatin1(name)); }
    // Each separator becomes "-", so a whole menu compares as one list, e.g. Save..., a separator
    // and Export give {"Save...", "-", "Export"}.
    static QStringList titles(const QList<QAction*>& actions)
    {
        QStringList t;
        for (QAction* a : actions)
            t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    }

private Q_SLOTS:
    // A fresh fixture per run keeps configuration changes and recorded prompts from one test or
    // row out of the next.
    void init() { fx.reset(new MainWindowFixture); }
    void cleanup() { fx.reset(); }

    void formAndMenus()
    {
        MainWindow w;
        QCOMPARE(w.objectName(), QString("MainWindow"));
        // The comparison is order sensitive, so it also fixes the order of the menu bar entries.
        QCOMPARE(titles(w.menuBar()->actions()),
                 QStringList({"File", "Devices", "Plot", "Extras", "Tabs", "Help"}));
        QStringList bars;
        for (QToolBar* t : w.findChildren<QToolBar*>())
            bars << t->objectName();
        // This list is compared in the order findChildren returns the tool bars, so that order is
        // fixed too.
        QCOMPARE(bars, QStringList({"mainToolBar", "toolBarPlot", "toolBarHelp"}));
        QCOMPARE(w.findChild<QToolBar*>("mainToolBar")->windowTitle(), QString("File Toolbar"));
        auto* file = w.findChild<QMenu*>("menuFile");
        // The last entry's text is built from the fixture's application name, the same value the
        // window reads.
        QCOMPARE(titles(file->actions()), QStringList({"New...", "Open...", "Save...", "Save All...", "-",
                                                       "Recent Files...", "-", "Export", "-", "Print Preview",
                                                       "Print", "-", "Quit " + fx->conf->application.Name}));
        QCOMPARE(act(w, "aboutAct")->text(), "About " + fx->conf->application.Name);
        // The cursor exists in the tool group but sits in no menu and no tool bar.
        QAction* cursor = act(w, "cursorAct");
        QVERIFY(cursor && cursor->actionGroup());
        // associatedWidgets lists every widget the action was added to, and none of them may be a
        // menu or a tool bar.
        for (QWidget* where : cursor->associatedWidgets())
            QVERIFY2(!qobject_cast<QMenu*>(where) && !qobject_cast<QToolBar*>(where), qPrintable(where->objectName()));
        // At start the tracker and the magnifier are both checked while the cursor is not.
        QVERIFY(act(w, "trackerAct")->isChecked());
        QVERIFY(!cursor->isChecked());
        QVERIFY(act(w, "magnifierAct")->isChecked());
        // Tabbed view: no Tile and Cascade.
        auto* windowMenu = w.findChild<QMenu*>("menuWindow");
        QVERIFY(!windowMenu->actions().contains(act(w, "tileAct")));
        QVERIFY(windowMenu->actions().contains(act(w, "closeAct")));
    }

    // With no measurement window open, every command that works on a window starts disabled.
    void availabilityAtStart()
    {
        MainWindow w;
        for (const char* on : {"newAct", "openAct", "exitAct", "searchDevicesAct", "helpAct", "whatsThisAct",
                               "reportBugAct", "aboutQtAct", "clearRecentFilesAct"})
            QVERIFY2(act(w, on)->isEnabled(), on);
        for (const char* off : {"saveAct", "saveAllAct", "exportAct", "printAct", "printPreviewAct", "zoomAllAct",
                                "magnifierAct", "pannerAct", "zoomerAct", "trackerAct", "cursorAct", "curveMoverAct",
                                "leakageRatePickerAct", "plotMarkerAct", "compareCurvesAct", "logAxisYAct",
                                "relativeTimeAxisXAct", "closeAct", "closeAllAct", "nextAct", "previousAct",
                                "multipleMeasurementsAct"})
            QVERIFY2(!act(w, off)->isEnabled(), off);
        // Dialogs of other parts: present, disabled until their runner is set.
        for (const char* hooked : {"settingsAct", "plotSettingsAct", "aboutAct", "firstStartWizardAct",
                                   "checkUpdatesAct"})
            QVERIFY2(!act(w, hooked)->isEnabled(), hooked);
        // Only two runners are set: settings and about become enabled, while plot settings stays
        // off because its runner is still empty. Each action follows its own runner.
        MainWindowDialogs d;
        d.programSettings = [](QWidget*, const QString&) {};
        d.about = [](QWidget*) {};
        w.setDialogs(d);
        QVERIFY(act(w, "settingsAct")->isEnabled());
        QVERIFY(act(w, "aboutAct")->isEnabled());
        QVERIFY(!act(w, "plotSettingsAct")->isEnabled());
        // The axis actions carry their first texts.
        QCOMPARE(act(w, "logAxisYAct")->text(), QString("Show Linear Pressure Axis"));
        QCOMPARE(act(w, "relativeTimeAxisXAct")->text(), QString("Show Absolute Time Axis"));
    }

    // Commands that do different things must not look the same in the menus and tool bars: the
    // icon theme links several names to one file (e.g. a zoom-to-selection name to the
    // zoom-to-fit picture), so what counts is the picture drawn.
    void commandPicturesDiffer()
    {
        // Icons are compared as rendered images, not by theme name, so two names that map to one
        // file still count as the same picture.
        MainWindow w;
        QList<QAction*> placed;
        QList<QMenu*> menus;
        for (QAction* top : w.menuBar()->actions()) {
            if (top->menu())
                menus << top->menu();
        }
        // The list works as a queue, so submenus are walked breadth first. Actions that only open
        // a submenu are collected as well.
        while (!menus.isEmpty()) {
            QMenu* m = menus.takeFirst();
            for (QAction* a : m->actions()) {
                if (a->menu())
                    menus << a->menu();
                placed << a;
            }
        }
        // Tool bar actions are added too, so an action placed in a menu and on a bar is seen
        // twice. The name check below skips that repeat.
        for (QToolBar* bar : w.findChildren<QToolBar*>())
            placed << bar->actions();
        // Same command, same picture: saving one window or all, program or default plot settings.
        const QList<QSet<QString>> sharing = {{"saveAct", "saveAllAct"}, {"settingsAct", "plotSettingsAct"}};
        QList<QPair<QImage, QString>> pictures;
        for (QAction* a : placed) {
            if (a->icon().isNull())
                continue;
            const QString name = a->objectName().isEmpty() ? a->text() : a->objectName();
            // Each icon is rendered at 22 by 22 and converted to ARGB32, so equal pictures compare
            // equal whatever format the icon engine returns.
            const QImage picture = a->icon().pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
            // A picture counts as drawn if any pixel has nonzero alpha. A fully transparent icon
            // fails.
            bool drawn = false;
            for (int y = 0; y < picture.height() && !drawn; ++y)
                for (int x = 0; x < picture.width() && !drawn; ++x)
                    drawn = qAlpha(picture.pixel(x, y)) != 0;
            QVERIFY2(drawn, qPrintable(name + " has an empty picture"));
            // Each picture is checked against every earlier one with a different name. A match
            // fails unless both names are in one sharing set.
            for (const auto& seen : qAsConst(pictures)) {
                if (seen.second == name || seen.first != picture)
                    continue;
                bool allowed = false;
                for (const QSet<QString>& s : sharing)
                    allowed |= s.contains(name) && s.contains(seen.second);
                QVERIFY2(allowed, qPrintable(name + " looks like " + seen.second));
            }
            pictures.append({picture, name});
        }
        // This guard keeps a walk that found almost no icons from passing without comparing
        // anything.
        QVERIFY(pictures.size() > 20);
    }

    void devicesMenuFollowsConfiguration_data()
    {
        QTest::addColumn<QString>("repoUrl");
        QTest::addColumn<bool>("firmwareEntry");
        // An empty repository URL must leave the firmware update entry out of the devices menu.
        QTest::newRow("no firmware list") << "" << false;
        QTest::newRow("firmware list") << "https://firmware.example/list.txt" << true;
    }
    void devicesMenuFollowsConfiguration()
    {
        QFETCH(QString, repoUrl);
        QFETCH(bool, firmwareEntry);
        // This is set before the window is built, because the window reads it while building its
        // menus.
        fx->conf->application.FirmwareRepoURL = QUrl(repoUrl);
        MainWindow w;
        auto* devices = w.findChild<QMenu*>("menuTransmitter");
        QCOMPARE(devices->actions().contains(act(w, "firmwareUpdateAct")), firmwareEntry);
        QCOMPARE(devices->actions().first(), act(w, "searchDevicesAct"));
        // With no devices found yet, the device settings submenu starts disabled.
        QVERIFY(!w.findChild<QMenu*>("deviceSettingsMenu")->isEnabled());
    }

    void hidingAToolBarClearsItsMark()
    {
        {
            MainWindow w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            auto* plotBar = w.findChild<QToolBar*>("toolBarPlot");
            QAction* mark = act(w, "showPlotToolBarAct");
            QVERIFY(mark->isChecked());
            // The tool bar is hidden directly, not through the action, and its check mark must
            // still follow the bar's visibility.
            plotBar->hide();  // as the tool-bar context menu does
            QVERIFY(!mark->isChecked());
            mark->trigger();
            QVERIFY(plotBar->isVisible());
            act(w, "showHelpToolBarAct")->trigger();
            QVERIFY(!w.findChild<QToolBar*>("toolBarHelp")->isVisible());
            // Closing comes before the second window is built, because that window must start from
            // the layout left when this one closed.
            w.close();
        }
        // The next start restores the layout and the marks.
        MainWindow again;
        // Both windows use the same fixture, so the second window reads what the first one left.
        QVERIFY(!act(again, "showHelpToolBarAct")->isChecked());
        QVERIFY(act(again, "showPlotToolBarAct")->isChecked());
    }

    void deviceMenuEntries_data()
    {
        QTest::addColumn<int>("nonCFG");
        QTest::addColumn<bool>("sensors");
        QTest::addColumn<int>("loggingType");
        QTest::addColumn<QStringList>("menus");  // settings, info, logger
        // In the rows, a nonzero nonCFG removes the settings entry, sensors add an info entry, and
        // LoggingType 1 adds a logger entry while 2 does not.
        QTest::newRow("configurable with sensors") << 0 << true << 0 << QStringList{"settings", "info"};
        QTest::newRow("not configurable") << 1 << true << 0 << QStringList{"info"};
        QTest::newRow("data logger without sensors") << 0 << false << 1 << QStringList{"settings", "logger"};
        QTest::newRow("logging type 2 is no logger") << 0 << false << 2 << QStringList{"settings"};
    }
    void deviceMenuEntries()
    {
        QFETCH(int, nonCFG);
        QFETCH(bool, sensors);
        QFETCH(int, loggingType);
        QFETCH(QStringList, menus);
        devAttributes_t attr;
        attr.nonCFG = nonCFG;
        attr.LoggingType = loggingType;
        if (sensors)
            attr.SensorTypeID = {1};
        // The device without attributes and the null pointer in the list must add no entries. The
        // loop below checks that every entry names the gauge.
        fakeDevice gauge;
        gauge.setAttributes(&attr);
        fakeDevice unidentified;
        unidentified.setAttributes(nullptr);
        QMenu s, i, l;
        QObject owner;
        DeviceMenus m(&s, &i, &l, &owner);
        m.setupDeviceList({QPointer<device>(&unidentified), QPointer<device>(&gauge), QPointer<device>()});
        // Each menu holds at most one entry, the gauge's, and is enabled only when it has one.
        QCOMPARE(s.actions().size(), menus.contains("settings") ? 1 : 0);
        QCOMPARE(i.actions().size(), menus.contains("info") ? 1 : 0);
        QCOMPARE(l.actions().size(), menus.contains("logger") ? 1 : 0);
        QCOMPARE(s.isEnabled(), menus.contains("settings"));
        QCOMPARE(i.isEnabled(), menus.contains("info"));
        for (QMenu* menu : {&s, &i, &l}) {
            for (QAction* a : menu->actions()) {
                QCOMPARE(a->text(), gauge.getName());
                QCOMPARE(DeviceMenus::deviceOf(a).data(), static_cast<device*>(&gauge));
            }
        }
        // A new list replaces the entries.
        m.setupDeviceList({});
        QVERIFY(s.actions().isEmpty() && !s.isEnabled());
    }

    void deviceSummary_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("baud");
        QTest::addColumn<QString>("text");
        // Address 0 with rate 0 drops both fields, and a rate of -1 drops only the rate.
        QTest::newRow("address and rate") << 5 << 19200 << "Device: FAKE, Port: /dev/pts/7, Address: 5, Baud Rate: 19200";
        QTest::newRow("address 0, rate 0: type and port only") << 0 << 0 << "Device: FAKE, Port: /dev/pts/7";
        QTest::newRow("rate not known yet") << 3 << -1 << "Device: FAKE, Port: /dev/pts/7, Address: 3";
    }
    void deviceSummary()
    {
        QFETCH(int, address);
        QFETCH(int, baud);
        QFETCH(QString, text);
        // The local subclass sets the port, address and rate in its constructor, so no device
        // setup is needed.
        struct Placed : fakeDevice
        {
            Placed(int a, int b)
            {
                portName = QStringLiteral("/dev/pts/7");
                address = a;
                baudrate = b;
            }
        } gauge(address, baud);
        QCOMPARE(DeviceMenus::deviceSummaryText(QPointer<device>(&gauge)), text);
        // A null device gives an empty summary.
        QCOMPARE(DeviceMenus::deviceSummaryText(QPointer<device>()), QString());
    }

    // The device manager's notices pop up through the main window.
    void deviceNoticesPopUp()
    {
        MainWindow w;
        // Prompts recorded while the window was being built are cleared, so only the two notices
        // are counted.
        fx->prompt.clear();
        // The bool picks the kind of prompt: true shows a warning, false an info. Both go out as
        // Notify calls.
        Q_EMIT g_devManager->deviceNotice(QStringLiteral("NDA @ ttyUSB0 removed."), true);
        Q_EMIT g_devManager->deviceNotice(QStringLiteral("1 device(s) found:\nNDA @ ttyUSB0"), false);
        QCOMPARE(fx->prompt.calls.size(), 2);
        QCOMPARE(fx->prompt.calls.at(0).type, RecordingUserPrompt::Notify);
        QCOMPARE(fx->prompt.calls.at(0).text, QString("NDA @ ttyUSB0 removed."));
        QCOMPARE(fx->prompt.calls.at(0).kind, int(UserPrompt::Warning));
        QCOMPARE(fx->prompt.calls.at(1).text, QString("1 device(s) found:\nNDA @ ttyUSB0"));
        QCOMPARE(fx->prompt.calls.at(1).kind, int(UserPrompt::Info));
    }

    // No usable interface: the warning, the way into the settings, and a retry that runs after
    // the failed search has returned.
    void noUsableInterfaceRetriesQueued()
    {
        MainWindow w;
        QStringList pages;
        MainWindowDialogs d;
        d.programSettings = [&](QWidget*, const QString& page) { pages << page; };
        w.setDialogs(d);
        // Answers are used in order: Yes to the first warning opens the settings at the interface
        // page, and No to the retried warning ends the loop.
        fx->prompt.answers << QMessageBox::Yes << QMessageBox::No;
        act(w, "searchDevicesAct")->trigger();
        QCOMPARE(fx->prompt.calls.size(), 1);
        QCOMPARE(fx->prompt.calls.at(0).title, QString("No usable interface selected"));
        QCOMPARE(pages, QStringList{"ifSelect"});
        // QTRY is needed because the retry is queued and runs only once the event loop resumes
        // after the failed search returns.
        QTRY_COMPARE(fx->prompt.calls.size(), 2);
        // Delivering every posted event shows that no third prompt was queued after No.
        QCoreApplication::sendPostedEvents();  // a retry queued after No would run here
        QCOMPARE(fx->prompt.calls.size(), 2);  // No ends it
        // A second search does not show each warning twice.
        fx->prompt.clear();
        fx->prompt.answers << QMessageBox::No;
        act(w, "searchDevicesAct")->trigger();
        QCOMPARE(fx->prompt.calls.size(), 1);
    }

    // The search's progress and its failure name the port the user knows, not the interface
    // list's identifier.
    void searchNamesPorts()
    {
        portInfo_t port;
        port.portName = QStringLiteral("ttyLumerocMissing7");
        // The fake port list offers one port that cannot be opened, so the search is sure to fail
        // on it.
        fx->ports.listed = {port};
        // What the progress dialog says when it shows.
        struct LabelCatcher : QObject
        {
            QStringList labels;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (e->type() == QEvent::Show && o->objectName() == QLatin1String("searchProgressDialog"))
                    labels << static_cast<QProgressDialog*>(o)->labelText();
                return false;
            }
        } catcher;
        qApp->installEventFilter(&catcher);
        MainWindow w;
        g_interfaceManager->discoverInterfaces();
        // The interface identifier is the prefix followed by the port name. The checks below
        // require the shown texts to carry the path instead.
        g_interfaceManager->setEnabled(QStringLiteral("SP#ttyLumerocMissing7"), true);
        act(w, "searchDevicesAct")->trigger();
        // Returns the text of the first "Unable to open port" prompt, or an empty string while
        // none has come.
        const auto failure = [this] {
            for (const auto& c : qAsConst(fx->prompt.calls))
                if (c.title == QLatin1String("Unable to open port"))
                    return c.text;
            return QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!failure().isEmpty(), 20000);
        // The filter is removed here, so nothing shown after the search adds labels.
        qApp->removeEventFilter(&catcher);
        const QString shown = failure() + catcher.labels.join(QLatin1Char('\n'));
        QVERIFY2(shown.contains(QLatin1String("/dev/ttyLumerocMissing7")), qPrintable(shown));
        QVERIFY2(!shown.contains(QLatin1String("SP#")), qPrintable(shown));
        // The progress label alone must name the path, which also proves the dialog was shown at
        // least once.
        QVERIFY2(catcher.labels.join(QString()).contains(QLatin1String("/dev/ttyLumerocMissing7")), qPrintable(shown));
    }

    void portLabels_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("portName");
        QTest::addColumn<QString>("label");
        // A bare port name gets the /dev/ prefix, a full path is kept, and an identifier missing
        // from the list falls back to the text after the prefix, e.g. SP#ttyS1 gives /dev/ttyS1.
        QTest::newRow("system port") << "SP#ttyUSB0" << "ttyUSB0" << "/dev/ttyUSB0";
        QTest::newRow("device path") << "SP#/dev/pts/5" << "/dev/pts/5" << "/dev/pts/5";
        QTest::newRow("not listed") << "SP#ttyS1" << "" << "/dev/ttyS1";
    }
    void portLabels()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, portName);
        QFETCH(QString, label);
        QList<interface_t> known;
        // With an empty port name the known list stays empty, which is the not-listed case.
        if (!portName.isEmpty()) {
            interface_t i;
            i.identifier = identifier;
            i.portName = portName;
            known << i;
        }
        QCOMPARE(DeviceSearch::portLabel(identifier, known), label);
    }

    void bugReportMail()
    {
        // The application name contains an ampersand, so the query must encode it or the body
        // would split into more items.
        const QUrl url(MainWindow::bugReportUrl("bugs@vendor.example", "Lumeroc & Co", "11.1.04"));
        // The recipient is the mailto URL's path, and the subject and body are query items.
        QCOMPARE(url.scheme(), QString("mailto"));
        QCOMPARE(url.path(), QString("bugs@vendor.example"));
        const QUrlQuery q(url);
        QCOMPARE(q.queryItemValue("subject", QUrl::FullyDecoded), QString("Lumeroc & Co Bug Report"));
        const QString body = q.queryItemValue("body", QUrl::FullyDecoded);
        QVERIFY2(body.startsWith("\n\nDO NOT REMOVE\n"), qPrintable(body));
        QVERIFY(body.contains("\nLumeroc & Co: v11.1.04\nOS: "));
        // The build line carries the kernel version of the machine running the program.
        QVERIFY(body.contains("\nBuild: " + QSysInfo::kernelVersion() + "\n"));
        // Nothing of the body leaks into other query items.
        QCOMPARE(q.queryItems().size(), 2);
    }

    void updateLink_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("mustNotContain");
        // Only an https URL becomes a link. http and file URLs get no anchor, and markup inside a
        // URL must come out escaped.
        QTest::newRow("https is a link") << "https://updates.example/lumeroc-11.2.exe" << true << "";
        QTest::newRow("http is no link") << "http://updates.example/lumeroc-11.2.exe" << false << "<a";
        QTest::newRow("file is no link") << "file:///etc/passwd" << false << "<a";
        QTest::newRow("markup is escaped") << "https://u.example/<b>x\"y.exe" << true << "<b>";
    }
    void updateLink()
    {
        QFETCH(QString, url);
        QFETCH(bool, link);
        QFETCH(QString, mustNotContain);
        const QString text = MainWindow::updateAvailableText(QUrl(url));
        // Whatever the URL, the text opens with the same notice.
        QVERIFY(text.startsWith("New update available."));
        QCOMPARE(text.contains("<a href=\""), link);
        if (!mustNotContain.isEmpty())
            QVERIFY2(!text.contains(mustNotContain), qPrintable(text));
    }
};

// QTEST_MAIN builds the application object and runs every private slot in order. The moc include
// supplies the meta-object code for the class declared in this file.
QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"

// Code that reads the settings, their store or the configuration gets the ones the services
// carry: every reader runs with the process-wide objects set to decoys that differ.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QtTest>
#include <memory>

#include "exportcsvpage.h"
#include "interface_manager.h"
#include "fakeservices.h"
#include "lmconf.h"
#include "mainwindowhooks.h"
#include "measuredata.h"
#include "plot.h"
#include "plotpressure.h"
#include "programdialogswiring.h"
#include "programservices.h"
#include "qnotifier.h"
#include "settingsdialog.h"
#include "settingsmanager.h"
#include "simports.h"
#include "tableview.h"
#include "testcontrol.h"
#include "timebasesettings.h"
#include "userprompt.h"

#include <qwt_text.h>

namespace {
// A configuration, a store and a settings manager on it.
struct Settings
{
    Settings(const QString& file, const QString& unit, double interval, bool aligned, double logMin, double logMax)
        : conf(QStringList{QStringLiteral(":/commoncfg.xml"), QStringLiteral("://cfg.xml")}),
          store(file, QSettings::IniFormat), manager(&store, &conf)
    {
        conf.logRangeMin = logMin;
        conf.logRangeMax = logMax;
        manager.setPressureUnit(unit);
        manager.setMeasurementInterval(interval);
        store.setValue(QStringLiteral("/Export/CSV/Options/columsaligned"), aligned);
    }
    lmConf conf;
    QSettings store;
    settingsManager manager;
};

QString tableHeader()
{
    ui_tableview view;
    measureData md;
    tableEntry entry;
    entry.mData = &md;
    view.addCurve(&entry);
    return view.table()->horizontalHeaderItem(1)->text();
}

QString axisTitle()
{
    PlotPressure plot;
    return plot.axisTitle(QwtPlot::yLeft).text();
}

// The services carry `fake`; the globals point at `decoy`.
struct Route
{
    explicit Route(const QTemporaryDir& dir)
        : fake(dir.filePath("fake.ini"), "Pa", 2.5, true, 1e-7, 500.0),
          decoy(dir.filePath("decoy.ini"), "Torr", 7.0, false, 1e-9, 1500.0)
    {
        services.settings = &fake.manager;
        services.conf = &fake.conf;
        services.setGlobal(g_settings, &decoy.store);
        services.setGlobal(g_settingsManager, &decoy.manager);
        services.setGlobal(g_lmConf, &decoy.conf);
    }
    ~Route() { QLocale::setDefault(QLocale::c()); }
    Settings fake;
    Settings decoy;
    FakeServices services;
};
}  // namespace

class ServicesRouteTest : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    SimPortEnumerator ports;
    // Outlives every discovery thread a test leaves behind.
    HeldPortEnumerator slowPorts{ports};

    static QString observe(const QString& reader, Route& route)
    {
        if (reader == "table view")
            return tableHeader();
        if (reader == "pressure plot")
            return axisTitle();
        if (reader == "log range")
            return QString::number(Plot::defaultLogRange().first) + " " + QString::number(Plot::defaultLogRange().second);
        if (reader == "interval dialog")
            return QString::number(ui_timebase_settings().findChild<QDoubleSpinBox*>("doubleSpinBoxInterval")->value());
        if (reader == "csv page")
            return ui_export_csv().findChild<QCheckBox*>("cBOptionsColumnAligned")->isChecked() ? "aligned" : "free";
        if (reader == "program settings") {
            // The menu's settings dialog: pick a unit and press OK.
            QTimer poll;
            connect(&poll, &QTimer::timeout, [&poll] {
                auto* dlg = qobject_cast<ui_settings*>(QApplication::activeModalWidget());
                if (!dlg)
                    return;
                poll.stop();
                auto* units = dlg->findChild<QComboBox*>("displayUnitComboBox");
                units->setCurrentIndex(units->findData(QStringLiteral("mTorr")));
                dlg->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
            });
            poll.start(10);
            MainWindowDialogs dialogs;
            programdialogswiring::fill(dialogs);
            dialogs.programSettings(nullptr, QString());
            return route.fake.manager.getPressureUnit().first + "/" + route.decoy.manager.getPressureUnit().first +
                   "/" + route.fake.store.value("Settings/Unit").toString() + "/" +
                   route.decoy.store.value("Settings/Unit").toString();
        }
        return "no reader " + reader;
    }

private Q_SLOTS:

    void readersSeeTheServices_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("shown");
        QTest::newRow("table view header") << "table view" << "Pressure [Pa]";
        QTest::newRow("pressure axis title") << "pressure plot" << "Pressure [Pa]";
        QTest::newRow("default log range") << "log range" << "1e-07 500";
        QTest::newRow("interval dialog default") << "interval dialog" << "2.5";
        QTest::newRow("csv export options (store)") << "csv page" << "aligned";
        QTest::newRow("settings dialog stores into its manager") << "program settings" << "mTorr/Torr/mTorr/Torr";
    }
    void readersSeeTheServices()
    {
        QFETCH(QString, reader);
        QFETCH(QString, shown);
        Route route(dir);
        QCOMPARE(observe(reader, route), shown);
    }

    // The table view and the plot's axis both name the unit as the user reads it (translated);
    // the key is what settings and files keep.
    void unitNames_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("translated");
        QTest::newRow("English") << "" << "micron";
        QTest::newRow("German") << "de" << "Mikron";
    }
    void unitNames()
    {
        QFETCH(QString, language);
        QFETCH(QString, translated);
        Route route(dir);
        QTranslator translator;
        if (!language.isEmpty()) {
            QVERIFY(translator.load(":/translations/lmtr_" + language + ".qm"));
            QCoreApplication::installTranslator(&translator);
        }
        route.fake.manager.setPressureUnit("micron");
        QCOMPARE(lmServices().pressureUnit(Services::UnitName::Key), qMakePair(QString("micron"), 750.061683));
        QCOMPARE(lmServices().pressureUnit().first, translated);
        QCOMPARE(tableHeader(), "Pressure [" + translated + "]");
        QCOMPARE(axisTitle(), "Pressure [" + translated + "]");
        QCoreApplication::removeTranslator(&translator);
    }

    // The program's services: notifications go to the pop-ups they were shown while those live;
    // the test control's prompts answer until it is stopped; nothing is left pointing at them.
    void programServicesUnsetWhatTheyInstall()
    {
        struct Seen
        {
            const Services* installed = nullptr;
            QStringList set;  // members still set
        };
        Seen whileGoing;
        const Services* programs = nullptr;
        {
            ProgramServices program;
            programs = &lmServices();
            program.wireDialogs();
            // A runner that goes with the program's dialogs: after the services were unset, while
            // they are still installed. (The dialogs are the program's own, not const.)
            struct Probe
            {
                Seen* seen = nullptr;
                ~Probe()
                {
                    if (!seen)
                        return;
                    const Services& s = lmServices();
                    seen->installed = &s;
                    const QPair<const char*, bool> members[] = {
                        {"notifier", bool(s.notifier)},
                        {"windowDialogs", s.windowDialogs != nullptr},
                        {"mainWindowDialogs", s.mainWindowDialogs != nullptr},
                        {"axisDialog", bool(s.axisDialog)},
                        {"userPrompt", s.userPrompt != nullptr},
                        {"filePrompt", s.filePrompt != nullptr},
                        {"configuration", s.configuration() != nullptr}};
                    for (const auto& m : members) {
                        if (m.second)
                            seen->set << QString::fromLatin1(m.first);
                    }
                }
            };
            auto probe = std::make_shared<Probe>();
            probe->seen = &whileGoing;
            const_cast<MainWindowDialogs*>(lmServices().mainWindowDialogs)->about = [probe](QWidget*) {};
            probe.reset();

            QWidget host;
            auto* popups = new QNotifier(&host);
            program.showNotificationsIn(popups);
            UserPrompt::instance()->notify("Gauge found", UserPrompt::Info, 1000);
            QCOMPARE(popups->currentText(), QString("Gauge found"));
            delete popups;
            UserPrompt::instance()->notify("Gauge removed", UserPrompt::Warning, 1000);  // only logged

            TestControl* control = program.startTestControl();
            QCOMPARE(UserPrompt::instance(), &control->userPrompt());
            QCOMPARE(FilePrompt::instance(), &control->filePrompt());
            program.stopTestControl();
            QVERIFY(!lmServices().userPrompt);
            QVERIFY(!lmServices().filePrompt);
            QVERIFY(lmServices().notifier);
            // What the program goes with has to be unset by it.
            program.startTestControl();
            QVERIFY(lmServices().userPrompt);
            QVERIFY(lmServices().windowDialogs);
            QVERIFY(lmServices().axisDialog);
            QVERIFY(lmServices().configuration());
        }
        QCOMPARE(whileGoing.installed, programs);
        QCOMPARE(whileGoing.set, QStringList());
    }

    // At the end of the session nobody answers: from then on every question is cancelled and
    // every file dialog answered empty at once, even where the test control's prompts would
    // have answered otherwise, and the program's services still unset them when they go.
    void silencedPromptsAnswerNothing()
    {
        ProgramServices program;
        TestControl* control = program.startTestControl();
        auto& scripted = static_cast<ScriptedPrompt&>(control->userPrompt());
        auto& files = static_cast<ScriptedFilePrompt&>(control->filePrompt());
        scripted.answers.enqueue(QMessageBox::Yes);
        files.answers.enqueue({QStringLiteral("/tmp/chosen.lmw")});
        program.silencePrompts();
        QCOMPARE(UserPrompt::instance()->ask(nullptr, "Save Plot", "Overwrite?", QMessageBox::Yes | QMessageBox::No,
                                             QMessageBox::Yes),
                 QMessageBox::NoButton);
        UserPrompt::instance()->tell(nullptr, QMessageBox::Warning, "Save Plot", "not shown");
        QCOMPARE(FilePrompt::instance()->saveFileName(nullptr, "Save Plot", QString(), QString()), QString());
        QCOMPARE(scripted.answers.size(), 1);  // not asked
        QCOMPARE(files.answers.size(), 1);
        program.stopTestControl();
        QVERIFY(!lmServices().userPrompt);
        QVERIFY(!lmServices().filePrompt);
    }

    // At the end of the session the interface discovery stops at once: a scan still waiting for
    // the system's port list changes and reports nothing when the list comes.
    void sessionEndStopsDiscovery()
    {
        ProgramServices program;
        ports.addPort("COM1");
        slowPorts.holdNext();
        interface_manager::environment_t e;
        e.enumerator = &slowPorts;
        auto ends = std::make_shared<ScanEnds>();
        e.scanEnded = ScanEnds::recorder(ends);
        g_interfaceManager = new interface_manager(e);  // the program's services delete it
        QVERIFY(slowPorts.waitUntilHeld());
        QSignalSpy found(g_interfaceManager, &interface_manager::newInterfacefound);
        QElapsedTimer ending;
        ending.start();
        program.endSession();
        QVERIFY2(ending.elapsed() < HeldPortEnumerator::endBoundMs,
                 qPrintable(QStringLiteral("the end took %1 ms: it waited for the held scan").arg(ending.elapsed())));
        slowPorts.release();
        QVERIFY(ends->waitForFirst());
        QCoreApplication::processEvents();
        QCOMPARE(found.size(), 0);
        QVERIFY(g_interfaceManager->getInterfaces().isEmpty());
    }

    // The test control answers a question with the next scripted word, else with the question's
    // default, at once, even when that default is NoButton (no usable interface, Factory Reset,
    // Reset Counter). Only "hold" keeps it open, as a modal box does, until the program ends.
    void scriptedAnswers_data()
    {
        QTest::addColumn<QString>("word");  // empty: nothing scripted
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("answer");
        const int none = QMessageBox::NoButton;
        QTest::newRow("nothing scripted, default none") << QString() << none << false << none;
        QTest::newRow("nothing scripted, default Yes") << QString() << int(QMessageBox::Yes) << false << int(QMessageBox::Yes);
        QTest::newRow("yes, default none") << "yes" << none << false << int(QMessageBox::Yes);
        QTest::newRow("no, default Yes") << "no" << int(QMessageBox::Yes) << false << int(QMessageBox::No);
        QTest::newRow("hold, default none") << "hold" << none << true << none;
        QTest::newRow("hold, default Yes") << "hold" << int(QMessageBox::Yes) << true << none;
    }
    void scriptedAnswers()
    {
        QFETCH(QString, word);
        QFETCH(int, defaultButton);
        QFETCH(bool, held);
        QFETCH(int, answer);
        ScriptedPrompt prompt;
        if (!word.isEmpty())
            prompt.answers.enqueue(ScriptedPrompt::answerFor(word));
        UserPrompt::Question q;
        q.title = QStringLiteral("Factory Reset");
        q.text = QStringLiteral("Reset the gauge?");
        q.defaultButton = QMessageBox::StandardButton(defaultButton);
        // Asked on a thread of its own, whose event loop runs only while the question is held
        // open: then the posted call below ends that loop, as the program's end would.
        bool wasHeld = false;
        QMessageBox::StandardButton got = QMessageBox::Abort;
        std::unique_ptr<QThread> asking(QThread::create([&] {
            QObject inThread;
            QTimer::singleShot(0, &inThread, [&wasHeld] {
                wasHeld = true;
                QThread::currentThread()->quit();
            });
            got = prompt.ask(nullptr, q);
        }));
        asking->start();
        QVERIFY(asking->wait(60000));
        QCOMPARE(wasHeld, held);
        QCOMPARE(int(got), answer);
        QVERIFY(prompt.answers.isEmpty());
    }
};

QTEST_MAIN(ServicesRouteTest)
#include "test_servicesroute.moc"

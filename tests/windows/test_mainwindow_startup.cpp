#include <QtTest>

#include "MainWindow.h"
#include "documentloader.h"
#include "lmwfileformat.h"
#include "mainwindowfixture.h"
#include "measuredata.h"
#include "measurementchannel.h"
#include "measurementdocument.h"
#include "windowtestkit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

// The main window's first turn of the event loop: the first-start wizard, then the recovery of
// autosaved files; and the program update check with its three answers, at start-up and from
// the Help menu.
class MainWindowStartupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> fx;

    static QAction* act(MainWindow& w, const char* name) { return w.findChild<QAction*>(QString::fromLatin1(name)); }
    QSettings* store() const { return lmServices().userSettings(); }
    static QString stored(QSettings* s, const QString& key)
    {
        return s->contains(key) ? s->value(key).toString() : QStringLiteral("missing");
    }

    // A leftover autosave file: the recovery question it raises marks the end of the start steps.
    static QString leaveAutoSave()
    {
        const QString folder = DocumentLoader::autoSaveFolder();
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath("leftover.lmw");
        QFile f(file);
        return f.open(QIODevice::WriteOnly) ? file : QString();
    }

    // What a message box showed; answers each one as told.
    struct BoxWatcher
    {
        struct Seen
        {
            QString title;
            QString text;
            QMessageBox::Icon icon;
            Qt::TextFormat format;
            QWidget* parent;
            QString checkBox;  // its text; empty: none
        };
        QList<Seen> seen;
        bool tick = false;
        QTimer poll;
        BoxWatcher()
        {
            poll.setInterval(0);
            QObject::connect(&poll, &QTimer::timeout, [this] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible())
                    return;
                seen.append({box->windowTitle(), box->text(), box->icon(), box->textFormat(), box->parentWidget(),
                             box->checkBox() ? box->checkBox()->text() : QString()});
                if (box->checkBox())
                    box->checkBox()->setChecked(tick);
                box->buttons().first()->click();
            });
            poll.start();
        }
    };

private Q_SLOTS:
    void init() { fx.reset(new MainWindowFixture); }
    void cleanup()
    {
        fx.reset();
        QDir(DocumentLoader::autoSaveFolder()).removeRecursively();
    }

    // The wizard comes at the first turn of the event loop, before the recovery question, while
    // "firstStart" is not true. Finishing it, or declining to see it again, stores true; asking
    // for it again stores nothing. Opened from the Help menu after a completed first start, a
    // cancelled wizard asks nothing.
    void firstStartStep_data()
    {
        QTest::addColumn<QString>("before");  // "firstStart" before; "missing": not stored
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<int>("result");      // of the wizard
        QTest::addColumn<int>("answer");      // to the question, if asked
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QString>("after");
        const QString ask = "ask First Start Wizard";
        const QString recovery = "ask Document Recovery";
        QTest::newRow("first start, finished")
            << "missing" << false << 1 << 0 << QStringList({"wizard", recovery}) << "true";
        QTest::newRow("first start, cancelled, not again")
            << "missing" << false << 0 << int(QMessageBox::No) << QStringList({"wizard", ask, recovery}) << "true";
        QTest::newRow("first start, cancelled, again")
            << "missing" << false << 0 << int(QMessageBox::Yes) << QStringList({"wizard", ask, recovery}) << "missing";
        QTest::newRow("not finished before, cancelled, again")
            << "false" << false << 0 << int(QMessageBox::Yes) << QStringList({"wizard", ask, recovery}) << "false";
        QTest::newRow("later start") << "true" << false << 0 << 0 << QStringList({recovery}) << "true";
        QTest::newRow("Help menu, cancelled") << "true" << true << 0 << 0 << QStringList({"wizard"}) << "true";
        QTest::newRow("Help menu, finished") << "true" << true << 1 << 0 << QStringList({"wizard"}) << "true";
        QTest::newRow("Help menu before a first start, cancelled, not again")
            << "missing" << true << 0 << int(QMessageBox::No) << QStringList({"wizard", ask}) << "true";
    }
    void firstStartStep()
    {
        QFETCH(QString, before);
        QFETCH(bool, fromMenu);
        QFETCH(int, result);
        QFETCH(int, answer);
        QFETCH(QStringList, seen);
        QFETCH(QString, after);
        if (before != "missing")
            store()->setValue("firstStart", before == "true");
        QStringList events;
        QList<QWidget*> parents;
        MainWindowDialogs d;
        d.firstStartWizard = [&](QWidget* parent) {
            events << "wizard";
            parents << parent;
            return result;
        };
        const QString leftover = leaveAutoSave();
        QVERIFY(!leftover.isEmpty());
        if (fromMenu) {
            fx->prompt.answers << QMessageBox::No;
            MainWindow w;
            w.show();
            QTRY_VERIFY(!QFileInfo::exists(leftover));  // the start steps are over
            fx->prompt.clear();
            if (answer != 0)
                fx->prompt.answers << QMessageBox::StandardButton(answer);
            w.setDialogs(d);
            QVERIFY(act(w, "firstStartWizardAct")->isEnabled());
            act(w, "firstStartWizardAct")->trigger();
            QCOMPARE(parents, QList<QWidget*>({&w}));
        } else {
            if (answer != 0)
                fx->prompt.answers << QMessageBox::StandardButton(answer);
            fx->prompt.answers << QMessageBox::No;
            MainWindow w;
            w.setDialogs(d);
            w.show();
            QVERIFY(events.isEmpty());  // not before the window is on screen
            QTRY_VERIFY(!QFileInfo::exists(leftover));
            if (!parents.isEmpty())
                QCOMPARE(parents, QList<QWidget*>({&w}));
        }
        for (const RecordingUserPrompt::Call& c : fx->prompt.calls) {
            QCOMPARE(c.type, RecordingUserPrompt::Ask);
            events << "ask " + c.title;
        }
        QCOMPARE(events, seen);
        for (const RecordingUserPrompt::Call& c : fx->prompt.calls) {
            if (c.title != "First Start Wizard")
                continue;
            QVERIFY2(c.text.startsWith("You have canceled the First Start Wizard and " +
                                       fx->conf->application.Name + " is not fully configured."),
                     qPrintable(c.text));
            QCOMPARE(c.informativeText, QString("Should the wizard be shown again on next start?"));
        }
        QCOMPARE(stored(store(), "firstStart"), after);
    }

    // At start-up only a newer version is shown, with "Do not prompt again", whose mark is
    // stored; from the menu each answer is shown and the setting is left alone.
    void updateCheckOutcomes_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<QString>("outcome");  // "update", "latest", "error"
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("shown");  // start of the text; empty: no box
        QTest::addColumn<bool>("offersMute");
        QTest::addColumn<QString>("after");  // "Settings/checkUpdates" afterwards
        const QString update = "New update available. Click the link below to download the latest update.<br>"
                               "<a href=\"https://updates.example/dl/lumeroc-11.2.tar.gz\">lumeroc-11.2.tar.gz</a>";
        QTest::newRow("start-up, update, muted") << false << "update" << true << update << true << "false";
        QTest::newRow("start-up, update, not muted") << false << "update" << false << update << true << "true";
        QTest::newRow("start-up, latest") << false << "latest" << false << "" << false << "missing";
        QTest::newRow("start-up, no connection") << false << "error" << false << "" << false << "missing";
        // From the menu with the check at start-up switched off, which the menu must not change.
        QTest::newRow("menu, update") << true << "update" << true << update << false << "false";
        QTest::newRow("menu, latest") << true << "latest" << false << "You are using the latest version." << false
                                      << "false";
        QTest::newRow("menu, no connection")
            << true << "error" << false << "Connection Error: Could not connect to update server." << false << "false";
    }
    void updateCheckOutcomes()
    {
        QFETCH(bool, fromMenu);
        QFETCH(QString, outcome);
        QFETCH(bool, tick);
        QFETCH(QString, shown);
        QFETCH(bool, offersMute);
        QFETCH(QString, after);
        if (fromMenu)
            store()->setValue("Settings/checkUpdates", false);
        QList<bool> checks;  // showProgress of each check started
        int answered = 0;
        MainWindowDialogs d;
        d.checkForUpdates = [&](QWidget*, bool showProgress, std::function<void(QUrl)> newUpdate,
                                std::function<void()> noUpdate, std::function<void()> error) {
            checks << showProgress;
            // The answer comes later, as the network's does.
            QTimer::singleShot(0, [=, &answered] {
                if (outcome == "update")
                    newUpdate(QUrl("https://updates.example/dl/lumeroc-11.2.tar.gz"));
                else if (outcome == "latest")
                    noUpdate();
                else
                    error();
                ++answered;
            });
        };
        const QString leftover = leaveAutoSave();
        QVERIFY(!leftover.isEmpty());
        fx->prompt.answers << QMessageBox::No;
        BoxWatcher boxes;
        boxes.tick = tick;
        MainWindow w;
        w.setDialogs(d);
        w.show();
        if (fromMenu) {
            QTRY_VERIFY(!QFileInfo::exists(leftover));  // the start steps are over
            QCOMPARE(checks, QList<bool>());           // switched off
            act(w, "checkUpdatesAct")->trigger();
        }
        QTRY_COMPARE(answered, 1);
        QCOMPARE(checks, QList<bool>({fromMenu}));
        if (shown.isEmpty()) {
            QCOMPARE(boxes.seen.size(), 0);
        } else {
            QCOMPARE(boxes.seen.size(), 1);
            const auto& box = boxes.seen.first();
            QCOMPARE(box.title, QString("Update Check"));
            QCOMPARE(box.text, shown);
            QCOMPARE(box.icon, QMessageBox::Information);
            QCOMPARE(box.format, Qt::RichText);
            QCOMPARE(box.parent, static_cast<QWidget*>(&w));
            QCOMPARE(box.checkBox, offersMute ? QString("Do not prompt again") : QString());
        }
        QCOMPARE(stored(store(), "Settings/checkUpdates"), after);
    }

    // A started main window (the fixture the window tests begin with) has taken what its start-up
    // recovered: the measurement is open with every sample, however many turns of the event loop
    // its read takes. The read is held here until a turn after the recovery question.
    void startedWindowHoldsTheRecoveredMeasurement()
    {
        const int n = 1000;
        lmwData last;
        lmwPlot* plot = storedPlot(n);
        plot->curves.at(0)->name = QStringLiteral("left running");
        last.plots.append(plot);
        QVERIFY(QDir().mkpath(DocumentLoader::autoSaveFolder()));
        QCOMPARE(lmwFileFormat::write(DocumentLoader::autoSaveFolder() + "/0a1b2c3d.lmw", &last), QString());

        heldPool pool;
        fx->prompt.answers << QMessageBox::Yes;
        fx->prompt.whileAsking = [&pool] { QTimer::singleShot(0, [&pool] { pool.release(); }); };
        const auto w = startedMainWindow();
        QVERIFY(fx->prompt.hasText("to recover"));
        const QList<ui_graph_window*> windows = w->graphWindows();
        QCOMPARE(windows.size(), 1);
        const QList<MeasurementChannel*> channels = windows.first()->document()->channels();
        QCOMPARE(channels.size(), 1);
        QVERIFY(channels.first()->data());
        QCOMPARE(channels.first()->data()->values.size(), n);
    }
};

QTEST_MAIN(MainWindowStartupTest)
#include "test_mainwindow_startup.moc"

/*
 * Drives the about dialog, the first start wizard and the setup wizard through their named child
 * widgets, on the services built by AppDialogsFixture plus a FakeServices whose user prompt is a
 * WatchingPrompt. Messages the dialogs would show are recorded in prompt instead of opening boxes,
 * and init clears that record before every test row. The driver install tests point the setup
 * wizard at a scratch resource folder and at a sudo script written to fakeBin in initTestCase;
 * that script leaves an args file behind as proof it ran. The time limit tests read process ids
 * from files the install scripts write and check through /proc that those processes have ended.
 */
#include <QtTest>

#include "aboutdialog.h"
#include "appdialogsfixture.h"
#include "firststartwizard.h"
#include "lmhelp.h"
#include "setupwizard.h"
#include "recordingprompts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QScopeGuard>
#include <QUrlQuery>

#include <sys/stat.h>
#include <cerrno>
#include <csignal>

namespace {
// Creates missing parent folders first. Permissions are set only when some are given; otherwise
// the file keeps the mode the process umask produced.
void writeFile(const QString& path, const QByteArray& data, QFile::Permissions perms = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    f.close();
    if (perms)
        f.setPermissions(perms);
}

// Gone for good: no such process, a zombie, or SIGKILL pending, so it runs no more of its own code.
bool processEnded(pid_t pid)
{
    // No status file means no such process, which counts as ended.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("State:") && (line.contains("zombie") || line.contains("dead")))
            return true;
        // SigPnd holds signals pending on the thread and ShdPnd those pending on the whole
        // process, each as a hex mask where signal n is bit n-1; both labels are seven characters
        // long, so mid(7) leaves just the number.
        if ((line.startsWith("SigPnd:") || line.startsWith("ShdPnd:")) &&
            (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGKILL - 1))))
            return true;
    }
    return false;
}

// Returns 0 when the file is missing or holds no number, and callers treat 0 as no process.
pid_t readPid(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? pid_t(f.readAll().trimmed().toInt()) : 0;
}

// Records the prompts and runs a check at the moment one is shown.
class WatchingPrompt : public RecordingUserPrompt
{
public:
    std::function<void()> onTell;
    // The hook runs before the call is recorded, so it sees the process state at the moment a
    // message is shown, and calls does not yet include this message.
    void tell(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) override
    {
        if (onTell)
            onTell();
        RecordingUserPrompt::tell(parent, icon, title, text);
    }
};
}  // namespace

class ProgramDialogsTest : public QObject
{
    Q_OBJECT
    AppDialogsFixture fx;
    // The test's own services hold this prompt, while fx's services are rebuilt by each setUp.
    WatchingPrompt prompt;
    std::unique_ptr<FakeServices> services;
    QTemporaryDir fakeBin;
    QTemporaryDir resources;

    // Keeps the real sudo arguments but swaps the program for the script in fakeBin, so that
    // script checks the command line the wizard builds.
    elevatedScript::tool fakeSudo() { return {fakeBin.filePath("sudo"), elevatedScript::sudo().arguments}; }

private Q_SLOTS:
    void initTestCase()
    {
        services = std::make_unique<FakeServices>();
        services->userPrompt = &prompt;
        // A stand-in for the elevation tool: checks its options and the password read from
        // standard input, records its arguments, then becomes the command it was given.
        writeFile(fakeBin.filePath("sudo"),
                  "#!/bin/sh\n"
                  "echo \"$@\" > \"$(dirname \"$0\")/args\"\n"
                  "read pw\n"
                  "[ \"$1\" = \"-k\" ] && [ \"$2\" = \"-S\" ] && [ \"$3\" = \"-p\" ] && [ -z \"$4\" ] || exit 9\n"
                  "shift 4\n"
                  "if [ \"$pw\" != \"secret\" ]; then echo 'Sorry, try again.' >&2; echo 'incorrect password' >&2; exit 1; fi\n"
                  "exec \"$@\"\n",
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                      QFile::ReadOther | QFile::ExeOther);
        // Only licence texts are written under resources; agreementGate relies on the changelog
        // being absent there.
        writeFile(resources.filePath("Resources/Licenses/enLicense.txt"), "Vendor licence");
        writeFile(resources.filePath("Resources/Licenses/lgpl-3.0.txt"), "LGPL");
    }
    void cleanupTestCase()
    {
        fx.tearDown();
        services.reset();
    }
    void init()
    {
        // Clears the recorded calls and the hook, so an onTell set by timeLimitEndsTheWholeGroup
        // cannot fire in a later test.
        prompt.clear();
        prompt.onTell = nullptr;
    }

    // ---- about
    void aboutTexts()
    {
        fx.setUp();
        // Set before the dialog is built, as the version label is checked straight after
        // construction.
        QCoreApplication::setApplicationVersion("2.4.07");
        ui_about_lumeroc dlg;
        const vendor_t& v = fx.configuration.vendor;
        QCOMPARE(dlg.findChild<QLabel*>("IDLMVersion")->text(), QString("Version: 2.4.07"));
        QCOMPARE(dlg.findChild<QLabel*>("IDCopyright")->text(), "Copyright (C) " + fx.configuration.application.Copyright);
        // The configured street separates its lines with ';', and the dialog shows each as a line
        // break.
        QCOMPARE(dlg.findChild<QLabel*>("IDStreet")->text(), QString(v.Street).replace(';', '\n'));
        QCOMPARE(dlg.windowTitle(), "About " + fx.configuration.application.Name);
        // The logo label may hold an image or, failing that, text; either passes.
        QVERIFY(!dlg.findChild<QLabel*>("LumerocLogo")->pixmap(Qt::ReturnByValue).isNull()
                || !dlg.findChild<QLabel*>("LumerocLogo")->text().isEmpty());
        QVERIFY(dlg.findChild<QLabel*>("IDMail")->text().contains("mailto:"));
        QVERIFY(dlg.findChild<QLabel*>("IDURL")->openExternalLinks());
    }

    void feedbackLinkCarriesTheWholeMessage()
    {
        // Left raw, & would split the query and # would start a fragment, so reading the fully
        // decoded Subject back as this name shows both were encoded.
        const QString name = "App & Co #1";
        const QUrl url = ui_about_lumeroc::feedbackUrl("support@example.com", name, "2.4.07");
        QCOMPARE(url.scheme(), QString("mailto"));
        QCOMPARE(url.path(), QString("support@example.com"));
        const QUrlQuery q(url);
        QCOMPARE(q.queryItemValue("Subject", QUrl::FullyDecoded), name + " Feedback");
        const QStringList body = q.queryItemValue("body", QUrl::FullyDecoded).split('\n');
        // Eight lines: two empty ones for the user's text, the DO NOT REMOVE marker, a rule of 34
        // dashes, name and version, the OS line, the build line and a closing rule.
        QCOMPARE(body.size(), 8);
        QCOMPARE(body.mid(0, 4), (QStringList{"", "", "DO NOT REMOVE", QString(34, '-')}));
        QCOMPARE(body.at(4), name + ": v2.4.07");
        QVERIFY(body.at(5).startsWith("OS: ") && body.at(5).endsWith(")"));
        QVERIFY(body.at(6).startsWith("Build: "));
        QCOMPARE(body.at(7), QString(34, '-'));
    }

    void logoSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("width");
        QTest::newRow("200 x 50") << QSize(200, 50) << 272;
        // A size with no height, or an invalid size, gives width 0.
        QTest::newRow("no height") << QSize(200, 0) << 0;
        QTest::newRow("invalid") << QSize(-1, -1) << 0;
    }
    void logoSize()
    {
        QFETCH(QSize, size);
        QFETCH(int, width);
        QCOMPARE(ui_about_lumeroc::logoWidth(size), width);
    }

    // ---- first start
    void firstStartTextsAndPages()
    {
        fx.setUp();
        ui_FirstStartWizard w(*fx.manager);
        const QString welcome = w.findChild<QLabel*>("welcomeText")->text();
        QVERIFY(welcome.startsWith(fx.configuration.application.Name + " is a software to readout vacuum measurements from " +
                                   fx.configuration.application.OrganisationNameSettings + " vacuum gauges."));
        QVERIFY(!welcome.contains("$"));
        // The interface settings page and the interface selection page each hold their embedded
        // widget.
        QVERIFY(w.findChild<QWidget*>("interfaceSettingsPage")->findChild<QWidget*>("ifCfg"));
        QVERIFY(w.findChild<QWidget*>("interfaceSelectPage")->findChild<QWidget*>("ifSelect"));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        w.show();
        // Escape is sent straight to the wizard; it still being visible shows that Escape does not
        // close it.
        QApplication::sendEvent(&w, &esc);
        QVERIFY(w.isVisible());
    }

    // Next and Back never resize the wizard, so its buttons stay under the mouse.
    void firstStartKeepsItsSize()
    {
        // fx.ports lives across tests, so it is cleared before filling and, through the scope
        // guard, after the test, even when a comparison fails early.
        fx.ports.clear();
        for (const char* port : {"ttyS1", "ttyS2", "ttyS3"})
            fx.ports.addPort(port);
        fx.setUp();
        auto cleanPorts = qScopeGuard([this] { fx.ports.clear(); });
        ui_FirstStartWizard w(*fx.manager);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QSize size = w.size();
        QAbstractButton* cancel = w.button(QWizard::CancelButton);
        // Cancel's position in wizard coordinates; any resize or relayout would move it.
        const QPoint cancelAt = cancel->mapTo(&w, QPoint());
        // Forward to the last page, then back to the first.
        for (int id : {1, 2, 3, 4, 3, 2, 1, 0}) {
            // The ids 0 to 4 are the five pages; next() or back() is picked by comparing the
            // target with the current id.
            if (id > w.currentId())
                w.next();
            else
                w.back();
            QCoreApplication::processEvents();
            QCOMPARE(w.currentId(), id);
            QCOMPARE(w.size(), size);
            QCOMPARE(cancel->mapTo(&w, QPoint()), cancelAt);
            // The page has the room its layout asks for.
            QWidget* page = w.currentPage();
            QVERIFY(page->height() >= page->minimumSizeHint().height());
        }
        w.reject();
    }

    void firstStartStoresOnlyOnFinish_data()
    {
        QTest::addColumn<bool>("finish");
        QTest::newRow("cancel") << false;
        QTest::newRow("finish") << true;
    }
    void firstStartStoresOnlyOnFinish()
    {
        QFETCH(bool, finish);
        // autoSelectDevices starts true and its box is unchecked on page 2, so a stored false can
        // only come from Finish.
        fx.setUp([](QSettings& s) { s.setValue("Settings/autoSelectDevices", true); });
        ui_FirstStartWizard w(*fx.manager);
        w.show();
        w.next();
        w.next();
        w.findChild<QCheckBox*>("autoDeviceSelection")->setChecked(false);
        w.next();
        w.next();
        QCOMPARE(w.currentId(), 4);
        if (finish)
            w.button(QWizard::FinishButton)->click();
        else
            w.reject();
        // Cancel leaves the prefilled true, while Finish stores the unchecked false.
        QCOMPARE(fx.store->value("Settings/autoSelectDevices").toBool(), !finish);
    }

    // ---- setup wizard
    void minorVersions_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<int>("minor");
        // "10.13" and "10.13.6" both give their second part; "10" has none and "12.x" has no
        // number there, so both give 0.
        QTest::newRow("10.13") << "10.13" << 13;
        QTest::newRow("10.13.6") << "10.13.6" << 13;
        QTest::newRow("10") << "10" << 0;
        QTest::newRow("not a number") << "12.x" << 0;
    }
    void minorVersions()
    {
        QFETCH(QString, product);
        QFETCH(int, minor);
        QCOMPARE(ui_setupWizard::minorVersion(product), minor);
    }

    void agreementGate()
    {
        fx.setUp();
        ui_setupWizard w;
        w.setResourceBase(resources.path());
        w.show();
        QAbstractButton* next = w.button(QWizard::NextButton);
        QVERIFY(!next->isEnabled());
        w.findChild<QRadioButton*>("rButtonAccept")->click();
        QVERIFY(next->isEnabled());
        w.findChild<QRadioButton*>("rButtonDecline")->click();
        QVERIFY(!next->isEnabled());
        // resources holds no changelog, so the what's new page shows the error text.
        QCOMPARE(w.findChild<QTextEdit*>("whatsNewText")->toPlainText(), QString("Unable to open changelog file."));
        ui_setupWizard missing;
        // fx.dir holds no licence files, so the licence error is shown and accepting stays
        // impossible.
        missing.setResourceBase(fx.dir.path());
        QCOMPARE(missing.findChild<QTextEdit*>("licenseText")->toPlainText(), QString("Unable to open license file."));
        QVERIFY(!missing.findChild<QRadioButton*>("rButtonAccept")->isEnabled());
    }

    void passwordEnablesInstall()
    {
        fx.setUp();
        ui_setupWizard w;
        auto* box = w.findChild<QCheckBox*>("cBoxInstallDriver");
        auto* pw = w.findChild<QLineEdit*>("lineEditPassword");
        auto* install = w.findChild<QPushButton*>("pButtonInstallDriver");
        QVERIFY(box->text().endsWith(" (KX8)"));
        box->click();
        QVERIFY(pw->isEnabled());
        // The install button needs at least three characters: "ab" keeps it off, "abc" turns it
        // on.
        pw->setText("ab");
        QVERIFY(!install->isEnabled());
        pw->setText("abc");
        QVERIFY(install->isEnabled());
        // Unchecking the box turns off both the password field and the install button.
        box->click();
        QVERIFY(!pw->isEnabled() && !install->isEnabled());
    }

    void installAttempts_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("openTo");  // who besides root may write on the script's way
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("textStart");
        QTest::addColumn<bool>("sudoRan");
        QTest::newRow("success") << QByteArray("exit 0\n") << "secret" << "" << "Finished installing driver."
                                 << "The driver was installed successfully." << true;
        QTest::newRow("success with a warning on stderr") << QByteArray("echo note >&2; exit 0\n") << "secret" << ""
                                                          << "Finished installing driver." << "The driver was installed" << true;
        // The sudo script prints the wrong-password lines on stderr and exits 1, which the wizard
        // reports as a wrong password.
        QTest::newRow("wrong password") << QByteArray("exit 0\n") << "wrong" << "" << "Error installing driver."
                                        << "Wrong password entered." << true;
        // An empty text start checks only the title and the closing sentence.
        QTest::newRow("script fails quietly") << QByteArray("exit 3\n") << "secret" << ""
                                              << "Error installing driver." << "" << true;
        // exec keeps the shell's pid for sleep, so install.pid names the process that must be
        // ended at the 1.5 s limit, long before its 30 s run.
        QTest::newRow("hangs past the limit") << QByteArray("echo $$ > install.pid; exec sleep 30\n") << "secret" << ""
                                              << "Error installing driver." << "" << true;
        // In the writable rows the wizard refuses before starting the tool, so no args file
        // appears.
        QTest::newRow("script writable by others") << QByteArray("exit 0\n") << "secret" << "script"
                                                   << "Error installing driver." << "The installation script or its folder"
                                                   << false;
        QTest::newRow("a folder above writable by others") << QByteArray("exit 0\n") << "secret" << "folder above"
                                                           << "Error installing driver." << "The installation script or its folder"
                                                           << false;
        // A folder writable by all but carrying the sticky bit, mode 01777, is accepted, as on
        // /tmp.
        QTest::newRow("a sticky folder above, as /tmp") << QByteArray("exit 0\n") << "secret" << "sticky folder above"
                                                        << "Finished installing driver." << "The driver was installed" << true;
    }
    void installAttempts()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, password);
        QFETCH(QString, openTo);
        QFETCH(QString, title);
        QFETCH(QString, textStart);
        QFETCH(bool, sudoRan);
        fx.setUp();
        QFile::remove(fakeBin.filePath("args"));
        ui_setupWizard w;
        w.setResourceBase(resources.path());
        w.setElevationTool(fakeSudo());
        // 1500 ms keeps the hanging row short.
        w.setTimeLimit(1500);
        QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (openTo == "script")
            perms |= QFile::WriteOther;
        const QString pidFile = w.driverFolder() + "/install.pid";
        QFile::remove(pidFile);
        writeFile(w.driverFolder() + "/install.sh", script, perms);
        // The driver folder is set to 0755 so only openTo decides whether anything on the script's
        // way is writable by others.
        chmod(QFile::encodeName(w.driverFolder()).constData(), 0755);
        // The folder that holds the driver folders, two levels above the script.
        const QByteArray above = QFile::encodeName(QFileInfo(w.driverFolder()).path());
        chmod(above.constData(), openTo == "folder above" ? 0777 : openTo == "sticky folder above" ? 01777 : 0755);
        // Puts the shared folder back to 0755 for later rows and tests, whatever this row failed
        // on.
        const auto restore = qScopeGuard([&] { chmod(above.constData(), 0755); });
        w.findChild<QCheckBox*>("cBoxInstallDriver")->click();
        auto* pw = w.findChild<QLineEdit*>("lineEditPassword");
        pw->setText(password);
        w.findChild<QPushButton*>("pButtonInstallDriver")->click();
        // The install runs without blocking the click, so this waits up to 20 s for exactly one
        // message.
        QTRY_COMPARE_WITH_TIMEOUT(prompt.calls.size(), 1, 20000);
        QCOMPARE(prompt.calls[0].title, title);
        if (!textStart.isEmpty())
            QVERIFY2(prompt.calls[0].text.startsWith(textStart), qPrintable(prompt.calls[0].text));
        QVERIFY(prompt.calls[0].text.endsWith("Please try again or start the process manually from the application folder.")
                || title == "Finished installing driver.");
        // The sudo script writes args before anything else, so the file's presence shows whether
        // the tool was started at all.
        QCOMPARE(QFile::exists(fakeBin.filePath("args")), sudoRan);
        QVERIFY(pw->text().isEmpty());  // cleared after every attempt
        QCOMPARE(w.findChild<QPushButton*>("pButtonInstallDriver")->text(), QString("Install Driver"));
        QVERIFY(!w.isInstalling());
        // Nothing is left running with administrator rights.
        if (QFile::exists(pidFile)) {
            // Only the hanging row writes install.pid, and it was removed before the attempt, so
            // an old file cannot pass this check.
            const pid_t script = readPid(pidFile);
            QVERIFY(script > 0);
            QVERIFY(processEnded(script));
        }
    }

    void missingToolCannotStart()
    {
        fx.setUp();
        ui_setupWizard w;
        w.setResourceBase(resources.path());
        // The tool path does not exist, so the install process cannot start.
        w.setElevationTool({fakeBin.filePath("no-such-tool"), {}});
        writeFile(w.driverFolder() + "/install.sh", "exit 0\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        w.findChild<QCheckBox*>("cBoxInstallDriver")->click();
        w.findChild<QLineEdit*>("lineEditPassword")->setText("secret");
        w.findChild<QPushButton*>("pButtonInstallDriver")->click();
        QTRY_COMPARE_WITH_TIMEOUT(prompt.calls.size(), 1, 20000);
        QCOMPARE(prompt.calls[0].title, QString("Error installing driver."));
        QVERIFY2(prompt.calls[0].text.contains("was not able to start the install process."),
                 qPrintable(prompt.calls[0].text));
        QVERIFY(!w.isInstalling());
        // The password is cleared after the failed start, so the install button is off while the
        // field stays enabled for a new entry.
        QVERIFY(!w.findChild<QPushButton*>("pButtonInstallDriver")->isEnabled());  // the password is gone
        QVERIFY(w.findChild<QLineEdit*>("lineEditPassword")->isEnabled());
    }

    void elevatedCommand_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<QStringList>("command");
        // sudo -k drops cached credentials, -S reads the password from standard input and -p ""
        // sets an empty prompt; the sudo script checks exactly these four.
        const QStringList sudo{"sudo", "-k", "-S", "-p", ""};
        // setsid --wait runs the script in a new session and waits for it; timeout -s KILL sends
        // SIGKILL at the limit, which a TERM trap cannot catch.
        const QStringList bounded{"setsid", "--wait", "timeout", "-s", "KILL"};
        QTest::newRow("through sudo") << "sudo" << 30000 << sudo + bounded + QStringList{"30s", "sh", "install.sh"};
        QTest::newRow("without elevation") << "" << 30000 << bounded + QStringList{"30s", "sh", "install.sh"};
        // 1500 ms is written as seconds with three decimals, 1.500s.
        QTest::newRow("part of a second") << "sudo" << 1500 << sudo + bounded + QStringList{"1.500s", "sh", "install.sh"};
        // A limit of 0 would switch the time-out off.
        QTest::newRow("no limit is never asked for") << "sudo" << 0 << sudo + bounded + QStringList{"0.001s", "sh", "install.sh"};
    }
    void elevatedCommand()
    {
        QFETCH(QString, program);
        QFETCH(int, limitMs);
        QFETCH(QStringList, command);
        elevatedScript::tool tool = elevatedScript::sudo();
        // An empty tool gives the command without the sudo part.
        if (program.isEmpty())
            tool = {};
        QCOMPARE(elevatedScript::command(tool, "install.sh", limitMs), command);
    }

    // A script that ignores SIGTERM and leaves a child behind that would write a file later: at
    // the time limit both end, the failure is told only once they have, and the wizard never
    // stops answering meanwhile.
    void timeLimitEndsTheWholeGroup_data()
    {
        QTest::addColumn<bool>("elevated");
        QTest::addColumn<bool>("closeWizard");
        QTest::newRow("through the elevation tool") << true << false;
        QTest::newRow("without elevation") << false << false;
        // Closed meanwhile: nothing is told, and the limit still ends the group.
        QTest::newRow("wizard closed while it runs") << true << true;
    }
    void timeLimitEndsTheWholeGroup()
    {
        QFETCH(bool, elevated);
        QFETCH(bool, closeWizard);
        fx.setUp();
        ui_setupWizard w;
        w.setResourceBase(resources.path());
        // A 1 s limit, while the child sleeps 6 s, so the child is still waiting when the limit is
        // reached.
        w.setTimeLimit(1000);
        w.setElevationTool(elevated ? fakeSudo() : elevatedScript::tool{});
        const QString folder = w.driverFolder();
        const QString marker = folder + "/marker";
        for (const char* f : {"/marker", "/install.pid", "/child.pid"})
            QFile::remove(folder + f);
        // The script ignores TERM, records its pid, starts a subshell that also ignores TERM and
        // would write marker after 6 s, records that child's pid and then loops forever.
        writeFile(folder + "/install.sh",
                  "trap '' TERM\n"
                  "echo $$ > install.pid\n"
                  "( trap '' TERM; sleep 6; echo late > marker ) &\n"
                  "echo $! > child.pid\n"
                  "while :; do sleep 1; done\n",
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        chmod(QFile::encodeName(folder).constData(), 0755);
        chmod(QFile::encodeName(QFileInfo(folder).path()).constData(), 0755);
        bool groupEndedAtReport = false;
        // Samples both pids when the failure message is shown; groupEndedAtReport is true only if
        // both files exist and both processes have already ended.
        prompt.onTell = [&] {
            const pid_t script = readPid(folder + "/install.pid"), child = readPid(folder + "/child.pid");
            groupEndedAtReport = script > 0 && child > 0 && processEnded(script) && processEnded(child);
        };
        int ticks = 0;
        // A 20 ms timer counts event loop turns; more ticks after the wait show the loop kept
        // running while the script did.
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(20);
        QElapsedTimer sinceStart;
        sinceStart.start();
        w.findChild<QCheckBox*>("cBoxInstallDriver")->click();
        w.findChild<QLineEdit*>("lineEditPassword")->setText("secret");
        w.findChild<QPushButton*>("pButtonInstallDriver")->click();
        // The click returns while the script runs; the outcome comes later through the event loop.
        QVERIFY(w.isInstalling());
        QVERIFY(prompt.calls.isEmpty());
        // child.pid is written last, so once it exists both pid files are complete.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + "/child.pid"), 10000);
        const int ticksWhileRunning = ticks;
        if (closeWizard) {
            // Closing ends the installing state at once, yet both processes are still expected to
            // end by the limit with no message shown.
            w.reject();
            QVERIFY(!w.isInstalling());
            QCOMPARE(w.findChild<QPushButton*>("pButtonInstallDriver")->text(), QString("Install Driver"));
            const pid_t script = readPid(folder + "/install.pid"), child = readPid(folder + "/child.pid");
            QTRY_VERIFY_WITH_TIMEOUT(processEnded(script) && processEnded(child), 20000);
            // The child would write marker about 6 s after the start; waiting until 8 s since the
            // start leaves a margin.
            QTest::qWait(qMax(0, 8000 - int(sinceStart.elapsed())));
            QVERIFY(!QFile::exists(marker));
            QVERIFY(prompt.calls.isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(prompt.calls.size(), 1, 20000);
        QVERIFY(ticks > ticksWhileRunning);
        QCOMPARE(prompt.calls[0].title, QString("Error installing driver."));
        QVERIFY2(prompt.calls[0].text.contains("was not able to complete the install process."),
                 qPrintable(prompt.calls[0].text));
        QVERIFY(groupEndedAtReport);
        QVERIFY(!w.isInstalling());
        // Past the moment the child would have written its file.
        QTest::qWait(qMax(0, 8000 - int(sinceStart.elapsed())));
        QVERIFY(!QFile::exists(marker));
    }
};

QTEST_MAIN(ProgramDialogsTest)
#include "test_programdialogs.moc"

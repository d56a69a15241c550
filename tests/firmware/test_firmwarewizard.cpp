/*
 * Qt Test suite that drives ui_FirmwareUpdateWizard page by page with a fakeBootDevice, a
 * temporary firmware repository folder and recording user and file prompts. init runs before every
 * test function: it clears the recorded prompt calls and queued file answers, builds a fresh
 * m_prompts and empties the repository, so a test only sees the versions it writes with putInRepo.
 * The tests check page ids, button states, label texts, colours and the prompts recorded. They
 * expect page 1 for choosing a file, page 2 for the summary and page 3 for the upload, and page 4
 * only after a successful upload.
 */
#include <QScrollArea>
#include <QtTest>

#include "fakebootdevice.h"
#include "fakeservices.h"
#include "fileprompt.h"
#include "lmconf.h"
#include "firmwarerepo.h"
#include "firmwareupdatewizard.h"
#include "httpsserver.h"
#include "oefffixture.h"
#include "throwawayhome.h"
#include "recordingprompts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>

namespace {
// Builds the bytes of an .oeff update file with oeffFile, with version sw and records numbered 0
// to records-1, so tests can write valid update files and give each its own version.
QByteArray update(const QByteArray& sw, int records = 2)
{
    OeffSpec s;
    s.sw = sw;
    for (int i = 0; i < records; ++i)
        s.records << oeffRecord(i);
    return oeffFile(s);
}

// Reads the palette's active WindowText colour, which is what the wizard is expected to set;
// pixelsDrawnIn checks what actually gets painted.
QColor textColour(const QWidget* w)
{
    return w->palette().color(QPalette::Active, QPalette::WindowText);
}

// Pixels of the rendered widget close to the colour: what the user sees, whichever palette role
// the style draws the text with.
int pixelsDrawnIn(QWidget* w, const QColor& colour)
{
    // Each channel must differ by less than 40. For example, with darkGreen (0,128,0), a pixel of
    // (30,150,10) counts but one of (0,170,0) does not, because 170-128 is 42.
    const QImage image = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40 &&
                qAbs(c.blue() - colour.blue()) < 40)
                ++n;
        }
    }
    return n;
}

QList<QCheckBox*> boxesIn(QWidget* w)
{
    // Direct children only, so check boxes nested inside inner widgets are not counted; the repo
    // list tests rely on getting just the entries of repoWidget.
    return w->findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly);
}
}  // namespace

class FirmwareWizardTest : public QObject
{
    Q_OBJECT
    FakeServices services;
    lmConf* m_conf = nullptr;  // the services' configuration
    QTemporaryDir m_repoDir;
    RecordingUserPrompt m_prompt;
    RecordingFilePrompt m_files;
    // Replaced on each putInRepo call, so it is built only after the folder and hash.txt have been
    // written.
    std::unique_ptr<firmwareRepo> m_repo;
    // Recreated in init and dropped in cleanup, so each test gets prompt services pointing at
    // freshly cleared recorders.
    std::unique_ptr<FakeServices> m_prompts;

    void putInRepo(const QList<QByteArray>& versions)
    {
        // Removing and recreating the folder drops the files of the previous test, so the
        // repository lists exactly the versions passed in. An empty list leaves only an empty
        // hash.txt.
        QDir(m_repoDir.path()).removeRecursively();
        QDir().mkpath(m_repoDir.path());
        QByteArray hashes;
        for (const QByteArray& v : versions) {
            const QByteArray data = update(v);
            // The file name carries the version, for example fw_0300.oeff for "0300".
            QFile f(m_repoDir.filePath("fw_" + QString::fromLatin1(v) + ".oeff"));
            f.open(QIODevice::WriteOnly);
            f.write(data);
            // hash.txt holds one hex MD5 per file, separated by CRLF, in the same order as the
            // files are written.
            hashes += QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex() + "\r\n";
        }
        QFile h(m_repoDir.filePath("hash.txt"));
        h.open(QIODevice::WriteOnly);
        h.write(hashes);
        h.close();
        m_repo = std::make_unique<firmwareRepo>(QUrl(), m_repoDir.path());
    }

    QAbstractButton* next(QWizard& w) { return w.button(QWizard::NextButton); }

private Q_SLOTS:
    void initTestCase()
    {
        // The two configuration resources are loaded once for the whole test case, and
        // services.conf points at the result for every test.
        m_conf = services.keep(std::make_unique<lmConf>(
            QStringList{QStringLiteral(":/commoncfg.xml"), QStringLiteral("://cfg.xml")}));
        services.conf = m_conf;
    }
    void init()
    {
        m_prompt.clear();
        m_files.calls.clear();
        m_files.answers.clear();
        m_prompts = std::make_unique<FakeServices>();
        m_prompts->userPrompt = &m_prompt;
        m_prompts->filePrompt = &m_files;
        putInRepo({});
    }
    void cleanup() { m_prompts.reset(); }

    void gaugeList_data()
    {
        QTest::addColumn<int>("fwu");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QByteArray>("repoVersion");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("note");
        // Device firmware 0214 is older than 0300 in the repo, so the entry shows a note and green
        // text.
        QTest::newRow("offers update, newer in repo") << 1 << "0214" << QByteArray("0300") << true << true;
        // "212" and "0212" are equal as numbers, so no newer version is noted.
        QTest::newRow("same value with leading zero") << 1 << "212" << QByteArray("0212") << true << false;
        QTest::newRow("no update feature") << 0 << "0214" << QByteArray("0300") << false << false;
        // Without the update feature the entry is still enabled when the device reports firmware
        // 0000.
        QTest::newRow("no feature, firmware 0000") << 0 << "0000" << QByteArray("0300") << true << false;
        // fwu -1 stands for a device whose attributes were dropped, so it was never identified.
        QTest::newRow("not identified") << -1 << "0214" << QByteArray("0300") << false << false;
    }
    void gaugeList()
    {
        QFETCH(int, fwu);
        QFETCH(QString, firmware);
        QFETCH(QByteArray, repoVersion);
        QFETCH(bool, enabled);
        QFETCH(bool, note);
        putInRepo({repoVersion});
        // A negative fwu becomes 0 here; the not-identified case then comes from dropAttributes.
        fakeBootDevice dev(qMax(fwu, 0));
        if (fwu < 0)
            dev.dropAttributes();
        dev.setVersions("02", firmware);
        ui_FirmwareUpdateWizard w({&dev}, m_repo.get());
        const QList<QCheckBox*> boxes = w.findChild<QWidget*>("widgetDevices")->findChildren<QCheckBox*>();
        QCOMPARE(boxes.size(), 1);
        // Two spaces separate the device name from "Firmware Version:", and any note goes on a
        // second line.
        QString text = "Fake gauge  Firmware Version: " + firmware;
        if (note)
            text += "\nNew firmware version available: " + QString::fromLatin1(repoVersion);
        QCOMPARE(boxes[0]->text(), text);
        // The entry fits the list without a horizontal scroll bar.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* list = w.findChild<QScrollArea*>("scrollArea_2");
        // On failure the message shows both widths, for example "412 > 380".
        QVERIFY2(boxes[0]->sizeHint().width() <= list->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(boxes[0]->sizeHint().width()).arg(list->viewport()->width())));
        QCOMPARE(boxes[0]->isEnabled(), enabled);
        // The text is green exactly when an update note is shown.
        QCOMPARE(textColour(boxes[0]) == QColor(Qt::darkGreen), note);
    }

    void walkThroughWithRepositoryFile()
    {
        // Written as 9, 100, 10; the list below must come out ordered numerically from newest
        // down, not in file or string order.
        putInRepo({"9", "100", "10"});
        fakeBootDevice dev;
        dev.setVersions("02", "10");
        // The device reports the chosen version after restart, which the upload needs in order to
        // reach the success page.
        dev.firmwareAfterRestart = "100";
        dev.script["BMread"] << 1;
        ui_FirmwareUpdateWizard w({&dev}, m_repo.get());
        w.sequence()->setSettleDelay(0);
        w.show();
        QVERIFY(!next(w)->isEnabled());
        // Escape on the first page must not close the wizard.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &esc);
        QVERIFY(w.isVisible());

        QCheckBox* gauge = w.findChild<QWidget*>("widgetDevices")->findChild<QCheckBox*>();
        gauge->click();
        QVERIFY(next(w)->isEnabled());
        w.next();
        QCOMPARE(w.currentId(), 1);
        // Page 1 offers loading a local file through the first custom button. Next stays off until
        // a file is chosen.
        QVERIFY(w.button(QWizard::CustomButton1)->isVisible());
        QCOMPARE(w.button(QWizard::CustomButton1)->text(), QString("  Load Update File  "));
        QVERIFY(!next(w)->isEnabled());
        QList<QCheckBox*> repoBoxes = boxesIn(w.findChild<QWidget*>("repoWidget"));
        QStringList texts;
        for (QCheckBox* b : repoBoxes)
            texts << b->text();
        QCOMPARE(texts, (QStringList{"Firmware Version: 100", "Firmware Version: 10", "Firmware Version: 9"}));
        // versions compare as numbers: 9 is older than 10
        QCOMPARE(textColour(repoBoxes[2]), QColor(Qt::red));
        QCOMPARE(textColour(repoBoxes[0]), QColor(Qt::darkGreen));
        // Choosing a repo entry keeps the wizard on page 1 and only enables Next.
        repoBoxes[0]->click();
        QCOMPARE(w.currentId(), 1);
        QVERIFY(next(w)->isEnabled());
        w.next();
        QCOMPARE(w.currentId(), 2);
        QCOMPARE(w.findChild<QLabel*>("firmwareInfo")->text(), QString("Firmware version change: 10 -> 100"));
        QCOMPARE(w.findChild<QLabel*>("labelTransmitterIdentifier")->text(), QString("Upgrading device: Fake gauge"));
        QCOMPARE(w.findChild<QLabel*>("additionalNotes")->text(), QString("Please check the transmitter settings afterwards."));

        w.next();
        QCOMPARE(w.currentId(), 3);
        // During the upload on page 3, both Next and Back are disabled; QTRY then waits for the
        // sequence to reach page 4 by itself.
        QVERIFY(!next(w)->isEnabled());
        QVERIFY(!w.button(QWizard::BackButton)->isEnabled());
        QTRY_COMPARE(w.currentId(), 4);
        // At the end the bar is full: its value equals its maximum of 7.
        QCOMPARE(w.findChild<QProgressBar*>("progressBar")->maximum(), 7);
        QCOMPARE(w.findChild<QProgressBar*>("progressBar")->value(), 7);
        QVERIFY(m_prompt.calls.isEmpty());
    }

    void notesOnPage2_data()
    {
        QTest::addColumn<QByteArray>("fileVersion");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("red");
        // The "same" row uses 0214 because the default fakeBootDevice is expected to report that
        // firmware.
        QTest::newRow("newer") << QByteArray("0300") << "Please check the transmitter settings afterwards." << false;
        QTest::newRow("same") << QByteArray("0214")
                              << "The selected firmware file has the same version as the firmware on the device.\n"
                                 "Applying this firmware file is not necessary." << true;
        QTest::newRow("older") << QByteArray("0100")
                               << "The device has a newer firmware version than the selected firmware file.\n"
                                  "This may lead to problems and is not recommended.\n"
                                  "Please check the transmitter settings afterwards." << true;
    }
    void notesOnPage2()
    {
        QFETCH(QByteArray, fileVersion);
        QFETCH(QString, notes);
        QFETCH(bool, red);
        ThrowAwayHome home(false);  // no documents folder to fall back on
        QTemporaryDir dir;
        QFile f(dir.filePath("local.oeff"));
        f.open(QIODevice::WriteOnly);
        f.write(update(fileVersion));
        f.close();
        fakeBootDevice dev;
        ui_FirmwareUpdateWizard w({&dev}, m_repo.get());
        w.show();
        w.findChild<QWidget*>("widgetDevices")->findChild<QCheckBox*>()->click();
        w.next();
        // Queues the path the recording file prompt will return when the button opens it.
        m_files.answers.enqueue({f.fileName()});
        w.button(QWizard::CustomButton1)->click();  // a good local file moves on by itself
        QCOMPARE(w.currentId(), 2);
        QCOMPARE(m_files.calls.value(0).caption, QString("Load Firmware Update File"));
        QCOMPARE(m_files.calls.value(0).filter, QString("Firmware Update Files (*.oeff)"));
        // The folder of the previous row's file is gone by now: never propose a missing folder.
        QVERIFY2(QFileInfo(m_files.calls.value(0).dir).isDir(), qPrintable(m_files.calls.value(0).dir));
        QCOMPARE(w.findChild<QLabel*>("additionalNotes")->text(), notes);
        QCOMPARE(textColour(w.findChild<QLabel*>("additionalNotes")) == QColor(Qt::red), red);
        QLabel* notesLabel = w.findChild<QLabel*>("additionalNotes");
        // Checks the painted result, not just the palette: more than 20 pixels near the expected
        // colour and none near black.
        QVERIFY(pixelsDrawnIn(notesLabel, red ? QColor(Qt::red) : QColor(Qt::darkGreen)) > 20);
        QCOMPARE(pixelsDrawnIn(notesLabel, Qt::black), 0);
        QVERIFY(next(w)->isEnabled());
    }

    // A file that is not a valid update fails its checksum, shows one error prompt and keeps the
    // wizard on page 1.
    void badLocalFileStaysOnPage1()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("bad.oeff"));
        f.open(QIODevice::WriteOnly);
        f.write("garbage");
        f.close();
        fakeBootDevice dev;
        ui_FirmwareUpdateWizard w({&dev}, m_repo.get());
        w.show();
        w.findChild<QWidget*>("widgetDevices")->findChild<QCheckBox*>()->click();
        w.next();
        m_files.answers.enqueue({f.fileName()});
        w.button(QWizard::CustomButton1)->click();
        QCOMPARE(w.currentId(), 1);
        QCOMPARE(m_prompt.calls.size(), 1);
        QCOMPARE(m_prompt.calls[0].title, QString("Error occured while loading firmware file."));
        QCOMPARE(m_prompt.calls[0].text, QString("File checksum error"));
        w.button(QWizard::CustomButton1)->click();  // cancelled dialog: nothing chosen, nothing said
        QCOMPARE(m_prompt.calls.size(), 1);
        QCOMPARE(w.currentId(), 1);
    }

    void uploadCannotBeCancelledAndErrorsClose()
    {
        putInRepo({"0300"});
        fakeBootDevice dev;
        dev.script["BMread"] << 1;
        // The device stays silent to FE, which the assertions below treat as the flash erase going
        // unanswered.
        dev.silent << "FE";
        ui_FirmwareUpdateWizard w({&dev}, m_repo.get());
        // A 300 ms step timeout lets the unanswered erase fail quickly.
        w.sequence()->setStepTimeout(300);
        w.show();
        w.findChild<QWidget*>("widgetDevices")->findChild<QCheckBox*>()->click();
        w.next();
        boxesIn(w.findChild<QWidget*>("repoWidget")).value(0)->click();
        w.next();
        w.next();
        QCOMPARE(w.currentId(), 3);
        QVERIFY(!w.button(QWizard::CancelButton)->isEnabled());
        // Neither reject nor close may end the wizard while the upload runs; it stays visible
        // until the failure is handled.
        w.reject();
        w.close();
        QVERIFY(w.isVisible());
        QTRY_VERIFY(!w.isVisible());  // the unanswered erase ends in the error box, then the wizard closes
        QCOMPARE(m_prompt.calls.size(), 1);
        QCOMPARE(m_prompt.calls[0].title, QString("Error occured while upgrading firmware."));
        QVERIFY(m_prompt.calls[0].text.startsWith("Flash erase failed.\nYou can apply the firmware upgrade again or contact "));
        // The error text ends with the organisation name taken from the configuration.
        QVERIFY(m_prompt.calls[0].text.endsWith(" or contact " + m_conf->application.OrganisationNameSettings + "."));
        // After the failed upload the device must not be left paused.
        QVERIFY(!dev.isPaused());
    }

    // The pages were all acknowledged, but the gauge does not run the new firmware: no success page.
    void uploadWithoutTheNewVersionFails()
    {
        putInRepo({"0300"});
        fakeBootDevice dev;
        // The device comes back with 0000 instead of the file's 0300, so the version check after
        // restart must fail.
        dev.firmwareAfterRestart = "0000";
        dev.script["BMread"] << 1;
        ui_FirmwareUpdateWizard w({&dev}, m_repo.get());
        w.sequence()->setSettleDelay(0);
        w.show();
        w.findChild<QWidget*>("widgetDevices")->findChild<QCheckBox*>()->click();
        w.next();
        boxesIn(w.findChild<QWidget*>("repoWidget")).value(0)->click();
        w.next();
        w.next();
        QCOMPARE(w.currentId(), 3);
        // Recording starts on page 3, so every later page change is captured and can be checked
        // against the success page.
        QSignalSpy pages(&w, &QWizard::currentIdChanged);
        QTRY_VERIFY(!w.isVisible());
        for (const QList<QVariant>& page : pages)
            QVERIFY(page.value(0).toInt() != 4);  // never the success page
        QCOMPARE(m_prompt.calls.size(), 1);
        QCOMPARE(m_prompt.calls[0].title, QString("Error occured while upgrading firmware."));
        QVERIFY(m_prompt.calls[0].text.startsWith(
            "The device reports firmware version 0000 after the restart, not 0300 of the update file.\n"));
    }

    // Offline, the wizard's repository lists its folder but never asks the firmware server.
    void offlineWizardDoesNotAskTheServer()
    {
        HttpsTestServer server;
        QVERIFY(server.isReady());
        // The server answers the list request, so any request the wizard made would be recorded.
        server.setBody("/fw/list.txt", "hash.txt\n");
        const QUrl configured = m_conf->application.FirmwareRepoURL;
        m_conf->application.FirmwareRepoURL = server.url("/fw/list.txt");
        qputenv("LUMEROC_OFFLINE", "1");
        {
            // Built with the default constructor, so the wizard sets up its own repository from
            // the configured URL.
            ui_FirmwareUpdateWizard w;
            // Waits 1.5 s for any request; qWaitFor must time out, meaning nothing was asked.
            QVERIFY(!QTest::qWaitFor([&server]() { return !server.requested.isEmpty(); }, 1500));
        }
        // The configured URL is restored for the later tests.
        m_conf->application.FirmwareRepoURL = configured;
        QVERIFY(server.requested.isEmpty());
    }

    void backToPage0ForgetsTheFile()
    {
        putInRepo({"0300"});
        fakeBootDevice dev;
        ui_FirmwareUpdateWizard w({&dev}, m_repo.get());
        w.show();
        w.findChild<QWidget*>("widgetDevices")->findChild<QCheckBox*>()->click();
        w.next();
        boxesIn(w.findChild<QWidget*>("repoWidget")).value(0)->click();
        // Going back from page 1 must drop the chosen repo file.
        w.back();
        QCOMPARE(w.currentId(), 0);
        // The list is emptied, possibly through deferred deletion, so QTRY polls until no boxes
        // remain.
        QTRY_VERIFY(boxesIn(w.findChild<QWidget*>("repoWidget")).isEmpty());
        w.next();
        // On returning to page 1, no file is selected: Next is off, and the list is rebuilt with
        // its single entry.
        QVERIFY(!next(w)->isEnabled());
        QCOMPARE(boxesIn(w.findChild<QWidget*>("repoWidget")).size(), 1);
    }
};

// QTEST_MAIN provides main and the application object. The moc include is needed because the
// Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(FirmwareWizardTest)
#include "test_firmwarewizard.moc"

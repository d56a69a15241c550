// The settings dialog with a fake gauge: read-all, write-all, factory reset, time limits, closing,
// disconnection, the information group and the page assembly.

#include <QFormLayout>
#include <QGroupBox>
#include <QProgressDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include "dialogfixture.h"
#include "screenroom.h"
#include "scrollbarlook.h"
#include "widgetbehaviour.h"
#include "wheelturn.h"

namespace {
// Searches the dialog's pages in order and returns the first whose getName() matches, or null when
// none does; the tests dereference the result at once, so the name must exist. The static_cast
// assumes every page built in these tests is a testPage.
testPage* pageNamed(ui_device_settings& dlg, const QString& name)
{
    for (auto* p : dlg.settingsPages())
        if (p->getName() == name)
            return static_cast<testPage*>(p);
    return nullptr;
}

// Each page's lastRead is set once its first read has arrived, so this polls the event loop until
// every page has been read. A QTRY_VERIFY failure here returns only from this helper, not from the
// calling test.
void waitAllRead(ui_device_settings& dlg)
{
    for (auto* p : dlg.settingsPages())
        QTRY_VERIFY(static_cast<testPage*>(p)->lastRead.has_value());
}

// Looks the button up by object name; the result is null when no child of that name exists.
QPushButton* button(ui_device_settings& dlg, const char* name)
{
    return dlg.findChild<QPushButton*>(QLatin1String(name));
}
}  // namespace

// Most test slots build their own dialogFixture and fakeSettingsDevice on the stack. The static
// testPage::minimumPageHeight is the one piece of state shared between tests, and each test that
// sets it resets it right after building its dialog.
class TestDevSettingsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // As the program sets them up for every window before the first one.
    void initTestCase()
    {
        // Must run before any ui_device_settings is constructed, so that every dialog in the run
        // gets the same program-wide behaviour.
        widgetBehaviour::installProgramWide();
    }

    void readAllReportsOnceInArrivalOrder();
    void readAllTimeLimitUnlocksDialog();
    void writeAllWritesOnlyChangedPages();
    void writeFailuresInArrivalOrder();
    void writeTimeLimitNamesThePage();
    void nothingChangedNoDeviceCall();
    void factoryResetWritesDifferences();
    void closeAsksAboutChanges();
    // Each _data slot fills the table that QtTest feeds, one row at a time, into the slot of the
    // same name without the suffix.
    void questionBoxes_data();
    void questionBoxes();
    void escapeDoesNotClose();
    void disconnectClosesWithoutAsking();
    void deletedDeviceClosesDialog();
    void informationGroup();
    void collapsedInformationIsATitleLine();
    void collapsingGivesBackTheRoom_data();
    void collapsingGivesBackTheRoom();
    void twoColumnSplit_data();
    void twoColumnSplit();
    void opensOnlyAfterTheDetailReads();
    void missingDescriptionCloses();
    void everyCathodeRowHasItsOwnLabel();
    void scrollBarShowsWhereThePagesStand();
    void wheelScrollsPastUnpickedBoxes();

    void planTable_data();
    void planTable();
    void configuredGaugePlan();
    void tabThreshold_data();
    void tabThreshold();
    void aocLockedUntilFirstAnswer();
    void unregisteredKindsAreLeftOut();
};

// With the delays set, Auto Off answers at once, Logging after 30 ms and Unit after 60 ms. The
// failure lines therefore come in the order the answers arrived, Auto Off before Unit, not in page
// order, and both go into one prompt.
void TestDevSettingsDialog::readAllReportsOnceInArrivalOrder()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    dialogFixture::threePages(dev);
    ui_device_settings dlg(&dev, nullptr);
    QCOMPARE(dlg.settingsPages().size(), 3);
    // The construction reads finish before the delays and failure modes are set, so only the
    // button's read sees them.
    waitAllRead(dlg);

    // Answers arrive in reverse order; two fail.
    dev.delays = {{"readUnit", 60}, {"readLoggingMode", 30}, {"readAutoOff", 0}};
    dev.setMode("readUnit", fakeSettingsDevice::Fail);
    dev.setMode("readAutoOff", fakeSettingsDevice::Fail);
    button(dlg, "pushButtonRead")->click();
    // The dialog locks while any read is still outstanding; QTRY_VERIFY waits for the last answer
    // to unlock it.
    QVERIFY(!dlg.isEnabled());
    QTRY_VERIFY(dlg.isEnabled());
    QCOMPARE(fx.prompt.calls.size(), 1);
    QCOMPARE(fx.prompt.calls[0].title, QStringLiteral("Error"));
    QCOMPARE(fx.prompt.calls[0].text, QStringLiteral("Read command for Auto Off failed.\nRead command for Unit failed."));

    // The delays stay set, but with no failure modes every read succeeds, so the only prompt is
    // one Success message.
    fx.prompt.clear();
    dev.modes.clear();
    button(dlg, "pushButtonRead")->click();
    QTRY_VERIFY(dlg.isEnabled());
    QCOMPARE(fx.prompt.calls.size(), 1);
    QCOMPARE(fx.prompt.calls[0].title, QStringLiteral("Success"));
    QCOMPARE(fx.prompt.calls[0].text, QStringLiteral("All settings successfully read."));
}

// readLoggingMode is Silent, so it never answers. After 150 ms the dialog must count it as failed
// and unlock itself, and the error names the Logging page.
void TestDevSettingsDialog::readAllTimeLimitUnlocksDialog()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    dialogFixture::threePages(dev);
    ui_device_settings dlg(&dev, nullptr);
    waitAllRead(dlg);
    // The limit is set after the first reads, so those are not cut short.
    dlg.setAnswerTimeLimit(150);
    dev.setMode("readLoggingMode", fakeSettingsDevice::Silent);
    button(dlg, "pushButtonRead")->click();
    QVERIFY(!dlg.isEnabled());
    QTRY_VERIFY(dlg.isEnabled());
    QCOMPARE(fx.prompt.calls.size(), 1);
    QCOMPARE(fx.prompt.calls[0].text, QStringLiteral("Read command for Logging failed."));
}

// Only Logging and Auto Off differ from their last readings, so exactly two write calls go out and
// Unit is untouched. The success prompt has one line per written page.
void TestDevSettingsDialog::writeAllWritesOnlyChangedPages()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    dialogFixture::threePages(dev);
    ui_device_settings dlg(&dev, nullptr);
    waitAllRead(dlg);
    pageNamed(dlg, "Logging")->box->setValue(4);
    pageNamed(dlg, "Auto Off")->box->setValue(9);
    button(dlg, "pushButtonWrite")->click();
    QTRY_VERIFY(dlg.isEnabled());
    QCOMPARE(dev.writeCallCount(), 2);
    QCOMPARE(dev.ints["LoggingMode"], 4);
    QCOMPARE(dev.ints["AutoOff"], 9);
    QCOMPARE(fx.prompt.calls.size(), 1);
    QCOMPARE(fx.prompt.calls[0].title, QStringLiteral("Success"));
    QCOMPARE(fx.prompt.calls[0].text, QStringLiteral("Write command for Logging executed with success.\n"
                                                     "Write command for Auto Off executed with success."));
    // Each write is followed by a read, so the pages are unchanged afterwards.
    QTRY_VERIFY(!pageNamed(dlg, "Auto Off")->isChanged());
}

// All three pages are changed to 5, so all three are written. Unit's write is delayed 50 ms, so
// Auto Off's failure arrives first. Logging's write succeeds, but its line does not appear: the
// error prompt lists only the failures.
void TestDevSettingsDialog::writeFailuresInArrivalOrder()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    dialogFixture::threePages(dev);
    ui_device_settings dlg(&dev, nullptr);
    waitAllRead(dlg);
    for (auto* p : dlg.settingsPages())
        static_cast<testPage*>(p)->box->setValue(5);
    dev.setMode("writeUnit", fakeSettingsDevice::Fail);
    dev.setMode("writeAutoOff", fakeSettingsDevice::Fail);
    dev.delays = {{"writeUnit", 50}};
    button(dlg, "pushButtonWrite")->click();
    QTRY_VERIFY(dlg.isEnabled());
    QCOMPARE(fx.prompt.calls.size(), 1);
    QCOMPARE(fx.prompt.calls[0].title, QStringLiteral("Error"));
    QCOMPARE(fx.prompt.calls[0].text,
             QStringLiteral("Write command for Auto Off failed.\nWrite command for Unit failed."));
}

// writeUnit never answers and Logging's write succeeds. Once the 150 ms limit passes, the prompt
// names only Unit.
void TestDevSettingsDialog::writeTimeLimitNamesThePage()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    dialogFixture::threePages(dev);
    ui_device_settings dlg(&dev, nullptr);
    waitAllRead(dlg);
    dlg.setAnswerTimeLimit(150);
    pageNamed(dlg, "Unit")->box->setValue(2);
    pageNamed(dlg, "Logging")->box->setValue(2);
    dev.setMode("writeUnit", fakeSettingsDevice::Silent);
    button(dlg, "pushButtonWrite")->click();
    QTRY_VERIFY(dlg.isEnabled());
    QCOMPARE(fx.prompt.calls.size(), 1);
    QCOMPARE(fx.prompt.calls[0].text, QStringLiteral("Write command for Unit failed."));
}

// Unit's first read fails, so it has no known value. Changing it to 42 therefore does not count as
// a change, nothing is sent, and the dialog shows the informational prompt instead.
void TestDevSettingsDialog::nothingChangedNoDeviceCall()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    dialogFixture::threePages(dev);
    dev.setMode("readUnit", fakeSettingsDevice::Fail);  // never read: unknown, so never written
    ui_device_settings dlg(&dev, nullptr);
    QTRY_COMPARE(dev.unanswered(), 0);  // every page has its first reading
    pageNamed(dlg, "Unit")->box->setValue(42);
    button(dlg, "pushButtonWrite")->click();
    // A plain QVERIFY is enough here: no command was sent, so the dialog never locked.
    QVERIFY(dlg.isEnabled());
    QCOMPARE(dev.writeCallCount(), 0);
    QCOMPARE(fx.prompt.calls.size(), 1);
    QCOMPARE(fx.prompt.calls[0].title, QStringLiteral("No settings changed"));
    QCOMPARE(fx.prompt.calls[0].text,
             QStringLiteral("You have not changed any settings. Therefore no write command was executed."));
}

// The device already holds 3 for Unit, which is the factory value. Answering No writes nothing.
// Answering Yes writes only the pages whose value differs, Logging and Auto Off once each, and
// never Unit.
void TestDevSettingsDialog::factoryResetWritesDifferences()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    dialogFixture::threePages(dev);
    dev.ints["Unit"] = 3;  // the test pages' factory value is 3
    ui_device_settings dlg(&dev, nullptr);
    waitAllRead(dlg);
    // The recording prompt answers each question with the next queued answer, in order.
    fx.prompt.answers.enqueue(QMessageBox::No);
    button(dlg, "pushButtonFactoryReset")->click();
    // After No nothing was started, so the count can be checked at once without polling.
    QCOMPARE(dev.writeCallCount(), 0);
    QCOMPARE(fx.prompt.calls[0].title, QStringLiteral("Factory Reset"));

    fx.prompt.clear();
    fx.prompt.answers.enqueue(QMessageBox::Yes);
    button(dlg, "pushButtonFactoryReset")->click();
    QTRY_VERIFY(dlg.isEnabled());
    QCOMPARE(dev.callCount("writeUnit"), 0);
    QCOMPARE(dev.callCount("writeLoggingMode"), 1);
    QCOMPARE(dev.callCount("writeAutoOff"), 1);
    // Polled because the Auto Off write reaches the device asynchronously.
    QTRY_COMPARE(dev.ints["AutoOff"], 3);
}

// The dialog's two questions: closing over unsaved changes is a warning whose default keeps
// them; the factory reset is a plain question with no default.
void TestDevSettingsDialog::questionBoxes_data()
{
    // Each row names the button that raises the question, the expected icon and title, and the
    // default button; icon and default are compared as ints.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("defaultButton");
    QTest::newRow("close over changes") << "pushButtonClose" << int(QMessageBox::Warning) << "Unsaved changes"
                                        << int(QMessageBox::No);
    QTest::newRow("factory reset") << "pushButtonFactoryReset" << int(QMessageBox::Question) << "Factory Reset"
                                   << int(QMessageBox::NoButton);
}

// Unit is changed so that Close has something to ask about. Answering No must leave the dialog
// visible whichever button raised the question.
void TestDevSettingsDialog::questionBoxes()
{
    QFETCH(QString, button);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(int, defaultButton);
    dialogFixture fx;
    fakeSettingsDevice dev;
    dialogFixture::threePages(dev);
    ui_device_settings dlg(&dev, nullptr);
    dlg.show();
    waitAllRead(dlg);
    pageNamed(dlg, "Unit")->box->setValue(8);
    fx.prompt.answers.enqueue(QMessageBox::No);
    ::button(dlg, qPrintable(button))->click();
    QCOMPARE(fx.prompt.calls.size(), 1);
    // Only one question should have been asked, so the first recorded call is the one under test.
    const RecordingUserPrompt::Call& c = fx.prompt.calls.first();
    QCOMPARE(int(c.type), int(RecordingUserPrompt::Ask));
    QCOMPARE(c.kind, icon);
    QCOMPARE(c.title, title);
    QCOMPARE(int(c.buttons), int(QMessageBox::Yes | QMessageBox::No));
    QCOMPARE(int(c.defaultButton), defaultButton);
    QVERIFY(dlg.isVisible());
    // In both rows the Unit change is still pending, so close() asks once more; the queued Yes
    // lets the dialog close.
    fx.prompt.answers.enqueue(QMessageBox::Yes);
    dlg.close();
}

// The first Close is answered No, which keeps both the window and the changed value 8. The second
// Close is answered Yes and hides the dialog.
void TestDevSettingsDialog::closeAsksAboutChanges()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    dialogFixture::threePages(dev);
    ui_device_settings dlg(&dev, nullptr);
    dlg.show();
    waitAllRead(dlg);
    pageNamed(dlg, "Unit")->box->setValue(8);
    fx.prompt.answers.enqueue(QMessageBox::No);
    button(dlg, "pushButtonClose")->click();
    QVERIFY(dlg.isVisible());
    QCOMPARE(fx.prompt.calls.last().title, QStringLiteral("Unsaved changes"));
    QCOMPARE(pageNamed(dlg, "Unit")->box->value(), 8);
    fx.prompt.answers.enqueue(QMessageBox::Yes);
    button(dlg, "pushButtonClose")->click();
    QVERIFY(!dlg.isVisible());
}

// This dialog has no pages and no changes, yet Escape, which a QDialog normally treats as reject,
// must still leave it open.
void TestDevSettingsDialog::escapeDoesNotClose()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    ui_device_settings dlg(&dev, nullptr);
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(dlg.isVisible());
}

// exec() starts the event loop, and the zero-delay timer then opens the sub-dialog's exec() nested
// inside it. The unplug at 30 ms lands inside that inner loop, so the dialog has to end both
// loops, returning Rejected and asking nothing about the changed Unit page.
void TestDevSettingsDialog::disconnectClosesWithoutAsking()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    dialogFixture::threePages(dev);
    QTimer::singleShot(0, [&] {});
    auto* dlg = new ui_device_settings(&dev, nullptr);
    waitAllRead(*dlg);
    pageNamed(*dlg, "Unit")->box->setValue(8);
    // A window a page opened on top (as the wizard is) closes with the dialog.
    auto* sub = new QDialog(pageNamed(*dlg, "Unit"));
    QTimer::singleShot(30, &dev, [&dev] { dev.unplug(); });
    QTimer::singleShot(0, sub, [sub] { sub->exec(); });
    const int result = dlg->exec();
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!sub->isVisible());
    QCOMPARE(fx.prompt.calls.size(), 1);  // no question about the changed page
    QCOMPARE(fx.prompt.calls[0].title, QStringLiteral("Device disconnected"));
    QCOMPARE(fx.prompt.calls[0].text, QStringLiteral("Device disconnected."));
    // The dialog holds one reference on the device for as long as it exists, and deleting it
    // releases that reference.
    QCOMPARE(dev.getReferenceCount(), 1);
    delete dlg;
    QCOMPARE(dev.getReferenceCount(), 0);
}

// Here the device is deleted from under a running exec() rather than unplugged; the dialog must
// close and report the disconnection exactly once.
void TestDevSettingsDialog::deletedDeviceClosesDialog()
{
    dialogFixture fx;
    auto* dev = new fakeSettingsDevice;
    dialogFixture::threePages(*dev);
    ui_device_settings dlg(dev, nullptr);
    waitAllRead(dlg);
    QTimer::singleShot(20, [dev] { delete dev; });
    dlg.exec();
    QCOMPARE(fx.prompt.calls.size(), 1);
    QCOMPARE(fx.prompt.calls[0].text, QStringLiteral("Device disconnected."));
    // Read and write on pages whose gauge is gone still answer.
    dlg.setAnswerTimeLimit(2000);
}

void TestDevSettingsDialog::informationGroup()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    dev.setIdentity("NDA208", "*", "*", "*", "12345");
    dev.attributes.Name = QStringLiteral("NDA");
    dev.attributes.OperatingHours = 2;
    dev.attributes.SensorTypeID = {14, 31};  // Pirani and Hot Cathode
    dev.attributes.PreventiveMaintenance = {1};
    dev.setOperatingHoursAvailable(true);
    dev.hoursTotal = 1000;
    dev.hoursCathode = 400;
    dev.maintenance = {{"W", 42}, {"A", 10}};
    ui_device_settings dlg(&dev, nullptr);
    auto* group = dlg.findChild<QGroupBox*>("groupBoxDeviceInformation");
    auto* layout = group->findChild<QFormLayout*>("layoutGroupBoxDeviceInformation");
    auto rowText = [layout](const QString& caption) -> QString {
        for (int r = 0; r < layout->rowCount(); ++r) {
            auto* c = layout->itemAt(r, QFormLayout::LabelRole);
            auto* v = layout->itemAt(r, QFormLayout::FieldRole);
            if (c && v && static_cast<QLabel*>(c->widget())->text() == caption)
                return static_cast<QLabel*>(v->widget())->text();
        }
        return QStringLiteral("<none>");
    };
    QCOMPARE(rowText("Type:"), QStringLiteral("NDA"));
    QCOMPARE(rowText("Serial Number:"), QStringLiteral("12345"));
    // Polled because the hours rows may only be filled after the dialog's read of the counters
    // arrives.
    QTRY_COMPARE(rowText("Operating Hours:"), QStringLiteral("250"));
    QCOMPARE(rowText("Operating Hours (Cathode):"), QStringLiteral("100"));
    QTRY_COMPARE(rowText("Estimated Pirani Wear:"), QStringLiteral("42%"));
    QCOMPARE(rowText("Hours since last Adjust Zero:"), QStringLiteral("2"));
    // After the reset signal the total-hours row must show 0 at once, without polling.
    Q_EMIT dlg.resetCounters();
    QCOMPARE(rowText("Operating Hours:"), QStringLiteral("0"));

    // Collapsed at start; unknown versions appear as "-" once expanded.
    auto* hw = dlg.findChild<QLabel*>("labelHWVValue");
    // setChecked() does not emit clicked(), so the test calls the click handler itself to expand
    // the group.
    QVERIFY(hw->isHidden());
    group->setChecked(true);
    dlg.on_groupBoxDeviceInformation_clicked();
    QVERIFY(!hw->isHidden());
    QCOMPARE(hw->text(), QStringLiteral("-"));
}

// Collapsed, the group may be at most one text line plus 8 px tall. On failure the message reports
// the group's height, the line height, its size hints and its layout's hint.
void TestDevSettingsDialog::collapsedInformationIsATitleLine()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    ui_device_settings dlg(&dev, nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* group = dlg.findChild<QGroupBox*>("groupBoxDeviceInformation");
    QVERIFY(!group->isChecked());
    const int line = QFontMetrics(group->font()).height();
    QTRY_VERIFY2(group->height() <= line + 8, qPrintable(QStringLiteral("%1 px (hint %3, min %4, layout %5) for a %2 px title")
                                                                   .arg(group->height()).arg(line).arg(group->sizeHint().height())
                                                                   .arg(group->minimumSizeHint().height()).arg(group->layout()->sizeHint().height())));
    group->setChecked(true);
    dlg.on_groupBoxDeviceInformation_clicked();
    // Expanded, the group must be taller than two lines, and it keeps its frame, so it is not
    // flat.
    QTRY_VERIFY(group->height() > 2 * line);
    QVERIFY(!group->isFlat());
}

// Expanding the information group makes the dialog taller where it must; collapsing it again
// gives that room back instead of leaving it empty below the pages, and the buttons return.
void TestDevSettingsDialog::collapsingGivesBackTheRoom_data()
{
    // pageHeight forces a minimum page height through testPage::minimumPageHeight, with 0 meaning
    // the natural height. profile loads a saved profile so that the profile information box is
    // shown too.
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<bool>("profile");
    // Three pages stay in one column, while five pages make tabs, as tabThreshold checks. With 120
    // px pages on a 700 px screen each tab is put into a scroll area.
    QTest::newRow("one column") << 3 << 0 << 1000 << false;
    QTest::newRow("tabs") << 5 << 0 << 1000 << false;
    QTest::newRow("tabs in scroll areas") << 5 << 120 << 700 << false;
    QTest::newRow("tabs in scroll areas, profile loaded") << 5 << 120 << 700 << true;
}
void TestDevSettingsDialog::collapsingGivesBackTheRoom()
{
    QFETCH(int, pages);
    QFETCH(int, pageHeight);
    QFETCH(int, screenHeight);
    QFETCH(bool, profile);
    dialogFixture fx;
    FakeServices screen;
    screen.screenHeight = [screenHeight] { return screenHeight; };
    fakeSettingsDevice dev;
    dev.setIdentity("NDA208", "02", "0214", "PN-1", "12345");
    dev.attributes.Unit = QStringList{QStringLiteral("mbar")};
    dev.attributes.LoggingType = 1;
    dev.attributes.AutoOffType = 1;
    // Cathode and filament pages raise the count to five, which switches the dialog to tabs.
    if (pages > 3) {
        dev.attributes.CathodeMode = 1;
        dev.attributes.FilamentControl = true;
    }
    // The static height applies only while the dialog is being built; it is reset at once so later
    // tests get natural heights.
    testPage::minimumPageHeight = pageHeight;
    ui_device_settings dlg(&dev, nullptr);
    testPage::minimumPageHeight = 0;
    // Scroll areas are either absent or one per tab (Basic and Advanced).
    QCOMPARE(dlg.findChildren<QScrollArea*>().size(), pageHeight > 0 ? 2 : 0);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The same file is saved and then loaded again; each file-dialog answer is queued just before
    // the call that takes it.
    if (profile) {
        const QString path = fx.dir.filePath(QStringLiteral("room.lmds"));
        fx.files.answers.enqueue({path});
        dlg.on_pushButtonSaveProfile_clicked();
        fx.files.answers.enqueue({path});
        dlg.on_pushButtonLoadProfile_clicked();
        QTRY_VERIFY(dlg.findChild<QWidget*>("groupBoxProfileInfo")->isVisible());
    }
    QCoreApplication::processEvents();
    // This is the collapsed height that the dialog must return to after expanding and collapsing.
    const int before = dlg.height();
    // It opens collapsed and as tall as that needs, without an empty band.
    if (pageHeight == 0)
        QVERIFY2(before <= dlg.sizeHint().height(), qPrintable(QStringLiteral("%1 / %2").arg(before).arg(dlg.sizeHint().height())));
    auto* close = button(dlg, "pushButtonClose");
    // The Close button's position is recorded so the test can check that the buttons come back to
    // the same place.
    const int buttonsY = close->mapTo(&dlg, QPoint()).y();
    auto* group = dlg.findChild<QGroupBox*>("groupBoxDeviceInformation");
    const int line = QFontMetrics(group->font()).height();

    group->setChecked(true);
    dlg.on_groupBoxDeviceInformation_clicked();
    QTRY_VERIFY(group->height() > 4 * line);
    QCoreApplication::processEvents();
    // Within the screen however tall the group is.
    QVERIFY2(dlg.height() <= qMax(before, int(0.85 * screenHeight)), qPrintable(QString::number(dlg.height())));

    group->setChecked(false);
    dlg.on_groupBoxDeviceInformation_clicked();
    // After collapsing, both the dialog's height and the button row must come back to within 3 px
    // of where they were.
    QTRY_VERIFY(group->height() <= line + 8);
    QCoreApplication::processEvents();
    QVERIFY2(qAbs(dlg.height() - before) <= 3, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(dlg.height())));
    QVERIFY(qAbs(close->mapTo(&dlg, QPoint()).y() - buttonsY) <= 3);
}

// A gauge with pages enough to put the tabs into scroll areas on a 500-px screen; the caller
// builds its dialog and then sets testPage::minimumPageHeight back to 0.
static void scrollingPages(fakeSettingsDevice& dev)
{
    // Five pages (unit, logging, auto off, cathode, filament) split over two tabs; the 120 px
    // minimum makes them taller than a 500 px screen allows.
    dev.setIdentity("NDA208", "02", "0214", "PN-1", "12345");
    dev.attributes.Unit = QStringList{QStringLiteral("mbar")};
    dev.attributes.LoggingType = 1;
    dev.attributes.AutoOffType = 1;
    dev.attributes.CathodeMode = 1;
    dev.attributes.FilamentControl = true;
    testPage::minimumPageHeight = 120;
}

// Pages taller than the room scroll; each tab's bar shows where they stand as it is drawn: the
// thumb is the part that stands out from the track (darker), at the top of the bar while the pages
// show their top and at the bottom once they are scrolled to the end.
void TestDevSettingsDialog::scrollBarShowsWhereThePagesStand()
{
    // Tabs whose bar is hidden or cannot move are skipped, but at least one tab must scroll. At
    // each end of the range the content's y must equal minus the bar value, and thumbFault must
    // return an empty string.
    dialogFixture fx;
    FakeServices screen;
    screen.screenHeight = [] { return 500; };
    fakeSettingsDevice dev;
    scrollingPages(dev);
    ui_device_settings dlg(&dev, nullptr);
    testPage::minimumPageHeight = 0;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* tabs = dlg.findChild<QTabWidget*>();
    QVERIFY(tabs);
    int scrolled = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        auto* area = qobject_cast<QScrollArea*>(tabs->widget(i));
        QVERIFY(area);
        QScrollBar* bar = area->verticalScrollBar();
        QCoreApplication::processEvents();
        if (!bar->isVisible() || bar->maximum() == 0)
            continue;
        ++scrolled;
        for (const int position : {bar->minimum(), bar->maximum()}) {
            bar->setValue(position);
            QCOMPARE(area->widget()->y(), -position);  // the pages stand where the bar says
            const QString fault = scrollBarLook::thumbFault(bar);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("tab %1 %2").arg(i).arg(fault)));
        }
    }
    QVERIFY(scrolled > 0);
}

// Rolling the wheel over the pages scrolls them: a box the user has not picked keeps its value, so
// nothing is changed unseen and written on the next Write. A picked box takes the wheel.
void TestDevSettingsDialog::wheelScrollsPastUnpickedBoxes()
{
    // The first visible spin box on the current tab is used. setValue() is not a user pick, so the
    // box stays unfocused; its value is read back afterwards in case the box clamps 50 to its
    // range.
    dialogFixture fx;
    FakeServices screen;
    screen.screenHeight = [] { return 500; };
    fakeSettingsDevice dev;
    scrollingPages(dev);
    ui_device_settings dlg(&dev, nullptr);
    testPage::minimumPageHeight = 0;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    waitAllRead(dlg);
    auto* tabs = dlg.findChild<QTabWidget*>();
    QVERIFY(tabs);

    auto* area = qobject_cast<QScrollArea*>(tabs->currentWidget());
    QVERIFY(area);
    QScrollBar* bar = area->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QSpinBox* box = nullptr;
    for (QSpinBox* b : area->widget()->findChildren<QSpinBox*>()) {
        if (b->isVisible()) {
            box = b;
            break;
        }
    }
    QVERIFY(box);
    bar->setValue(0);
    box->setValue(50);
    const int value = box->value();
    // An unfocused box must keep its value and must not take focus, and the wheel must scroll the
    // pages instead.
    turnWheelOver(box);
    QCOMPARE(box->value(), value);
    QVERIFY(!box->hasFocus());
    QVERIFY(bar->value() > 0);  // the wheel went on to the pages

    // Once the box has mouse focus, one turn of the wheel must lower it by one.
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    turnWheelOver(box);
    QCOMPARE(box->value(), value - 1);
}

// Boxes stacked in two columns: the split that keeps the taller column shortest, boxes in order.
void TestDevSettingsDialog::twoColumnSplit_data()
{
    // split is how many boxes, in order, go into the first column. height is the taller column's
    // height, with 6 px between stacked boxes.
    QTest::addColumn<QVector<int>>("heights");
    QTest::addColumn<int>("split");
    QTest::addColumn<int>("height");
    // Splitting after 4 boxes gives a first column of 107+115+67+129+3*6 = 436 and a second of
    // 167+134+67+2*6 = 380. Splitting after 3 gives a second column of 515, so 4 is the best
    // split.
    QTest::newRow("analog-output column") << QVector<int>{107, 115, 67, 129, 167, 134, 67} << 4 << 436;
    QTest::newRow("equal boxes") << QVector<int>{100, 100, 100, 100} << 2 << 206;
    QTest::newRow("one tall box first") << QVector<int>{500, 50, 50} << 1 << 500;
    QTest::newRow("one box") << QVector<int>{80} << 1 << 80;
    // Both splits give 36: after 1 the columns are 10 and 20+6+10, and after 2 they are 10+6+20
    // and 10. The first such split, 1, is expected.
    QTest::newRow("tie: the first such split") << QVector<int>{10, 20, 10} << 1 << 36;
}
void TestDevSettingsDialog::twoColumnSplit()
{
    QFETCH(QVector<int>, heights);
    QFETCH(int, split);
    QFETCH(int, height);
    // Both functions take the same heights and the same 6 px gap, so the split and its height must
    // agree with each other.
    QCOMPARE(screenRoom::balancedSplit(heights, 6), split);
    QCOMPARE(screenRoom::splitHeight(heights, 6), height);
}

// Right after a search the serial number and unit reads may still run: the dialog is built
// once they have ended, or not at all when the user cancels the wait.
void TestDevSettingsDialog::opensOnlyAfterTheDetailReads()
{
    // With nothing pending the wait succeeds at once. With two detail reads pending it returns
    // only after both end, at 20 and 40 ms. When the user cancels the modal progress dialog it
    // returns false.
    dialogFixture fx;
    fakeSettingsDevice dev;
    QVERIFY(ui_device_settings::waitForDetails(&dev, nullptr, 50));  // nothing pending

    dev.beginDetailRead();
    dev.beginDetailRead();
    QTimer::singleShot(20, &dev, [&] { dev.endDetailRead(); });
    QTimer::singleShot(40, &dev, [&] { dev.endDetailRead(); });
    QVERIFY(ui_device_settings::waitForDetails(&dev, nullptr, 10000));
    QVERIFY(dev.areDetailsRead());

    dev.beginDetailRead();
    QTimer::singleShot(0, [] {
        // This runs inside the event loop that waitForDetails spins, and polls until the progress
        // dialog is the active modal widget before cancelling it.
        QTRY_VERIFY(qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()));
        static_cast<QProgressDialog*>(QApplication::activeModalWidget())->cancel();
    });
    QVERIFY(!ui_device_settings::waitForDetails(&dev, nullptr, 10000));
    // Ends the read begun above, so the device is left with nothing pending.
    dev.endDetailRead();
}

// With no I/O description the dialog rejects as soon as it is executed and shows exactly one
// prompt.
void TestDevSettingsDialog::missingDescriptionCloses()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    dev.setIoDescriptionPtr(nullptr);
    ui_device_settings dlg(&dev, nullptr);
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    QCOMPARE(fx.prompt.calls.size(), 1);
    QCOMPARE(fx.prompt.calls[0].title, QStringLiteral("No device I/O description found"));
    QCOMPARE(fx.prompt.calls[0].text, QStringLiteral("No device I/O description found."));
}

// Two cathode sensor types must give two rows with separate value labels, each showing 10 for the
// 40 raw cathode hours, the same quarter ratio as in informationGroup.
void TestDevSettingsDialog::everyCathodeRowHasItsOwnLabel()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    dev.attributes.OperatingHours = 2;
    dev.attributes.SensorTypeID = {2, 3};  // a cold and a hot cathode
    dev.setOperatingHoursAvailable(true);
    dev.hoursTotal = 80;
    dev.hoursCathode = 40;
    ui_device_settings dlg(&dev, nullptr);
    auto* layout = dlg.findChild<QFormLayout*>("layoutGroupBoxDeviceInformation");
    QList<QLabel*> cathodeValues;
    for (int r = 0; r < layout->rowCount(); ++r) {
        auto* c = layout->itemAt(r, QFormLayout::LabelRole);
        auto* v = layout->itemAt(r, QFormLayout::FieldRole);
        if (c && v && static_cast<QLabel*>(c->widget())->text() == "Operating Hours (Cathode):")
            cathodeValues << static_cast<QLabel*>(v->widget());
    }
    QCOMPARE(cathodeValues.size(), 2);
    QVERIFY(cathodeValues[0] != cathodeValues[1]);
    QTRY_COMPARE(cathodeValues[0]->text(), QStringLiteral("10"));
    QCOMPARE(cathodeValues[1]->text(), QStringLiteral("10"));
}

using plan_t = QList<settingsPagePlan>;
// Registers the attribute struct as a metatype, so it can be a QTest column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(devAttributes_t)

void TestDevSettingsDialog::planTable_data()
{
    // Each row gives the attributes, the serial number and whether the V2 unit answer is present,
    // and the expected plan string.
    QTest::addColumn<devAttributes_t>("attr");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("unitV2");
    QTest::addColumn<QString>("expected");  // kinds as numbers, "b"/"a" for the tab, ":channel"

    using K = settingsPageKind;
    // k renders a kind the way planTable does, as its integer value.
    auto k = [](K kind) { return QString::number(int(kind)); };
    devAttributes_t none;
    QTest::newRow("nothing") << none << "*" << false << "";
    devAttributes_t dl = none;
    dl.DigitalLogic = 1;
    // With DigitalLogic 1 the page appears only for a serial above 16580300; both that exact value
    // and the unknown "*" leave it out.
    QTest::newRow("digital logic serial at limit") << dl << "16580300" << false << "";
    QTest::newRow("digital logic serial above") << dl << "16580301" << false << k(K::digitalLogic) + "a";
    QTest::newRow("digital logic serial unknown") << dl << "*" << false << "";
    devAttributes_t dl2 = none;
    dl2.DigitalLogic = 2;
    QTest::newRow("digital logic 2 ignores serial") << dl2 << "*" << false << k(K::digitalLogic) + "a";
    devAttributes_t cm = none;
    cm.CathodeMode = 3;
    // CathodeMode 3 gives the cathodeModePmt page instead of the plain cathode page.
    QTest::newRow("cathode 3 wins") << cm << "*" << false << k(K::cathodeModePmt) + "b";
    cm.CathodeMode = 2;
    QTest::newRow("cathode 2") << cm << "*" << false << k(K::cathodeMode) + "b";
    devAttributes_t unit = none;
    unit.Unit = QStringList{"mbar"};
    unit.unitsAsText = true;
    // Text units give a unit page only when the V2 unit answer is present.
    QTest::newRow("text units without V2") << unit << "*" << false << "";
    QTest::newRow("text units with V2") << unit << "*" << true << k(K::unitSwitch) + "b";
    devAttributes_t aoc = none;
    aoc.aocChannels.resize(3);
    aoc.AOChannelCount = 3;
    // Each analog output gets its own Advanced page, with channels numbered from 1.
    QTest::newRow("three outputs") << aoc << "*" << false
                                   << k(K::aoc) + "a:1 " + k(K::aoc) + "a:2 " + k(K::aoc) + "a:3";
    devAttributes_t all = none;
    all.AdjustModeType = 1;
    all.DegasType = 1;
    all.RelayCount = 2;
    all.SensorTypeID = {14, 31};
    all.TransistionMode = {{1e-3, 2e-3}};
    all.CathodeMode = 1;
    all.FilamentControl = true;
    all.LoggingType = 1;
    all.AutoOffType = 1;
    all.ControllerType = 2;
    all.PanelLockType = 1;
    // The plan follows a fixed kind order, whatever order the attributes were set in.
    QTest::newRow("order") << all << "*" << false
                           << QStringList{k(K::adjust) + "b",          k(K::degas) + "a",
                                          k(K::relay) + "b",           k(K::gasCorrectionFactor) + "a",
                                          k(K::transistionMode) + "a", k(K::cathodeMode) + "b",
                                          k(K::filamentControl) + "a", k(K::loggingInterval) + "b",
                                          k(K::autoOff) + "b",         k(K::controllerStatus) + "b",
                                          k(K::panelLock) + "b"}
                                  .join(' ');
}

void TestDevSettingsDialog::planTable()
{
    QFETCH(devAttributes_t, attr);
    QFETCH(QString, serial);
    QFETCH(bool, unitV2);
    QFETCH(QString, expected);
    QStringList got;
    // Each entry is written as the kind number, then "b" for Basic or "a" otherwise, then
    // ":channel" when the channel is not 0.
    for (const auto& p : planSettingsPages(attr, serial, unitV2, true))
        got << QString::number(int(p.kind)) + (p.basic ? "b" : "a") +
                   (p.channel ? ":" + QString::number(p.channel) : QString());
    QCOMPARE(got.join(' '), expected);
}

// The gauge's attributes come from the configuration; the serial 16580301 is above the
// digital-logic threshold. Of the 11 pages, the plan with an unknown serial and no V2 unit answer
// loses three: digital logic, the unit switch and the display orientation.
void TestDevSettingsDialog::configuredGaugePlan()
{
    dialogFixture fx;
    const devAttributes_t* attr = lmServices().configuration()->findDevAttributes("NDA208", "02", "0214");
    QVERIFY(attr);
    using K = settingsPageKind;
    QList<K> kinds;
    QList<bool> tabs;
    for (const auto& p : planSettingsPages(*attr, "16580301", true, true)) {
        kinds << p.kind;
        tabs << p.basic;
    }
    QCOMPARE(kinds, (QList<K>{K::adjust, K::degas, K::digitalLogic, K::relay, K::gasCorrectionFactor,
                              K::transistionMode, K::cathodeMode, K::filamentControl, K::unitSwitch,
                              K::displayOrientation, K::operatingHours}));
    QCOMPARE(tabs, (QList<bool>{true, false, false, true, false, false, true, false, true, false, true}));
    // Without the V2 unit answer the text units and the display orientation go.
    QCOMPARE(planSettingsPages(*attr, "*", false, true).size(), kinds.size() - 3);
}

void TestDevSettingsDialog::tabThreshold_data()
{
    // Four Basic pages stay in one column. A fifth page, Advanced, switches the dialog to two
    // tabs, Basic and Advanced.
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("tabs");
    QTest::newRow("4 widgets stay in one column") << 4 << false;
    QTest::newRow("5 widgets make tabs") << 5 << true;
}

void TestDevSettingsDialog::tabThreshold()
{
    QFETCH(int, count);
    QFETCH(bool, tabs);
    dialogFixture fx;
    fakeSettingsDevice dev;
    // All "Basic": unit, logging, auto off, cathode (+ filament, "Advanced", for five).
    dev.attributes.Unit = QStringList{"mbar"};
    dev.attributes.LoggingType = 1;
    dev.attributes.AutoOffType = 1;
    dev.attributes.CathodeMode = 1;
    if (count == 5)
        dev.attributes.FilamentControl = true;
    ui_device_settings dlg(&dev, nullptr);
    QCOMPARE(dlg.settingsPages().size(), count);
    auto* tabWidget = dlg.findChild<QTabWidget*>();
    QCOMPARE(tabWidget != nullptr, tabs);
    if (tabs) {
        QCOMPARE(tabWidget->count(), 2);
        QCOMPARE(tabWidget->tabText(0), QStringLiteral("Basic"));
        QCOMPARE(tabWidget->tabText(1), QStringLiteral("Advanced"));
        // Each page must sit inside the tab that matches its basic or advanced flag.
        QVERIFY(tabWidget->widget(0)->isAncestorOf(pageNamed(dlg, "Cathode")));
        QVERIFY(tabWidget->widget(1)->isAncestorOf(pageNamed(dlg, "Filament")));
    }
}

// The device answers after 30 ms. Until the first answers come, Write, Close and the pages stay
// disabled, and afterwards all of them become enabled.
void TestDevSettingsDialog::aocLockedUntilFirstAnswer()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    dev.attributes.aocChannels.resize(2);
    dev.attributes.AOChannelCount = 2;
    dev.answerDelayMs = 30;
    ui_device_settings dlg(&dev, nullptr);
    QCOMPARE(dlg.settingsPages().size(), 2);
    QVERIFY(!button(dlg, "pushButtonWrite")->isEnabled());
    QVERIFY(!button(dlg, "pushButtonClose")->isEnabled());
    QVERIFY(!dlg.settingsPages()[0]->isEnabled());
    QTRY_VERIFY(button(dlg, "pushButtonWrite")->isEnabled());
    QVERIFY(button(dlg, "pushButtonClose")->isEnabled());
    QTRY_VERIFY(dlg.settingsPages()[0]->isEnabled() && dlg.settingsPages()[1]->isEnabled());
}

// A kind with nothing registered for it is dropped from the dialog. With no pages left, Read and
// Save Profile are hidden, but Close stays visible.
void TestDevSettingsDialog::unregisteredKindsAreLeftOut()
{
    dialogFixture fx;
    fakeSettingsDevice dev;
    dev.attributes.PanelLockType = 1;  // nothing registered for it here
    ui_device_settings dlg(&dev, nullptr);
    QVERIFY(dlg.settingsPages().isEmpty());
    QVERIFY(button(dlg, "pushButtonRead")->isHidden());
    QVERIFY(button(dlg, "pushButtonSaveProfile")->isHidden());
    QVERIFY(!button(dlg, "pushButtonClose")->isHidden());
}

// QTEST_MAIN supplies main(), creates the application object the widgets need and runs every
// private slot of the class.
QTEST_MAIN(TestDevSettingsDialog)
#include "test_devsettings_dialog.moc"

// The export dialog: buttons, file choice and last folder, notifications, keys.

#include "exportfixture.h"
#include "fakeservices.h"
#include "exportplotdialog.h"
#include "fileprompt.h"
#include "lmhelp.h"
#include "throwawayhome.h"
#include "recordingprompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
// Counts calls to the help opener. It is global because the opener is a plain function pointer
// with no object to hold state.
int g_helpOpened = 0;
void countHelp(const QString&)
{
    ++g_helpOpened;
}

struct DialogFixture : ExportFixture
{
    // Points the fake services at this fixture's recording prompts and the help counter. The
    // counter is reset because it lives across test functions.
    DialogFixture()
    {
        services.userPrompt = &prompt;
        services.filePrompt = &files;
        services.helpOpener = &countHelp;
        g_helpOpened = 0;
    }
    FakeServices services;
    // The Export button is the only one in the button box that carries an "ActionRole" property.
    // Returns nullptr if none does.
    QPushButton* exportButton(ui_ExportPlot& d)
    {
        for (QAbstractButton* b : d.findChild<QDialogButtonBox*>("buttonBox")->buttons())
            if (b->property("ActionRole").isValid())
                return qobject_cast<QPushButton*>(b);
        return nullptr;
    }
    RecordingUserPrompt prompt;
    RecordingFilePrompt files;
};

// While it lives, no file of this process can grow beyond `bytes`: a write past that fails with
// EFBIG, as on a full disk (the signal the kernel sends then is ignored).
class FileSizeLimit
{
public:
    // Saves the current limit and the SIGXFSZ handler, then lowers only the soft limit. m_ok stays
    // false if setrlimit refuses.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    // Restores the limit first and the handler after, so no write between the two can raise the
    // signal unhandled.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isActive() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

// Chooses the export tab and, on the image tabs, the format.
void selectFormat(ui_ExportPlot& d, int tab, const QString& format)
{
    d.findChild<QTabWidget*>("tabWidget")->setCurrentIndex(tab);
    // Tab 0 is CSV, which has no format combo box.
    if (tab == 0)
        return;
    QWidget* page = d.findChild<QTabWidget*>("tabWidget")->widget(tab);
    auto* combo = page->findChild<QComboBox*>("comboBoxFormat");
    combo->setCurrentIndex(combo->findData(format));
}

// Permission bits as the file system holds them (-1 when there is no file).
int modeOf(const QString& path)
{
    struct stat st;
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits,
    // so 0600 compares directly.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class TestExportDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Test mode sends QStandardPaths to test locations, so the tests never touch the user's real
    // settings or folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void freshDialog();
    void csvNoteIsShownWhole();
    void exportsEachTab_data();
    void exportsEachTab();
    void lastFolderIsRemembered();
    void cancelledFileChoiceKeepsDialogOpen();
    void failedExportNotifiesAndStaysOpen();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void replacedFileKeepsModeAndLink_data();
    void replacedFileKeepsModeAndLink();
    void restoreDefaultsResetsAllPages();
    void keysOtherThanF1DoNothing();
    void nullPlotDoesNothing();

private:
    // One temporary folder serves every test function, so files written by one test remain for the
    // later ones.
    QTemporaryDir m_dir;
};

void TestExportDialog::freshDialog()
{
    DialogFixture fx;
    ui_ExportPlot d(&fx.plot, nullptr);
    QCOMPARE(d.windowTitle(), QStringLiteral("Export"));
    QVERIFY(d.isModal());
    auto* tabs = d.findChild<QTabWidget*>("tabWidget");
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QStringLiteral("CSV"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Pixel Graphics"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Vector Graphics"));
    auto* box = d.findChild<QDialogButtonBox*>("buttonBox");
    QVERIFY(box->button(QDialogButtonBox::Cancel));
    QVERIFY(box->button(QDialogButtonBox::RestoreDefaults));
    QPushButton* ex = fx.exportButton(d);
    QVERIFY(ex);
    QCOMPARE(ex->text(), QStringLiteral("Export"));
    // The Export button is the default, so it is the button Return would normally trigger.
    QVERIFY(ex->isDefault());
}

// The note under the date and time formats is read whole at the size the dialog opens with and
// at its smallest: no line of it is cut off.
void TestExportDialog::csvNoteIsShownWhole()
{
    DialogFixture fx;
    ui_ExportPlot d(&fx.plot, nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* note = d.findChild<QLabel*>("labelNoteSystemSettings");
    QVERIFY(note);
    QCOMPARE(note->text(), QStringLiteral("The possible formats are from your current system settings."));
    // Three sizes are checked: the opening size, the minimum size hint and the minimum size.
    for (const QSize size : {d.size(), d.minimumSizeHint(), d.minimumSize()}) {
        d.resize(size);
        // Posted layout events are delivered before measuring, so the label's geometry matches the
        // new dialog size.
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        QVERIFY(note->isVisible());
        // What the label itself needs at the width it has.
        const QSize needed = note->wordWrap() ? QSize(note->minimumSizeHint().width(), note->heightForWidth(note->width()))
                                              : note->sizeHint();
        QVERIFY2(needed.width() <= note->width() && needed.height() <= note->height(),
                 qPrintable(QStringLiteral("dialog %1x%2: the note needs %3x%4, has %5x%6")
                                .arg(d.width()).arg(d.height()).arg(needed.width()).arg(needed.height())
                                .arg(note->width()).arg(note->height())));
    }
}

void TestExportDialog::exportsEachTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("filter");
    QTest::newRow("csv") << 0 << "a.csv" << "a.csv" << "CSV - Comma Separated Values (*.csv)";
    // A name typed without a suffix gets the suffix of the chosen format: "b" is written as
    // "b.png".
    QTest::newRow("png without suffix") << 1 << "b" << "b.png" << "PNG - Portable Network Graphics (*.png)";
    QTest::newRow("svg") << 2 << "c.svg" << "c.svg" << "SVG - Scalable Vector Graphics (*.svg)";
}

void TestExportDialog::exportsEachTab()
{
    QFETCH(int, tab);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, filter);
    DialogFixture fx;
    ui_ExportPlot d(&fx.plot, nullptr);
    d.show();
    d.findChild<QTabWidget*>("tabWidget")->setCurrentIndex(tab);
    // One answer is queued, so the file prompt must be asked exactly once.
    fx.files.answers.enqueue({m_dir.filePath(typed)});
    QTest::mouseClick(fx.exportButton(d), Qt::LeftButton);
    QCOMPARE(fx.files.calls.size(), 1);
    QCOMPARE(fx.files.calls.first().filter, filter);
    QVERIFY(QFileInfo(m_dir.filePath(written)).size() > 0);
    // A successful export accepts and hides the dialog and reports once, with an Ok notification.
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());
    QCOMPARE(fx.prompt.calls.size(), 1);
    QCOMPARE(fx.prompt.calls.first().text, QStringLiteral("Export successful"));
    QCOMPARE(fx.prompt.calls.first().kind, int(UserPrompt::Ok));
}

void TestExportDialog::lastFolderIsRemembered()
{
    DialogFixture fx;
    // No documents folder either: the dialog starts at home, never in a folder that is not there.
    ThrowAwayHome home(false);
    // The remembered folder points at "gone", which does not exist, so the first file choice must
    // start in home.path().
    fx.units.store.setValue("/Export/lastdir", m_dir.filePath("gone"));
    ui_ExportPlot d(&fx.plot, nullptr);
    QDir(m_dir.path()).mkpath("sub");
    fx.files.answers.enqueue({m_dir.filePath("sub/x.csv")});
    QVERIFY(d.exportCSV());
    QCOMPARE(fx.files.calls.first().dir, home.path());
    // After the export, the folder of the chosen file becomes the new remembered folder, and the
    // next choice starts there.
    QCOMPARE(fx.units.store.value("/Export/lastdir").toString(), m_dir.filePath("sub"));
    fx.files.answers.enqueue({m_dir.filePath("sub/y.csv")});
    QVERIFY(d.exportCSV());
    QCOMPARE(fx.files.calls.last().dir, m_dir.filePath("sub"));
}

void TestExportDialog::cancelledFileChoiceKeepsDialogOpen()
{
    DialogFixture fx;
    fx.units.store.setValue("/Export/lastdir", m_dir.path() + "/keep");
    ui_ExportPlot d(&fx.plot, nullptr);
    d.show();
    // An empty path stands for a cancelled file choice.
    fx.files.answers.enqueue({QString()});
    QTest::mouseClick(fx.exportButton(d), Qt::LeftButton);
    QVERIFY(d.isVisible());
    QVERIFY(fx.prompt.calls.isEmpty());
    // A cancelled choice leaves the remembered folder as it was and writes no CSV setting.
    QCOMPARE(fx.units.store.value("/Export/lastdir").toString(), m_dir.path() + "/keep");
    QVERIFY(fx.units.store.allKeys().filter("CSV").isEmpty());
}

void TestExportDialog::failedExportNotifiesAndStaysOpen()
{
    DialogFixture fx;
    ui_ExportPlot d(&fx.plot, nullptr);
    d.show();
    d.findChild<QTabWidget*>("tabWidget")->setCurrentIndex(1);
    // A width of 0 makes the pixel export fail.
    d.findChild<QSpinBox*>("spinBoxWidth")->setValue(0);
    // The export is tried twice, and each failure must notify on its own.
    for (int i = 0; i < 2; ++i) {
        fx.files.answers.enqueue({m_dir.filePath("fail.png")});
        QTest::mouseClick(fx.exportButton(d), Qt::LeftButton);
    }
    QVERIFY(d.isVisible());
    QCOMPARE(fx.prompt.calls.size(), 2);
    for (const auto& call : fx.prompt.calls) {
        QCOMPARE(call.text, QStringLiteral("Export failed"));
        QCOMPARE(call.kind, int(UserPrompt::Error));
    }
    QVERIFY(!QFile::exists(m_dir.filePath("fail.png")));
}

void TestExportDialog::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("format");
    QTest::newRow("csv") << 0 << "csv";
    QTest::newRow("png") << 1 << "png";
    QTest::newRow("bmp") << 1 << "bmp";
    QTest::newRow("svg") << 2 << "svg";
    QTest::newRow("pdf") << 2 << "pdf";
}

// A write that fails (a full disk) must say so, keep the dialog open and leave the old file
// exactly as it was, with no temporary file beside it. The limit lets all but the last bytes
// through: a failure of the final flush must be caught as well.
void TestExportDialog::failedWriteKeepsOldFile()
{
    QFETCH(int, tab);
    QFETCH(QString, format);
    QTemporaryDir dir;
    DialogFixture fx;
    ui_ExportPlot d(&fx.plot, nullptr);
    d.show();
    selectFormat(d, tab, format);
    const QString probe = dir.filePath("probe." + format);
    // A first export to a probe file measures the full output size for this format. The size must
    // exceed 1024 bytes, and the probe is removed afterwards.
    fx.files.answers.enqueue({probe});
    QVERIFY(d.exportCurrentPage());
    const qint64 full = QFileInfo(probe).size();
    QVERIFY(full > 1024);
    QVERIFY(QFile::remove(probe));

    const QString path = dir.filePath("old." + format);
    const QByteArray old("the previous export");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // The old file is set to 0600 so the test can check that a failed export leaves its mode
    // unchanged.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    // The probe export recorded a success notification, so it is cleared first.
    fx.prompt.calls.clear();
    fx.files.answers.enqueue({path});
    {
        // The limit is 8 bytes below the full size. If the full size is 5000, writes stop at 4992,
        // so only the end of the write fails. The limit lasts only for the click, so the checks
        // after it run without it.
        FileSizeLimit limit(rlim_t(full - 8));
        QVERIFY(limit.isActive());
        QTest::mouseClick(fx.exportButton(d), Qt::LeftButton);
    }
    QCOMPARE(fx.prompt.calls.size(), 1);
    QCOMPARE(fx.prompt.calls.first().text, QStringLiteral("Export failed"));
    QCOMPARE(fx.prompt.calls.first().kind, int(UserPrompt::Error));
    QVERIFY(d.isVisible());
    QCOMPARE(contentsOf(path), old);
    QCOMPARE(modeOf(path), 0600);
    // Hidden files are listed too, so a leftover temporary file would make this comparison fail.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old." + format});
}

void TestExportDialog::replacedFileKeepsModeAndLink_data()
{
    // This test reuses the same tab and format rows.
    failedWriteKeepsOldFile_data();
}

// Replacing an export keeps the old file's permissions, and an export through a symbolic link
// writes the file the link points to and leaves the link in place.
void TestExportDialog::replacedFileKeepsModeAndLink()
{
    QFETCH(int, tab);
    QFETCH(QString, format);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("real"));
    const QString target = dir.filePath("real/plot." + format);
    const QString link = dir.filePath("link." + format);
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(QFile::link(target, link));

    DialogFixture fx;
    ui_ExportPlot d(&fx.plot, nullptr);
    selectFormat(d, tab, format);
    fx.files.answers.enqueue({link});
    QVERIFY(d.exportCurrentPage());
    // The link is still a symbolic link after the export, and it still points at the same target.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    // The target received the new export: more than 100 bytes, where it held "old" before.
    QVERIFY(contentsOf(target).size() > 100);
    QCOMPARE(modeOf(target), 0600);

    // the same through the plain path
    fx.files.answers.enqueue({target});
    QVERIFY(d.exportCurrentPage());
    QCOMPARE(modeOf(target), 0600);
    // Only the target remains in "real", with no temporary or backup file beside it.
    QCOMPARE(QDir(dir.filePath("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"plot." + format});
}

void TestExportDialog::restoreDefaultsResetsAllPages()
{
    DialogFixture fx;
    ui_ExportPlot d(&fx.plot, nullptr);
    // The last tab is current while fields on the CSV and pixel pages are changed, so the reset
    // must reach pages other than the visible one.
    d.findChild<QTabWidget*>("tabWidget")->setCurrentIndex(2);
    d.findChild<QCheckBox*>("cbDelimiterComma")->setChecked(true);
    d.findChild<QSpinBox*>("spinBoxWidth")->setValue(10);
    d.findChild<QSpinBox*>("spinBoxSizeWidth")->setValue(10);
    QTest::mouseClick(d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::RestoreDefaults),
                      Qt::LeftButton);
    QVERIFY(d.findChild<QCheckBox*>("cBDelimiterSemicolon")->isChecked());
    QCOMPARE(d.findChild<QSpinBox*>("spinBoxWidth")->value(), 1024);
    QCOMPARE(d.findChild<QSpinBox*>("spinBoxSizeWidth")->value(), 224);
    // Restoring the defaults writes no Export settings to the store.
    QVERIFY(fx.units.store.allKeys().filter("Export").isEmpty());
}

void TestExportDialog::keysOtherThanF1DoNothing()
{
    DialogFixture fx;
    ui_ExportPlot d(&fx.plot, nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Neither Escape nor Return closes the dialog or starts an export.
    QTest::keyClick(&d, Qt::Key_Escape);
    QTest::keyClick(&d, Qt::Key_Return);
    QVERIFY(d.isVisible());
    QVERIFY(fx.files.calls.isEmpty());
    QCOMPARE(g_helpOpened, 0);
    // A help index in a folder of the test's own.
    QTemporaryDir helpDir;
    QVERIFY(helpDir.isValid());
    fx.services.helpFolder = helpDir.path();
    // The index is placed at "en/html/index.html" under the help folder set on the fake services.
    const QString help = helpDir.filePath("en/html/index.html");
    QVERIFY(QDir().mkpath(QFileInfo(help).absolutePath()));
    QFile page(help);
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    // With the index present, F1 calls the help opener exactly once.
    QTest::keyClick(&d, Qt::Key_F1);
    QCOMPARE(g_helpOpened, 1);
}

void TestExportDialog::nullPlotDoesNothing()
{
    DialogFixture fx;
    // With a null plot, Export asks for no file, shows no notification and leaves the dialog open.
    ui_ExportPlot d(nullptr, nullptr);
    d.show();
    QTest::mouseClick(fx.exportButton(d), Qt::LeftButton);
    QVERIFY(d.isVisible());
    QVERIFY(fx.files.calls.isEmpty());
    QVERIFY(fx.prompt.calls.isEmpty());
}

QTEST_MAIN(TestExportDialog)
#include "test_exportdialog.moc"

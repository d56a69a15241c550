// The export dialog: buttons, file choice and last folder, notifications, keys.

#include "exportfixture.h"
#include "exportplotdialog.h"
#include "fileprompt.h"
#include "lmhelp.h"
#include "userprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
int g_helpOpened = 0;
void countHelp(const QString&)
{
    ++g_helpOpened;
}

struct DialogFixture : ExportFixture
{
    DialogFixture()
    {
        UserPrompt::setInstance(&prompt);
        FilePrompt::setInstance(&files);
        lmhelp::setOpener(&countHelp);
        g_helpOpened = 0;
    }
    ~DialogFixture()
    {
        UserPrompt::setInstance(nullptr);
        FilePrompt::setInstance(nullptr);
        lmhelp::setOpener(nullptr);
    }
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
}  // namespace

class TestExportDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void freshDialog();
    void exportsEachTab_data();
    void exportsEachTab();
    void lastFolderIsRemembered();
    void cancelledFileChoiceKeepsDialogOpen();
    void failedExportNotifiesAndStaysOpen();
    void restoreDefaultsResetsAllPages();
    void keysOtherThanF1DoNothing();
    void nullPlotDoesNothing();

private:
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
    QVERIFY(ex->isDefault());
}

void TestExportDialog::exportsEachTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("filter");
    QTest::newRow("csv") << 0 << "a.csv" << "a.csv" << "CSV - Comma Separated Values (*.csv)";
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
    fx.files.answers.enqueue({m_dir.filePath(typed)});
    QTest::mouseClick(fx.exportButton(d), Qt::LeftButton);
    QCOMPARE(fx.files.calls.size(), 1);
    QCOMPARE(fx.files.calls.first().filter, filter);
    QVERIFY(QFileInfo(m_dir.filePath(written)).size() > 0);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());
    QCOMPARE(fx.prompt.calls.size(), 1);
    QCOMPARE(fx.prompt.calls.first().text, QStringLiteral("Export successful"));
    QCOMPARE(fx.prompt.calls.first().kind, int(UserPrompt::Ok));
}

void TestExportDialog::lastFolderIsRemembered()
{
    DialogFixture fx;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    fx.units.store.setValue("/Export/lastdir", m_dir.filePath("gone"));
    ui_ExportPlot d(&fx.plot, nullptr);
    QDir(m_dir.path()).mkpath("sub");
    fx.files.answers.enqueue({m_dir.filePath("sub/x.csv")});
    QVERIFY(d.exportCSV());
    QCOMPARE(fx.files.calls.first().dir, documents);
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
    fx.files.answers.enqueue({QString()});
    QTest::mouseClick(fx.exportButton(d), Qt::LeftButton);
    QVERIFY(d.isVisible());
    QVERIFY(fx.prompt.calls.isEmpty());
    QCOMPARE(fx.units.store.value("/Export/lastdir").toString(), m_dir.path() + "/keep");
    QVERIFY(fx.units.store.allKeys().filter("CSV").isEmpty());
}

void TestExportDialog::failedExportNotifiesAndStaysOpen()
{
    DialogFixture fx;
    ui_ExportPlot d(&fx.plot, nullptr);
    d.show();
    d.findChild<QTabWidget*>("tabWidget")->setCurrentIndex(1);
    d.findChild<QSpinBox*>("spinBoxWidth")->setValue(0);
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

void TestExportDialog::restoreDefaultsResetsAllPages()
{
    DialogFixture fx;
    ui_ExportPlot d(&fx.plot, nullptr);
    d.findChild<QTabWidget*>("tabWidget")->setCurrentIndex(2);
    d.findChild<QCheckBox*>("cbDelimiterComma")->setChecked(true);
    d.findChild<QSpinBox*>("spinBoxWidth")->setValue(10);
    d.findChild<QSpinBox*>("spinBoxSizeWidth")->setValue(10);
    QTest::mouseClick(d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::RestoreDefaults),
                      Qt::LeftButton);
    QVERIFY(d.findChild<QCheckBox*>("cBDelimiterSemicolon")->isChecked());
    QCOMPARE(d.findChild<QSpinBox*>("spinBoxWidth")->value(), 1024);
    QCOMPARE(d.findChild<QSpinBox*>("spinBoxSizeWidth")->value(), 224);
    QVERIFY(fx.units.store.allKeys().filter("Export").isEmpty());
}

void TestExportDialog::keysOtherThanF1DoNothing()
{
    DialogFixture fx;
    ui_ExportPlot d(&fx.plot, nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::keyClick(&d, Qt::Key_Escape);
    QTest::keyClick(&d, Qt::Key_Return);
    QVERIFY(d.isVisible());
    QVERIFY(fx.files.calls.isEmpty());
    QCOMPARE(g_helpOpened, 0);
    // The help index beside the test program (removed again below).
    const QString help = QCoreApplication::applicationDirPath() + "/help/en/html/index.html";
    QVERIFY(QDir().mkpath(QFileInfo(help).absolutePath()));
    QFile page(help);
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    QTest::keyClick(&d, Qt::Key_F1);
    QDir(QCoreApplication::applicationDirPath() + "/help").removeRecursively();
    QCOMPARE(g_helpOpened, 1);
}

void TestExportDialog::nullPlotDoesNothing()
{
    DialogFixture fx;
    ui_ExportPlot d(nullptr, nullptr);
    d.show();
    QTest::mouseClick(fx.exportButton(d), Qt::LeftButton);
    QVERIFY(d.isVisible());
    QVERIFY(fx.files.calls.isEmpty());
    QVERIFY(fx.prompt.calls.isEmpty());
}

QTEST_MAIN(TestExportDialog)
#include "test_exportdialog.moc"

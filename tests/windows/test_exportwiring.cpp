// The measurement window's export and print commands reach the export dialog and printing.

#include "exportplotdialog.h"
#include "exportwiring.h"
#include "plotprint.h"
#include "userprompt.h"
#include "windowtestkit.h"

#include <QPrintPreviewDialog>
#include <QTimer>
#include <QtTest>

class TestExportWiring : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        UserPrompt::setInstance(&prompt);
        ui_graph_window::setDocument(&doc);
    }
    void cleanupTestCase()
    {
        UserPrompt::setInstance(nullptr);
        ui_graph_window::setDocument(nullptr);
    }

    void commandsEnabledOnlyWhenWired()
    {
        ui_graph_window w;
        QVERIFY(!w.canExport());
        QVERIFY(!w.canPrint());
        exportwiring::install();
        QVERIFY(w.canExport());
        QVERIFY(w.canPrint());
    }

    void exportOpensModalDialogThatDeletesItself()
    {
        exportwiring::install();
        ui_graph_window w;
        w.show();
        w.exportPlot(false);
        QPointer<ui_ExportPlot> dialog = w.findChild<ui_ExportPlot*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        dialog->reject();
        QTRY_VERIFY(!dialog);
    }

    void previewRunsAndCleansUp()
    {
        exportwiring::install();
        ui_graph_window w;
        w.show();
        bool seen = false;
        QTimer::singleShot(200, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<QPrintPreviewDialog*>(top)) {
                    seen = true;
                    p->reject();
                }
        });
        w.printPlotPreview();
        QVERIFY(seen);
        QTRY_VERIFY(!w.findChild<PlotPrint*>());
    }

private:
    RecordingUserPrompt prompt;
    recordingDocument doc;
};

QTEST_MAIN(TestExportWiring)
#include "test_exportwiring.moc"

// The measurement window's export and print commands reach the export dialog and printing.

#include "exportplotdialog.h"
#include "fakeservices.h"
#include "exportwiring.h"
#include "MainWindow.h"
#include "mainwindowfixture.h"
#include "plotprint.h"
#include "recordingprompts.h"
#include "windowdialogs.h"
#include "windowtestkit.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QtTest>

// Each private slot runs as its own test case, and all of them share the services, prompt and
// dialog runners held by this object.
class TestExportWiring : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        services = std::make_unique<FakeServices>();
        // The services point at the member prompt, and cleanupTestCase drops them at the end of
        // the run.
        services->userPrompt = &prompt;
    }
    void cleanupTestCase() { services.reset(); }

    void commandsEnabledOnlyWhenWired()
    {
        // The window is built before wiring, so the later checks show that canExport and canPrint
        // look at the wiring each time they are called.
        ui_graph_window w;
        QVERIFY(!w.canExport());
        QVERIFY(!w.canPrint());
        wire(*services);
        QVERIFY(w.canExport());
        QVERIFY(w.canPrint());
    }

    void exportOpensModalDialogThatDeletesItself()
    {
        wire(*services);
        ui_graph_window w;
        w.show();
        w.exportPlot(false);
        // A QPointer turns null when the dialog is destroyed, so the dialog's deletion can be seen
        // without touching a dangling pointer.
        QPointer<ui_ExportPlot> dialog = w.findChild<ui_ExportPlot*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        dialog->reject();
        // The dialog goes away only after events have run, so QTRY keeps polling while it
        // processes them.
        QTRY_VERIFY(!dialog);
    }

    void previewRunsAndCleansUp()
    {
        wire(*services);
        ui_graph_window w;
        w.show();
        bool seen = false;
        // printPlotPreview does not return while the preview is open; the timer, queued before
        // that call, finds the preview among the top-level widgets and rejects it, so the call
        // returns and seen records that the preview was shown.
        QTimer::singleShot(200, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<QPrintPreviewDialog*>(top)) {
                    seen = true;
                    p->reject();
                }
        });
        w.printPlotPreview();
        QVERIFY(seen);
        // The PlotPrint helper stays as a child of the window until events have run, so QTRY waits
        // for it to go.
        QTRY_VERIFY(!w.findChild<PlotPrint*>());
    }

    void fileMenuExportReachesTheActiveWindow()
    {
        {
            MainWindowFixture fx;
            wire(fx.services);
            MainWindow w;
            w.show();
            QAction* exportAct = w.findChild<QAction*>("exportAct");
            QAction* printAct = w.findChild<QAction*>("printAct");
            QVERIFY(exportAct && printAct);
            QVERIFY(!exportAct->isEnabled());  // no measurement window yet
            ui_graph_window* gw = w.fileNew();
            QVERIFY(gw);
            // The actions follow which window is active, and that change arrives through events,
            // so this waits for it.
            QTRY_VERIFY(exportAct->isEnabled());
            QVERIFY(printAct->isEnabled());
            exportAct->trigger();
            QPointer<ui_ExportPlot> dialog = gw->findChild<ui_ExportPlot*>();
            QVERIFY(dialog && dialog->isVisible());
            dialog->reject();
            QTRY_VERIFY(!dialog);
            // The window's unsaved state would otherwise raise a close question when the block
            // ends.
            gw->setAskBeforeClose(false);
        }
    }

private:
    // As start-up wires them: the export and print runners of the services' window dialogs.
    void wire(FakeServices& into)
    {
        // Filling the dialogs again on each call keeps every test independent of the order in
        // which the tests run.
        exportwiring::fill(dialogs);
        into.windowDialogs = &dialogs;
    }

    RecordingUserPrompt prompt;
    WindowDialogs dialogs;
    std::unique_ptr<FakeServices> services;
};

QTEST_MAIN(TestExportWiring)
#include "test_exportwiring.moc"

// The end of the user's session (logout, shutdown, a terminal that goes): nobody is there to
// answer a question, so nothing is asked. Every window holding unsaved data, running
// measurements included, is written to its autosave file, which the windows then leave on disk;
// the next start offers them as after a crash.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "documentloader.h"
#include "documentwriter.h"
#include "graphwindow.h"

#include <QDebug>
#include <QEventLoop>
#include <QHash>
#include <QMdiArea>
#include <QPointer>

void MainWindow::waitForWrites()
{
    if (docWriter->savesInFlight() == 0)
        return;
    QEventLoop loop;
    connect(docWriter, &WindowDocumentWriter::savesInFlightChanged, &loop, [&loop](int count) {
        if (count == 0)
            loop.quit();
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::endSession()
{
    if (endingSession)
        return;
    endingSession = true;
    saveUI();
    // Loads that finish from now on open nothing; a recovery's files stay for the next start.
    docLoader->discardAll();
    // Stopped first, so that what is written holds every reading taken.
    for (ui_graph_window* gw : graphWindows()) {
        if (gw->isMeasureing())
            gw->startStopMeasurement(false);
    }
    // Saves under way end first: one that succeeds leaves its window saved, and the data of one
    // that fails are kept in a window of their own, which is written below like any other.
    waitForWrites();

    // The outcome of the last autosave of each document asked for from here on.
    QHash<const MeasurementDocument*, bool> written;
    const auto outcome = connect(docWriter, &WindowDocumentWriter::saveFinished, this,
                                 [this, &written](const QString& fileName, bool ok) {
                                     for (ui_graph_window* gw : graphWindows()) {
                                         if (gw->document()->autoSaveTmpFileName() == fileName)
                                             written[gw->document()] = ok;
                                     }
                                 });
    QList<QPointer<ui_graph_window>> unsaved;
    for (ui_graph_window* gw : graphWindows()) {
        if (gw->hasUnsavedData()) {
            unsaved.append(gw);
            docWriter->autoSave(gw->document());
        }
    }
    waitForWrites();
    disconnect(outcome);

    for (const QPointer<ui_graph_window>& gw : qAsConst(unsaved)) {
        if (!gw)
            continue;
        MeasurementDocument* doc = gw->document();
        if (written.value(doc, false)) {
            // The new autosave holds what the file recovered after a crash held, and more.
            doc->releaseRecoveryFile();
        } else {
            qWarning() << "The autosave of" << doc->tabName()
                       << "could not be written: its previous autosave, if any, stays";
        }
        doc->keepFilesForRecovery();
    }
    qWarning() << "Session end:" << unsaved.size() << "window(s) with unsaved data left for recovery";
    for (ui_graph_window* gw : graphWindows())
        gw->setAskBeforeClose(false);
    hide();
    ui->mdiArea->closeAllSubWindows();
}

// The end of the user's session (logout, shutdown, a terminal that goes): nobody is there to
// answer a question, so nothing is asked. Every window holding unsaved data, running
// measurements included, is written to its autosave file, which the windows then leave on disk;
// the next start offers them as after a crash.
//
// The end comes through the event loop, so it may run inside the fill of a window (filling lets
// events run): data on their way into a window count as unsaved already, although the window
// is not yet in the area.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "documentloader.h"
#include "documentwriter.h"
#include "graphwindow.h"
#include "lmwdata.h"

#include <QDebug>
#include <QHash>
#include <QMdiArea>
#include <QPointer>

void MainWindow::endSession()
{
    if (endingSession)
        return;
    endingSession = true;
    saveUI();
    // Loads that finish from now on open nothing; a recovery's files stay for the next start.
    docLoader->discardAll();
    QList<QPointer<ui_graph_window>> unsaved;
    int heldByFiles = 0;
    QList<Placement*> filling;
    // The outcome of the last autosave of each document written here.
    QHash<const MeasurementDocument*, bool> written;
    const auto outcome = connect(docWriter, &WindowDocumentWriter::saveFinished, this,
                                 [&unsaved, &written](const QString& fileName, bool ok) {
                                     for (const QPointer<ui_graph_window>& gw : qAsConst(unsaved)) {
                                         if (gw && gw->document()->autoSaveTmpFileName() == fileName)
                                             written[gw->document()] = ok;
                                     }
                                 });
    {
        // Each Stop asks for its window's autosave, and every unsaved window is written below:
        // held until then, each is written once.
        const WindowDocumentWriter::AutoSaveHold hold(docWriter);
        // Stopped first, so that what is written holds every reading taken.
        for (ui_graph_window* gw : graphWindows()) {
            if (gw->isMeasureing())
                gw->startStopMeasurement(false);
        }
        // Saves under way end first: one that succeeds leaves its window saved, and the data of
        // one that fails are kept in a window of their own, which is written below like any
        // other. A closed window's files stay meanwhile, for the next start if the end goes no
        // further.
        finishSaves();

        const QList<ui_graph_window*> shown = graphWindows();
        for (ui_graph_window* gw : shown) {
            if (gw->hasUnsavedData()) {
                unsaved.append(gw);
                docWriter->autoSave(gw->document());
            }
        }
        // Windows still being filled: a file that holds their data stays, and what nothing else
        // holds is written from the data the window is filled with.
        for (Placement* p : qAsConst(placements)) {
            if (!p->window || shown.contains(p->window))
                continue;
            p->window->document()->keepFilesForRecovery();
            if (p->source) {
                unsaved.append(p->window);
                filling.append(p);
            } else {
                ++heldByFiles;
            }
        }
    }
    for (Placement* p : qAsConst(filling))
        docWriter->autoSave(p->window->document(), std::unique_ptr<lmwPlot>(p->source->copy()));
    finishSaves();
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
    qWarning() << "Session end:" << unsaved.size() + heldByFiles << "window(s) with unsaved data left for recovery";
    for (ui_graph_window* gw : graphWindows())
        gw->setAskBeforeClose(false);
    hide();
    ui->mdiArea->closeAllSubWindows();
    sessionEnded = true;
}

#include "tabselectiondialog.h"
#include "ui_ui_tab_selection.h"

#include "lmhelp.h"
#include "graphwindow.h"
#include "measurementdocument.h"
#include "userprompt.h"

#include <QCheckBox>

ui_tab_selection::ui_tab_selection(const QList<ui_graph_window*>& windows, bool stopping, QWidget* parent)
    : QDialog(parent), ui(new Ui::ui_tab_selection), stopMode(stopping)
{
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/images/View/View-Plot.svg")));
    for (ui_graph_window* gw : windows) {
        bool listed = false;
        if (stopMode) {
            listed = gw->isMeasureing();
            if (listed)
                ui->labelText->setText(tr("Select all the tabs you want to stop."));
        } else {
            listed = gw->canStartMeasurement();
        }
        if (!listed)
            continue;
        auto* box = new QCheckBox(gw->getPlotTitle(), ui->scrollAreaWidgetContents);
        box->setCheckable(true);
        box->setChecked(true);
        ui->scrollAreaLayout->addWidget(box);
        tabList.append({gw, box});
    }
    ui->scrollAreaLayout->addStretch(1);
}

ui_tab_selection::~ui_tab_selection() = default;

int ui_tab_selection::on_buttonBox_accepted()
{
    // What each ticked window would do is decided before anything is asked: the dialog stayed
    // open while the gauges went on reading, so a window that can no longer start is left out
    // (its data are not offered for overwriting), and the user is told why once the others run.
    QList<QPointer<ui_graph_window>> ticked;
    QList<QPointer<ui_graph_window>> notReady;
    for (const auto& entry : qAsConst(tabList)) {
        ui_graph_window* gw = entry.first;
        if (!gw || !entry.second->isChecked())
            continue;
        if (stopMode ? gw->isMeasureing() : gw->canStartMeasurement())
            ticked.append(gw);
        else if (!stopMode && !gw->isMeasureing())
            notReady.append(gw);
    }
    const auto tellNotReady = [&notReady] {
        for (const QPointer<ui_graph_window>& gw : qAsConst(notReady))
            if (gw)
                gw->tellNotStarted(false);
    };
    if (ticked.isEmpty()) {
        tellNotReady();
        result = -1;
        return result;
    }
    QStringList unsaved;
    for (ui_graph_window* gw : qAsConst(ticked)) {
        if (gw->hasUnsavedData() && !gw->isMeasureing())
            unsaved.append(gw->getPlotTitle());
    }
    if (!unsaved.isEmpty()) {
        const QString text = tr("Are you sure you want to overwrite the unsaved measurement in $GRAPHS ?")
                                 .replace(QLatin1String("$GRAPHS"), unsaved.join(QStringLiteral(", ")));
        if (UserPrompt::instance()->ask(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::No) != QMessageBox::Yes) {
            result = -1;
            return result;
        }
    }
    // Each window plans its start again: one that lost its last ready channel meanwhile stays
    // as it is and says so itself. Done only when some window changed.
    bool changed = false;
    for (const QPointer<ui_graph_window>& gw : qAsConst(ticked)) {
        if (!gw || gw->isMeasureing() != stopMode)
            continue;
        gw->startStopMultipleMeasurements();
        changed = changed || (gw && gw->isMeasureing() != stopMode);
    }
    tellNotReady();
    result = changed ? 1 : -1;
    return result;
}

void ui_tab_selection::keyPressEvent(QKeyEvent* event)
{
    lmhelp::handleDialogKey(event);
}

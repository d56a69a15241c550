#include "tabselectiondialog.h"
#include "ui_ui_tab_selection.h"

#include "lmhelp.h"
#include "graphwindow.h"
#include "measurementdocument.h"
#include "userprompt.h"

#include <QCheckBox>

ui_tab_selection::ui_tab_selection(const QList<ui_graph_window*>& windows, bool stopMode, QWidget* parent)
    : QDialog(parent), ui(new Ui::ui_tab_selection)
{
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/images/View/View-Plot.svg")));
    for (ui_graph_window* gw : windows) {
        bool listed = false;
        if (stopMode) {
            listed = gw->hasMeasuringDevItem();
            if (listed)
                ui->labelText->setText(tr("Select all the tabs you want to stop."));
        } else {
            listed = !gw->hasMeasuringDevItem() && !gw->document()->plannedChannels().isEmpty();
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
    QList<ui_graph_window*> ticked;
    for (const auto& entry : qAsConst(tabList)) {
        if (entry.second->isChecked())
            ticked.append(entry.first);
    }
    if (ticked.isEmpty()) {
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
    for (ui_graph_window* gw : qAsConst(ticked))
        gw->startStopMultipleMeasurements();
    result = 1;
    return result;
}

void ui_tab_selection::keyPressEvent(QKeyEvent* event)
{
    lmhelp::handleDialogKey(event);
}

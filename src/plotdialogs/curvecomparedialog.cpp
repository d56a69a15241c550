/*
 * The constructor builds one group box per plot, with one check box per curve. Each box is paired
 * with a guarded pointer to its curve. On accept, the checked curves that still exist are copied
 * by copyCurve into a new lmwPlot. The plot is emitted with newCompareComplete, or deleted when no
 * receiver is connected.
 */
#include "curvecomparedialog.h"

#include "lmwdata.h"
#include "plotdialogservices.h"
#include "ui_ui_curve_compare.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QVBoxLayout>

ui_curve_compare::ui_curve_compare(const PlotList& list, QWidget* parent)
    : QDialog(parent), ui(new Ui::ui_curve_compare)
{
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/images/Curve/Curve-Compare.svg")));
    for (const auto& entry : list) {
        lmwPlot* plot = entry.second;
        // Plots with no curves get no group box.
        if (!plot || plot->curves.isEmpty())
            continue;
        auto* layout = new QVBoxLayout;
        for (const QPointer<lmwCurve>& curve : qAsConst(plot->curves)) {
            if (!curve)
                continue;
            auto* box = new QCheckBox(curve->name, this);
            // A curve without values gets a disabled box, so it cannot be picked.
            box->setEnabled(!curve->values.isEmpty());
            // The QPointer turns null if the curve is deleted while the dialog is open; accept
            // skips such entries.
            checkBoxes.append({box, curve});
            layout->addWidget(box);
        }
        auto* group = new QGroupBox(entry.first, this);
        group->setLayout(layout);
        ui->scrollAreaLayout->addWidget(group);
    }
    // The stretch keeps the groups packed at the top of the scroll area.
    ui->scrollAreaLayout->addStretch(1);
    plots = list;
}

ui_curve_compare::~ui_curve_compare() = default;

lmwCurve* ui_curve_compare::copyCurve(const lmwCurve& s)
{
    // Fields are copied one by one; a field of lmwCurve left out here would be missing from the
    // compared curve.
    auto* c = new lmwCurve;
    c->curveFlag = s.curveFlag;
    c->hasTimestamps = s.hasTimestamps;
    c->type = s.type;
    c->serialNumber = s.serialNumber;
    c->interfaceType = s.interfaceType;
    c->portName = s.portName;
    c->baudrate = s.baudrate;
    c->address = s.address;
    c->hardwareVersion = s.hardwareVersion;
    c->firmwareVersion = s.firmwareVersion;
    c->name = s.name;
    c->intervalMs = s.intervalMs;
    c->color = s.color;
    c->leakageRateData = s.leakageRateData;
    c->auxByte = s.auxByte;
    c->rangeMin = s.rangeMin;
    c->rangeMax = s.rangeMax;
    c->auxValue = s.auxValue;
    c->values = s.values;  // shares the blocks: a live series copies at most its last block later
    c->timestamps = s.timestamps;
    c->flags = s.flags;
    c->errorTimes = s.errorTimes;
    return c;
}

void ui_curve_compare::on_buttonBox_accepted()
{
    QVector<QPointer<lmwCurve>> chosen;
    for (const auto& entry : qAsConst(checkBoxes))
        if (entry.first->isChecked() && entry.second)
            chosen.append(entry.second);
    // With nothing checked, no plot is made and nothing is emitted.
    if (chosen.isEmpty())
        return;
    auto* plot = new lmwPlot;
    // The source plots are the windows' temporary records, freed after this dialog: the new
    // plot gets curves of its own.
    for (const QPointer<lmwCurve>& curve : qAsConst(chosen))
        plot->curves.append(copyCurve(*curve));
    // The start time is the moment of comparison, not that of any source plot.
    plot->startTime = QDateTime::currentMSecsSinceEpoch();
    if (!isSignalConnected(QMetaMethod::fromSignal(&ui_curve_compare::newCompareComplete))) {
        delete plot;  // nobody to take it over
        return;
    }
    // From here the receiver owns the plot and its copied curves.
    Q_EMIT newCompareComplete(plot, tr("Compared Curves"));
}

void ui_curve_compare::keyPressEvent(QKeyEvent* event)
{
    plotdialogs::handleDialogKey(event);
}

/*
 * Edits one three-point set point that drives two relays: relay 1's zone runs from the set point
 * up by h1, and relay 2's runs down from it by h2. Each relay has its own hidden
 * SetpointSwitchpointBase carrying its marker, zone and trace on the same two plots. This is why
 * setPlotPointer() and setRange() come before setParameter(). Spin box edits reach
 * updateCurrentValues(), which updates current, the ratios and the box limits; updateCurves() then
 * redraws both relays and replots once. In automatic mode both hysteresis values scale with the
 * set point, and reset() restores initial.
 */
#include "setpoint3peditor.h"

#include "helptextbuilder.h"
#include "qsciencespinbox.h"
#include "ui_ui_setpoint3p.h"

#include <QDebug>
#include <cmath>
#include <qwt_plot_marker.h>
#include <qwt_plot_zoneitem.h>

ui_setpoint3p::ui_setpoint3p(QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_setpoint3p), relay1Items(new SetpointSwitchpointBase(this)),
      relay2Items(new SetpointSwitchpointBase(this))
{
    ui->setupUi(this);
    // Both holders are hidden here; this file uses them only for their plot items.
    relay1Items->hide();
    relay2Items->hide();
    HelpTextBuilder help;
    help.setHeader(tr("Setpoint"), QString());
    help.addItem(tr("Setpoint"), tr("Pressure value in mbar"));
    help.addItem(tr("Hysteresis Mode"), tr("Select hysteresis mode"));
    help.addItem(tr("Hysteresis 1"), tr("+ hysteresis (for relay 1)"));
    help.addItem(tr("Hysteresis 2"), tr("- hysteresis (for relay 2)"));
    help.addItem(tr("Show Setpoint"), tr("Show or hide the curves that represent the setpoint"));
    ui->groupBoxSetpoint->setWhatsThis(help.toHtml());
}

ui_setpoint3p::~ui_setpoint3p() = default;

void ui_setpoint3p::setPlotPointer(QwtPlot* pressure, QwtPlot* relais)
{
    if (!pressure)
        qDebug() << Q_FUNC_INFO << "*pressure == nullptr";
    if (!relais)
        qDebug() << Q_FUNC_INFO << "*relais == nullptr";
    // A missing plot leaves both relays without plots, after both pointers have been logged.
    if (!pressure || !relais)
        return;
    relay1Items->setPlotPointer(pressure, relais);
    relay2Items->setPlotPointer(pressure, relais);
}

void ui_setpoint3p::setRange(double min, double max)
{
    minimum = min;
    maximum = max;
    cycle = setpointCycle::between(min, max);
}

void ui_setpoint3p::factorsFrom(const SetpointParameter3p& p)
{
    hysteresisFactor1 = setpointMath::limitedFactor(p.hysteresis1, p.setpoint);
    hysteresisFactor2 = setpointMath::limitedFactor(p.hysteresis2, p.setpoint);
}

void ui_setpoint3p::factorsFromInitial()
{
    // Not limited: Ok without edits must give back the values passed in.
    hysteresisFactor1 = setpointMath::factor(initial.hysteresis1, initial.setpoint);
    hysteresisFactor2 = setpointMath::factor(initial.hysteresis2, initial.setpoint);
}

void ui_setpoint3p::setParameter(SetpointParameter3p p)
{
    if (!std::isfinite(p.setpoint) || p.setpoint <= 0)
        p.setpoint = SetpointParameter3p().setpoint;
    // Both hysteresis values are cleaned the same way: NaN, infinite or negative becomes 0.
    for (double* h : {&p.hysteresis1, &p.hysteresis2}) {
        if (!std::isfinite(*h) || *h < 0)
            *h = 0.0;
    }
    current = p;
    initial = p;
    // Relay 2 takes the next colour, capped at the last: relay 8 uses index 7 for both relays.
    const int index = qBound(0, p.relay - 1, 7);
    const QColor color = relayColor(index);
    const QColor color2 = relayColor(qMin(index + 1, 7));
    // The ratios must exist before setpointRange() below uses them to limit the set point.
    factorsFromInitial();

    auto makeBox = [this](int row) {
        auto* box = new QScienceSpinBox(this);
        box->setDecimals(3);
        ui->gridLayout->addWidget(box, row, 1);
        return box;
    };
    setpointSpinBox = makeBox(1);
    hysteresis1SpinBox = makeBox(3);
    hysteresis2SpinBox = makeBox(4);
    hysteresis1SpinBox->setRange(0.0, 1e6);
    hysteresis2SpinBox->setRange(0.0, 1e6);
    const auto range =
        setpointMath::setpointRange(minimum, maximum, hysteresisFactor1, hysteresisFactor2, p.setpoint);
    setpointSpinBox->setRange(range.first, range.second);
    setpointSpinBox->setValue(p.setpoint);
    // After the box's range and three decimals have acted, what it shows becomes the set point, so
    // current and the box agree.
    current.setpoint = setpointSpinBox->value();
    hysteresis1SpinBox->setValue(p.hysteresis1);
    hysteresis2SpinBox->setValue(p.hysteresis2);
    hysteresis1SpinBox->setEnabled(!p.automaticHysteresis);
    hysteresis2SpinBox->setEnabled(!p.automaticHysteresis);
    ui->comboBoxHysteresisMode->addItem(tr("automatic"), true);
    ui->comboBoxHysteresisMode->addItem(tr("manual"), false);
    ui->comboBoxHysteresisMode->setCurrentIndex(0);
    ui->labelModeValue->setText(tr("3-Point"));
    // Named like the relay axis names the two relays' levels (SP1, SP2 for the first set point).
    relay1Items->addMarker(tr("Setpoint") + QLatin1Char(' ') + QString::number(index + 1), color);
    relay1Items->addZone(color);
    relay1Items->addRelaisCurve(color);
    // Relay 2's marker is numbered one past relay 1's: relay 2 gives "Setpoint 2" and "Setpoint
    // 3".
    relay2Items->addMarker(tr("Setpoint") + QLatin1Char(' ') + QString::number(index + 2), color2);
    relay2Items->addZone(color2);
    relay2Items->addRelaisCurve(color2);
    updateCurves();
    connect(setpointSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ui_setpoint3p::updateCurrentValues);
    connect(ui->comboBoxHysteresisMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ui_setpoint3p::updateHysteresisMode);
    connect(ui->checkBoxShowSP, &QCheckBox::toggled, this, &ui_setpoint3p::showSP);
}

void ui_setpoint3p::hysteresisFromFactors()
{
    current.hysteresis1 =
        setpointMath::hysteresisAt(current.setpoint, hysteresisFactor1, initial.setpoint, initial.hysteresis1);
    current.hysteresis2 =
        setpointMath::hysteresisAt(current.setpoint, hysteresisFactor2, initial.setpoint, initial.hysteresis2);
    // Each box is paired with a pointer to its own field, so each box's shown value is written
    // back to the matching hysteresis.
    for (auto pair : {qMakePair(hysteresis1SpinBox, &current.hysteresis1),
                      qMakePair(hysteresis2SpinBox, &current.hysteresis2)}) {
        if (pair.first) {
            // The box is blocked because updateHysteresisMode() and reset() call this before
            // disconnecting the boxes.
            const QSignalBlocker block(pair.first);
            pair.first->setValue(*pair.second);
            // The box may limit it (at most 90 % of a changed set point): what it shows is taken.
            *pair.second = pair.first->value();
        }
    }
}

void ui_setpoint3p::setHysteresisConnected(bool on)
{
    for (QScienceSpinBox* box : {hysteresis1SpinBox, hysteresis2SpinBox}) {
        if (!box)
            continue;
        // Disconnecting first keeps at most one connection per box.
        disconnect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                   &ui_setpoint3p::updateCurrentValues);
        if (on)
            connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                    &ui_setpoint3p::updateCurrentValues);
    }
}

void ui_setpoint3p::updateCurves()
{
    const double sp = current.setpoint;
    relay1Items->setMarkerValue(sp);
    // This runs before h1 and h2 are read, so the drawing uses the values scaled to this set
    // point.
    if (current.automaticHysteresis)
        hysteresisFromFactors();
    const double h1 = current.hysteresis1;
    const double h2 = current.hysteresis2;
    // With a set point of 10 and h1 of 2, relay 1's zone runs from 10 to 12.
    relay1Items->setZoneInterval(sp, sp + h1);
    // A hysteresis of the set point or more never switches; drawn, it stays above 0.
    const double below = setpointMath::drawnHysteresisBelow(h2, sp);
    relay2Items->setZoneInterval(sp - below, sp);
    // Relay 2 switches on below sp - h2: its line and label stand there.
    relay2Items->setMarkerValue(sp - below);
    const int level1 = 3 * current.relay - 2;
    relay1Items->showTrace(setpointMath::setpoint(cycle, sp, sp + h1, level1, true), level1);
    // With relay 1 the levels are 1 and 4; with relay 2 they are 4 and 7.
    const int level2 = 3 * current.relay + 1;
    relay2Items->showTrace(setpointMath::setpoint(cycle, sp - below, sp, level2, false), level2);
    // Both holders were given the same plots, so one replot shows both relays.
    relay1Items->replot();
}

void ui_setpoint3p::updateCurrentValues(double value)
{
    QObject* s = sender();
    if (s && s == setpointSpinBox) {
        if (!std::isfinite(value) || value <= 0)
            return;
        current.setpoint = value;
    } else if (s && s == hysteresis1SpinBox) {
        // Editing either hysteresis recomputes both ratios from current, using limitedFactor().
        current.hysteresis1 = value;
        factorsFrom(current);
    } else if (s && s == hysteresis2SpinBox) {
        current.hysteresis2 = value;
        factorsFrom(current);
    }
    // Both boxes get the same upper limit: at 90 % with a set point of 10, each allows at most 9.
    const double maxH = current.maxHysteresisPercent / 100.0 * current.setpoint;
    if (hysteresis1SpinBox)
        hysteresis1SpinBox->setRange(minimum, maxH);
    if (hysteresis2SpinBox)
        hysteresis2SpinBox->setRange(minimum, maxH);
    updateCurves();
}

void ui_setpoint3p::updateHysteresisMode(int index)
{
    const bool automatic = ui->comboBoxHysteresisMode->itemData(index).toBool();
    current.automaticHysteresis = automatic;
    hysteresis1SpinBox->setEnabled(!automatic);
    hysteresis2SpinBox->setEnabled(!automatic);
    if (automatic) {
        // Returning to automatic takes both ratios from initial again, dropping those set by
        // manual edits.
        factorsFromInitial();
        hysteresisFromFactors();
        setHysteresisConnected(false);
    } else {
        setHysteresisConnected(true);
    }
    updateCurves();
}

void ui_setpoint3p::showSP(bool on)
{
    // The set point lines and zones of both relays follow the check box; the traces are left as
    // they are.
    for (SetpointSwitchpointBase* items : {relay1Items, relay2Items}) {
        if (items->marker)
            items->marker->setVisible(on);
        if (items->zone)
            items->zone->setVisible(on);
    }
    relay1Items->replot();
}

void ui_setpoint3p::reset()
{
    current = initial;
    if (setpointSpinBox) {
        // Blocking keeps updateCurrentValues() from running, so the single updateCurves() at the
        // end redraws.
        const QSignalBlocker block(setpointSpinBox);
        setpointSpinBox->setValue(current.setpoint);
        current.setpoint = setpointSpinBox->value();
    }
    // Only an initial automatic mode is restored here. The boxes are disabled, the combo box is
    // set without running updateHysteresisMode(), and the ratios and connections are set as that
    // slot would set them.
    if (initial.automaticHysteresis) {
        hysteresis1SpinBox->setEnabled(false);
        hysteresis2SpinBox->setEnabled(false);
        {
            const QSignalBlocker block(ui->comboBoxHysteresisMode);
            ui->comboBoxHysteresisMode->setCurrentIndex(0);
        }
        factorsFromInitial();
        hysteresisFromFactors();
        setHysteresisConnected(false);
    }
    updateCurves();
}

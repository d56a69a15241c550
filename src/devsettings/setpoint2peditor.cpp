/*
 * Edits one two-point set point beside a plot. setRange() is needed before setParameter(), because
 * that call uses the range to limit the set point and to draw. setParameter() cleans the
 * parameter, keeps it as both current and initial, and builds the spin boxes, plot items and
 * connections. Edits go through updateCurrentValues() or updateHysteresisMode() into current and
 * then into updateCurves(), which redraws the marker, zone, trace and on/off labels. In automatic
 * mode the hysteresis box is disconnected and the hysteresis follows the set point through
 * hysteresisFactor; in manual mode, edits to it set the factor.
 */
#include "setpoint2peditor.h"

#include "helptextbuilder.h"
#include "qsciencespinbox.h"
#include "ui_ui_setpoint2p.h"

#include <QLocale>
#include <cmath>
#include <qwt_plot_marker.h>
#include <qwt_plot_zoneitem.h>

ui_setpoint2p::ui_setpoint2p(QWidget* parent) : SetpointSwitchpointBase(parent), ui(new Ui::ui_setpoint2p)
{
    ui->setupUi(this);
    // This is relay 1's colour until setParameter() picks the relay's own.
    color = relayColor(0);
    HelpTextBuilder help;
    help.setHeader(tr("Setpoint"), QString());
    help.addItem(tr("Setpoint"), tr("Pressure value in mbar"));
    help.addItem(tr("Hysteresis Mode"), tr("Select hysteresis mode"));
    help.addItem(tr("Hysteresis"), tr("+/- hysteresis for a setpoint"));
    help.addItem(tr("Relay Off Pressure"), tr("Pressure at which the relay turns off"));
    help.addItem(tr("Relay On Pressure"), tr("Pressure at which the relay turns on"));
    help.addItem(tr("Show Setpoint"), tr("Show or hide the curves that represent the setpoint"));
    ui->groupBoxSetpoint->setWhatsThis(help.toHtml());
}

ui_setpoint2p::~ui_setpoint2p() = default;

void ui_setpoint2p::setRange(double min, double max)
{
    minimum = min;
    maximum = max;
    cycle = setpointCycle::between(min, max);
}

void ui_setpoint2p::setParameter(SetpointParameter2p p)
{
    // A set point must be a pressure above 0 and the hysteresis a finite difference.
    if (!std::isfinite(p.setpoint) || p.setpoint <= 0)
        p.setpoint = SetpointParameter2p().setpoint;
    if (!std::isfinite(p.hysteresis) || p.hysteresis < 0)
        p.hysteresis = 0.0;
    current = p;
    initial = p;
    // Out-of-range relay numbers share the end colours: relay 3 gives index 2, and relay 12 gives
    // index 7.
    colorIndex = qBound(0, p.relay - 1, 7);
    color = relayColor(colorIndex);
    // Not limited here: Ok without edits must give back the values passed in.
    hysteresisFactor = setpointMath::factor(p.hysteresis, p.setpoint);

    // The boxes are made here rather than in the constructor and stay null until this call, which
    // is why the other methods test them.
    setpointSpinBox = new QScienceSpinBox(this);
    setpointSpinBox->setDecimals(3);
    ui->gridLayout->addWidget(setpointSpinBox, 1, 1);
    hysteresisSpinBox = new QScienceSpinBox(this);
    hysteresisSpinBox->setDecimals(3);
    hysteresisSpinBox->setRange(0.0, 1e6);
    ui->gridLayout->addWidget(hysteresisSpinBox, 3, 1);
    // Keeps set point - h and set point + h inside the cycle while the ratio stays.
    const auto range = setpointMath::setpointRange(minimum, maximum, hysteresisFactor, hysteresisFactor, p.setpoint);
    setpointSpinBox->setRange(range.first, range.second);
    setpointSpinBox->setValue(p.setpoint);
    // The box may clamp or round the set point to its range and three decimals; current takes what
    // the box shows so that the two agree.
    current.setpoint = setpointSpinBox->value();
    hysteresisSpinBox->setValue(p.hysteresis);
    hysteresisSpinBox->setEnabled(!p.automaticHysteresis);
    ui->comboBoxHysteresisMode->addItem(tr("automatic"), true);
    ui->comboBoxHysteresisMode->addItem(tr("manual"), false);
    ui->comboBoxHysteresisMode->setCurrentIndex(0);
    ui->labelModeValue->setText(tr("2-Point"));
    addMarker(tr("Setpoint") + QLatin1Char(' ') + QString::number(colorIndex + 1), color);
    addZone(color);
    addRelaisCurve(color);
    updateCurves();
    connect(setpointSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ui_setpoint2p::updateCurrentValues);
    connect(ui->comboBoxHysteresisMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ui_setpoint2p::updateHysteresisMode);
    connect(ui->checkBoxShowSP, &QCheckBox::toggled, this, &ui_setpoint2p::showSP);
    // %1 appears twice, so relay 2 appends " 2 (SP2)" to the title.
    ui->groupBoxSetpoint->setTitle(ui->groupBoxSetpoint->title() + QStringLiteral(" %1 (SP%1)").arg(p.relay));
}

void ui_setpoint2p::hysteresisFromFactor()
{
    current.hysteresis =
        setpointMath::hysteresisAt(current.setpoint, hysteresisFactor, initial.setpoint, initial.hysteresis);
    if (hysteresisSpinBox) {
        // The box is blocked because updateHysteresisMode() calls this before it disconnects the
        // box. Unblocked, the change would reach updateCurrentValues() and recompute the factor
        // from the box.
        const QSignalBlocker block(hysteresisSpinBox);
        hysteresisSpinBox->setValue(current.hysteresis);
        // The box may limit it (at most 90 % of a changed set point): what it shows is taken.
        current.hysteresis = hysteresisSpinBox->value();
    }
}

void ui_setpoint2p::setHysteresisConnected(bool on)
{
    if (!hysteresisSpinBox)
        return;
    // Disconnecting first keeps at most one connection, so switching to manual twice does not run
    // updateCurrentValues() twice per change.
    disconnect(hysteresisSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
               &ui_setpoint2p::updateCurrentValues);
    if (on)
        connect(hysteresisSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &ui_setpoint2p::updateCurrentValues);
}

void ui_setpoint2p::updateCurves()
{
    const double sp = current.setpoint;
    setMarkerValue(sp);
    // This must run before h is read, so the drawing uses the hysteresis scaled to this set point.
    if (current.automaticHysteresis)
        hysteresisFromFactor();
    const double h = current.hysteresis;
    offPressure = sp - h;
    onPressure = sp + h;
    // A hysteresis of the set point or more never switches off; drawn, it stays above 0.
    const double below = setpointMath::drawnHysteresisBelow(h, sp);
    setZoneInterval(sp - below, sp + h);
    // Relay 1 draws its trace at level 1 and relay 2 at level 4.
    const int level = 3 * current.relay - 2;
    showTrace(setpointMath::setpoint(cycle, sp - below, sp + h, level, true), level);
    // The labels use what the boxes show, falling back to current before setParameter() has made
    // the boxes.
    const double shownSp = setpointSpinBox ? setpointSpinBox->value() : sp;
    const double shownH = hysteresisSpinBox ? hysteresisSpinBox->value() : h;
    ui->labelRelaisOFFValue->setText(QLocale().toString(shownSp - shownH, 'E', 3));
    ui->labelRelaisONValue->setText(QLocale().toString(shownSp + shownH, 'E', 3));
    replot();
}

void ui_setpoint2p::updateCurrentValues(double value)
{
    // One slot serves both boxes, and sender() tells which one changed; any other caller only
    // refreshes the limits and the drawing.
    QObject* s = sender();
    if (s && s == setpointSpinBox) {
        if (!std::isfinite(value) || value <= 0)
            return;  // a set point is a pressure above 0
        current.setpoint = value;
    } else if (s && s == hysteresisSpinBox) {
        current.hysteresis = value;
        // In manual mode an edited hysteresis sets the ratio that automatic mode keeps; this uses
        // limitedFactor() where setParameter() uses factor().
        hysteresisFactor = setpointMath::limitedFactor(current.hysteresis, current.setpoint);
    }
    if (hysteresisSpinBox)
        hysteresisSpinBox->setRange(minimum, current.maxHysteresisPercent / 100.0 * current.setpoint);
    updateCurves();
}

void ui_setpoint2p::updateHysteresisMode(int index)
{
    const bool automatic = ui->comboBoxHysteresisMode->itemData(index).toBool();
    current.automaticHysteresis = automatic;
    if (hysteresisSpinBox)
        hysteresisSpinBox->setEnabled(!automatic);
    if (automatic) {
        // Going back to automatic takes the ratio from the initial pair, so manual edits no longer
        // shape it.
        hysteresisFactor = setpointMath::factor(initial.hysteresis, initial.setpoint);
        hysteresisFromFactor();
        setHysteresisConnected(false);
    } else {
        setHysteresisConnected(true);
    }
    updateCurves();
}

void ui_setpoint2p::showSP(bool on)
{
    if (marker)
        marker->setVisible(on);
    if (zone)
        zone->setVisible(on);
    replot();
}

void ui_setpoint2p::reset()
{
    current = initial;
    if (setpointSpinBox) {
        // Blocking keeps updateCurrentValues() from running part way through; updateCurves() at
        // the end redraws once.
        const QSignalBlocker block(setpointSpinBox);
        setpointSpinBox->setValue(current.setpoint);
        current.setpoint = setpointSpinBox->value();
    }
    // The initial automatic mode is restored: the box is disabled, the combo box is set without
    // running updateHysteresisMode(), and the factor and connection are set as that slot would set
    // them.
    if (initial.automaticHysteresis) {
        if (hysteresisSpinBox)
            hysteresisSpinBox->setEnabled(false);
        {
            const QSignalBlocker block(ui->comboBoxHysteresisMode);
            ui->comboBoxHysteresisMode->setCurrentIndex(0);
        }
        hysteresisFactor = setpointMath::factor(initial.hysteresis, initial.setpoint);
        hysteresisFromFactor();
        setHysteresisConnected(false);
    }
    updateCurves();
}

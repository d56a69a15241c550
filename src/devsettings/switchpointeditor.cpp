/*
 * Edits one relay switch point and draws it on the plot inherited from SetpointSwitchpointBase.
 * setRange stores the pressure limits and the cycle, and setParameter then builds the spin boxes
 * from them, so the calls must come in that order. Every spin box change goes through
 * updateCurrentValues into `current` and then into updateCurves, which redraws the marker, the
 * zone, the on/off labels and the relay trace. `initial` keeps the parameter as it was handed in
 * so that reset can return to it, and showSP only toggles the visibility of the plot items.
 */
#include "switchpointeditor.h"

#include "helptextbuilder.h"
#include "qsciencespinbox.h"
#include "ui_ui_switchpoint.h"

#include <QLocale>
#include <qwt_plot_marker.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_zoneitem.h>

// Writes the fields in declaration order, and operator>> reads them back in the same order, so the
// two must change together.
QDataStream& operator<<(QDataStream& out, const SwitchpointParameter& p)
{
    return out << p.relay << p.pressure << p.percentMode << p.hysteresisEditable << p.hysteresisAbsolute
               << p.hysteresisPercent;
}

QDataStream& operator>>(QDataStream& in, SwitchpointParameter& p)
{
    return in >> p.relay >> p.pressure >> p.percentMode >> p.hysteresisEditable >> p.hysteresisAbsolute >>
           p.hysteresisPercent;
}

ui_switchpoint::ui_switchpoint(QWidget* parent) : SetpointSwitchpointBase(parent), ui(new Ui::ui_switchpoint)
{
    // Registering the stream operators lets a SwitchpointParameter held in a QVariant be written
    // to and read from a QDataStream.
    qRegisterMetaType<SwitchpointParameter>("SwitchpointParameter");
    qRegisterMetaTypeStreamOperators<SwitchpointParameter>("SwitchpointParameter");
    ui->setupUi(this);
    color = relayColor(0);
    HelpTextBuilder help;
    help.setHeader(tr("Switchpoint"), QString());
    help.addItem(tr("Pressure"), tr("Pressure value in mbar. When the pressure drops below this value, the relay switches on."));
    help.addItem(tr("Hystersis"), tr("Fixed value (either in mbar or percent). When the pressure is higher than "
                                     "switchpoint value plus hysteresis, the relay switches off."));
    help.addItem(tr("Relay On Pressure"), tr("Below this pressure value the relay switches on."));
    help.addItem(tr("Relay Off Pressure"), tr("Above this pressure value the relay switches off."));
    help.addItem(tr("Show Switchpoint"), tr("Displays the switchpoint."));
    ui->groupBoxSwitchpoint->setWhatsThis(help.toHtml());
}

ui_switchpoint::~ui_switchpoint() = default;

// Only stores the limits; the pressure spin box takes them when setParameter creates it, and
// updateCurves applies the maximum again.
void ui_switchpoint::setRange(double min, double max)
{
    minimum = min;
    maximum = max;
    cycle = setpointCycle::between(min, max);
}

void ui_switchpoint::setParameter(SwitchpointParameter p)
{
    current = p;
    initial = p;
    // Relay numbers map to colour slots 0 to 7: relay 1 gives 0, relay 0 or less also gives 0, and
    // relay 12 gives 7.
    const int index = qBound(0, p.relay - 1, 7);
    color = relayColor(index);

    // Each call creates new spin boxes in the grid, so this is meant to run once per editor.
    pressureSpinBox = new QScienceSpinBox(this);
    pressureSpinBox->setDecimals(3);
    pressureSpinBox->setMaximum(maximum);
    pressureSpinBox->setMinimum(minimum);
    ui->gridLayout->addWidget(pressureSpinBox, 0, 1);
    pressureSpinBox->setValue(p.pressure);
    current.pressure = pressureSpinBox->value();  // what the box shows, clamped into the cycle
    connect(pressureSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ui_switchpoint::updateCurrentValues);

    addMarker(tr("Switchpoint") + QLatin1Char(' ') + QString::number(index + 1), color);
    addZone(color);
    addRelaisCurve(color);

    // Only one hysteresis box exists per mode: the percent box or the absolute box, and the other
    // pointer stays null.
    if (p.percentMode) {
        percentSpinBox = new QDoubleSpinBox(this);
        percentSpinBox->setSuffix(QLatin1Char(' ') + tr("%"));
        percentSpinBox->setDecimals(0);
        percentSpinBox->setSingleStep(1.0);
        percentSpinBox->setValue(p.hysteresisPercent);
        percentSpinBox->setEnabled(p.hysteresisEditable);
        ui->gridLayout->addWidget(percentSpinBox, 1, 1);
        // A percent box that is not editable stays disabled and unconnected, so its value never
        // reaches `current`.
        if (p.hysteresisEditable)
            connect(percentSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                    &ui_switchpoint::updateCurrentValues);
    } else {
        hysteresisSpinBox = new QScienceSpinBox(this);
        hysteresisSpinBox->setDecimals(3);
        hysteresisSpinBox->setRange(1e-12, 1e6);
        hysteresisSpinBox->setValue(p.hysteresisAbsolute);
        ui->gridLayout->addWidget(hysteresisSpinBox, 1, 1);
        connect(hysteresisSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &ui_switchpoint::updateCurrentValues);
    }
    connect(ui->checkBoxShowSP, &QCheckBox::toggled, this, &ui_switchpoint::showSP);
    ui->groupBoxSwitchpoint->setTitle(ui->groupBoxSwitchpoint->title() +
                                      QStringLiteral(" %1 (SP%1)").arg(p.relay));
    updateCurves();
}

void ui_switchpoint::updateCurves()
{
    if (pressureSpinBox)
        pressureSpinBox->setMaximum(maximum);
    const double on = current.pressure;
    setMarkerValue(on);
    // In percent mode the off pressure is the on pressure raised by the percentage, for example
    // 1e-3 mbar at 30 % gives 1.3e-3 mbar; otherwise hysteresisAbsolute is used directly as the
    // off pressure.
    const double off = current.percentMode ? on * (current.hysteresisPercent / 100.0 + 1.0) : current.hysteresisAbsolute;
    setZoneInterval(on, off);
    ui->labelRelaisON->setText(QStringLiteral("< ") + QLocale().toString(on, 'E', 3));
    ui->labelRelaisOFF->setText(QStringLiteral("> ") + QLocale().toString(off, 'E', 3));
    // The trace level grows by three per relay: relay 1 gives 1 and relay 2 gives 4.
    const int level = 3 * current.relay - 2;
    showTrace(setpointMath::switchpoint(cycle, on, off, level), level);
    replot();
}

void ui_switchpoint::updateCurrentValues(double value)
{
    QObject* s = sender();
    // sender() tells which box changed; when the slot is called directly there is no sender, so no
    // field changes and only the curves are redrawn.
    if (s && s == pressureSpinBox)
        current.pressure = value;
    else if (s && s == hysteresisSpinBox)
        current.hysteresisAbsolute = value;
    else if (s && s == percentSpinBox)
        current.hysteresisPercent = value;
    updateCurves();
}

void ui_switchpoint::showSP(bool on)
{
    // The plot items may still be null before setParameter has added them, so the loop skips null
    // entries.
    for (QwtPlotItem* item : std::initializer_list<QwtPlotItem*>{marker, markerLeft, markerRight, relaisLeft,
                                                                  relaisRight, zone}) {
        if (item)
            item->setVisible(on);
    }
    replot();
}

void ui_switchpoint::reset()
{
    // setValue emits valueChanged only when the shown value actually changes, so the final
    // updateCurves makes sure the plot follows the restored values either way.
    current = initial;
    if (pressureSpinBox)
        pressureSpinBox->setValue(current.pressure);
    // The restored pressure is read back from the box so that it is the clamped value the box
    // shows.
    current.pressure = pressureSpinBox ? pressureSpinBox->value() : current.pressure;
    if (current.percentMode && percentSpinBox)
        percentSpinBox->setValue(current.hysteresisPercent);
    else if (hysteresisSpinBox)
        hysteresisSpinBox->setValue(current.hysteresisAbsolute);
    updateCurves();
}

/*
 * Declares the switch point record, its QDataStream operators and the editor widget that edits one
 * record against the plot.
 */
#pragma once
// The wizard's editor of one relay switch point: the relay turns on below the switch point and off
// above the switch point plus the hysteresis (percent of it, or a fixed off pressure).

#include <QDataStream>
#include <QMetaType>
#include <memory>

#include "setpointbase.h"

class QDoubleSpinBox;
class QScienceSpinBox;
namespace Ui {
class ui_switchpoint;
}

struct SwitchpointParameter
{
    qint32 relay = 1;
    double pressure = 0.0001;
    bool percentMode = true;
    bool hysteresisEditable = false;
    double hysteresisAbsolute = 0.01;
    double hysteresisPercent = 30.0;

    // Floating-point fields are compared exactly, so a value that went through a spin box's
    // rounding can differ from the original.
    bool operator==(const SwitchpointParameter& o) const
    {
        return relay == o.relay && pressure == o.pressure && percentMode == o.percentMode &&
               hysteresisEditable == o.hysteresisEditable && hysteresisAbsolute == o.hysteresisAbsolute &&
               hysteresisPercent == o.hysteresisPercent;
    }
};
// Lets the record travel in a QVariant.
Q_DECLARE_METATYPE(SwitchpointParameter)

QDataStream& operator<<(QDataStream& out, const SwitchpointParameter& p);
QDataStream& operator>>(QDataStream& in, SwitchpointParameter& p);

class ui_switchpoint : public SetpointSwitchpointBase
{
    Q_OBJECT

public:
    explicit ui_switchpoint(QWidget* parent = nullptr);
    ~ui_switchpoint() override;

    // Call before setParameter; the spin box limits are taken from these values.
    void setRange(double min, double max);
    void setParameter(SwitchpointParameter p);
    // Returns the edited values, not those that were passed in.
    SwitchpointParameter parameter() const { return current; }
    void reset();

public Q_SLOTS:
    void updateCurrentValues(double value);
    void showSP(bool on);

private:
    void updateCurves();

    std::unique_ptr<Ui::ui_switchpoint> ui;
    // Owned by this widget through the Qt parent; only the boxes for the active mode are created.
    QScienceSpinBox* pressureSpinBox = nullptr;
    QScienceSpinBox* hysteresisSpinBox = nullptr;
    QDoubleSpinBox* percentSpinBox = nullptr;
    SwitchpointParameter current;
    // The parameter as given to setParameter; reset returns to it.
    SwitchpointParameter initial;
    QColor color;
    double minimum = 0.0;
    double maximum = 0.0;
    setpointCycle cycle;
};

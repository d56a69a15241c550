#pragma once
// The set-point graphic wizard: an example pump-down-and-vent curve over the gauge's measuring
// range with a relay plot below it, and one editor per relay (switch points, two-point or
// three-point set points). Writes nothing to the gauge; the relay block reads the values back on
// Ok. Pressures are in mbar throughout, so set points are drawn on the scale they are given in.

#include <QDialog>
#include <QList>
#include <memory>

#include "setpoint2peditor.h"
#include "setpoint3peditor.h"
#include "switchpointeditor.h"

class QAbstractButton;
class QwtPlot;
class QwtPlotCurve;
class PlotMatrix;
namespace Ui {
class ui_device_settings_sp_wizard;
}

class ui_device_settings_sp_wizard : public QDialog
{
    Q_OBJECT

public:
    explicit ui_device_settings_sp_wizard(QWidget* parent);
    ~ui_device_settings_sp_wizard() override;

    void setPressureRange(double min, double max);
    void addSwitchpoint(int index, SwitchpointParameter value);
    void addSetpoint2p(int index, SetpointParameter2p value);
    void addSetpoint3p(int index, SetpointParameter3p value);
    SwitchpointParameter getSwitchpoint(int position, bool* ok);
    SetpointParameter2p getSetpoint2p(int position, bool* ok);
    SetpointParameter3p getSetpoint3p(int position, bool* ok);
    void resetEditors();

    QwtPlot* pressurePlotWidget() const { return pressurePlot; }
    QwtPlot* relayPlotWidget() const { return relaisPlot; }
    QwtPlotCurve* exampleCurveItem() const { return exampleCurve; }

    // Opens no taller than the screen allows (the editors then scroll), at most as tall as it asks.
    void setVisible(bool visible) override;

public Q_SLOTS:
    void buttonClicked(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setupPlot(QwtPlot* plot);
    void updateExampleCurve();
    void grow(int extraTicks, int extraHeight);
    void fitRelayLabels();
    void place(QWidget* editor);
    void fitRightColumnWidth();
    void fitToScreen();

    std::unique_ptr<Ui::ui_device_settings_sp_wizard> ui;
    QwtPlot* pressurePlot;
    QwtPlotCurve* exampleCurve;
    QwtPlot* relaisPlot;
    PlotMatrix* plotMatrix;
    QList<ui_switchpoint*> switchpoints;
    QList<ui_setpoint2p*> setpoints2p;
    QList<ui_setpoint3p*> setpoints3p;
    qint32 count = 0;
    double minPressure = 1e-10;
    double maxPressure = 1000.0;
    bool relaisHeightFixed = false;
    int editorsWidth = 0;
    bool fittedToScreen = false;
};

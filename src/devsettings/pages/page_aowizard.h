#pragma once
// The graphic wizard of an analog output characteristic: the curve of output over pressure,
// the editors of the record and the characteristics of other makers' transmitters. It edits a
// copy of the record and never talks to the gauge.

#include "analogoutputparameter.h"

#include <QDialog>
#include <QMap>
#include <QVector>
#include <memory>

class QAbstractButton;
class QwtPlot;
class QwtPlotCurve;
class QwtPlotMarker;
class QwtPlotShapeItem;
struct aocDescription_t;

namespace Ui {
class ui_device_settings_analog_output;
}

class ui_device_settings_analog_output : public QDialog
{
    Q_OBJECT
public:
    ui_device_settings_analog_output(QString outputUnit, const AnalogOutputParameter& parameters,
                                     QWidget* parent = nullptr);
    ~ui_device_settings_analog_output() override;

    AnalogOutputParameter getParameters() const { return currentParameters; }
    // Samples as computed (display unit / output), for tests. The outputs of all samples are
    // computed only when asked for: the curve is drawn from far fewer.
    const QVector<double>& samplesX() const { return pressureSamples; }
    const QVector<double>& samplesY() const;
    const QList<QwtPlotMarker*>& dots() const { return valueMarkers; }

public Q_SLOTS:
    void setParameters(AnalogOutputParameter para);
    void parameterChanged(double val);
    void showMarker(bool on);
    void scaleTypeChanged(bool on);
    void buttonClicked(QAbstractButton* button);
    void comboBoxAOCDeviceChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitToScreen();
    void splitRightColumn();
    void setupPlot();
    void setHelpTexts();
    void setScaleMode(bool log);
    void readEditors();
    void recompute();
    void updatePressureAxis();
    void updatePressureSamples();
    void updateCurve();
    void rebuildValueMarkers();
    void updateMarkers();
    void updateAnalogOutLabel();
    void clearPredefinedSelection();
    void applyInitialParameters();
    void resetParameters();

    std::unique_ptr<Ui::ui_device_settings_analog_output> ui;
    AnalogOutputParameter initialParameters;
    AnalogOutputParameter currentParameters;
    QString outputUnit;
    double pressureUnitFactor = 1.0;
    QString pressureUnitName;
    QMap<QString, const aocDescription_t*> predefinedDevices;
    bool applyingPredefined = false;

    QwtPlot* plot = nullptr;
    QwtPlotCurve* curve = nullptr;
    QwtPlotMarker* limitMin = nullptr;
    QwtPlotMarker* limitMax = nullptr;
    QwtPlotMarker* errorLine = nullptr;
    QwtPlotMarker* underrangeLine = nullptr;
    QwtPlotMarker* overrangeLine = nullptr;
    QwtPlotShapeItem* validRange = nullptr;
    QwtPlotMarker* validRangeText = nullptr;
    QList<QwtPlotMarker*> valueMarkers;
    bool showValues = true;

    QVector<double> pressureSamples;
    int pressureSamplesRising = 0;  // aoPlot::risingFrom(pressureSamples)
    bool curveComputed = false;
    AnalogOutputParameter curveParameters;  // what the curve was last computed from
    mutable QVector<double> outputSamples;
    mutable bool outputSamplesStale = false;
    bool gainPositive = true;
    bool overrangeAboveUnderrange = true;
};

#pragma once
// Look and data reduction of one measurement curve. Every change reaches the curve at once;
// Ok keeps them, Cancel puts back the state the curve had when the dialog received it, and
// Restore Defaults gives the curve the built-in look.

#include <QAbstractButton>
#include <QDialog>
#include <QPen>
#include <memory>

class PlotCurve;
class QComboBox;

namespace Ui {
class ui_curve_settings;
}

class ui_curve_settings : public QDialog
{
    Q_OBJECT
public:
    explicit ui_curve_settings(QWidget* parent = nullptr);
    ~ui_curve_settings() override;

    void setNumOfSamples(int n);
    void setCurvePointer(PlotCurve* curve);

Q_SIGNALS:
    void curvePenChanged(QPen pen);
    void dataReduced();

public Q_SLOTS:
    void curveStyleChanged(int index);
    void lineStyleChanged(int index);
    void lineWidthChanged(int width);
    void symbolToggled(bool on);
    void symbolChanged(int index);
    void symbolSizeChanged(int size);
    void symbolIntervalAutomaticToggled(bool on);
    void symbolIntervalChanged(int size);
    void dataReductionToggled(bool on);
    void dataReductionFactorChanged(int index);
    void buttonClicked(QAbstractButton* button);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillComboBoxes();
    void updateDisabledItemsQComboBox();
    void takeSnapshot();
    void snapshotToWidgets();
    void applySnapshot();
    void restoreDefaults();
    void redraw();

    struct PrivateData;
    std::unique_ptr<Ui::ui_curve_settings> ui;
    std::unique_ptr<PrivateData> d;
};

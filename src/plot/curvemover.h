#pragma once
// Drags the selected measurement curve along the time axis; the release writes the shift into
// the curve's measurement series.

#include <qwt_plot_picker.h>

#include <QPointer>
#include <memory>

class CurvePicker;
class PlotCurve;
class measureData;

class CurveMover : public QwtPlotPicker
{
    Q_OBJECT
public:
    explicit CurveMover(QWidget* canvas);
    ~CurveMover() override;

    void setCurveMoverEnabled(bool on);
    bool eventFilter(QObject* object, QEvent* event) override;

    CurvePicker* getCurvePicker() const { return picker; }
    PlotCurve* getSelectedCurve() const;

    // A series still being measured keeps growing in its own time base; it is not moved.
    static bool isBeingMeasured(const measureData* data);

public Q_SLOTS:
    void curveSelected(bool on);
    // Writes the shift into the series; the release of a drag calls it before curveMoved.
    void curveMovedFinished(double dx);

Q_SIGNALS:
    // At every release, with the drag's shift (0 when nothing moved), once the series moved.
    void curveMoved(double dx);

protected:
    void move(const QPoint& pos) override;

private:
    // The grabbed curve when it and its series still exist; logs what is missing.
    PlotCurve* curveAndSeries(const char* where) const;

    CurvePicker* picker = nullptr;
    QPointer<measureData> m_data;

    class PrivateData;
    std::unique_ptr<PrivateData> d_data;
};

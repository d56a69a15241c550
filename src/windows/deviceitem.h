#pragma once
// One row of a measurement window's data-source list: the view of one channel of the window's
// document (one data source of one gauge, or one stored curve). It owns the curve drawing that
// channel and its entry in the table view, shows the gauge's live reading, and turns the
// channel's state into what the user may do. Edits (title, colour, ticks) go to the channel;
// the row follows the channel's signals.

#include <QPen>
#include <functional>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "device.h"
#include "measurecfg.h"
#include "measurementchannel.h"
#include "tableview.h"

namespace Ui {
class ui_device_item;
}
class Plot;
class PlotCurve;
class measureData;
class QMenu;

class ui_device_item : public QWidget
{
    Q_OBJECT
public:
    enum itemstate {
        activeMeasure = MeasurementChannel::activeMeasure,
        inactiveMeasure = MeasurementChannel::inactiveMeasure,
        inactive = MeasurementChannel::inactive,
        otherActiveMeasure = MeasurementChannel::otherActiveMeasure,
        staticCurve = MeasurementChannel::staticCurve,
        KX8Loaded = MeasurementChannel::KX8Loaded
    };
    Q_ENUM(itemstate)

    ui_device_item(Plot* plot, ui_tableview* table, QWidget* parent, ui_device_item* parentItem = nullptr);
    ~ui_device_item() override;

    // Makes the row the view of `channel` (once): it shows the channel as it is and follows it.
    void setChannel(MeasurementChannel* channel);
    MeasurementChannel* channel() const { return ch; }
    // The channel is gone from its document: announces itemDeleted and goes.
    void dismiss();

    QPointer<device> getDevice() const;
    device::dataSource_t getDataSource() const;
    measureCfg getMeasureCfg() const;
    QPointer<PlotCurve> getPlotCurve() const { return curve; }
    void setMeasureData(measureData* data);
    QPointer<measureData> getMeasureData() const;
    void setCurveTitle(QString title);
    QString getCurveTitle() const;
    void setMeasureEnabled(bool on);
    // Title and reading as rich text; the title is escaped, the reading keeps its markup.
    QString getReadingText() const;
    bool isCurveShown() const;
    bool isConnected() const;
    itemstate getState() const;
    void setState(itemstate newState);
    bool isMultiMeasureItem() const { return multiMeasureItem; }
    QPointer<ui_device_item> getParentItem() const { return parentItem; }
    QList<QPointer<device>> getPassthroughDevices() const;
    QColor getColor() const;
    // The leakage-rate marking as the curve holds it now (edited there in place).
    MeasurementChannel::LeakageRate curveLeakageRate() const;
    QMenu* dataSourceMenu() const { return multiMenu; }
    Ui::ui_device_item* form() const { return ui.get(); }

    // The frame's style sheet for a pen (colour and line style); pure.
    static QString frameStyle(const QPen& pen);

Q_SIGNALS:
    void deviceItemStatusChanged();
    void showCurveChanged(bool status);
    void curveColorChanged();
    void dataReduced();
    void curveDataChanged();
    void splitDeviceItem(QPointer<device> dev, device::dataSource_t dataSource, QPointer<ui_device_item> item);
    void devItemEnabled(bool enabled, int dataSource);
    void itemDeleted();

public Q_SLOTS:
    void setColor(QColor color);
    void updateFrame(QPen pen);
    void updateMeasuringState(bool measuring);
    void on_checkBoxShowCurve_toggled(bool checked);
    void enableMultiMeasureMenuEntry();
    void connecetion_status(bool state);
    void captureingStatusChanged(bool state);
    // Kept in the row's slot list; the curve redraws itself.
    void update_curve() {}
    void new_current_reading(QString reading, device::errorFlg_t errorflags);
    void on_settingsButton_clicked();
    void on_setColorButton_clicked();
    void setName(QString name, bool updateLineEdit);
    void on_devInfoButton_clicked();
    void on_checkBoxCurveEnabled_toggled(bool arg1);
    void on_lineEditTitle_textChanged(QString arg1);
    void on_lineEditTitle_editingFinished();
    void on_toolButtonCurveSettings_clicked();
    void splitDeviceTriggered(bool checked);
    void setupMultiMeasure();
    void checkIfItemAlreadyEnabled(bool enabled, int dataSource);
    void deleteMultiMeasureItem();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the row shows of its channel.
    void showColour(const QColor& color);
    void showTitle(const QString& title);
    void showData(measureData* data);
    void showState(MeasurementChannel::State state);
    void showReading(const QString& text);
    void bindGauge(device* gauge);
    void enableAddToMeasurement(bool on);
    // The extra-sensor button's enabled state, worked out from the channel (the one place it is set).
    void updateExtraSensorButton();
    // Another channel holds the source (the channel's word).
    bool sourceTaken() const;
    void replot();

    std::unique_ptr<Ui::ui_device_item> ui;
    QPointer<MeasurementChannel> ch;
    QPointer<Plot> plot;
    QPointer<ui_tableview> tableView;
    QPointer<PlotCurve> curve;
    std::unique_ptr<tableEntry> entry;
    bool listedInTable = false;
    bool multiMeasureItem = false;
    bool windowMeasuring = false;
    QPointer<ui_device_item> parentItem;
    QMenu* multiMenu = nullptr;
    bool deleteConnected = false;
};

Q_DECLARE_METATYPE(QPointer<ui_device_item>)

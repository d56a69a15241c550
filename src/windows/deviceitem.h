#pragma once
// One row of a measurement window's data-source list: one data source of one gauge (or one
// stored curve). It owns the curve drawing that source and its entry in the table view, shows
// the live reading and carries the row states that tell which window measures what.

#include <QPen>
#include <functional>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "device.h"
#include "measurecfg.h"
#include "tableview.h"

namespace Ui {
class ui_device_item;
}
class Plot;
class PlotCurve;
class measureData;
class lmwCurve;
class QMenu;

class ui_device_item : public QWidget
{
    Q_OBJECT
public:
    enum itemstate {
        activeMeasure = 0,
        inactiveMeasure = 1,
        inactive = 2,
        otherActiveMeasure = 3,
        staticCurve = 4,
        KX8Loaded = 5
    };
    Q_ENUM(itemstate)

    ui_device_item(Plot* plot, ui_tableview* table, QWidget* parent, ui_device_item* parentItem = nullptr);
    ~ui_device_item() override;

    void setDevice(device* dev);
    QPointer<device> getDevice() const { return dev; }
    void setDataSource(device::dataSource_t source) { dataSource = source; }
    device::dataSource_t getDataSource() const { return dataSource; }
    measureCfg getMeasureCfg() const { return measureCfg{dev, dataSource}; }
    QPointer<PlotCurve> getPlotCurve() const { return curve; }
    void setMeasureData(measureData* data);
    QPointer<measureData> getMeasureData() const { return mData; }
    void setCurveTitle(QString title);
    QString getCurveTitle() const;
    void setMeasureEnabled(bool on);
    // Title and reading as rich text; the title is escaped, the reading keeps its markup.
    QString getReadingText() const;
    bool isActive() const;
    bool isCurveShown() const;
    bool isMeasuring() const;
    bool isConnected() const { return connected; }
    itemstate getState() const { return state; }
    void setState(itemstate newState);
    void setMeasureRunning(bool running) { measureRunning = running; }
    bool isMultiMeasureItem() const { return multiMeasureItem; }
    QPointer<ui_device_item> getParentItem() const { return parentItem; }
    QList<QPointer<device>> getPassthroughDevices() const { return passthroughDevices; }
    lmwCurve* createLmwCurve() const;
    QColor getColor() const;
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
    void enableAddToMeasurement(bool on);
    bool sourceTaken() const;
    void replot();

    std::unique_ptr<Ui::ui_device_item> ui;
    QPointer<device> dev;
    // Every pass-through interface device on the row's port that the row holds a reference on.
    QList<QPointer<device>> passthroughDevices;
    QPointer<Plot> plot;
    QPointer<ui_tableview> tableView;
    QPointer<PlotCurve> curve;
    std::unique_ptr<tableEntry> entry;
    bool listedInTable = false;
    QString curveTitle;
    bool measureRunning = false;
    itemstate state = inactive;
    bool connected = true;
    QPointer<measureData> mData;
    device::dataSource_t dataSource = device::combi;
    bool multiMeasureItem = false;
    bool windowMeasuring = false;
    QPointer<ui_device_item> parentItem;
    QMenu* multiMenu = nullptr;
    bool deleteConnected = false;
    std::unique_ptr<measureData> ownLoggerData;  // KX8Loaded only
};

Q_DECLARE_METATYPE(QPointer<ui_device_item>)

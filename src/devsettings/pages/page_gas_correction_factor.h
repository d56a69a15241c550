#pragma once
// Gas correction factors: one item page per sensor that has factors, and a gas selector that
// sets all of them at once and follows their values.

#include "device.h"
#include "pagecodecs.h"
#include "valuepage.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace Ui {
class ui_device_settings_gas_correction_factor;
class ui_device_settings_gas_correction_factor_item;
}

class ui_device_settings_gas_correction_factor;

class ui_device_settings_gas_correction_factor_item : public ValuePage
{
    Q_OBJECT
public:
    ui_device_settings_gas_correction_factor_item(QPointer<device> dev, qint32 channel, qint32 sensorTypeId,
                                                  ui_device_settings_gas_correction_factor* parent);
    ~ui_device_settings_gas_correction_factor_item() override;

    // A cleared box (a gas without a factor for this sensor) counts as a change but is never sent.
    void write() override;

    double value() const;
    // False while the box is cleared (a gas without a factor for this sensor was chosen).
    bool hasValue() const;
    // The value the box shows; NaN while it is cleared.
    double shownValue() const;
    void setValue(double v);
    void setReadOnly(bool ro);
    void clearValue();
    qint32 sensorTypeId() const { return m_sensorTypeId; }
    class QLabel* label() const;
    class QDoubleSpinBox* spinBox() const;

Q_SIGNALS:
    void valueUpdated();

private:
    std::unique_ptr<Ui::ui_device_settings_gas_correction_factor_item> ui;
    qint32 m_channel;
    qint32 m_sensorTypeId;
};

class ui_device_settings_gas_correction_factor : public QWidget
{
    Q_OBJECT
public:
    ui_device_settings_gas_correction_factor(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_gas_correction_factor() override;

    QString title() const { return m_title; }
    const QList<ui_device_settings_gas_correction_factor_item*>& items() const { return m_items; }

public Q_SLOTS:
    void checkValuesForComboboxEntry();

private Q_SLOTS:
    void on_comboBox_currentIndexChanged(const QString& arg1);
    void on_FactoryDefaultPushbutton_clicked();

private:
    std::unique_ptr<Ui::ui_device_settings_gas_correction_factor> ui;
    QPointer<device> m_device;
    QList<ui_device_settings_gas_correction_factor_item*> m_items;
    QList<pageCodec::GasEntry> m_gases;
    QString m_title;
    bool m_vendorFlag = false;
};

#pragma once
// Operating-hours counters: a reset that acts at once, and (where the gauge has one) an item
// page for the exposure threshold of the cathode sensor.

#include "device.h"
#include "valuepage.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace Ui {
class ui_device_settings_operating_hours;
class ui_device_settings_operating_hours_item;
}

class ui_device_settings_operating_hours_item : public ValuePage
{
    Q_OBJECT
public:
    ui_device_settings_operating_hours_item(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_operating_hours_item() override;

    // Limits of the threshold in mbar.
    double minimumMbar() const { return m_rangeMin; }
    double maximumMbar() const { return m_rangeMax; }

public Q_SLOTS:
    void cBoxDisableCounter_clicked(int state);

private:
    // The exposure counter as one answer of the gauge carries it.
    struct exposure
    {
        bool disabled;
        double threshold;  // mbar
    };

    std::optional<exposure> showAnswer(qint8 state, double threshold);
    void applyRange();

    std::unique_ptr<Ui::ui_device_settings_operating_hours_item> ui;
    int m_cathodePosition = 0;
    // The threshold last read; a disabled counter's answer keeps it.
    double m_lastThreshold = 0.01;
    double m_rangeMin = 1e-9;
    double m_rangeMax = 0.01;
};

class ui_device_settings_operating_hours : public QWidget
{
    Q_OBJECT
public:
    ui_device_settings_operating_hours(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_operating_hours() override;

    ui_device_settings_operating_hours_item* item() const { return m_item; }

Q_SIGNALS:
    void resetCounters();

private Q_SLOTS:
    void on_resetPushButton_clicked();

private:
    std::unique_ptr<Ui::ui_device_settings_operating_hours> ui;
    QPointer<device> m_device;
    QString name;
    ui_device_settings_operating_hours_item* m_item = nullptr;
};

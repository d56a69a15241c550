#pragma once
// Where the gauge hands over between its two sensors: a configured mode, or a custom direct
// switch point or continuous band where the configuration allows it.

#include "device.h"
#include "valuepage.h"

#include <QPointer>
#include <memory>

namespace Ui {
class ui_device_settings_transistionmode;
}

// Without custom entries the page holds the mode's number alone; with them, the mode and the band.
class ui_device_settings_transistionmode : public ValuePage
{
    Q_OBJECT
public:
    ui_device_settings_transistionmode(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_transistionmode() override;

private Q_SLOTS:
    void on_comboBox_currentIndexChanged(int index);

private:
    // A mode as the gauge with custom modes answers it: the entry and the band (mbar).
    struct band
    {
        qint32 index;
        double lower;
        double upper;
    };

    void declareMode();
    void declareBand();
    std::optional<band> showBand(qint32 mode, const QPair<double, double>& p);
    bool restore(const QString& type, bool custom, qint32 n, qint32 index, double lower, double upper);

    std::unique_ptr<Ui::ui_device_settings_transistionmode> ui;
    bool m_custom = false;
    qint32 m_configured = 0;
};

#pragma once
// The unit the gauge shows on its own display, by code (first protocol) or by text (second).

#include "device.h"
#include "pagebase.h"

#include <QPointer>

namespace Ui {
class ui_device_settings_unitswitch;
}

class ui_device_settings_unitswitch : public ui_device_settings_baseclass
{
    Q_OBJECT
public:
    ui_device_settings_unitswitch(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_unitswitch() override;

    void read() override;
    void write() override;
    bool isChanged() override;
    QByteArray getData() override;
    bool setData(QByteArray data) override;
public Q_SLOTS:
    void setFactoryDefaults() override;

private:
    void readV1();
    void readV2();
    void writeV1();
    void writeV2();
    void onCodeAnswer(quint32 v);
    void onTextAnswer(const QByteArray& t);
    void onWriteAnswer(int r);
    bool unitsAsText() const;

    Ui::ui_device_settings_unitswitch* ui;
    QPointer<device> m_device;
    int m_lastIndex = -1;
    bool m_waiting = false;
    // Only a page that has read the gauge's unit can count as changed.
    bool m_readOk = false;
};

#pragma once
// The relay pages that hold one pressure of relay `number` in a scaled spin box (switch point,
// hysteresis): the value the relay page and its wizard read and set directly, and its profile
// block.

#include <QPointer>

#include "device.h"
#include "device_settings_baseclass.h"

class QScaledScienceSpinBox;

class relayValuePage : public ui_device_settings_baseclass
{
    Q_OBJECT

public:
    int getNumber() const { return number; }
    float getValue() const;
    // A value that is not finite is ignored.
    void setValue(float value);
    QByteArray getData() override;

protected:
    relayValuePage(int number, QWidget* parent);

    // The page's box, set once its form is built.
    QScaledScienceSpinBox* valueBox = nullptr;
    QPointer<device> dev;
    int number;
};

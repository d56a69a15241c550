#pragma once
// The relay pages that hold one pressure of relay `number` in a scaled spin box (switch point,
// hysteresis): the row they share, the value the relay page and its wizard read and set directly,
// and the profile block.

#include "valuepage.h"

class QLabel;
class QScaledScienceSpinBox;

class relayValuePage : public ValuePage
{
    Q_OBJECT

public:
    int getNumber() const { return number; }
    float getValue() const;
    // A value that is not finite is ignored.
    void setValue(float value);

protected:
    // The page keeps the gauge only when its feature set is known; without one it reads nothing.
    relayValuePage(QPointer<device> dev, int number, QWidget* parent);

    // What sets the relay value pages apart.
    struct kind
    {
        const char* keyStem;
        void (device::*read)(qint32 relay, std::function<void(float)>);
        std::function<void(device&, qint32 relay, float value, const DeviceValue::Answered&)> write;
        const char* failedReadLog;
        // The value last read: the answer as the gauge delivered it, or as the box shows it.
        bool lastAsAnswered;
        // A profile value beyond the box's limits is refused, or else clamped by the box.
        bool refuseOutside;
    };
    // Sets up the row and declares the value, then reads it: the display unit into the box and
    // `unit`, "<caption> <number>" as the page's name, keyStem + number as its key and, with a
    // gauge, its measuring range (mbar, two decimals) as the box's limits. The profile block is
    // version 1 and the box's value in mbar.
    void setUp(QScaledScienceSpinBox* box, QLabel* caption, QLabel* unit, const kind& k);

    const int number;

private:
    QScaledScienceSpinBox* valueBox = nullptr;
};

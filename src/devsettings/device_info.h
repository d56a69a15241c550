#pragma once
// A read-only dialog with what the program knows about one gauge: interface, baud rate, address,
// type, versions, serial numbers and, where supported, operating-hours and maintenance counters
// (read from the gauge when the dialog is filled).

#include <QDialog>
#include <QPointer>
#include <memory>

#include "device.h"

class QLabel;
namespace Ui {
class ui_device_info;
}

class ui_device_info : public QDialog
{
    Q_OBJECT

public:
    explicit ui_device_info(QWidget* parent = nullptr);
    ~ui_device_info() override;

    void setDevice(QPointer<device> d);

    // Runs the information dialog of a gauge modally; does nothing for a null gauge.
    static void openFor(QPointer<device> dev, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* appendRow(const QString& caption, const QString& value);

    std::unique_ptr<Ui::ui_device_info> ui;
    QPointer<device> dev;
};

/*
 * Fills and runs the read-only information dialog of one gauge. openFor builds the dialog on the
 * stack and calls setDevice before exec. setDevice fills the form's fixed rows from the gauge's
 * getters and hides rows with nothing known. It then appends rows for serial numbers and, when the
 * gauge's attributes allow, counter rows that start as placeholders. Those rows are collected in a
 * gaugeCounterRows, which reads their values from the gauge.
 */
#include "device_info.h"

#include "gaugecounters.h"
#include "lmconf.h"
#include "services.h"
#include "lmhelp.h"
#include "ui_ui_device_info.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>

namespace {
// A value counts as known when it is non-empty and not "*": "1.2" is known, while "" and "*" are
// not.
bool known(const QString& s)
{
    return !s.isEmpty() && s != QLatin1String("*");
}

// Caption and value are hidden or shown together. A hidden row also loses its text, so a later
// call leaves no old value behind.
void setRow(QLabel* caption, QLabel* value, const QString& text, bool shown)
{
    value->setText(shown ? text : QString());
    caption->setVisible(shown);
    value->setVisible(shown);
}
}  // namespace

ui_device_info::ui_device_info(QWidget* parent) : QDialog(parent), ui(new Ui::ui_device_info)
{
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/images/Device/Device-Info.svg")));
}

ui_device_info::~ui_device_info() = default;

void ui_device_info::openFor(QPointer<device> dev, QWidget* parent)
{
    if (!dev)
        return;
    // The dialog lives on the stack: exec blocks until the user closes it, and the dialog is
    // destroyed on return.
    ui_device_info dialog(parent);
    dialog.setDevice(dev);
    dialog.exec();
}

void ui_device_info::keyPressEvent(QKeyEvent* event)
{
    lmhelp::handleDialogKey(event);
}

QLabel* ui_device_info::appendRow(const QString& caption, const QString& value)
{
    // Labels are parented to the form's widget, so the dialog owns them. They are appended after
    // the form's fixed rows.
    auto* label = new QLabel(value, ui->widget);
    ui->formLayout->addRow(caption, label);
    return label;
}

void ui_device_info::setDevice(QPointer<device> d)
{
    dev = d;
    if (!dev)
        return;
    const devAttributes_t* attr = dev->getDevAttributes();

    const QString port = dev->getPortName();
    setRow(ui->labelInterfaceName, ui->labelInterfaceNameValue, port, !port.isEmpty());
    // When the gauge has an I/O description, its type wins over getInterfaceType.
    const QString ifType = dev->getIoDescription() ? dev->getIoDescription()->type : dev->getInterfaceType();
    setRow(ui->labelInterfaceType, ui->labelInterfaceTypeValue, ifType, !ifType.isEmpty());

    // The text is the part number, else the attribute Name, else the type. The row is shown only
    // while the type is non-empty. Example: type "X", part "*", Name "Y" shows "Y".
    QString typeText = dev->getType();
    if (known(dev->getPartNumber()))
        typeText = dev->getPartNumber();
    else if (attr && known(attr->Name))
        typeText = attr->Name;
    setRow(ui->labelType, ui->labelTypeValue, typeText, !dev->getType().isEmpty());
    // An address or baud rate of 0 is treated as unset and hides its row.
    setRow(ui->labelAddress, ui->labelAddressValue, QString::number(dev->getAddress()), dev->getAddress() != 0);
    setRow(ui->labelBaudrate, ui->labelBaudrateValue, QString::number(dev->getBaudrate()), dev->getBaudrate() != 0);
    setRow(ui->labelHardwareVersion, ui->labelHardwareVersionValue, dev->getHardwareVersion(),
           known(dev->getHardwareVersion()));
    setRow(ui->labelFirmwareVersion, ui->labelFirmwareVersionValue, dev->getFirmwareVersion(),
           known(dev->getFirmwareVersion()));

    if (known(dev->getSerialNumber()))
        appendRow(tr("Serial Number:"), dev->getSerialNumber());
    const QString head = dev->getSerialNumberHead();
    // Besides "" and "*", a head of "-1" is also left out.
    if (known(head) && head != QLatin1String("-1"))
        appendRow(tr("Serial Number Head:"), head);
    // Without attributes there are no counter rows.
    if (!attr)
        return;

    const bool hoursShown = attr->OperatingHours != -1 && dev->isOperatingHoursAvailable();
    gaugeCounterRows rows;
    if (hoursShown) {
        rows.hours = appendRow(tr("Operating Hours") + QLatin1Char(':'), QStringLiteral("-1"));
        const lmConf* conf = lmServices().configuration();
        // Only the first sensor whose description name contains "Cathode" gets a row; the break
        // stops the search there.
        if (attr->OperatingHours > 0 && conf) {
            for (qint32 id : attr->SensorTypeID) {
                const sensorDescription_t* s = conf->sensorDescription(id);
                if (s && s->name.contains(QLatin1String("Cathode"))) {
                    rows.cathodeHours.append(appendRow(
                        tr("Operating Hours") + QStringLiteral(" (") + tr("Cathode") + QStringLiteral("):"),
                        QStringLiteral("-1")));
                    break;
                }
            }
        }
        rows.readHours(*dev, this);
    }

    if (attr->PreventiveMaintenance.isEmpty())
        return;
    // The wear row and the maintenance read need a pirani entry. Without one, the since-adjust row
    // keeps its "-".
    const bool pirani = attr->PreventiveMaintenance.contains(device::pirani);
    if (hoursShown)
        rows.sinceAdjust = appendRow(tr("Hours since last Adjust Zero") + QLatin1Char(':'), QStringLiteral("-"));
    if (!pirani)
        return;
    rows.wear = appendRow(tr("Estimated Pirani Wear") + QLatin1Char(':'), QStringLiteral("-"));
    rows.readMaintenance(*dev, this);
}

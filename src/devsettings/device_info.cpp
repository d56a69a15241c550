#include "device_info.h"

#include "lmconf.h"
#include "services.h"
#include "lmhelp.h"
#include "ui_ui_device_info.h"

#include <QDebug>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>

namespace {
bool known(const QString& s)
{
    return !s.isEmpty() && s != QLatin1String("*");
}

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
    const QString ifType = dev->getIoDescription() ? dev->getIoDescription()->type : dev->getInterfaceType();
    setRow(ui->labelInterfaceType, ui->labelInterfaceTypeValue, ifType, !ifType.isEmpty());

    QString typeText = dev->getType();
    if (known(dev->getPartNumber()))
        typeText = dev->getPartNumber();
    else if (attr && known(attr->Name))
        typeText = attr->Name;
    setRow(ui->labelType, ui->labelTypeValue, typeText, !dev->getType().isEmpty());
    setRow(ui->labelAddress, ui->labelAddressValue, QString::number(dev->getAddress()), dev->getAddress() != 0);
    setRow(ui->labelBaudrate, ui->labelBaudrateValue, QString::number(dev->getBaudrate()), dev->getBaudrate() != 0);
    setRow(ui->labelHardwareVersion, ui->labelHardwareVersionValue, dev->getHardwareVersion(),
           known(dev->getHardwareVersion()));
    setRow(ui->labelFirmwareVersion, ui->labelFirmwareVersionValue, dev->getFirmwareVersion(),
           known(dev->getFirmwareVersion()));

    if (known(dev->getSerialNumber()))
        appendRow(tr("Serial Number:"), dev->getSerialNumber());
    const QString head = dev->getSerialNumberHead();
    if (known(head) && head != QLatin1String("-1"))
        appendRow(tr("Serial Number Head:"), head);
    if (!attr)
        return;

    const bool hoursShown = attr->OperatingHours != -1 && dev->isOperatingHoursAvailable();
    if (hoursShown) {
        QLabel* hours = appendRow(tr("Operating Hours") + QLatin1Char(':'), QStringLiteral("-1"));
        QLabel* cathode = nullptr;
        const lmConf* conf = lmServices().configuration();
        if (attr->OperatingHours > 0 && conf) {
            for (qint32 id : attr->SensorTypeID) {
                const sensorDescription_t* s = conf->sensorDescription(id);
                if (s && s->name.contains(QLatin1String("Cathode"))) {
                    cathode = appendRow(tr("Operating Hours") + QStringLiteral(" (") + tr("Cathode") +
                                            QStringLiteral("):"),
                                        QStringLiteral("-1"));
                    break;
                }
            }
        }
        QPointer<ui_device_info> self(this);
        QPointer<QLabel> cathodeLabel(cathode);
        dev->readOperatingHours(0, [self, hours, cathodeLabel](unsigned int total, unsigned int cath, signed char,
                                                               double) {
            if (!self) {
                qDebug() << Q_FUNC_INFO << "this pointer is zero";
                return;
            }
            if (total != 0xFFFFFFFFu)
                hours->setText(QString::number(total / 4u));
            if (cath != 0xFFFFFFFFu && cathodeLabel)
                cathodeLabel->setText(QString::number(cath / 4u));
        });
    }

    if (attr->PreventiveMaintenance.isEmpty())
        return;
    const bool pirani = attr->PreventiveMaintenance.contains(device::pirani);
    QLabel* adjust = hoursShown ? appendRow(tr("Hours since last Adjust Zero") + QLatin1Char(':'), QStringLiteral("-"))
                                : nullptr;
    if (!pirani)
        return;
    QLabel* wear = appendRow(tr("Estimated Pirani Wear") + QLatin1Char(':'), QStringLiteral("-"));
    QPointer<ui_device_info> self(this);
    dev->readPreventiveMaintenance(device::pirani, [self, wear, adjust](QList<QPair<QString, int>> values) {
        if (!self) {
            qDebug() << Q_FUNC_INFO << "this pointer is zero";
            return;
        }
        wear->setText(QStringLiteral("-"));
        if (adjust)
            adjust->setText(QStringLiteral("-"));
        for (const auto& v : values) {
            if (v.first.contains(QLatin1Char('W')) && v.second != 32767)
                wear->setText(QString::number(v.second) + QLatin1Char('%'));
            if (v.first.contains(QLatin1Char('A')) && adjust)
                adjust->setText(QString::number(v.second / 4));
        }
    });
}

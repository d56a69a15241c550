#include "page_autooff.h"
#include "ui_ui_device_settings_autooff.h"

#include "helptextbuilder.h"
#include "pagecommon.h"

#include <QDataStream>
#include <cmath>

ui_device_settings_autooff::ui_device_settings_autooff(QPointer<device> dev, QWidget* parent)
    : ui_device_settings_baseclass(parent), ui(new Ui::ui_device_settings_autooff), m_device(dev)
{
    ui->setupUi(this);
    // The range covers every value the gauge can hold, so an answer is never clamped unseen.
    ui->spinBoxHours->setRange(0, MaxHours);
    key = QStringLiteral("settings_autooff");
    name = ui->groupBoxOperatingTime->title();
    read();
    ui->groupBoxOperatingTime->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Maximum Operating Time"), tr("Set whether the device should turn off after a certain time or not.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_autooff::setFactoryDefaults);
}

ui_device_settings_autooff::~ui_device_settings_autooff()
{
    delete ui;
}

void ui_device_settings_autooff::on_comboBox_currentIndexChanged(int index)
{
    ui->spinBoxHours->setEnabled(index != 0);
}

qint32 ui_device_settings_autooff::widgetValue() const
{
    return ui->comboBox->currentIndex() != 0 ? qint32(ui->spinBoxHours->value()) : 0;
}

void ui_device_settings_autooff::read()
{
    if (!m_device)
        return;
    QPointer<ui_device_settings_autooff> self(this);
    m_device->readAutoOff([self](quint32 v) {
        LM_PAGE_GUARD(self);
        // 4294967295 is the driver's failure value, and nothing above six digits is an answer.
        const bool ok = v <= quint32(MaxHours);
        if (ok) {
            if (v != 0) {
                self->ui->comboBox->setCurrentIndex(1);
                self->ui->spinBoxHours->setValue(int(v));
                self->ui->spinBoxHours->setEnabled(true);
            } else {
                self->ui->comboBox->setCurrentIndex(0);
                self->ui->spinBoxHours->setEnabled(false);
            }
            self->m_lastValue = qint32(v);
            self->m_readOk = true;
        }
        emit self->readStatus(!ok, QString());
        qDebug() << Q_FUNC_INFO << "Autooff: " << v;
    });
}

void ui_device_settings_autooff::write()
{
    if (!isChanged() || !m_device)
        return;
    QPointer<ui_device_settings_autooff> self(this);
    m_device->writeAutoOff(widgetValue(), [self](qint32 r) {
        LM_PAGE_GUARD(self);
        if (r != 0) {
            qDebug() << Q_FUNC_INFO << "Save AutoOff failed";
            emit self->writeStatus(true, QString());
        } else {
            emit self->writeStatus(false, QString());
        }
        self->read();
    });
}

bool ui_device_settings_autooff::isChanged()
{
    return m_readOk && widgetValue() != m_lastValue;
}

QByteArray ui_device_settings_autooff::getData()
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(1) << qint32(ui->comboBox->currentIndex()) << double(ui->spinBoxHours->value());
    return b;
}

bool ui_device_settings_autooff::setData(QByteArray data)
{
    QDataStream s(data);
    qint32 version = 0;
    qint32 index = -1;
    double hours = 0.0;
    s >> version >> index >> hours;
    if (!pageCommon::streamOk(s) || version != 1 || (index != 0 && index != 1) || !(hours >= 0.0) ||
        hours > MaxHours)
        return false;
    ui->comboBox->setCurrentIndex(index);
    on_comboBox_currentIndexChanged(index);
    ui->spinBoxHours->setValue(int(std::trunc(hours)));
    return true;
}

void ui_device_settings_autooff::setFactoryDefaults()
{
    if (!m_readOk)
        return;
    ui->comboBox->setCurrentIndex(0);
}

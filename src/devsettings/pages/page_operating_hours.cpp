#include "page_operating_hours.h"
#include "ui_ui_device_settings_operating_hours.h"
#include "ui_ui_device_settings_operating_hours_item.h"

#include "helptextbuilder.h"
#include "lmconf.h"
#include "pagecodecs.h"
#include "pagecommon.h"
#include "userprompt.h"

#include <QDataStream>
#include <cmath>

// ---- item ----------------------------------------------------------------------------------

ui_device_settings_operating_hours_item::ui_device_settings_operating_hours_item(QPointer<device> dev,
                                                                                 QWidget* parent)
    : ui_device_settings_baseclass(parent), ui(new Ui::ui_device_settings_operating_hours_item), m_device(dev)
{
    ui->setupUi(this);
    name = ui->labelThreshold->text();
    ui->spinBoxThreshold->setScale(pageCommon::unitFactor());
    ui->labelThreshold->setText(ui->labelThreshold->text() + QStringLiteral(" (") + tr("Cathode") +
                                QStringLiteral("):"));
    // The last sensor named "...Cathode..." gives the range and the key number; without one the
    // first sensor's position and a range down to 1e-9 mbar are taken.
    if (const lmConf* conf = pageCommon::config()) {
        const QList<qint32>& ids = m_device->getDevAttributes()->SensorTypeID;
        for (int i = 0; i < ids.size(); ++i) {
            const sensorDescription_t* s = conf->sensorDescription(ids[i]);
            if (s && s->name.contains(QLatin1String("Cathode"))) {
                m_rangeMin = s->mRangeMin;
                m_cathodePosition = i;
            }
        }
    }
    applyRange();
    ui->spinBoxThreshold->setValue(m_lastThreshold, 0);
    ui->cBoxDisableCounter->setChecked(false);
    ui->labelUnit->setText(QLatin1Char('[') + pageCommon::unitName() + QLatin1Char(']'));
    connect(ui->cBoxDisableCounter, &QCheckBox::stateChanged, this,
            &ui_device_settings_operating_hours_item::cBoxDisableCounter_clicked);
    key = QStringLiteral("settings_operating_hours_item") + QString::number(m_cathodePosition);
    read();
}

ui_device_settings_operating_hours_item::~ui_device_settings_operating_hours_item() = default;

void ui_device_settings_operating_hours_item::applyRange()
{
    ui->spinBoxThreshold->setRange(m_rangeMin, m_rangeMax);
}

void ui_device_settings_operating_hours_item::cBoxDisableCounter_clicked(int state)
{
    ui->cBoxDisableCounter->setCheckState(Qt::CheckState(state));
    ui->spinBoxThreshold->setEnabled(!ui->cBoxDisableCounter->isChecked());
}

void ui_device_settings_operating_hours_item::read()
{
    if (!m_device)
        return;
    m_device->readOperatingHours(
        1, guarded(this, Q_FUNC_INFO,
                   [](ui_device_settings_operating_hours_item* self, quint32, quint32, qint8 state, double threshold) {
                       if (state == -1 || (state != 0 && !(threshold > 0.0))) {
                           // A failed read: the -1.0 threshold never reaches the box.
                           emit self->readStatus(true, QString());
                           return;
                       }
                       if (state != 0) {
                           self->ui->spinBoxThreshold->setValue(threshold, 0);
                           self->m_lastDisabled = false;
                           self->m_lastThreshold = self->ui->spinBoxThreshold->value();
                           self->ui->cBoxDisableCounter->setChecked(false);
                       } else {
                           self->ui->spinBoxThreshold->setValue(self->m_lastThreshold, 0);
                           self->m_lastDisabled = true;
                           self->m_lastThreshold = self->ui->spinBoxThreshold->value();
                           self->ui->cBoxDisableCounter->setChecked(true);
                       }
                       self->m_readOk = true;
                       emit self->readStatus(false, QString());
                   }));
}

void ui_device_settings_operating_hours_item::write()
{
    if (!isChanged() || !m_device)
        return;
    const quint8 enabled = ui->cBoxDisableCounter->isChecked() ? 0 : 1;
    m_device->writeOperatingHoursExposureThreshold(
        enabled, ui->spinBoxThreshold->value(),
        guarded(this, Q_FUNC_INFO, [](ui_device_settings_operating_hours_item* self, int r) {
            if (r == 0) {
                emit self->writeStatus(false, QString());
            } else {
                qDebug() << Q_FUNC_INFO << "Save operating hours exposure threshold failed";
                emit self->writeStatus(true, QString());
            }
            self->read();
        }));
}

bool ui_device_settings_operating_hours_item::isChanged()
{
    if (!m_readOk)
        return false;
    return pageCodec::differsRelative(ui->spinBoxThreshold->value(), m_lastThreshold) ||
           ui->cBoxDisableCounter->isChecked() != m_lastDisabled;
}

QByteArray ui_device_settings_operating_hours_item::getData()
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(1) << qint8(ui->cBoxDisableCounter->isChecked() ? 0 : 1) << ui->spinBoxThreshold->value();
    return b;
}

bool ui_device_settings_operating_hours_item::setData(QByteArray data)
{
    QDataStream s(data);
    qint32 version = 0;
    qint8 enabled = 1;
    double threshold = 0.0;
    s >> version >> enabled >> threshold;
    if (!pageCommon::streamOk(s) || version != 1)
        return false;
    // The threshold is in mbar, and so are the limits it is held against.
    if (!(threshold >= m_rangeMin * (1.0 - 1e-9) && threshold <= m_rangeMax * (1.0 + 1e-9)))
        return false;
    ui->spinBoxThreshold->setValue(threshold, 0);
    ui->cBoxDisableCounter->setChecked(enabled == 0);
    return true;
}

void ui_device_settings_operating_hours_item::setFactoryDefaults()
{
    if (!m_readOk)
        return;
    applyRange();
    ui->spinBoxThreshold->setValue(0.01, 0);
    ui->cBoxDisableCounter->setChecked(false);
}

// ---- page ----------------------------------------------------------------------------------

ui_device_settings_operating_hours::ui_device_settings_operating_hours(QPointer<device> dev, QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_device_settings_operating_hours), m_device(dev)
{
    ui->setupUi(this);
    name = ui->groupBox->title();
    ui->factoryDefaultPushButton->hide();
    const bool threshold = m_device->getDevAttributes()->OperatingHours == 2;
    if (threshold) {
        m_item = new ui_device_settings_operating_hours_item(m_device, this);
        ui->verticalLayout_2->addWidget(m_item);
        ui->factoryDefaultPushButton->show();
        connect(ui->factoryDefaultPushButton, &QPushButton::clicked, m_item,
                &ui_device_settings_operating_hours_item::setFactoryDefaults);
    }
    HelpTextBuilder help;
    help.setHeader(tr("Operating Hours"), tr("The number of hours the device has been operating."));
    help.addItem(tr("Reset Counter") + QLatin1Char(':'), tr("Reset the operating hours to 0."));
    if (threshold) {
        help.addItem(tr("Exposure threshold (sensor)") + QLatin1Char(':'),
                     tr("Depending on the transmitter type, a threshold can be set to determine the hours the "
                        "sensor element has been operating below the specified pressure value."));
        help.addItem(tr("Factory Default") + QLatin1Char(':'), tr("Set the default exposure threshold."));
    }
    setWhatsThis(help.toHtml());
}

ui_device_settings_operating_hours::~ui_device_settings_operating_hours() = default;

void ui_device_settings_operating_hours::on_resetPushButton_clicked()
{
    if (UserPrompt::instance()->ask(this, tr("Reset Counter"),
                                    tr("Are you sure you want to reset all operating hours counters to 0?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) != QMessageBox::Yes)
        return;
    if (!m_device)
        return;
    m_device->resetOperatingHours(guarded(this, Q_FUNC_INFO, [](ui_device_settings_operating_hours* self, int r) {
        if (r == 0) {
            emit self->resetCounters();
            QString t = tr("Write command for $TASKNAME executed with success.");
            t.replace(QLatin1String("$TASKNAME"), self->name);
            UserPrompt::instance()->tell(self, QMessageBox::Information, tr("Success"), t);
        } else {
            QString t = tr("Write command for $TASKNAME failed.");
            t.replace(QLatin1String("$TASKNAME"), self->name);
            UserPrompt::instance()->tell(self, QMessageBox::Warning, tr("Error"), t);
        }
    }));
}

#include "page_digitalLogic.h"
#include "ui_ui_device_settings_digitalLogic.h"

#include "helptextbuilder.h"
#include "lmconf.h"
#include "pagecommon.h"

#include <QDataStream>

ui_device_settings_digitalLogic::ui_device_settings_digitalLogic(QPointer<device> dev, QWidget* parent)
    : ui_device_settings_baseclass(parent), ui(new Ui::ui_device_settings_digitalLogic), m_device(dev)
{
    ui->setupUi(this);
    ui->horizontalLayout->setStretch(0, 1);
    const int logic = m_device->getDevAttributes()->DigitalLogic;
    if (logic == 2) {
        ui->groupBox->setTitle(tr("Cathode Control Logic"));
        ui->digitalLogicCheckBox->setText(tr("Set cathode control input to active high"));
        ui->digitalLogicCheckBox->setChecked(true);
    } else if (logic == 3) {
        ui->groupBox->setTitle(tr("Adjust Control Logic"));
        ui->digitalLogicCheckBox->setText(tr("Set adjust control input to active high"));
        ui->digitalLogicCheckBox->setChecked(true);
    }
    name = ui->groupBox->title();
    key = QStringLiteral("settings_digitallogic");
    read();
    QString title;
    QString text;
    if (logic == 3) {
        title = tr("Adjust Control Logic");
        text = tr("An adjustment can be performed by connecting pin 9 to a defined voltage level for a short "
                  "moment.") +
               QLatin1Char(' ') +
               tr("Select whether it is executed by connecting pin 9 to GND (active low) or to a voltage source "
                  "(active high).");
    } else if (logic == 2) {
        title = tr("Cathode Control Logic");
        text = tr("The cathode can be switched off by connecting pin 9 to a defined voltage level for a short "
                  "moment.") +
               QLatin1Char(' ') +
               tr("Select whether it is switched off by connecting pin 9 to GND (active low) or to a voltage "
                  "source (active high). Connecting pin 9 to the chosen level will temporarily override the "
                  "cathode control settings, and vice versa.");
    } else {
        title = tr("Degas Logic");
        text = tr("The degas process can be started by connecting pin 9 to a defined voltage level for a short "
                  "moment.") +
               QLatin1Char(' ') +
               tr("Select whether it is executed by connecting pin 9 to GND (active low) or to a voltage source "
                  "(active high).");
    }
    ui->groupBox->setWhatsThis(HelpTextBuilder::createHtml(title, text));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_digitalLogic::setFactoryDefaults);
}

ui_device_settings_digitalLogic::~ui_device_settings_digitalLogic()
{
    delete ui;
}

void ui_device_settings_digitalLogic::read()
{
    if (!m_device)
        return;
    QPointer<ui_device_settings_digitalLogic> self(this);
    m_device->readDigitalLogic([self](qint32 v) {
        LM_PAGE_GUARD(self);
        const bool failed = (v == -1);
        if (failed) {
            // The box keeps what it shows, locked; the page has nothing to write.
            self->ui->digitalLogicCheckBox->setEnabled(false);
        } else {
            self->ui->digitalLogicCheckBox->setChecked(v != 0);
            self->m_last = v;
            self->m_readOk = true;
            self->ui->digitalLogicCheckBox->setEnabled(true);
            self->ui->FactoryDefaultPushbutton->setEnabled(true);
        }
        qDebug() << Q_FUNC_INFO << "Digital logic: " << v;
        emit self->readStatus(failed, QString());
    });
}

void ui_device_settings_digitalLogic::write()
{
    if (!isChanged() || !m_device)
        return;
    QPointer<ui_device_settings_digitalLogic> self(this);
    m_device->writeDigitalLogic(ui->digitalLogicCheckBox->isChecked() ? 1 : 0, [self](qint32 r) {
        LM_PAGE_GUARD(self);
        if (r != 0) {
            qDebug() << Q_FUNC_INFO << "Save digital logic failed";
            emit self->writeStatus(true, QString());
        } else {
            emit self->writeStatus(false, QString());
        }
        self->read();
    });
}

bool ui_device_settings_digitalLogic::isChanged()
{
    if (!m_readOk)
        return false;
    const bool checked = ui->digitalLogicCheckBox->isChecked();
    return (checked && m_last == 0) || (!checked && m_last != 0);
}

QByteArray ui_device_settings_digitalLogic::getData()
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(1) << qint32(ui->digitalLogicCheckBox->isChecked() ? 1 : 0);
    return b;
}

bool ui_device_settings_digitalLogic::setData(QByteArray data)
{
    QDataStream s(data);
    qint32 version = 0;
    qint32 v = 0;
    s >> version >> v;
    if (!pageCommon::streamOk(s) || version != 1)
        return false;
    ui->digitalLogicCheckBox->setChecked(v != 0);
    return true;
}

void ui_device_settings_digitalLogic::setFactoryDefaults()
{
    if (!m_readOk)
        return;
    ui->digitalLogicCheckBox->setChecked(m_device && m_device->getDevAttributes()->DigitalLogic > 1);
}

#include "page_cathodemode.h"
#include "ui_ui_device_settings_cathodemode.h"

#include "helptextbuilder.h"
#include "pagecommon.h"

#include <QDataStream>

ui_device_settings_cathodemode::ui_device_settings_cathodemode(QPointer<device> dev, QWidget* parent)
    : ui_device_settings_baseclass(parent), ui(new Ui::ui_device_settings_cathodemode), m_device(dev)
{
    ui->setupUi(this);
    name = ui->groupBoxCathodeMode->title();
    key = QStringLiteral("settings_cathodemode");
    read();
    ui->groupBoxCathodeMode->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Cathode Control"), tr("Select whether the cathode sensor should be switched on or off.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_cathodemode::setFactoryDefaults);
}

ui_device_settings_cathodemode::~ui_device_settings_cathodemode()
{
    delete ui;
}

void ui_device_settings_cathodemode::read()
{
    if (!m_device)
        return;
    QPointer<ui_device_settings_cathodemode> self(this);
    m_device->readCathodeControl([self](quint32 v) {
        LM_PAGE_GUARD(self);
        qDebug() << Q_FUNC_INFO << "Cathode Control: " << v;
        // Only 0 and 1 are states; anything else (the failure value included) is no answer.
        if (v > 1) {
            emit self->readStatus(true, QString());
            return;
        }
        self->ui->enabled->setChecked(v == 1);
        self->ui->disabled->setChecked(v != 1);
        self->m_last = qint32(v);
        self->m_readOk = true;
        emit self->readStatus(false, QString());
    });
}

void ui_device_settings_cathodemode::write()
{
    if (!isChanged() || !m_device)
        return;
    QPointer<ui_device_settings_cathodemode> self(this);
    m_device->writeCathodeControl(ui->enabled->isChecked() ? 1 : 0, [self](unsigned int r) {
        LM_PAGE_GUARD(self);
        if (r != 0) {
            emit self->writeStatus(true, QString());
            qDebug() << Q_FUNC_INFO << "Save Cathode Control (CC) failed";
        } else {
            emit self->writeStatus(false, QString());
        }
        self->read();
    });
}

bool ui_device_settings_cathodemode::isChanged()
{
    return m_readOk && (ui->enabled->isChecked() ? 1 : 0) != m_last;
}

QByteArray ui_device_settings_cathodemode::getData()
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(1) << qint32(ui->enabled->isChecked() ? 1 : 0);
    return b;
}

bool ui_device_settings_cathodemode::setData(QByteArray data)
{
    QDataStream s(data);
    qint32 version = 0;
    qint32 v = 0;
    s >> version >> v;
    if (!pageCommon::streamOk(s) || version != 1)
        return false;
    ui->enabled->setChecked(v != 0);
    ui->disabled->setChecked(v == 0);
    return true;
}

void ui_device_settings_cathodemode::setFactoryDefaults()
{
    if (!m_readOk)
        return;
    ui->enabled->setChecked(true);
    ui->disabled->setChecked(false);
}

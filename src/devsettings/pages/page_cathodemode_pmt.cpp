#include "page_cathodemode_pmt.h"
#include "ui_ui_device_settings_cathodemode_pmt.h"

#include "helptextbuilder.h"
#include "lmconf.h"
#include "pagecommon.h"

#include <QDataStream>

ui_device_settings_cathodemode_pmt::ui_device_settings_cathodemode_pmt(QPointer<device> dev, QWidget* parent)
    : ui_device_settings_baseclass(parent), ui(new Ui::ui_device_settings_cathodemode_pmt), m_device(dev)
{
    ui->setupUi(this);
    name = ui->groupBoxCathodeMode->title();
    key = QStringLiteral("settings_cathodemode_pmt");
    m_type = m_device->getDevAttributes()->CathodeMode;
    read();
    ui->groupBoxCathodeMode->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Cathode Control Mode"), tr("Select whether the cathode sensor should be switched on or off.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_cathodemode_pmt::setFactoryDefaults);
}

ui_device_settings_cathodemode_pmt::~ui_device_settings_cathodemode_pmt()
{
    delete ui;
}

void ui_device_settings_cathodemode_pmt::on_enabled_poweron_toggled(bool checked)
{
    ui->groupBoxUserControl->setEnabled(!checked);
    if (m_applyingAnswer)
        return;
    ui->enabled->setChecked(checked);
    ui->disabled->setChecked(!checked);
}

void ui_device_settings_cathodemode_pmt::showCathode(quint32 v)
{
    ui->enabled->setChecked(v == 1);
    ui->disabled->setChecked(v != 1);
}

void ui_device_settings_cathodemode_pmt::showMode(quint32 v)
{
    m_applyingAnswer = true;
    ui->enabled_poweron->setChecked(v == 1);
    ui->disabled_poweron->setChecked(v != 1);
    m_applyingAnswer = false;
}

void ui_device_settings_cathodemode_pmt::read()
{
    if (!m_device)
        return;
    m_join = 0;
    m_readFailed = false;
    QPointer<ui_device_settings_cathodemode_pmt> self(this);
    m_device->readCathodeControl([self](quint32 v) {
        LM_PAGE_GUARD(self);
        if (v <= 1) {
            self->showCathode(v);
            self->m_lastCathode = qint32(v);
            self->m_cathodeOk = true;
        } else {
            self->m_readFailed = true;
        }
        qDebug() << Q_FUNC_INFO << "Cathode Control: " << v;
        if (self->singleValue() || self->m_join != 0)
            emit self->readStatus(self->m_readFailed, QString());
        else
            self->m_join = 1;
    });
    if (singleValue())
        return;
    m_device->readCathodeMode([self](quint32 v) {
        LM_PAGE_GUARD(self);
        if (v <= 1) {
            self->showMode(v);
            self->m_lastMode = qint32(v);
            self->m_modeOk = true;
        } else {
            self->m_readFailed = true;  // -1: the mode is unknown and stays as shown
        }
        qDebug() << Q_FUNC_INFO << "Cathode Control Mode: " << v;
        if (self->m_join == 0)
            self->m_join = 1;
        else
            emit self->readStatus(self->m_readFailed, QString());
    });
}

void ui_device_settings_cathodemode_pmt::write()
{
    m_join = 0;
    if (!isChanged() || !m_device)
        return;
    QPointer<ui_device_settings_cathodemode_pmt> self(this);
    const bool writeMode = !singleValue() && m_modeOk;
    m_device->writeCathodeControl(ui->enabled->isChecked() ? 1 : 0, [self, writeMode](unsigned int ur) {
        LM_PAGE_GUARD(self);
        const qint32 r = qint32(ur);
        if (r == 0) {
            if (!writeMode || self->m_join == 1) {
                emit self->writeStatus(false, QString());
                self->read();
            } else {
                self->m_join = 1;
            }
        } else if (self->m_join != -1) {
            self->m_join = -1;
            emit self->writeStatus(true, QString());
            qDebug() << Q_FUNC_INFO << "Save Cathode Control (CC) failed";
            self->read();
        }
    });
    if (!writeMode)
        return;
    m_device->writeCathodeMode(ui->enabled_poweron->isChecked() ? 1 : 0, [self](qint32 r) {
        LM_PAGE_GUARD(self);
        if (r == 0) {
            if (self->m_join == 1)
                emit self->writeStatus(false, QString());
            else
                self->m_join = 1;
        } else if (self->m_join != -1) {
            self->m_join = -1;
            emit self->writeStatus(true, QString());
            qDebug() << Q_FUNC_INFO << "Save Cathode Control Mode (CM) failed";
        }
        self->read();
    });
}

bool ui_device_settings_cathodemode_pmt::isChanged()
{
    const bool cathode = m_cathodeOk && (ui->enabled->isChecked() ? 1 : 0) != m_lastCathode;
    const bool mode = !singleValue() && m_modeOk && (ui->enabled_poweron->isChecked() ? 1 : 0) != m_lastMode;
    return cathode || mode;
}

QByteArray ui_device_settings_cathodemode_pmt::getData()
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(1) << qint32(ui->enabled_poweron->isChecked() ? 1 : 0);
    return b;
}

bool ui_device_settings_cathodemode_pmt::setData(QByteArray data)
{
    QDataStream s(data);
    qint32 version = 0;
    qint32 v = 0;
    s >> version >> v;
    if (!pageCommon::streamOk(s) || version != 1)
        return false;
    ui->enabled_poweron->setChecked(v != 0);
    ui->disabled_poweron->setChecked(v == 0);
    return true;
}

void ui_device_settings_cathodemode_pmt::setFactoryDefaults()
{
    if (!m_cathodeOk)
        return;
    ui->disabled->setChecked(false);
    ui->enabled->setChecked(true);
    ui->disabled_poweron->setChecked(false);
    ui->enabled_poweron->setChecked(true);
}

#include "page_controllerStatus.h"
#include "ui_ui_device_settings_controllerStatus.h"

#include "helptextbuilder.h"
#include "pagecommon.h"

ui_device_settings_controllerStatus::ui_device_settings_controllerStatus(QPointer<device> dev, QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_device_settings_controllerStatus), m_device(dev)
{
    ui->setupUi(this);
    connect(&m_timer, &QTimer::timeout, this, &ui_device_settings_controllerStatus::read);
    m_timer.start(1000);
    read();
    ui->groupBoxControllerStatus->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Controller Status"), tr("Switch the controller on or off.")));
}

ui_device_settings_controllerStatus::~ui_device_settings_controllerStatus()
{
    delete ui;
}

void ui_device_settings_controllerStatus::read()
{
    if (!m_device)
        return;
    QPointer<ui_device_settings_controllerStatus> self(this);
    m_device->readControllerStatus([self](int v) {
        LM_PAGE_GUARD(self);
        self->m_state = (v != 0);
        self->ui->pushButton->setChecked(self->m_state);
    });
}

void ui_device_settings_controllerStatus::on_pushButton_clicked()
{
    write(!m_state);
}

void ui_device_settings_controllerStatus::write(bool on)
{
    if (!m_device)
        return;
    QPointer<ui_device_settings_controllerStatus> self(this);
    m_device->writeControllerStatus(on ? 1 : 0, [self, on](int r) {
        LM_PAGE_GUARD(self);
        self->m_state = on;
        self->ui->pushButton->setChecked(on);
        qDebug() << Q_FUNC_INFO << "ControllerStatusWritten: " << r;
        // A refused switch shows the gauge's real state at once, not after the next tick.
        if (r != 0)
            self->read();
    });
}

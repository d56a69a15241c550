#include "page_panelLock.h"
#include "ui_ui_device_settings_panelLock.h"

#include "helptextbuilder.h"
#include "pagecommon.h"

ui_device_settings_panelLock::ui_device_settings_panelLock(QPointer<device> dev, QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_device_settings_panelLock), m_device(dev)
{
    ui->setupUi(this);
    connect(&m_timer, &QTimer::timeout, this, &ui_device_settings_panelLock::read);
    m_timer.start(1000);
    read();
    ui->groupBoxPanelLock->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Panel Lock"), tr("Lock or unlock the front panel buttons of the connected device.")));
}

ui_device_settings_panelLock::~ui_device_settings_panelLock()
{
    delete ui;
}

void ui_device_settings_panelLock::read()
{
    if (!m_device)
        return;
    QPointer<ui_device_settings_panelLock> self(this);
    m_device->readPanelLock([self](int v) {
        LM_PAGE_GUARD(self);
        self->m_state = (v != 0);
        self->ui->pushButton->setChecked(self->m_state);
    });
}

void ui_device_settings_panelLock::on_pushButton_clicked()
{
    write(!m_state);
}

void ui_device_settings_panelLock::write(bool on)
{
    if (!m_device)
        return;
    QPointer<ui_device_settings_panelLock> self(this);
    m_device->writePanelLock(on ? 1 : 0, [self, on](int r) {
        LM_PAGE_GUARD(self);
        self->m_state = on;
        self->ui->pushButton->setChecked(on);
        qDebug() << Q_FUNC_INFO << "PanelLock Written: " << r;
        // A refused switch shows the gauge's real state at once, not after the next tick.
        if (r != 0)
            self->read();
    });
}

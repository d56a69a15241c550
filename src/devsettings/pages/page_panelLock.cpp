/*
 * Shows the gauge's front panel lock as a push button driven by a PolledSwitch, which reads and
 * writes the lock through the device and uses an extra label while the state is unknown. The page
 * forwards read, write and both state queries to that switch, and a click writes the inverse of
 * the switch's current state.
 */
#include "page_panelLock.h"
#include "ui_ui_device_settings_panelLock.h"

#include "helptextbuilder.h"
#include "polledswitch.h"

#include <QLabel>

ui_device_settings_panelLock::ui_device_settings_panelLock(QPointer<device> dev, QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_device_settings_panelLock), m_device(dev)
{
    ui->setupUi(this);
    auto* unknown = new QLabel(tr("State unknown: the gauge does not answer."), ui->groupBoxPanelLock);
    unknown->setObjectName(QStringLiteral("labelStateUnknown"));
    // Inserted at position 1 of the layout, beside the button, so the unknown-state notice appears
    // next to it.
    ui->horizontalLayout_2->insertWidget(1, unknown);
    m_switch = PolledSwitch::forDevice(ui->pushButton, unknown, m_device, &device::readPanelLock, &device::writePanelLock,
                                       "PanelLock Written: ", this);
    // The first read happens only after the switch exists, since read() dereferences m_switch.
    read();
    ui->groupBoxPanelLock->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Panel Lock"),
                                    tr("Lock or unlock the front panel buttons of the connected device.")));
}

ui_device_settings_panelLock::~ui_device_settings_panelLock() = default;

bool ui_device_settings_panelLock::knownState() const
{
    return m_switch->state();
}

bool ui_device_settings_panelLock::stateKnown() const
{
    return m_switch->stateKnown();
}

void ui_device_settings_panelLock::read()
{
    m_switch->read();
}

void ui_device_settings_panelLock::on_pushButton_clicked()
{
    write(!m_switch->state());
}

void ui_device_settings_panelLock::write(bool on)
{
    m_switch->write(on);
}

/*
 * Shows the controller's on/off state on one push button and hands all reading and writing to a
 * PolledSwitch. The switch is built from the device's controller-status read and write calls and
 * is given a label for an unanswered gauge. This page only forwards calls to it, and a click
 * writes the opposite of the switch's current state.
 */
#include "page_controllerStatus.h"
#include "ui_ui_device_settings_controllerStatus.h"

#include "helptextbuilder.h"
#include "polledswitch.h"

#include <QLabel>

ui_device_settings_controllerStatus::ui_device_settings_controllerStatus(QPointer<device> dev, QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_device_settings_controllerStatus), m_device(dev)
{
    ui->setupUi(this);
    // The label is parented to the group box and placed at index 1 of the button's layout before
    // being handed to the switch.
    auto* unknown = new QLabel(tr("State unknown: the gauge does not answer."), ui->groupBoxControllerStatus);
    unknown->setObjectName(QStringLiteral("labelStateUnknown"));
    ui->horizontalLayout_2->insertWidget(1, unknown);
    m_switch = PolledSwitch::forDevice(ui->pushButton, unknown, m_device, &device::readControllerStatus, &device::writeControllerStatus,
                                       "ControllerStatusWritten: ", this);
    read();
    ui->groupBoxControllerStatus->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Controller Status"), tr("Switch the controller on or off.")));
}

ui_device_settings_controllerStatus::~ui_device_settings_controllerStatus() = default;

// Both state queries only forward to m_switch. state() alone cannot tell an unknown state, so
// stateKnown() is the one that says whether the gauge answered.
bool ui_device_settings_controllerStatus::knownState() const
{
    return m_switch->state();
}

bool ui_device_settings_controllerStatus::stateKnown() const
{
    return m_switch->stateKnown();
}

void ui_device_settings_controllerStatus::read()
{
    m_switch->read();
}

void ui_device_settings_controllerStatus::on_pushButton_clicked()
{
    // Toggles from the switch's last state, not from the button's text.
    write(!m_switch->state());
}

void ui_device_settings_controllerStatus::write(bool on)
{
    m_switch->write(on);
}

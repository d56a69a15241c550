/*
 * Edits two cathode values of the cold-cathode family: the on/off state (value 0) and, unless the
 * CathodeMode attribute is 1 or 2, the power-on mode (value 1). Both are registered with
 * ValuePage. write sends each value that is known and held, then joins the two asynchronous
 * answers through m_join into one writeStatus. Checking automatic power-on locks the user-control
 * group and copies into the on/off buttons, except while a read answer is being drawn.
 */
#include "page_cathodemode_pmt.h"
#include "ui_ui_device_settings_cathodemode_pmt.h"

#include "helptextbuilder.h"
#include "lmconf.h"

ui_device_settings_cathodemode_pmt::ui_device_settings_cathodemode_pmt(QPointer<device> dev, QWidget* parent)
    : ValuePage(dev, parent), ui(new Ui::ui_device_settings_cathodemode_pmt)
{
    ui->setupUi(this);
    name = ui->groupBoxCathodeMode->title();
    key = QStringLiteral("settings_cathodemode_pmt");
    // m_type must be set before singleValue() is tested below; it decides whether the mode value
    // exists at all.
    m_type = m_device->getDevAttributes()->CathodeMode;
    // Only 0 and 1 are states: another answer shows neither button, and only -1 is a failed read.
    const valueWidgets::Unknowns cathode;
    addValue(DeviceValue::reads(&device::readCathodeControl, "Cathode Control: ",
                                cathode.switchOf(ui->enabled, ui->disabled))
                 .writes(&device::writeCathodeControl, nullptr)
                 .holding(valueWidgets::currentSwitch(ui->enabled, ui->disabled))
                 .onFailedRead(cathode.failed()));
    if (!singleValue()) {
        const valueWidgets::Unknowns mode;
        const auto showMode = mode.switchOf(ui->enabled_poweron, ui->disabled_poweron);
        // Drawing the mode answer toggles enabled_poweron. The flag makes
        // on_enabled_poweron_toggled skip copying that into the on/off buttons, so a page that was
        // only read stays unchanged.
        addValue(DeviceValue::reads(&device::readCathodeMode, "Cathode Control Mode: ",
                                    [this, showMode](int v) {
                                        m_applyingAnswer = true;
                                        const DeviceValue::Code shown = showMode(v);
                                        m_applyingAnswer = false;
                                        return shown;
                                    })
                     .writes(&device::writeCathodeMode, nullptr)
                     .holding(valueWidgets::currentSwitch(ui->enabled_poweron, ui->disabled_poweron))
                     .onFailedRead(mode.failed()));
    }
    QRadioButton* automatic = ui->enabled_poweron;
    QRadioButton* user = ui->disabled_poweron;
    // The profile keeps only the power-on mode: 1 when automatic is checked, 0 otherwise; any
    // nonzero value restores automatic.
    setProfile<qint32>(
        1, [automatic] { return automatic->isChecked() ? 1 : 0; },
        [automatic, user](qint32 v) {
            automatic->setChecked(v != 0);
            user->setChecked(v == 0);
            return true;
        });
    // Defaults are cathode on and automatic power-on.
    setDefaults([this] {
        ui->disabled->setChecked(false);
        ui->enabled->setChecked(true);
        ui->disabled_poweron->setChecked(false);
        ui->enabled_poweron->setChecked(true);
    });
    read();
    ui->groupBoxCathodeMode->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Cathode Control Mode"), tr("Select whether the cathode sensor should be switched on or off.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_cathodemode_pmt::setFactoryDefaults);
}

ui_device_settings_cathodemode_pmt::~ui_device_settings_cathodemode_pmt() = default;

void ui_device_settings_cathodemode_pmt::on_enabled_poweron_toggled(bool checked)
{
    // The group lock runs before the m_applyingAnswer check, so it follows the button even while
    // an answer is drawn.
    ui->groupBoxUserControl->setEnabled(!checked);
    if (m_applyingAnswer)
        return;
    // A user choice of automatic shows the cathode on, and a choice of user control shows it off.
    ui->enabled->setChecked(checked);
    ui->disabled->setChecked(!checked);
}

void ui_device_settings_cathodemode_pmt::read()
{
    // Clears the join so the next write starts its count afresh.
    m_join = 0;
    ValuePage::read();
}

void ui_device_settings_cathodemode_pmt::write()
{
    m_join = 0;
    if (!isChanged())
        return;
    if (deviceGone(m_device, Q_FUNC_INFO))
        return failWriteLater();
    // Both go out at once; the second answer reports both, a failure reports at once. A value
    // still shown as unknown is not sent: then the other one's answer alone reports.
    const bool writeCathode = value(0).holds();
    // The mode is sent only on the full variant, and only when its last read was known and the box
    // holds a value.
    const bool writeMode = !singleValue() && value(1).known() && value(1).holds();
    // Join trace with both values sent: if the cathode answer succeeds first, m_join goes from 0
    // to 1 and nothing is emitted; the mode's success then finds 1, emits success and reads. A
    // failure on either side sets -1 and emits the error once.
    if (writeCathode)
        send(0, [this, writeMode](bool failed) {
            if (!failed) {
                if (!writeMode || m_join == 1) {
                    emit writeStatus(false, QString());
                    read();
                } else {
                    m_join = 1;
                }
            } else if (m_join != -1) {
                m_join = -1;
                emit writeStatus(true, QString());
                qDebug() << Q_FUNC_INFO << "Save Cathode Control (CC) failed";
                read();
            }
        });
    else
        m_join = 1;
    if (!writeMode)
        return;
    send(1, [this](bool failed) {
        if (!failed) {
            if (m_join == 1)
                emit writeStatus(false, QString());
            else
                m_join = 1;
        } else if (m_join != -1) {
            m_join = -1;
            emit writeStatus(true, QString());
            qDebug() << Q_FUNC_INFO << "Save Cathode Control Mode (CM) failed";
        }
        read();
    });
}

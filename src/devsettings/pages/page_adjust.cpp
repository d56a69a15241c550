/*
 * Runs the device settings' adjustment page: Adjust ATM, Adjust Relative, Adjust Zero and the
 * Pirani wear reset. The constructor hides the buttons the device attributes do not allow and
 * builds the help text. Each button asks for a reference pressure through the input dialog when
 * the adjust mode type needs one, then sends the device command with a guarded callback. The
 * callback receives the page and a result code, where 0 counts as success, and shows a message.
 * Zero adjust and wear reset also emit a signal.
 */
#include "page_adjust.h"
#include "ui_ui_device_settings_adjust.h"

#include "helptextbuilder.h"
#include "lmconf.h"
#include "pagecommon.h"
#include "page_adjust_input_dialog.h"
#include "userprompt.h"

#include <limits>

ui_device_settings_adjust::ui_device_settings_adjust(QPointer<device> dev, QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_device_settings_adjust), m_device(dev)
{
    ui->setupUi(this);
    // Both reference dialogs below run through this member, which by default is a plain modal
    // exec().
    m_runDialog = [](ui_device_settings_adjust_input_dialog& d) { return d.exec(); };
    setHelpTexts();
    // The constructor and setHelpTexts read the attributes without a null check, so the device
    // must exist at construction. The handlers check it again later.
    const devAttributes_t* attr = m_device->getDevAttributes();
    if (!attr->RelAdjust)
        ui->pushButtonAdjustRel->hide();
    // Type 5 and the unknown types above it send nothing for "Adjust ATM": no button.
    if (attr->AdjustModeType >= 5)
        ui->pushButtonAdjustHigh->hide();
    // The wear reset button needs operating hours and a non-empty maintenance list, while its help
    // entry needs the list to contain 1.
    if (!(m_device->isOperatingHoursAvailable() && !attr->PreventiveMaintenance.isEmpty()))
        ui->pushButtonResetPiraniWear->hide();
}

ui_device_settings_adjust::~ui_device_settings_adjust() = default;

int ui_device_settings_adjust::modeType() const
{
    // With no device, or a type below 1, the mode counts as type 1.
    const int t = m_device ? m_device->getDevAttributes()->AdjustModeType : 1;
    return t < 1 ? 1 : t;
}

void ui_device_settings_adjust::setHelpTexts()
{
    const devAttributes_t* attr = m_device->getDevAttributes();
    HelpTextBuilder h;
    h.setHeader(tr("Adjustment"), tr("Occasionally a Pirani sensor needs an adjustment at atmospheric pressure and "
                                     "below its lower measurement range."));
    h.addItem(tr("Adjust ATM") + QLatin1Char(':'), tr("Adjusts the Pirani sensor at atmospheric pressure."));
    if (attr->RelAdjust)
        h.addItem(tr("Adjust Relative") + QLatin1Char(':'),
                  tr("Adjusts the relative pressure sensor to zero difference."));
    h.addItem(tr("Adjust Zero") + QLatin1Char(':'),
              tr("Adjusts the Pirani sensor only if the current pressure is below the lower measurement range."));
    if (m_device->isOperatingHoursAvailable() && attr->PreventiveMaintenance.contains(1))
        h.addItem(tr("Reset Wear Data") + QLatin1Char(':'),
                  tr("Resets the Pirani wear data to zero. Usually this is only necessary after a sensor "
                     "replacement. In order to get valid wear data again, a zero adjustment should be performed "
                     "before resetting the data."));
    ui->groupBoxAdjustment->setWhatsThis(h.toHtml());
}

void ui_device_settings_adjust::on_pushButtonAdjustHigh_clicked()
{
    adjustHigh(false);
}

void ui_device_settings_adjust::on_pushButtonAdjustRel_clicked()
{
    adjustHigh(true);
}

void ui_device_settings_adjust::adjustHigh(bool relative)
{
    if (!m_device)
        return;
    const int type = modeType();
    float reference = 1000.0f;
    // Only types 2 and 4, and only for ATM, ask for a reference, between 800 and 1200 with three
    // decimals.
    if ((type == 2 || type == 4) && !relative) {
        ui_device_settings_adjust_input_dialog d(this);
        d.setMessage(tr("Please enter the atmospheric reference pressure."));
        d.setRange(800.0, 1200.0);
        d.setDecimals(3);
        d.clearInput();
        // Cancelling, or accepting with nothing entered, ends the action without contacting the
        // device.
        if (m_runDialog(d) != QDialog::Accepted || !d.hasEnteredValue())
            return;
        reference = float(d.referencePressure());
    }
    auto handler = guarded(this, Q_FUNC_INFO, [relative](ui_device_settings_adjust* self, qint32 r) {
        if (r == 0) {
            self->showAdjustHighSuccess(relative);
        } else {
            qDebug() << Q_FUNC_INFO << "Adjust High failed" << r;
            self->showFailure(true);
        }
    });
    // Relative adjust and type 3 send NaN through writeAdjustHi. Types 1 and 2 use writeAdjust,
    // type 1 with 1000. Type 4 sends the entered value through writeAdjustHi, and higher types
    // send nothing.
    if (relative || type == 3)
        m_device->writeAdjustHi(std::numeric_limits<float>::quiet_NaN(), handler);
    else if (type <= 2)
        m_device->writeAdjust(reference, handler);
    else if (type == 4)
        m_device->writeAdjustHi(reference, handler);
}

void ui_device_settings_adjust::on_pushButtonAdjustLow_clicked()
{
    if (!m_device)
        return;
    const int type = modeType();
    const devAttributes_t* attr = m_device->getDevAttributes();
    float reference = 0.0f;
    // Only types 3 and 4 open the reference dialog; types 1 and 2 go straight to the command.
    if (type == 3 || type == 4) {
        QString msg = tr("Please define a reference pressure if the current pressure is greater than recommended "
                         "adjustment pressure.") +
                      QLatin1Char('\n');
        if (attr->PreventiveMaintenance.contains(1)) {
            QString note = tr("Note: To get valid Pirani wear data, the reference pressure has to be less or equal "
                              "$VALUE $UNIT.");
            // Shows 0.0005 scaled by the unit factor in exponent form with one decimal; factor 1
            // gives 5.0e-04.
            note.replace(QLatin1String("$VALUE"), QString::number(0.0005 * pageCommon::unitFactor(), 'e', 1));
            note.replace(QLatin1String("$UNIT"), QLatin1Char('[') + pageCommon::unitName() + QLatin1Char(']'));
            msg += note;
        }
        ui_device_settings_adjust_input_dialog d(this);
        d.setMessage(msg);
        // Index [0] of AdjustLowRangeCfg is used only in the special-value text, scaled by the
        // unit factor; [1] and [2] bound the input.
        d.setRange(attr->AdjustLowRangeCfg[1], attr->AdjustLowRangeCfg[2]);
        d.setDecimals(3);
        d.setOkButtonDisabled(false);
        d.setSpecialValueText(QStringLiteral("< ") +
                              QString::number(attr->AdjustLowRangeCfg[0] * pageCommon::unitFactor(), 'g', 6));
        // The dialog starts at 0 with the special-value text; accepting with no entry sends
        // reference 0.
        d.setReferencePressure(0.0);
        if (m_runDialog(d) != QDialog::Accepted)
            return;
        // Input that is not valid after OK is reported, and nothing is sent.
        if (!d.isInputValid()) {
            UserPrompt::instance()->tell(this, QMessageBox::Warning, tr("Adjust failed"),
                                         tr("The entered reference pressure was not correct or was not in range."));
            return;
        }
        reference = d.hasEnteredValue() ? float(d.referencePressure()) : 0.0f;
    }
    auto handler = guarded(this, Q_FUNC_INFO, [](ui_device_settings_adjust* self, qint32 r) {
        if (r == 0) {
            self->showAdjustZeroSuccess();
            emit self->resetLastZeroAdjCounter();
        } else {
            qDebug() << Q_FUNC_INFO << "Adjust Low failed" << r;
            self->showFailure(true);
        }
    });
    // Types above 2 send the reference through writeAdjustLo; types 1 and 2 send writeAdjust with
    // 0.
    if (type > 2)
        m_device->writeAdjustLo(reference, handler);
    else
        m_device->writeAdjust(0.0f, handler);
}

void ui_device_settings_adjust::on_pushButtonResetPiraniWear_clicked()
{
    UserPrompt::Question q;
    q.icon = QMessageBox::Warning;
    q.title = tr("Reset Data");
    q.text = tr("The Pirani wear data will be reset to 0. Usually this is only necessary after a sensor replacement. "
                "Do you really want to continue?");
    q.defaultButton = QMessageBox::No;
    // The question defaults to No, and any answer but Yes cancels before the device is even
    // checked.
    if (UserPrompt::instance()->ask(this, q) != QMessageBox::Yes)
        return;
    if (!m_device)
        return;
    // Only the Pirani data is reset; on success the page shows a message and emits
    // resetPiraniWear.
    m_device->resetPreventiveMaintenance(device::pirani,
                                         guarded(this, Q_FUNC_INFO, [](ui_device_settings_adjust* self, qint32 r) {
                                             if (r == 0) {
                                                 self->showResetWearSuccess();
                                                 emit self->resetPiraniWear();
                                             } else {
                                                 qDebug() << Q_FUNC_INFO << "Reset Pirani Wear failed" << r;
                                                 self->showFailure(false);
                                             }
                                         }));
}

void ui_device_settings_adjust::showAdjustHighSuccess(bool relative)
{
    UserPrompt::instance()->tell(this, QMessageBox::Information, tr("Adjust successful"),
                                 relative ? tr("Adjust Relative applied successfully.")
                                          : tr("Adjust ATM applied successfully."));
}

void ui_device_settings_adjust::showAdjustZeroSuccess()
{
    UserPrompt::instance()->tell(this, QMessageBox::Information, tr("Adjust successful"),
                                 tr("Adjust Zero applied successfully."));
}

void ui_device_settings_adjust::showResetWearSuccess()
{
    UserPrompt::instance()->tell(this, QMessageBox::Information, tr("Reset successful"),
                                 tr("Reset Pirani wear applied successfully."));
}

// true selects the adjust failure text, and false the wear reset text.
void ui_device_settings_adjust::showFailure(bool adjust)
{
    if (adjust)
        UserPrompt::instance()->tell(this, QMessageBox::Warning, tr("Adjust failed"),
                                     tr("Adjust failed. Please check the current pressure again."));
    else
        UserPrompt::instance()->tell(this, QMessageBox::Warning, tr("Reset failed"),
                                     tr("Reset Pirani wear failed. Please try again."));
}

/*
 * Wraps one scaled spin box for the reference pressure. The constructor sets the display unit and
 * scale, leaves the box empty and disables OK; OK is enabled again once editing of the box
 * finishes. Callers then set the range, decimals, message and placeholder text before running the
 * dialog, and read the result back through referencePressure, hasEnteredValue and isInputValid.
 * The range also chooses which What's This text the dialog shows.
 */
#include "page_adjust_input_dialog.h"
#include "ui_ui_device_settings_adjust_input_dialog.h"

#include "helptextbuilder.h"
#include "pagecommon.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

ui_device_settings_adjust_input_dialog::ui_device_settings_adjust_input_dialog(QWidget* parent)
    : QDialog(parent), ui(new Ui::ui_device_settings_adjust_input_dialog)
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ui->labelUnit->setText(QLatin1Char('[') + pageCommon::unitName() + QLatin1Char(']'));
    ui->spinboxReferencePressure->setScale(pageCommon::unitFactor());
    // Starts empty so the user must type a value; OK stays disabled until editingFinished fires.
    ui->spinboxReferencePressure->clear();
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(ui->spinboxReferencePressure, &QAbstractSpinBox::editingFinished, this,
            &ui_device_settings_adjust_input_dialog::editingFinished);
}

ui_device_settings_adjust_input_dialog::~ui_device_settings_adjust_input_dialog() = default;

void ui_device_settings_adjust_input_dialog::setMessage(const QString& text)
{
    ui->labelMsg->setText(text);
    adjustSize();
}

void ui_device_settings_adjust_input_dialog::setRange(double min, double max)
{
    ui->spinboxReferencePressure->setRange(min, max);
    // The range decides the help text. A minimum above 1.0, such as 800 to 1200, gets the ATM
    // text; a range such as 0 to 1 gets the zero text.
    if (min > 1.0)
        setAtmHelpText();
    else
        setZeroHelpText();
}

void ui_device_settings_adjust_input_dialog::setDecimals(int decimals)
{
    ui->spinboxReferencePressure->setDecimals(decimals);
}

void ui_device_settings_adjust_input_dialog::clearInput()
{
    ui->spinboxReferencePressure->clear();
}

void ui_device_settings_adjust_input_dialog::setOkButtonDisabled(bool disabled)
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!disabled);
}

void ui_device_settings_adjust_input_dialog::setSpecialValueText(const QString& text)
{
    ui->spinboxReferencePressure->setSpecialValueText(text);
    // Kept so hasEnteredValue can tell the placeholder from a typed value.
    specialText = text;
}

void ui_device_settings_adjust_input_dialog::setReferencePressure(double mbar)
{
    ui->spinboxReferencePressure->setValue(mbar, 0);
}

double ui_device_settings_adjust_input_dialog::referencePressure() const
{
    return ui->spinboxReferencePressure->value();
}

bool ui_device_settings_adjust_input_dialog::hasEnteredValue() const
{
    const QString t = ui->spinboxReferencePressure->text();
    // Both an empty box and a box showing only the special-value text count as nothing entered.
    return !t.isEmpty() && t != specialText;
}

bool ui_device_settings_adjust_input_dialog::isInputValid() const
{
    return ui->spinboxReferencePressure->textMatchesValue();
}

void ui_device_settings_adjust_input_dialog::editingFinished()
{
    // Enables OK after any finished edit and does not check validity; isInputValid reports
    // validity separately.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
}

void ui_device_settings_adjust_input_dialog::keyPressEvent(QKeyEvent* e)
{
    // Return and Enter are not passed on to QDialog, so they cannot trigger the default button and
    // close the dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

void ui_device_settings_adjust_input_dialog::setAtmHelpText()
{
    HelpTextBuilder h;
    h.setHeader(tr("Reference Pressure at ATM"),
                tr("Enter the reference pressure for the adjustment at atmospheric pressure."));
    setWhatsThis(h.toHtml());
}

void ui_device_settings_adjust_input_dialog::setZeroHelpText()
{
    HelpTextBuilder h;
    h.setHeader(tr("Reference Pressure at Zero"),
                tr("Select the current reference pressure for the adjustment of zero."));
    setWhatsThis(h.toHtml());
}

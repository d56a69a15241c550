/*
 * A modal dialog built around one spin box. The setters prepare the range, decimals, message and
 * placeholder, and the queries report the value, whether one was entered and whether the text
 * matches it. OK starts disabled and is driven by editingFinished and setOkButtonDisabled.
 */
#pragma once
// Asks for the reference pressure of an adjustment (mbar in, mbar out; shown in the display unit).

#include <QDialog>
#include <memory>

namespace Ui {
class ui_device_settings_adjust_input_dialog;
}

class ui_device_settings_adjust_input_dialog : public QDialog
{
    Q_OBJECT
public:
    explicit ui_device_settings_adjust_input_dialog(QWidget* parent = nullptr);
    ~ui_device_settings_adjust_input_dialog() override;

    void setMessage(const QString& text);
    void setRange(double min, double max);
    void setDecimals(int decimals);
    void clearInput();
    void setOkButtonDisabled(bool disabled);
    void setSpecialValueText(const QString& text);
    void setReferencePressure(double mbar);
    double referencePressure() const;
    bool hasEnteredValue() const;
    bool isInputValid() const;

public Q_SLOTS:
    void editingFinished();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void setAtmHelpText();
    void setZeroHelpText();

    std::unique_ptr<Ui::ui_device_settings_adjust_input_dialog> ui;
    // The placeholder text, compared with the spin box text in hasEnteredValue.
    QString specialText;
};

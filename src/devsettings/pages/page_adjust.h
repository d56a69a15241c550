#pragma once
// Triggers the gauge's own adjustments and the reset of its Pirani wear data; every button
// acts at once and reports in a message box of its own.

#include "device.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class ui_device_settings_adjust;
}
class ui_device_settings_adjust_input_dialog;

class ui_device_settings_adjust : public QWidget
{
    Q_OBJECT
public:
    ui_device_settings_adjust(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_adjust() override;

    void adjustHigh(bool relative);

    // Runs the reference dialog modally; tests replace it to answer without a modal loop.
    using DialogRunner = std::function<int(ui_device_settings_adjust_input_dialog&)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    void showAdjustHighSuccess(bool relative);
    void showAdjustZeroSuccess();
    void showResetWearSuccess();
    void showFailure(bool adjust);

Q_SIGNALS:
    void resetLastZeroAdjCounter();
    void resetPiraniWear();

private Q_SLOTS:
    void on_pushButtonAdjustHigh_clicked();
    void on_pushButtonAdjustLow_clicked();
    void on_pushButtonAdjustRel_clicked();
    void on_pushButtonResetPiraniWear_clicked();

private:
    void setHelpTexts();
    int modeType() const;

    std::unique_ptr<Ui::ui_device_settings_adjust> ui;
    QPointer<device> m_device;
    DialogRunner m_runDialog;
};

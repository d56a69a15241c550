#pragma once
// Cathode control of the cold-cathode family: the power-on mode (automatic or user control)
// and the on/off state, read and written together and reported as one status.

#include "valuepage.h"

#include <memory>

namespace Ui {
class ui_device_settings_cathodemode_pmt;
}

class ui_device_settings_cathodemode_pmt : public ValuePage
{
    Q_OBJECT
public:
    ui_device_settings_cathodemode_pmt(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_cathodemode_pmt() override;

    void read() override;
    void write() override;

public Q_SLOTS:
    void on_enabled_poweron_toggled(bool checked);

private:
    bool singleValue() const { return m_type == 1 || m_type == 2; }

    std::unique_ptr<Ui::ui_device_settings_cathodemode_pmt> ui;
    int m_type = 0;
    // Joins the two answers of a write; a read starts it afresh.
    int m_join = 0;
    // While an answer is shown, the toggle rule stays out: a page that was only read is unchanged.
    bool m_applyingAnswer = false;
};

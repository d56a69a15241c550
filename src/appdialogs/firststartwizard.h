#pragma once
// Introduces the program on its first start and sets up the serial interfaces, with the two
// interface pages of an embedded (never shown) settings dialog. Settings are stored on Finish only.

#include "settingsdialog.h"

#include <QWizard>
#include <memory>

namespace Ui {
class ui_FirstStartWizard;
}

class ui_FirstStartWizard : public QWizard
{
    Q_OBJECT

public:
    // Stores into `manager` (on Finish), which outlives the wizard.
    explicit ui_FirstStartWizard(settingsManager& manager, QWidget* parent = nullptr);
    ~ui_FirstStartWizard() override;

    ui_settings* settingsDialog() { return &settings; }

public Q_SLOTS:
    void on_ui_FirstStartWizard_currentIdChanged(int id);
    void on_ui_FirstStartWizard_finished(int result);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitLargestPage();

    ui_settings settings;  // built before the form, so its pages can move into the wizard's
    std::unique_ptr<Ui::ui_FirstStartWizard> ui;
};

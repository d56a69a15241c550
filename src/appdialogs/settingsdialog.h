#pragma once
// The program's settings dialog: units, view, update check, language and number format; the
// interfaces taking part in device searches with their baud rates; automatic enabling and the
// rates of the automatic baud selection; default measurement interval and automatic saving.
// Values are read when the dialog is built and written only by store() (OK).

#include "interface_t.h"

#include <QDialog>
#include <QList>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class settingsManager;
class ui_settings_iflist_item;

namespace Ui {
class ui_settings;
}

class ui_settings : public QDialog
{
    Q_OBJECT

public:
    // Shows and stores the settings of `manager`, which outlives the dialog.
    explicit ui_settings(settingsManager& manager, QWidget* parent = nullptr);
    ~ui_settings() override;

    QList<ui_settings_iflist_item*> rows() const { return interfaceItems; }

public Q_SLOTS:
    void insert_interface_item(interface_t item);
    void store();
    void setTab(QString name);

private Q_SLOTS:
    void on_buttonBox_accepted();
    void remove_interface_item(QString identifier);
    void on_buttonBox_clicked(QAbstractButton* button);
    void autoBaudSelectorToggeled(QAbstractButton* button, bool checked);
    void on_recoveryCheckBox_stateChanged(int arg1);
    void on_languageDefaultPushbutton_clicked();
    void on_languageCombobox_currentIndexChanged(int index);
    void measurementIntervalAuto(bool value);
    void on_useSystemLocale_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillUnits();
    void fillLanguages();
    void fillLocales();

    std::unique_ptr<Ui::ui_settings> ui;
    QList<ui_settings_iflist_item*> interfaceItems;
    QButtonGroup* autoBaudGroup = nullptr;
    settingsManager& settings;
};

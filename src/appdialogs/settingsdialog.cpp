/*
 * Builds the settings dialog from the stored values of the settings manager and from the
 * interfaces known to the global interface manager. It keeps the interface rows in step with the
 * manager's found and removed signals, and writes every value back in store(), which the OK button
 * calls. While the dialog is visible, the interface manager's discover rate is 1000. Closing the
 * dialog or clicking any button of the box sets it to -1.
 */
#include "settingsdialog.h"

#include "ui_ui_settings.h"

#include "interface_manager.h"
#include "lmconf.h"
#include "lmhelp.h"
#include "services.h"
#include "settingsiflistitem.h"
#include "settingsmanager.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QIcon>
#include <QKeyEvent>

namespace {
// Empty when no configuration is loaded, so the placeholder then turns into nothing.
QString vendorName()
{
    const lmConf* conf = lmServices().configuration();
    return conf ? conf->application.OrganisationNameSettings : QString();
}

// Each item shows the text that the given settingsManager member returns for the key, and it
// carries the untranslated key as data, which store() writes back. Items follow the map's key
// order. When current is not one of the keys, findData gives -1 and the box shows no selection.
void fillUnitBox(QComboBox* box, const QMap<QString, double>& table, const settingsManager& settings,
                 QString (settingsManager::*tr)(QString) const, const QString& current)
{
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        box->addItem((settings.*tr)(it.key()), it.key());
    box->setCurrentIndex(box->findData(current));
}
}  // namespace

ui_settings::ui_settings(settingsManager& manager, QWidget* parent)
    : QDialog(parent), ui(new Ui::ui_settings), settings(manager)
{
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/images/Lumeroc/Lumeroc-Settings.svg")));

    // Without an interface manager the list stays empty and no rows are added later.
    if (g_interfaceManager) {
        g_interfaceManager->discoverInterfaces();
        const QList<interface_t> known = g_interfaceManager->getInterfaces();
        // Each row is inserted at the top, so walking backwards keeps the manager's order: A, B, C
        // are inserted as C, B, A and show as A, B, C.
        for (int i = known.size() - 1; i >= 0; --i)
            insert_interface_item(known.at(i));
        // Interfaces found later also go to the top of the list.
        connect(g_interfaceManager, &interface_manager::newInterfacefound, this, &ui_settings::insert_interface_item);
        connect(g_interfaceManager, &interface_manager::interfaceRemoved, this, &ui_settings::remove_interface_item);
    }

    // Any stored view other than "mdiView" selects the tab view.
    const bool mdi = settings.getView() == QLatin1String("mdiView");
    ui->mdiEnable->setChecked(mdi);
    ui->tabEnable->setChecked(!mdi);

    // Non-exclusive, so several rates can be checked at once; the group serves to read the boxes
    // back and to watch their toggles. Each box's text is its rate, which store() parses back.
    autoBaudGroup = new QButtonGroup(this);
    autoBaudGroup->setExclusive(false);
    const QMap<int, bool> rates = settings.getBaudrates();
    for (auto it = rates.constBegin(); it != rates.constEnd(); ++it) {
        auto* box = new QCheckBox(QString::number(it.key()), this);
        autoBaudGroup->addButton(box);
        box->setChecked(it.value());
        ui->autoBaudSelection->layout()->addWidget(box);
    }
    // With no rates the box is hidden, and store() finds no boxes to write.
    if (rates.isEmpty())
        ui->autoBaudSelection->hide();
    // Connected after the boxes got their stored states, so those initial checks do not pass
    // through the guard.
    connect(autoBaudGroup, QOverload<QAbstractButton*, bool>::of(&QButtonGroup::buttonToggled), this,
            &ui_settings::autoBaudSelectorToggeled);

    fillUnits();
    ui->autoDeviceSelection->setChecked(settings.getAutoSelectDevices());
    ui->autoDeviceSelection->setText(ui->autoDeviceSelection->text().replace(QStringLiteral("$VENDOR"), vendorName()));
    ui->ifCfg->setWhatsThis(ui->ifCfg->whatsThis().replace(QStringLiteral("$VENDOR"), vendorName()));

    // The interval is stored in milliseconds and shown in whole minutes, so 90000 shows 1. At 0 or
    // less, the check box and the spin box keep the state the form gives them.
    const int autoSave = settings.getAutoSaveInterval();
    if (autoSave > 0) {
        ui->recoverySpinBox->setValue(autoSave / 60000);
        ui->recoveryCheckBox->setChecked(true);
    }
    ui->checkUpdates->setChecked(settings.getCheckUpdates());
    fillLanguages();
    fillLocales();

    // Using the system locale disables the manual choice.
    const bool systemLocale = settings.getUseSystemLocale();
    ui->localeComboBox->setEnabled(!systemLocale);
    ui->useSystemLocale->setChecked(systemLocale);

    const bool automatic = settings.getMeasurementIntervalAuto();
    ui->checkBoxIntervalMinimum->setChecked(automatic);
    ui->doubleSpinBoxMeasurementInterval->setValue(settings.getMeasurementInterval());
    ui->doubleSpinBoxMeasurementInterval->setEnabled(!automatic);
    connect(ui->checkBoxIntervalMinimum, &QCheckBox::toggled, this, &ui_settings::measurementIntervalAuto);

    // The dialog always opens on the general tab, whatever tab the form selects.
    setTab(QStringLiteral("tabGeneral"));
}

ui_settings::~ui_settings() = default;

void ui_settings::fillUnits()
{
    const lmConf* conf = lmServices().configuration();
    // Without a configuration there are no unit tables, and the three unit boxes stay empty.
    if (!conf)
        return;
    fillUnitBox(ui->displayUnitComboBox, conf->unitsPressure, settings, &settingsManager::getTrPressureUnit,
                settings.readPressureUnit());
    fillUnitBox(ui->leakageRateComboBox, conf->unitsLeakrate, settings, &settingsManager::getTrLeakageRateUnit,
                settings.readLeakageRateUnit());
    fillUnitBox(ui->pumpingSpeedComboBox, conf->unitsPumpingspeed, settings, &settingsManager::getTrPumpingSpeedUnit,
                settings.readPumpingSpeedUnit());
}

void ui_settings::fillLanguages()
{
    // Each entry shows the language name of the code, for example German for "de", and keeps the
    // code as data. A stored language not in the list leaves no selection.
    for (const QString& code : settings.getAvailableLanguages())
        ui->languageCombobox->addItem(QLocale::languageToString(QLocale(code).language()), code);
    ui->languageCombobox->setCurrentIndex(ui->languageCombobox->findData(settings.getLanguage()));
}

void ui_settings::fillLocales()
{
    for (const QString& name : settings.getAvailableLocales())
        ui->localeComboBox->addItem(name, name);
    // The match is made by locale name, such as "de_DE". The index is logged because a stored
    // locale missing from the list gives -1.
    const int index = ui->localeComboBox->findData(settings.getLocale().name());
    qDebug() << Q_FUNC_INFO << "locale index" << index;
    ui->localeComboBox->setCurrentIndex(index);
}

void ui_settings::insert_interface_item(interface_t item)
{
    auto* row = new ui_settings_iflist_item(item, this);
    // Every row hears every status change; the row ignores those meant for other identifiers.
    if (g_interfaceManager)
        connect(g_interfaceManager, &interface_manager::interfaceStatusChanged, row,
                &ui_settings_iflist_item::status_changed);
    ui->ifListLayout->insertWidget(0, row);
    interfaceItems.append(row);
}

void ui_settings::remove_interface_item(QString identifier)
{
    // Only the first row with a matching identifier is removed.
    for (int i = 0; i < interfaceItems.size(); ++i) {
        ui_settings_iflist_item* row = interfaceItems.at(i);
        if (row->getIdentifier() == identifier) {
            ui->ifListLayout->removeWidget(row);
            interfaceItems.removeAt(i);
            // removeWidget does not delete the widget, so the row is deleted here, which also ends
            // its connection.
            delete row;
            return;
        }
    }
}

void ui_settings::store()
{
    qDebug() << "Store Settings";
    if (g_interfaceManager) {
        // Each row's scan switch and baud rate go to the manager under the row's identifier before
        // the manager stores its own settings.
        for (ui_settings_iflist_item* row : qAsConst(interfaceItems)) {
            g_interfaceManager->setEnabled(row->getIdentifier(), row->isScanEnabled());
            g_interfaceManager->setSettings(row->getIdentifier(), row->getBaudrate());
        }
        g_interfaceManager->storeSettings();
    }
    settings.setView(ui->tabEnable->isChecked() ? QStringLiteral("tabView") : QStringLiteral("mdiView"));
    // The rate is read back from the box text: "9600" becomes 9600.
    for (QAbstractButton* box : autoBaudGroup->buttons())
        settings.setBaudrateEnabled(box->text().toInt(), box->isChecked());
    settings.storeBaudrates();
    settings.setPressureUnit(ui->displayUnitComboBox->currentData().toString());
    settings.setLeakageRateUnit(ui->leakageRateComboBox->currentData().toString());
    settings.setPumpingSpeedUnit(ui->pumpingSpeedComboBox->currentData().toString());
    settings.setAutoSelectDevices(ui->autoDeviceSelection->isChecked());
    // Minutes become milliseconds, so 5 gives 300000. Unchecked stores 0, which the constructor
    // reads as off.
    settings.setAutoSaveInterval(
        ui->recoveryCheckBox->isChecked() ? quint32(ui->recoverySpinBox->value()) * 60000u : 0u);
    settings.setCheckUpdates(ui->checkUpdates->isChecked());
    settings.setLanguage(ui->languageCombobox->currentData().toString());
    const QString locale = ui->localeComboBox->currentData().toString();
    qDebug() << Q_FUNC_INFO << "locale" << locale;
    settings.setLocale(ui->useSystemLocale->isChecked(), locale);
    // The new number format takes effect at once, while a language change waits for a restart, as
    // its warning label says.
    QLocale::setDefault(settings.getLocale());
    settings.setMeasurementInterval(ui->doubleSpinBoxMeasurementInterval->value());
    settings.setMeasurementIntervalAuto(ui->checkBoxIntervalMinimum->isChecked());
}

void ui_settings::setTab(QString name)
{
    // findChild looks through every descendant, so the indexOf check keeps a nested widget of that
    // name from being taken for a tab.
    QWidget* page = ui->tabWidget->findChild<QWidget*>(name);
    if (!page) {
        qDebug() << "void ui_settings::setTab(QString)" << "Widget is nullptr";
        return;
    }
    if (ui->tabWidget->indexOf(page) >= 0)
        ui->tabWidget->setCurrentWidget(page);
}

void ui_settings::on_buttonBox_accepted()
{
    store();
}

// Runs for every button of the box, OK and Cancel alike, and sets the discover rate back to -1, as
// closeEvent does.
void ui_settings::on_buttonBox_clicked(QAbstractButton*)
{
    if (g_interfaceManager)
        g_interfaceManager->setDiscoverRate(-1);
}

// Only unchecking can leave the group without a rate. If no box is still checked, the box just
// unchecked is checked again; that toggle comes back here and returns early.
void ui_settings::autoBaudSelectorToggeled(QAbstractButton* button, bool checked)
{
    if (checked)
        return;
    for (QAbstractButton* box : autoBaudGroup->buttons()) {
        if (box->isChecked())
            return;
    }
    button->setChecked(true);  // at least one rate stays tried
}

void ui_settings::on_recoveryCheckBox_stateChanged(int arg1)
{
    // arg1 is the Qt::CheckState, where 0 means unchecked.
    ui->recoverySpinBox->setEnabled(arg1 != 0);
}

void ui_settings::on_languageDefaultPushbutton_clicked()
{
    // The first two letters of the system locale name are looked up, for example "fr" from
    // "fr_FR". English is the fallback, and when neither is in the list nothing changes.
    int index = ui->languageCombobox->findData(QLocale::system().name().left(2));
    if (index < 0)
        index = ui->languageCombobox->findData(QStringLiteral("en"));
    if (index < 0) {
        qDebug() << "unable to find default locale";
        return;
    }
    ui->languageCombobox->setCurrentIndex(index);
}

void ui_settings::on_languageCombobox_currentIndexChanged(int)
{
    // The choice is compared with the stored language, so going back to it clears the warning
    // again.
    if (ui->languageCombobox->currentData().toString() == settings.getLanguage())
        ui->languageWarningLabel->setText(QString());
    else
        ui->languageWarningLabel->setText(tr("The modified language will be applied after restarting the program."));
}

void ui_settings::measurementIntervalAuto(bool value)
{
    ui->doubleSpinBoxMeasurementInterval->setEnabled(!value);
}

void ui_settings::on_useSystemLocale_clicked()
{
    ui->localeComboBox->setEnabled(!ui->useSystemLocale->isChecked());
}

void ui_settings::keyPressEvent(QKeyEvent* event)
{
    lmhelp::handleDialogKey(event);
}

void ui_settings::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (g_interfaceManager)
        g_interfaceManager->setDiscoverRate(-1);
}

void ui_settings::showEvent(QShowEvent* event)
{
    // The 1000 rate holds only while the dialog is visible; closeEvent sets -1 again.
    QWidget::showEvent(event);
    if (g_interfaceManager)
        g_interfaceManager->setDiscoverRate(1000);
}

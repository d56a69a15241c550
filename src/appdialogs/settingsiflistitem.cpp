/*
 * Builds one interface row from an interface description: the title, description and manufacturer
 * texts, the scan switch and a baud rate list from offeredRates. Later status updates from the
 * interface manager change only the title suffix and whether the switch can be used. The settings
 * dialog reads the switch and the rate back when it stores.
 */
#include "settingsiflistitem.h"

#include "ui_ui_settings_iflist_item.h"

#include "lmconf.h"
#include "services.h"

#include <algorithm>

ui_settings_iflist_item::ui_settings_iflist_item(interface_t info, QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_settings_iflist_item)
{
    ui->setupUi(this);
    setup(info);
    ui->baudrateLabel->setText(tr("Baud Rate:") + QStringLiteral("  "));
}

ui_settings_iflist_item::~ui_settings_iflist_item() = default;

QList<int> ui_settings_iflist_item::offeredRates(const interface_t& info)
{
    QList<int> rates;
    // Descriptions attached to the interface come first; only when it has none are all configured
    // descriptions used. Null entries are skipped in both cases.
    if (!info.ioDescriptions.isEmpty()) {
        for (const ioDescription_t* d : info.ioDescriptions) {
            if (d)
                rates += d->baudrates;
        }
    } else if (const lmConf* conf = lmServices().configuration()) {
        for (const ioDescription_t* d : conf->ioDescriptions) {
            if (d)
                rates += d->baudrates;
        }
    }
    // std::unique drops only equal neighbours, so it needs the sort first: 9600, 115200, 9600
    // becomes 115200, 9600, 9600 and then 115200, 9600.
    std::sort(rates.begin(), rates.end(), std::greater<int>());
    rates.erase(std::unique(rates.begin(), rates.end()), rates.end());
    return rates;
}

void ui_settings_iflist_item::setup(const interface_t& info)
{
    identifier = info.identifier;
    title = info.type + QStringLiteral(" ") + tr("Interface") + QStringLiteral(": ") + info.portName;
    ui->groupBox->setTitle(title);
    ui->description->setText(tr("Description") + QStringLiteral(": ") + info.description);
    ui->manufacturer->setText(tr("Manufacturer") + QStringLiteral(": ") + info.manufacturer);
    ui->checkBox->setText(tr("Enable scan on") + QStringLiteral(" ") + info.portName);
    const QList<int> rates = offeredRates(info);
    for (int rate : rates)
        ui->baudrate_combobox->addItem(QString::number(rate));
    if (rates.size() == 1) {
        ui->baudrate_combobox->setCurrentIndex(1);
        ui->baudrate_combobox->hide();
        ui->baudrateLabel->hide();
    }
    // Runs before the switch is set, so the switch starts enabled or disabled according to the
    // current status.
    status_changed(info);
    ui->checkBox->setChecked(info.enabled);
    // "0" stands for automatic and keeps the list's current entry; a rate that is not in the list
    // keeps it as well.
    if (info.settings != QLatin1String("0")) {
        const int index = ui->baudrate_combobox->findText(info.settings, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            ui->baudrate_combobox->setCurrentIndex(index);
    }
    // Rows of unknown interfaces are still built, but they are hidden.
    if (!info.known)
        hide();
    adjustSize();
}

void ui_settings_iflist_item::status_changed(interface_t info)
{
    // The slot is connected to every status change, so changes for other interfaces are ignored.
    if (info.identifier != identifier)
        return;
    switch (info.status) {
    case interface_t::Usable:
    case interface_t::InUse:
        ui->groupBox->setTitle(title);
        ui->checkBox->setEnabled(true);
        break;
    case interface_t::Unplugged:
        ui->groupBox->setTitle(title + QStringLiteral(" (") + tr("unplugged") + QStringLiteral(")"));
        ui->checkBox->setEnabled(true);
        break;
    // A new interface's switch cannot be used until a later status enables it.
    case interface_t::New:
        ui->groupBox->setTitle(title);
        ui->checkBox->setEnabled(false);
        break;
    }
}

bool ui_settings_iflist_item::isScanEnabled() const
{
    return ui->checkBox->isChecked();
}

QString ui_settings_iflist_item::getBaudrate() const
{
    // Index 0 and no selection both count as automatic.
    if (ui->baudrate_combobox->currentIndex() <= 0)
        return QStringLiteral("0");
    return ui->baudrate_combobox->currentText();
}

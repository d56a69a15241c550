#pragma once
// One row of the interface list in the settings dialog: a serial interface with its description,
// the "Enable scan on" switch and the baud rate (automatic or fixed).

#include "interface_t.h"

#include <QList>
#include <QWidget>
#include <memory>

namespace Ui {
class ui_settings_iflist_item;
}

class ui_settings_iflist_item : public QWidget
{
    Q_OBJECT

public:
    ui_settings_iflist_item(interface_t info, QWidget* parent = nullptr);
    ~ui_settings_iflist_item() override;

    bool isScanEnabled() const;
    // "0" for automatic selection, else the rate in decimal.
    QString getBaudrate() const;
    QString getIdentifier() const { return identifier; }

    // The rates offered: those of the matching descriptions (all configured ones when none matches),
    // without duplicates, highest first.
    static QList<int> offeredRates(const interface_t& info);

public Q_SLOTS:
    void status_changed(interface_t info);

private:
    void setup(const interface_t& info);

    std::unique_ptr<Ui::ui_settings_iflist_item> ui;
    QString identifier;
    QString title;
};

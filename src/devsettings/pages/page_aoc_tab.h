#pragma once
// The table editor of a table characteristic: up to 64 points, typed or pasted from a
// spreadsheet; OK only for at least two points with falling pressures.

#include "aoctable.h"
#include "device.h"
#include "measurerange.h"

#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui {
class ui_device_aoc_tab;
}

class ui_device_settings_aoc_tab : public QDialog
{
    Q_OBJECT
public:
    ui_device_settings_aoc_tab(QPointer<device> dev, aocTable::Table table, measureRange range, qint32 channel,
                               QWidget* parent = nullptr);
    ~ui_device_settings_aoc_tab() override;

    aocTable::Table getTable() const;

public Q_SLOTS:
    void done(int r) override;
    void pasteFromClipboard();

private:
    std::unique_ptr<Ui::ui_device_aoc_tab> ui;
};

/*
 * A fixed grid of MaxPoints rows, each with a scaled pressure box and an output box, preloaded
 * from the given table. Rows beyond the table sit at the pressure minimum, which displays
 * "Unused". getTable collects every row above that minimum in row order. done() checks the result
 * with aocTable::checkTable before it accepts, and the paste button fills rows from the clipboard
 * through aocTable::parsePaste.
 */
#include "page_aoc_tab.h"
#include "ui_ui_device_aoc_tab.h"

#include "helptextbuilder.h"
#include "lmconf.h"
#include "pagecommon.h"
#include "qscaledsciencespinbox.h"
#include "userprompt.h"

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QMimeData>

ui_device_settings_aoc_tab::ui_device_settings_aoc_tab(QPointer<device> dev, aocTable::Table table,
                                                       measureRange range, qint32 channel, QWidget* parent)
    : QDialog(parent), ui(new Ui::ui_device_aoc_tab)
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bool current = false;
    if (dev && dev->getDevAttributes()) {
        const auto& chans = dev->getDevAttributes()->aocChannels;
        // The channel is 1-based. Channel 0 or an unknown channel gives a voltage column.
        if (channel >= 1 && channel <= chans.size())
            current = chans[channel - 1].outputType == QLatin1Char('I');
    }
    ui->tableWidget->setColumnCount(2);
    ui->tableWidget->setHorizontalHeaderLabels(
        {tr("Pressure") + QStringLiteral(" [") + pageCommon::unitName() + QLatin1Char(']'),
         current ? tr("Current [mA]") : tr("Voltage [V]")});
    ui->tableWidget->setRowCount(aocTable::MaxPoints);
    const double factor = pageCommon::unitFactor();
    for (int r = 0; r < aocTable::MaxPoints; ++r) {
        auto* p = new QScaledScienceSpinBox;
        p->setScale(factor);
        // The minimum lies just below range.min and serves as the "Unused" value. A range starting
        // at 1e-4 gets a minimum of 9.9999e-5, which real points never reach.
        p->setRange(0.99999 * range.min, range.max);
        p->setDecimals(3);
        p->setSpecialValueText(tr("Unused"));
        auto* u = new QDoubleSpinBox;
        // Current outputs go up to 20.5 mA, as on the page and in the wizard.
        u->setRange(0.0, current ? 20.5 : 10.5);
        u->setDecimals(3);
        if (r < table.size()) {
            p->setValue(double(table[r].first), 0);
            u->setValue(double(table[r].second));
        } else {
            // Unused rows are set to the minimum so they show the special text.
            p->setValue(0.99999 * range.min, 0);
            u->setValue(0.0);
        }
        ui->tableWidget->setCellWidget(r, 0, p);
        ui->tableWidget->setCellWidget(r, 1, u);
    }
    ui->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(ui->buttonPaste, &QPushButton::clicked, this, &ui_device_settings_aoc_tab::pasteFromClipboard);
    ui->tableWidget->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Analog Output Table"),
        tr("Create an individual analog output characteristic by entering specific pressure and corresponding "
           "signal values in decreasing order. At least 2 entries have to be provided.")));
}

ui_device_settings_aoc_tab::~ui_device_settings_aoc_tab() = default;

aocTable::Table ui_device_settings_aoc_tab::getTable() const
{
    aocTable::Table t;
    for (int r = 0; r < ui->tableWidget->rowCount(); ++r) {
        auto* p = static_cast<QScaledScienceSpinBox*>(ui->tableWidget->cellWidget(r, 0));
        auto* u = static_cast<QDoubleSpinBox*>(ui->tableWidget->cellWidget(r, 1));
        // Rows at the minimum are skipped wherever they are. Used rows need not be contiguous;
        // gaps are simply closed up.
        if (p->QDoubleSpinBox::value() <= p->minimum())
            continue;  // "Unused"
        t.append({float(p->value()), float(u->value())});
    }
    return t;
}

void ui_device_settings_aoc_tab::done(int r)
{
    // Any result other than 1 (Accepted) closes the dialog without a check.
    if (r != 1) {
        QDialog::done(r);
        return;
    }
    // A failed check shows a message and returns without done(), so the dialog stays open for
    // correction.
    switch (aocTable::checkTable(getTable())) {
    case aocTable::Check::TooFew:
        UserPrompt::instance()->tell(nullptr, QMessageBox::Critical, tr("Entries missing"),
                                     tr("The table must have at least 2 entries."));
        return;
    case aocTable::Check::WrongOrder:
        UserPrompt::instance()->tell(nullptr, QMessageBox::Critical, tr("Wrong order"),
                                     tr("The table must be sorted by pressure in descending order."));
        return;
    case aocTable::Check::Ok:
        QDialog::done(1);
        return;
    }
}

void ui_device_settings_aoc_tab::pasteFromClipboard()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    QList<QPair<double, double>> points;
    // An empty clipboard, or one without text, counts as wrong format.
    const auto result = (mime && mime->hasText()) ? aocTable::parsePaste(mime->text(), &points)
                                                   : aocTable::PasteResult::WrongFormat;
    if (result == aocTable::PasteResult::WrongFormat) {
        UserPrompt::instance()->tell(nullptr, QMessageBox::Information, tr("Wrong data format"),
                                     tr("Could not read data from clipboard. Please check your input and copy the "
                                        "data again."));
        return;
    }
    // Pasting overwrites from the first row. Points beyond MaxPoints are dropped, and rows below
    // the pasted points keep their values.
    for (int r = 0; r < points.size() && r < aocTable::MaxPoints; ++r) {
        static_cast<QScaledScienceSpinBox*>(ui->tableWidget->cellWidget(r, 0))->setValue(points[r].first, 2);
        static_cast<QDoubleSpinBox*>(ui->tableWidget->cellWidget(r, 1))->setValue(points[r].second);
    }
}

/*
 * Shows measurement samples in a QTableWidget beside a separate vertical scroll bar: the table
 * holds only as many rows as fit the widget's height, and the scroll bar's value is the index of
 * the first sample shown. addCurve and removeCurve change the entry list and call rebuildTable,
 * which rewrites the coloured headers (two columns per entry) and then calls update_data to
 * recompute the row count and scroll range and refill the cells. Scroll bar value changes redraw
 * the table, range changes may jump to the newest samples, and an event filter turns Up/Down keys
 * and wheel turns into scroll bar moves. Column headers are drawn through a proxy style.
 */
#include "tableview.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QWheelEvent>

#include "measuredata.h"
#include "samplestatus.h"
#include "plot.h"
#include "services.h"
#include "settingsmanager.h"

namespace {
// Draws a column header's frame with the header's own palette. A section with a text colour of
// its own gets a fresh copy of the palette on every paint, and styles that keep section pictures
// in the process-wide pixmap cache key them by palette: every refresh would add a picture per
// column until the cache is full. Only the label shows the colour.
class headerSectionStyle : public QProxyStyle
{
public:
    explicit headerSectionStyle(QStyle* base) : QProxyStyle(base) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        // CE_HeaderLabel is not handled here, so the label keeps the section's own colour; a
        // section whose frame brushes really differ is drawn with its own palette.
        if (element == CE_HeaderSection && header && widget && sameFrame(header->palette, widget->palette())) {
            // A copy, so the option the caller passed stays unchanged.
            QStyleOptionHeader own = *header;
            own.palette = widget->palette();
            QProxyStyle::drawControl(element, &own, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    // The brushes a section's frame is drawn with (its text colour is not among them).
    static bool sameFrame(const QPalette& a, const QPalette& b)
    {
        // Compares 3 groups × 7 roles, 21 brush pairs, and returns false at the first difference.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (QPalette::ColorRole r : {QPalette::Button, QPalette::Window, QPalette::Light, QPalette::Dark,
                                          QPalette::Mid, QPalette::Shadow, QPalette::Highlight})
                if (a.brush(g, r) != b.brush(g, r))
                    return false;
        return true;
    }
};
}  // namespace

ui_tableview::ui_tableview(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ui_tableview"));
    resize(400, 300);
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    tableWidget = new QTableWidget(this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    horizontalLayout->addWidget(tableWidget);
    // The table's own scroll bar is off, so the separate scrollBar is the only vertical scrolling.
    tableWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The application's style, as a fresh instance the proxy owns.
    auto* headerStyle = new headerSectionStyle(QStyleFactory::create(QApplication::style()->objectName()));
    // The header does not take ownership of a style set on it, so parenting the style to this view
    // frees it together with the view.
    headerStyle->setParent(this);
    tableWidget->horizontalHeader()->setStyle(headerStyle);

    numberLocale = QLocale();
    // With group separators omitted, 1234.5 seconds reads "1234.500", not "1,234.500".
    numberLocale.setNumberOptions(QLocale::OmitGroupSeparator);

    // The pressure unit name appears in the headers, so a unit change rebuilds the table; this is
    // only connected when a settings store exists.
    if (settingsManager* settings = lmServices().settingsStore())
        connect(settings, &settingsManager::pressureUnitChanged, this, &ui_tableview::pressureUnitChanged);
    tableWidget->installEventFilter(this);
    scrollBar = new QScrollBar(Qt::Vertical, this);
    scrollBar->setObjectName(QStringLiteral("scrollBar"));
    horizontalLayout->addWidget(scrollBar, 2);
    connect(scrollBar, &QScrollBar::valueChanged, this, &ui_tableview::update_data);
    // Each change in range, such as new samples arriving, may move the view to the newest rows.
    connect(scrollBar, &QScrollBar::rangeChanged, this, &ui_tableview::scrollToBottom);
}

ui_tableview::~ui_tableview() = default;

void ui_tableview::pressureUnitChanged() { rebuildTable(); }

void ui_tableview::addCurve(tableEntry* e)
{
    e->startRow = 0;
    itemList.append(e);
    rebuildTable();
}

void ui_tableview::removeCurve(tableEntry* e)
{
    itemList.removeAll(e);
    rebuildTable();
}

void ui_tableview::rebuildTable()
{
    // clear() also drops the headers; entry i gets time column 2i and pressure column 2i+1, so the
    // third entry uses columns 4 and 5.
    tableWidget->clear();
    tableWidget->setColumnCount(2 * itemList.size());
    tableWidget->setRowCount(0);
    const QString unit = lmServices().pressureUnit().first;  // the name the user reads
    for (int i = 0; i < itemList.size(); ++i) {
        tableEntry* e = itemList.at(i);
        e->startRow = 0;
        auto* time = new QTableWidgetItem(tr("Timestamp [s]"));
        time->setForeground(e->color);
        tableWidget->setHorizontalHeaderItem(2 * i, time);
        auto* pressure = new QTableWidgetItem(tr("Pressure") + QStringLiteral(" [") + unit + QLatin1Char(']'));
        pressure->setForeground(e->color);
        tableWidget->setHorizontalHeaderItem(2 * i + 1, pressure);
    }
    // The cells are still empty here, so the widths follow the header texts.
    tableWidget->resizeColumnsToContents();
    update_data();
}

QString ui_tableview::timeText(double seconds, const QLocale& locale) { return locale.toString(seconds, 'f', 3); }

QString ui_tableview::pressureText(double value, int flags, double unitFactor, const QLocale& locale)
{
    // Only flags equal to NoError give a number: the value times the factor, in scientific
    // notation; 0.001 mbar with factor 100 gives "1.000E-01".
    if (flags == device::NoError)
        return locale.toString(value * unitFactor, 'E', 3);
    switch (sampleStatus::kindOf(flags)) {
    case sampleStatus::Underrange: return tr("Underrange");
    case sampleStatus::Overrange: return tr("Overrange");
    case sampleStatus::SensorDisabled: return tr("Sensor disabled");
    // A nonzero flag of kind Ok falls through to an empty cell.
    case sampleStatus::Ok: break;
    }
    return QString();
}

void ui_tableview::update_data()
{
    // Not on screen (another view, or a window in a background tab): nothing to draw.
    if (!isVisible())
        return;
    // maxRows is the longest values list among entries whose data object still exists; entries
    // whose data has gone are ignored.
    int maxRows = 0;
    bool anyAlive = false;
    for (tableEntry* e : itemList) {
        if (e->mData) {
            anyAlive = true;
            maxRows = qMax(maxRows, e->mData->values.size());
        }
    }
    // clearContents keeps the headers and removes only the cells.
    tableWidget->clearContents();
    rowLabels.clear();
    const int rowHeight = tableWidget->verticalHeader()->defaultSectionSize();
    // With a widget height of 300 and rows 30 high, visibleRows is 300/30 − 1 = 9.
    visibleRows = rowHeight > 0 ? height() / rowHeight - 1 : 0;
    // The row count changes only when some entry has data; otherwise the table keeps its current
    // row count.
    if (anyAlive)
        tableWidget->setRowCount(qMax(0, visibleRows));
    // With 9 visible rows and 100 samples, the maximum is 91, and value 91 shows samples 91–99;
    // equal counts enable scrolling with a maximum of 0.
    if (maxRows < visibleRows || visibleRows <= 0) {
        scrollBar->setEnabled(false);
        scrollBar->setMaximum(0);
        scrollEnabled = false;
    } else {
        scrollBar->setEnabled(true);
        scrollBar->setMaximum(maxRows - visibleRows);
        scrollEnabled = true;
    }
    const double factor = lmServices().pressureUnit().second;
    for (int i = 0; i < itemList.size(); ++i) {
        tableEntry* e = itemList.at(i);
        // An entry without data still gets the labels gathered so far, and its columns stay empty.
        if (!e->mData) {
            qDebug() << Q_FUNC_INFO << "Itemlist mData is nullptr";
            tableWidget->setVerticalHeaderLabels(rowLabels);
            continue;
        }
        const measureData& d = *e->mData;
        // Every entry starts at the same scroll bar value, so a table row shows the same sample
        // index for every curve.
        const int first = scrollBar->value();
        e->startRow = first;
        const int count = d.values.size();
        // The loop stops at the end of a shorter entry: with first 91, 9 visible rows and 95
        // samples it fills samples 91–94.
        for (int r = first; r < first + visibleRows && r < count; ++r) {
            const QString label = QString::number(r + 1);
            // Because every entry starts at `first`, the labels end up as the run first+1 …
            // first+k for the longest entry's k.
            if (!rowLabels.contains(label))
                rowLabels.append(label);
            // A times or flags list shorter than values leaves that cell empty instead of reading
            // past its end.
            auto* timeItem = new QTableWidgetItem(r < d.times.size() ? timeText(d.times.at(r), numberLocale) : QString());
            timeItem->setForeground(e->color);
            tableWidget->setItem(r - first, 2 * i, timeItem);
            const QString p = r < d.flags.size() ? pressureText(d.values.at(r), d.flags.at(r), factor, numberLocale)
                                                 : QString();
            auto* pItem = new QTableWidgetItem(p);
            pItem->setForeground(e->color);
            tableWidget->setItem(r - first, 2 * i + 1, pItem);
        }
        tableWidget->setVerticalHeaderLabels(rowLabels);
    }
}

// Follows new data when the view is within 3 of the new maximum or at the top: a value of 8 with
// the maximum growing to 11 satisfies 8 ≥ 8 and jumps to 11, while a value of 5 stays.
void ui_tableview::scrollToBottom(int, int max)
{
    if (scrollBar->value() >= max - 3 || scrollBar->value() == 0)
        scrollBar->setValue(max);
}

bool ui_tableview::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
            return false;
        // Nothing shown: there is no first or last row to move from.
        if (rowLabels.isEmpty())
            return true;
        // currentRow is −1 when nothing is selected; the qMax below turns that into row 0.
        int row = tableWidget->currentRow();
        const int column = tableWidget->currentColumn();
        if (key->key() == Qt::Key_Up) {
            if (row >= 1) {
                --row;
            } else {
                // Labels are 1-based, so the first label n is sample n−1; setting n−2 scrolls up
                // one sample, for example label "5" gives value 3.
                const int n = rowLabels.first().toInt();
                scrollBar->setValue(n >= 2 ? n - 2 : 0);
            }
        } else {
            if (row < visibleRows - 1) {
                ++row;
            } else {
                // With labels 4–12 and 9 visible rows, last is 13 and the value becomes 4, one
                // sample down; at the end it stops at the maximum.
                const int last = rowLabels.last().toInt() + 1;
                if (last >= scrollBar->maximum() + visibleRows)
                    scrollBar->setValue(scrollBar->maximum());
                else
                    scrollBar->setValue(last - visibleRows);
            }
        }
        // Moving at an edge scrolls the contents while the current cell stays on the first or last
        // row.
        tableWidget->setCurrentCell(qMax(0, row), qMax(0, column), QItemSelectionModel::ClearAndSelect);
        // Consumed, so the table does not also move its own current cell.
        return true;
    }
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        // One 120-unit notch scrolls 3 samples; deltas under 40 scroll nothing.
        const int steps = qAbs(delta / 40);
        if (delta > 0) {
            const int v = scrollBar->value() - steps;
            scrollBar->setValue(v > 0 ? v : 0);
        } else if (scrollEnabled) {
            scrollBar->setValue(qMin(scrollBar->value() + steps, scrollBar->maximum()));
        }
        // Every wheel event is consumed, including horizontal ones, so the table never scrolls
        // itself.
        return true;
    }
    return false;
}

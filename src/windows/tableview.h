#pragma once
// The table view of a measurement window: one time and one pressure column per listed curve.
// It never holds more rows than fit on screen; its own scroll bar picks the first sample shown.

#include <QColor>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QScrollBar;
class QTableWidget;
class measureData;

// What a data-source row hands to the table view of its window (owned by the row).
struct tableEntry
{
    QPointer<measureData> mData;
    QColor color;
    qint32 startRow = 0;  // first sample shown, set by the table view
};

class ui_tableview : public QWidget
{
    Q_OBJECT
public:
    explicit ui_tableview(QWidget* parent = nullptr);
    ~ui_tableview() override;

    void rebuildTable();
    void addCurve(tableEntry* entry);
    void removeCurve(tableEntry* entry);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // For tests and the window.
    QTableWidget* table() const { return tableWidget; }
    QScrollBar* getScrollBar() const { return scrollBar; }
    int getVisibleRows() const { return visibleRows; }
    bool isScrollEnabled() const { return scrollEnabled; }
    const QStringList& getRowLabels() const { return rowLabels; }
    int entryCount() const { return itemList.size(); }

    // The pressure cell text of one sample (value in mbar, flags, unit factor); pure.
    static QString pressureText(double value, int flags, double unitFactor, const QLocale& locale);
    static QString timeText(double seconds, const QLocale& locale);

public Q_SLOTS:
    void update_data();
    void pressureUnitChanged();
    void scrollToBottom(int min, int max);

private:
    QHBoxLayout* horizontalLayout = nullptr;
    QTableWidget* tableWidget = nullptr;
    QList<tableEntry*> itemList;
    QLocale numberLocale;
    QScrollBar* scrollBar = nullptr;
    QStringList rowLabels;
    qint32 visibleRows = 0;
    bool scrollEnabled = false;
};

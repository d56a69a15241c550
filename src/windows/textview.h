#pragma once
// The text view of a measurement window: one line per shown row (title and reading), in the
// largest font that fits.

#include <QElapsedTimer>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class ui_device_item;

class ui_measurement_textview : public QWidget
{
    Q_OBJECT
public:
    explicit ui_measurement_textview(QWidget* parent = nullptr);

    void setShown(bool on);
    bool isShownView() const { return shown; }
    void setDeviceItemList(const QList<QPointer<ui_device_item>>& items);
    QLabel* label() const { return textLabel; }
    QFont currentFont() const { return textFont; }

    // Removes the red marking a disconnected reading carries, for measuring.
    static QString plainLine(QString line);

    // Shortest time between two redraws asked for by requestRedraw().
    static constexpr int redrawGapMs = 100;

public Q_SLOTS:
    void redraw();
    // For changes that come many times a second (every reading of every row): redraws at once
    // after a quiet spell, otherwise once the gap since the last redraw is over, showing the
    // latest state then.
    void requestRedraw();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* textLabel = nullptr;
    bool shown = false;
    QList<QPointer<ui_device_item>> deviceItems;
    QFont textFont;
    QTimer pendingRedraw;
    QElapsedTimer sinceRedraw;
};

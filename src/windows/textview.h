#pragma once
// The text view of a measurement window: one line per shown row (title and reading), in the
// largest font that fits.

#include <QFont>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class ui_device_item;

class ui_measurement_textview : public QWidget
{
    Q_OBJECT
public:
    explicit ui_measurement_textview(QWidget* parent = nullptr);

    void setShown(bool on) { shown = on; }
    bool isShownView() const { return shown; }
    void setDeviceItemList(const QList<QPointer<ui_device_item>>& items);
    QLabel* label() const { return textLabel; }
    QFont currentFont() const { return textFont; }

    // Removes the red marking a disconnected reading carries, for measuring.
    static QString plainLine(QString line);

public Q_SLOTS:
    void redraw();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* textLabel = nullptr;
    bool shown = false;
    QList<QPointer<ui_device_item>> deviceItems;
    QFont textFont;
};

/*
 * Shows one rich-text line per row whose curve is shown, in the largest font that fits the widget.
 * setShown gates all drawing. setDeviceItemList and resizeEvent redraw at once, while
 * requestRedraw throttles frequent updates through a single-shot timer and an elapsed timer, so
 * its redraws come at least redrawGapMs apart. redraw joins the rows' reading texts with <br> and
 * measures each line without markup. It then grows the point size in steps of 2, starting from 2,
 * until the widest line would overrun the line height or the width.
 */
#include "textview.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

#include "deviceitem.h"

ui_measurement_textview::ui_measurement_textview(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ui_measurement_textview"));
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    textLabel = new QLabel(this);
    textLabel->setObjectName(QStringLiteral("label"));
    textLabel->setText(QStringLiteral("TextLabel"));
    textLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    textLabel->setTextFormat(Qt::RichText);
    verticalLayout->addWidget(textLabel);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The starting font is the widget's own, with weight 75, at 2 points, the smallest size redraw
    // ever uses.
    textFont = font();
    textFont.setPointSize(2);
    textFont.setWeight(75);
    // Single-shot: requestRedraw starts it at most once per gap and redraw stops it, so one queued
    // redraw stands for any number of requests.
    pendingRedraw.setSingleShot(true);
    connect(&pendingRedraw, &QTimer::timeout, this, &ui_measurement_textview::redraw);
}

void ui_measurement_textview::setShown(bool on)
{
    shown = on;
    // Hiding drops a queued redraw; nothing is drawn until the view is shown again and something
    // asks for a redraw.
    if (!on)
        pendingRedraw.stop();
}

void ui_measurement_textview::requestRedraw()
{
    // A pending redraw reads the rows when it fires, so further requests add nothing.
    if (!shown || pendingRedraw.isActive())
        return;
    // Before the first redraw the gap counts as over. Example: a last redraw 30 ms ago queues a
    // timer of 70 ms; one 150 ms ago redraws at once.
    const qint64 since = sinceRedraw.isValid() ? sinceRedraw.elapsed() : qint64(redrawGapMs);
    if (since >= redrawGapMs)
        redraw();
    else
        pendingRedraw.start(int(redrawGapMs - since));
}

void ui_measurement_textview::setDeviceItemList(const QList<QPointer<ui_device_item>>& items)
{
    // Skipped when the same shared list is passed again; the view redraws either way.
    if (!items.isSharedWith(deviceItems))
        deviceItems = items;
    redraw();
}

QString ui_measurement_textview::plainLine(QString line)
{
    if (line.contains(QStringLiteral("font color"))) {
        line.remove(QStringLiteral("<font color='red'>"));
        line.remove(QStringLiteral("</font>"));
    }
    return line;
}

void ui_measurement_textview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new size changes both the line height and the width the font must fit in.
    redraw();
}

void ui_measurement_textview::redraw()
{
    // A direct redraw replaces any queued one and restarts the gap.
    pendingRedraw.stop();
    if (!shown)
        return;
    sinceRedraw.start();
    QString text;
    QString widestLine;
    int widestWidth = 0;
    // Reset every time, so the size is searched afresh and can shrink as well as grow.
    textFont.setPointSize(2);
    for (const QPointer<ui_device_item>& row : deviceItems) {
        if (!row || !row->isCurveShown())
            continue;
        if (!text.isEmpty())
            text += QStringLiteral("<br>");
        const QString line = row->getReadingText();
        text += line;
        // Measured as the user sees it: without the markup, with entities resolved.
        QString plain = plainLine(line);
        plain.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const int w = QFontMetrics(textFont).boundingRect(plain).width();
        if (w > widestWidth) {
            widestWidth = w;
            widestLine = plain;
        }
    }
    // With no shown rows the text is empty and counts as one line.
    const int lines = text.count(QStringLiteral("<br>")) + 1;
    const int lineHeight = height() / lines;
    int size = 2;
    // Example: height 120 with 3 lines gives 40 pixels per line; sizes 4, 6, ... are tried until
    // one is taller than 40 or comes within 19 pixels of the width, and the last one that fitted
    // is kept. With no shown rows the size stays 2.
    while (!widestLine.isEmpty()) {
        const int candidate = size + 2;
        QFont f = textFont;
        f.setPointSize(candidate);
        const QRect r = QFontMetrics(f).boundingRect(widestLine);
        if (r.height() > lineHeight || r.width() >= width() - 19)
            break;
        size = candidate;
    }
    textFont.setPointSize(size);
    // Either change lays the rich text out again.
    if (textLabel->font() != textFont)
        textLabel->setFont(textFont);
    textLabel->setText(text);
}

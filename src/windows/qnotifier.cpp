/*
 * Shows notices as a strip over its parent. displayMessage sizes the strip to the text, loads the
 * type's icon and starts a 500 ms slide from above the top edge down to yPos. onFinished
 * alternates on slideIn: after a slide-in it prepares the slide-out and starts restTimer, whose
 * timeout runs it. After a slide-out it hides the strip and displays the next queued notice.
 * Sizing and painting share layoutText, so the strip's height matches what is drawn.
 */
#include "qnotifier.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSvgRenderer>
#include <QTextLayout>

#include <cmath>

namespace {
// Strip width 300: the text column runs from x 120 to the right edge, 10 pixels below the top and
// 11 above the bottom.
constexpr int textLeft = 120;
constexpr int textTop = 10;
constexpr int textBottom = 11;

// Lays text out as the strip draws it; returns its height. Line feeds end paragraphs.
qreal layoutText(QTextLayout& layout, const QString& text, const QFont& font, qreal width)
{
    QString t = text;
    // QTextLayout breaks lines at Unicode line separators.
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(t);
    layout.setFont(font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    // Lines stack with no extra leading; the sum of their heights is the result.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

QString iconFor(int type)
{
    switch (type) {
    case QNotifier::msgOk: return QStringLiteral(":/images/Notifier/Notifier-Ok.svg");
    case QNotifier::msgError: return QStringLiteral(":/images/Notifier/Notifier-Close.svg");
    case QNotifier::msgWarning: return QStringLiteral(":/images/Notifier/Notifier-Warning.svg");
    case QNotifier::msgInfo: return QStringLiteral(":/images/Notifier/Notifier-Info.svg");
    // An unknown type gives an empty path, and displayMessage then keeps the icon loaded last.
    default: return QString();
    }
}
}  // namespace

QNotifier::QNotifier(QWidget* parent) : QWidget(parent), parentWindow(parent)
{
    hide();
    iconRenderer = std::make_unique<QSvgRenderer>();
    animation = std::make_unique<QPropertyAnimation>(this, "geometry");
    animation->setEasingCurve(QEasingCurve::Linear);
    connect(animation.get(), &QPropertyAnimation::finished, this, &QNotifier::onFinished);
    stripWidth = 300;
    yPos = 70;
    // 50 pixels from the parent's right edge: a parent 1000 wide gives x 650.
    xPos = (parentWindow ? parentWindow->width() : 0) - 50 - stripWidth;
    setGeometry(xPos, 70, 300, 100);
    slideIn = false;
    restTimer.setSingleShot(true);
    connect(&restTimer, &QTimer::timeout, animation.get(), [this] { animation->start(); });
}

QNotifier::~QNotifier()
{
    restTimer.stop();
}

QRect QNotifier::textArea(const QSize& strip)
{
    // For a 300 x 100 strip this is (120,10) to (299,89): a column 180 wide and 80 high.
    return QRect(QPoint(textLeft, textTop), QPoint(strip.width() - 1, strip.height() - textBottom));
}

QFont QNotifier::textFont() const
{
    QFont f = font();
    f.setPointSize(12);
    return f;
}

qreal QNotifier::wrappedTextHeight(const QString& text, const QFont& font, qreal width)
{
    QTextLayout layout;
    return layoutText(layout, text, font, width);
}

int QNotifier::stripHeight(const QString& text, int lineSpacing, const QFont& textFont, int maxHeight)
{
    const int n = text.count(QLatin1Char('\n'));
    // 100 pixels up to two line feeds, plus one line spacing per further one. Five line feeds at
    // spacing 16 give (5−2)·16+100 = 148; none gives 100.
    int h = qMax(100, (n - 2) * lineSpacing + 100);
    // Counting line feeds is not enough: long gauge names wrap in the narrow text column, and
    // every gauge found has to be visible.
    const int column = textArea(QSize(300, h)).width();
    // The wrapped text's height, rounded up, plus the 21 pixels of top and bottom margin.
    const int needed = int(std::ceil(wrappedTextHeight(text, textFont, column))) + textTop + textBottom;
    h = qMax(h, needed);
    // A maxHeight under 100, including the default 0, sets no cap.
    if (maxHeight >= 100)
        h = qMin(h, maxHeight);
    return h;
}

int QNotifier::maxStripHeight() const
{
    // Stays inside the main window; a list too long for it shows its beginning.
    return parentWindow ? parentWindow->height() - yPos - 10 : 0;
}

void QNotifier::showMessage(QString message, msgType_t type, int time)
{
    // Queued only during a slide-in. A notice arriving while the strip rests or slides out is
    // displayed at once and replaces the current one.
    if (slideIn)
        messageQueue.append({message, type, time});
    else
        displayMessage(message, type, time);
}

void QNotifier::displayMessage(QString message, msgType_t type, int time)
{
    // A new notice gets a rest period of its own; a pending one must not cut it short.
    restTimer.stop();
    const int h = stripHeight(message, fontMetrics().lineSpacing(), textFont(), maxStripHeight());
    setGeometry(x(), y(), width(), h);
    const QString icon = iconFor(type);
    if (!icon.isEmpty())
        iconRenderer->load(icon);
    // With nothing loaded yet the view box height is 0 and iconRect stays as it was.
    const QRectF box = iconRenderer->viewBoxF();
    if (box.height() > 0) {
        const double s = 80.0 / box.height();
        // Scaled to 80 pixels high and centred vertically; a strip 100 high puts its top at 10.
        iconRect = QRectF(10, h / 2 - 40, box.width() * s, box.height() * s);
    }
    xPos = (parentWindow ? parentWindow->width() : 0) - 50 - stripWidth;
    text = message;
    displayTime = time;
    update();
    animation->setDuration(500);
    // Starts fully above the parent's top edge.
    animation->setStartValue(QRect(xPos, -h, stripWidth, h));
    animation->setEndValue(QRect(xPos, yPos, stripWidth, h));
    slideIn = true;
    animation->start();
    show();
    raise();
}

void QNotifier::setSlideOut()
{
    animation->setStartValue(QRect(xPos, yPos, stripWidth, height()));
    animation->setEndValue(QRect(xPos, -height(), stripWidth, height()));
}

void QNotifier::onFinished()
{
    if (slideIn) {
        setSlideOut();
        // The slide-out values are already set, so the timeout only has to start the animation.
        restTimer.start(displayTime);
        slideIn = false;
    } else {
        hide();
        // The queue is drained only here, one notice per slide-out, oldest first.
        if (!messageQueue.isEmpty()) {
            const queuedMessage next = messageQueue.takeFirst();
            displayMessage(next.text, next.type, next.displayTime);
        }
    }
}

void QNotifier::mousePressEvent(QMouseEvent* event)
{
    // Only a press with the left button alone counts.
    if (event->buttons() != Qt::LeftButton)
        return;
    restTimer.stop();
    setSlideOut();
    animation->start();
    // Marks the animation as a slide-out, so its end hides the strip.
    slideIn = false;
}

void QNotifier::paintEvent(QPaintEvent*)
{
    const int x = (parentWindow ? parentWindow->width() : 0) - 50 - stripWidth;
    // After the parent is resized, the next paint moves the strip and recomputes the slide-out.
    if (x != xPos) {
        xPos = x;
        setGeometry(xPos, yPos, stripWidth, height());
        setSlideOut();
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::HighQualityAntialiasing, true);
    painter.setBrush(QBrush(QColor(255, 255, 255, 220), Qt::SolidPattern));
    painter.setPen(QPen(QBrush(Qt::black), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), 8, 8, Qt::AbsoluteSize);
    if (iconRenderer->isValid())
        iconRenderer->render(&painter, iconRect);
    painter.setPen(Qt::black);
    const QRect area = textArea(size());
    QTextLayout layout;
    const qreal h = layoutText(layout, text, textFont(), area.width());
    // Centred; a text taller than the strip shows its beginning.
    const qreal top = area.top() + qMax<qreal>(0, (area.height() - h) / 2);
    // Text beyond the text area is clipped.
    painter.setClipRect(area);
    layout.draw(&painter, QPointF(area.left(), top));
}

#include "qnotifier.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSvgRenderer>

namespace {
QString iconFor(int type)
{
    switch (type) {
    case QNotifier::msgOk: return QStringLiteral(":/images/Notifier/Notifier-Ok.svg");
    case QNotifier::msgError: return QStringLiteral(":/images/Notifier/Notifier-Close.svg");
    case QNotifier::msgWarning: return QStringLiteral(":/images/Notifier/Notifier-Warning.svg");
    case QNotifier::msgInfo: return QStringLiteral(":/images/Notifier/Notifier-Info.svg");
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

int QNotifier::stripHeight(const QString& text, int lineSpacing)
{
    const int n = text.count(QLatin1Char('\n'));
    return qMax(100, (n - 2) * lineSpacing + 100);
}

void QNotifier::showMessage(QString message, msgType_t type, int time)
{
    if (slideIn)
        messageQueue.append({message, type, time});
    else
        displayMessage(message, type, time);
}

void QNotifier::displayMessage(QString message, msgType_t type, int time)
{
    // A new notice gets a rest period of its own; a pending one must not cut it short.
    restTimer.stop();
    const int h = stripHeight(message, fontMetrics().lineSpacing());
    setGeometry(x(), y(), width(), h);
    const QString icon = iconFor(type);
    if (!icon.isEmpty())
        iconRenderer->load(icon);
    const QRectF box = iconRenderer->viewBoxF();
    if (box.height() > 0) {
        const double s = 80.0 / box.height();
        iconRect = QRectF(10, h / 2 - 40, box.width() * s, box.height() * s);
    }
    xPos = (parentWindow ? parentWindow->width() : 0) - 50 - stripWidth;
    text = message;
    displayTime = time;
    update();
    animation->setDuration(500);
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
        restTimer.start(displayTime);
        slideIn = false;
    } else {
        hide();
        if (!messageQueue.isEmpty()) {
            const queuedMessage next = messageQueue.takeFirst();
            displayMessage(next.text, next.type, next.displayTime);
        }
    }
}

void QNotifier::mousePressEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::LeftButton)
        return;
    restTimer.stop();
    setSlideOut();
    animation->start();
    slideIn = false;
}

void QNotifier::paintEvent(QPaintEvent*)
{
    const int x = (parentWindow ? parentWindow->width() : 0) - 50 - stripWidth;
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
    QFont f = painter.font();
    f.setPointSize(12);
    painter.setFont(f);
    painter.drawText(QRect(QPoint(120, 10), QPoint(width() - 1, height() - 11)),
                     Qt::AlignCenter | Qt::TextWordWrap, text);
}

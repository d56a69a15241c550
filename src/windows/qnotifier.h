#pragma once
// The main window's pop-up notifier: a rounded strip that slides down near the top right,
// rests for the notice's time and slides back up. Notices sent during a slide-in wait in a queue.

#include <QList>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

class QPropertyAnimation;
class QSvgRenderer;

class QNotifier : public QWidget
{
    Q_OBJECT
public:
    enum msgType_t { msgOk = 0, msgError = 1, msgWarning = 2, msgInfo = 3 };
    Q_ENUM(msgType_t)

    struct queuedMessage
    {
        QString text;
        msgType_t type;
        qint32 displayTime;
    };

    explicit QNotifier(QWidget* parent);
    ~QNotifier() override;

    void showMessage(QString text, msgType_t type, int displayTime);
    void displayMessage(QString text, msgType_t type, int displayTime);

    // For tests.
    bool isSlidingIn() const { return slideIn; }
    int queued() const { return messageQueue.size(); }
    QString currentText() const { return text; }
    QRectF iconArea() const { return iconRect; }
    QPropertyAnimation* slideAnimation() const { return animation.get(); }
    bool isResting() const { return restTimer.isActive(); }
    // Height of the strip for a notice: at least 100 pixels and one line spacing per line beyond
    // three, and tall enough for the text as it wraps in the text column, but no taller than
    // maxHeight (when that is 100 or more).
    static int stripHeight(const QString& text, int lineSpacing, const QFont& textFont, int maxHeight = 0);
    // Where the text goes in a strip of this size, and the font it is drawn in.
    static QRect textArea(const QSize& strip);
    QFont textFont() const;
    // Height of the text laid out in a column of this width: paragraphs at line feeds, words
    // wrapped, a word wider than the column broken where it must be.
    static qreal wrappedTextHeight(const QString& text, const QFont& font, qreal width);

public Q_SLOTS:
    void onFinished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setSlideOut();
    int maxStripHeight() const;

    QWidget* parentWindow = nullptr;
    std::unique_ptr<QSvgRenderer> iconRenderer;
    std::unique_ptr<QPropertyAnimation> animation;
    QRectF iconRect;
    qint32 xPos = 0;
    qint32 yPos = 70;
    qint32 stripWidth = 300;
    bool slideIn = false;
    QString text;
    qint32 displayTime = 0;
    QList<queuedMessage> messageQueue;
    // One rest period at a time: restarted for every notice and stopped by a click.
    QTimer restTimer;
};

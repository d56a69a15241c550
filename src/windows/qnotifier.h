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
    static int stripHeight(const QString& text, int lineSpacing);

public Q_SLOTS:
    void onFinished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setSlideOut();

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

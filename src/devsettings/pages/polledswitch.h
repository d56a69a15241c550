#pragma once
// The on/off switch of the controller-status and panel-lock pages: reads the gauge's state every
// second with at most one read outstanding, so a silent gauge does not pile up requests in front
// of a click; a failed read locks the switch and says the state is unknown.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QLabel;
class QPushButton;
class device;

class PolledSwitch : public QObject
{
    Q_OBJECT
public:
    using ReadOp = std::function<bool(std::function<void(int)>)>;
    using WriteOp = std::function<bool(qint32, std::function<void(int)>)>;

    // `unknownLabel` is shown while the state is unknown; the ops return false when the gauge
    // is gone (nothing was asked).
    PolledSwitch(QPushButton* button, QLabel* unknownLabel, ReadOp read, WriteOp write, const char* writtenLog,
                 QObject* parent);

    // A switch over one of the device's read/write pairs; nothing is asked once the device is gone.
    static PolledSwitch* forDevice(QPushButton* button, QLabel* unknownLabel, QPointer<device> dev,
                                   void (device::*readOp)(std::function<void(int)>),
                                   void (device::*writeOp)(qint32, std::function<void(int)>),
                                   const char* writtenLog, QObject* parent);

    void read();
    void write(bool on);
    // Last state the gauge reported or was given; meaningful while stateKnown().
    bool state() const { return m_state; }
    bool stateKnown() const { return m_known; }
    bool readPending() const { return m_readPending; }

private:
    void showState(bool known, bool on);

    QPushButton* m_button;
    QLabel* m_unknownLabel;
    ReadOp m_read;
    WriteOp m_write;
    const char* m_writtenLog;
    QTimer m_timer;
    bool m_state = false;
    // Until the first answer the switch follows the page's rules (a click writes on).
    bool m_known = true;
    bool m_readPending = false;
};

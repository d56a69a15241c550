#pragma once
// Where the serial layer learns which ports the system offers. Interface discovery and the
// transport's unplug check both ask through this seam, so tests can list pseudo-terminals
// (which the system list never shows) and make a port vanish.

#include <QList>
#include <QString>
#include <atomic>

struct portInfo_t
{
    QString portName;       // as given to QSerialPort::setPortName
    QString description;
    QString manufacturer;
    quint16 vid = 0;        // 0: none reported
    quint16 pid = 0;
};

class PortEnumerator
{
public:
    virtual ~PortEnumerator();
    // Thread-safe: called from the discovery thread and from transport workers.
    virtual QList<portInfo_t> availablePorts() = 0;

    // The services' enumerator; the system one when none is set.
    static PortEnumerator* instance();

    // The system's list can take long (a hanging adapter or driver). A caller that must stay
    // able to stop asks through this: `enumerator` is asked on a thread of its own, which the
    // caller leaves to end by itself once `stop` is set; that thread then touches nothing but
    // what it owns and `enumerator` (which must outlive it). False when left that way.
    static bool listUnlessStopped(PortEnumerator* enumerator, const std::atomic<bool>& stop,
                                  QList<portInfo_t>& ports);
    // A thread was left inside a port list to end by itself (also the interface discovery's).
    // The program then ends without freeing its static objects, which such a thread may touch
    // on its way out.
    static void noteLeftInList();
    static bool anyLeftInList();
};

// Wraps QSerialPortInfo. Device paths named in LUMEROC_EXTRA_PORTS (":"-separated, e.g.
// pseudo-terminals of the gauge simulator, which the system list never shows) are listed after
// the system's ports for as long as they exist.
class SystemPortEnumerator : public PortEnumerator
{
public:
    QList<portInfo_t> availablePorts() override;

    static const char* extraPortsVariable() { return "LUMEROC_EXTRA_PORTS"; }
    // The extra ports named in `value` that exist now, without duplicates and without names the
    // system already listed.
    static QList<portInfo_t> extraPorts(const QString& value, const QList<portInfo_t>& listed = {});
};

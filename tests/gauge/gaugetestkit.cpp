#include "gaugetestkit.h"
#include "services.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace {
QMutex g_logLock;
QStringList g_log;
QtMessageHandler g_previous = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    {
        QMutexLocker l(&g_logLock);
        g_log.append(msg);
    }
    if (type != QtDebugMsg && g_previous)
        g_previous(type, ctx, msg);
}
} // namespace

void LogRecorder::install()
{
    QtMessageHandler prev = qInstallMessageHandler(recordMessage);
    if (prev != recordMessage)
        g_previous = prev;
}

QStringList LogRecorder::lines()
{
    QMutexLocker l(&g_logLock);
    return g_log;
}

void LogRecorder::clear()
{
    QMutexLocker l(&g_logLock);
    g_log.clear();
}

QStringList LogRecorder::reports(const QString& command)
{
    QStringList out;
    const QString key = QStringLiteral("\"") + command + QStringLiteral("\"");
    for (const QString& line : lines())
        if (line.contains(QLatin1String("ErrorCol:")) && line.contains(key))
            out.append(line);
    return out;
}

bool LogRecorder::waitForLine(const QString& part, int ms)
{
    return QTest::qWaitFor(
        [part]() {
            for (const QString& l : lines())
                if (l.contains(part))
                    return true;
            return false;
        },
        ms);
}

lmConf* GaugeBench::config()
{
    static lmConf* conf = new lmConf(QStringList{QStringLiteral(":/commoncfg.xml"), QStringLiteral("://cfg.xml")});
    return conf;
}

GaugeBench::GaugeBench(const lmConf* conf) : conf_(conf)
{
    services_.conf = conf;
}

GaugeBench::~GaugeBench()
{
    delete dev.data();
    if (iface) {
        iface->close();
        delete iface.data();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool GaugeBench::start(std::shared_ptr<GaugeModel> m, bool waitIdentified)
{
    if (!sim.isValid()) {
        qWarning("GaugeBench: no pseudo-terminal");
        return false;
    }
    model = addModelGauge(sim, m);
    // The shipped configuration's slower link (180 ms answer budget) keeps the one-response-delay
    // measurement exchanges safe on a loaded test machine.
    if (conf_ == config() && interfaceDescriptions.isEmpty() && m->type() == "NDA208")
        interfaceDescriptions = {config()->ioDescriptions.value(3)};
    iface = new orv_rs485();
    iface->setSendRecorder([lock = sendsLock_, list = sends_](const orv_send_record& r) {
        QMutexLocker l(lock.get());
        list->append(r);
    });
    interface_t it;
    it.identifier = QStringLiteral("SP#") + sim.portName();
    it.type = QStringLiteral("Serial");
    it.portName = sim.portName();
    it.settings = QStringLiteral("9600");
    it.enabled = true;
    it.ioDescriptions = interfaceDescriptions;
    iface->open(it);
    if (!iface->isOpen()) {
        qWarning("GaugeBench: the interface did not open");
        return false;
    }
    dev = new deviceOrvanta(iface, m->address(), QString::fromLatin1(m->type()));
    // Held and paused: failures must not delete it, and the poll timer must not mix its own
    // measurements into the exchanges a test looks at.
    dev->addReference();
    dev->pauseReading();
    dev->set_connected(true);
    if (!waitIdentified)
        return true;
    QPointer<deviceOrvanta> d = dev;
    if (!QTest::qWaitFor([d]() { return d && d->isIdentificationComplete(); }, 10000)) {
        qWarning("GaugeBench: identification did not complete");
        return false;
    }
    // After an answered firmware read the element reads run one after the other; the part
    // number comes last but one, and the hours read (if any) is sent before it is stored.
    bool chain = false;
    for (const GaugeFrame& f : model->received())
        chain |= f.v2 && f.cmd == "VF";
    if (chain && d->getFirmwareVersion() != QLatin1String("0000")
        && !QTest::qWaitFor([d]() { return !d || d->getPartNumber() != QLatin1String("*"); }, 10000)) {
        qWarning("GaugeBench: the element reads did not finish");
        return false;
    }
    if (!flush()) {
        qWarning("GaugeBench: the closing read failed");
        return false;
    }
    return true;
}

QList<orv_send_record> GaugeBench::sends() const
{
    QMutexLocker l(sendsLock_.get());
    return *sends_;
}

void GaugeBench::clearSends()
{
    QMutexLocker l(sendsLock_.get());
    sends_->clear();
}

QList<orv_send_record> GaugeBench::sendsOf(const QByteArray& cmd) const
{
    QList<orv_send_record> out;
    for (const orv_send_record& r : sends())
        if (r.cmd == cmd)
            out.append(r);
    return out;
}

bool GaugeBench::flush()
{
    if (!dev)
        return false;
    // A plain read with the standard resends goes behind everything queued so far.
    Capture<int> c;
    dev->readUnit(c.fn());
    return c.wait(10000) && c.get<0>() != -1;
}

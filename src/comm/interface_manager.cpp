/*
 * Keeps the list of serial interfaces, identified as "SP#" plus the port name, up to date and
 * remembers the user's choice for each. A background thread asks the port enumerator for the port
 * list every period, and applyScan merges each list under `lock`. It marks vanished ports, removes
 * those that stay gone, adds new ones, and then emits the changes with no lock held. The choices
 * live in `entries` as "identifier:enabled:settings" texts, stored together as one ';'-joined
 * setting. The thread and the manager share shared_t through a shared_ptr; stop is set under the
 * gate, and tickets put scans from both threads in order.
 */
#include "interface_manager.h"

#include "identifierorder.h"
#include "lmconf.h"
#include "portenumerator.h"
#include "services.h"
#include "settingsmanager.h"

#include <QDebug>
#include <QMutexLocker>
#include <QSettings>
#include <QThread>

interface_manager* g_interfaceManager = nullptr;

namespace {

// Everything is read from the installed services once. Only the auto-select flag is asked for
// again each time, and a missing settings store makes it false.
interface_manager::environment_t processEnvironment()
{
    interface_manager::environment_t e;
    const Services& services = lmServices();
    e.settings = services.userSettings();
    if (const lmConf* conf = services.configuration()) {
        e.ioDescriptions = conf->ioDescriptions;
        e.showOnlyKnownUSBDevices = conf->application.showOnlyKnownUSBDevices;
    }
    settingsManager* manager = services.settingsStore();
    e.autoSelectDevices = [manager] { return manager && manager->getAutoSelectDevices(); };
    return e;
}

} // namespace

interface_manager::interface_manager(QObject* parent) : interface_manager(processEnvironment(), parent) {}

// What the discovery thread shares with the manager. It lives as long as either of them, so a
// thread still waiting for the system's port list when the manager goes finds it intact.
struct interface_manager::shared_t
{
    PortEnumerator* enumerator = nullptr;
    std::atomic<bool> stop{false};
    // The wait between two scans of the discovery thread, in ms.
    std::atomic<int> periodMs{10000};
    std::atomic<quint64> tickets{0};  // one per port list asked for, in order
    // Held while a scan of the discovery thread applies and reports its list; `stop` is set
    // under it, so once it is set no scan of that thread reaches the manager any more.
    QMutex gate;
    QMutex wakeLock;  // the discovery thread waits with it between scans
    QWaitCondition wake;
    bool wakePending = false;  // guarded by wakeLock: a wake-up during a scan is not lost
    // Called in the discovery thread after each scan, outside the gate, with what became of that
    // scan.
    std::function<void(scanOutcome)> scanEnded;
};

class interface_manager::discoveryThread : public QThread
{
public:
    discoveryThread(std::shared_ptr<shared_t> s, interface_manager* m) : shared(std::move(s)), manager(m)
    {
        setObjectName(QStringLiteral("interface_manager"));
    }

protected:
    // runDiscovery is static and gets the shared state on its own, so the thread reaches the
    // manager only through applyScan, under the gate.
    void run() override { runDiscovery(shared, manager); }

private:
    const std::shared_ptr<shared_t> shared;
    interface_manager* const manager;  // used only under the gate while not stopped
};

interface_manager::interface_manager(environment_t environment, QObject* parent)
    : QObject(parent), env(std::move(environment)), shared(std::make_shared<shared_t>())
{
    // Taken once, here: the discovery thread must not look up the installed services, which the
    // owner's thread may replace or tear down while a scan runs.
    if (!env.enumerator)
        env.enumerator = PortEnumerator::instance();
    shared->enumerator = env.enumerator;
    // Copied into the shared state so that the thread never reads env.
    shared->scanEnded = env.scanEnded;
    init();
}

// interface_t is registered so it can travel in queued signals, because the signals are emitted
// from the discovery thread.
void interface_manager::init()
{
    qRegisterMetaType<interface_t>("interface_t");
    qDebug() << "Serial interface enabled.";
    const QString stored = env.settings ? env.settings->value("interfaceSettings").toString() : QString();
    // An empty stored text splits into [""] and ";SP#COM1:1:0" into ["", "SP#COM1:1:0"]. Only that
    // first empty part is removed; inner empty parts stay.
    entries = stored.split(';', Qt::KeepEmptyParts);
    if (!entries.isEmpty() && entries.first().isEmpty())
        entries.removeFirst();
    // Started last, after the entries have been loaded, because every scan reads them in
    // applyStoredChoice.
    thread = new discoveryThread(shared, this);
    thread->start(QThread::LowestPriority);
}

interface_manager::~interface_manager()
{
    // Stopping first wakes a sleeping thread and lets a scan that is reporting finish, so the wait
    // below usually ends quickly.
    stopDiscovery();
    if (thread->wait(stopWaitMs)) {
        delete thread;
    } else {
        // Still waiting for the system's port list: never for it (a desktop ends a program that
        // takes long to go), and never terminated. It reports nothing and goes when it returns.
        qDebug() << "interface_manager::~interface_manager()"
                 << "discovery still scanning, left to end on its own";
        PortEnumerator::noteLeftInList();
        // The thread deletes itself when it finishes. If it already finished before the connect,
        // finished() will not come again, and isFinished catches that case.
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        if (thread->isFinished())
            thread->deleteLater();
    }
    thread = nullptr;
    QMutexLocker l(&lock);
    qDeleteAll(interfaces);
    interfaces.clear();
}

// Once this returns, no scan of the discovery thread touches the manager. wakePending keeps a
// thread that is just about to wait from sleeping through a whole period.
void interface_manager::stopDiscovery()
{
    {
        // A scan that is reporting finishes first.
        QMutexLocker g(&shared->gate);
        shared->stop = true;
    }
    QMutexLocker l(&shared->wakeLock);
    shared->wakePending = true;
    shared->wake.wakeAll();
}

// The caller must hold `lock`. Returns the first interface with that identifier.
interface_t* interface_manager::findLocked(const QString& identifier) const
{
    for (interface_t* i : interfaces)
        if (i->identifier == identifier)
            return i;
    return nullptr;
}

// The first pass scans at once. Later passes wait for the period or a wake-up, unless a wake-up is
// already pending. The ticket is taken before the enumerator is asked, so tickets follow the order
// of the requests. When stop is found set after the list has arrived, the scan counts as Stopped
// and the loop ends.
void interface_manager::runDiscovery(const std::shared_ptr<shared_t>& s, interface_manager* self)
{
    for (bool first = true; !s->stop; first = false) {
        if (!first) {
            QMutexLocker l(&s->wakeLock);
            if (!s->stop && !s->wakePending)
                s->wake.wait(&s->wakeLock, ulong(qMax(1, s->periodMs.load())));
            s->wakePending = false;
        }
        if (s->stop)
            break;
        const quint64 ticket = ++s->tickets;
        const QList<portInfo_t> ports = s->enumerator->availablePorts();  // may block for long
        scanOutcome outcome = scanOutcome::Stopped;
        {
            QMutexLocker g(&s->gate);
            if (!s->stop)
                outcome = self->applyScan(ports, ticket) ? scanOutcome::Applied : scanOutcome::Older;
        }
        if (s->scanEnded)
            s->scanEnded(outcome);
        if (outcome == scanOutcome::Stopped)
            break;
    }
}

// Runs in the caller's thread and blocks while the enumerator answers. It takes a ticket like the
// thread does, so the two lists are applied in order.
void interface_manager::discoverInterfaces()
{
    const quint64 ticket = ++shared->tickets;
    applyScan(shared->enumerator->availablePorts(), ticket);
}

bool interface_manager::applyScan(const QList<portInfo_t>& ports, quint64 ticket)
{
    // Changes are collected under the lock and reported after it, so a receiver in this thread
    // may call the getters.
    scanReport_t report;
    {
        QMutexLocker l(&lock);
        // Two scans may ask for the list at once (this thread's and the owner's): an older list
        // applied after a newer one would bring back what the newer one saw go.
        if (ticket < appliedTicket)
            return false;
        appliedTicket = ticket;
        QStringList available;
        for (const portInfo_t& p : ports)
            available << QStringLiteral("SP#") + p.portName;
        // Vanished ports are handled first, so that the new-identifier search below only sees what
        // is still listed.
        retireVanished(available, report);
        for (const QString& id : newIdentifiers(available)) {
            // id.mid(3) removes the "SP#" prefix again to find the port by its name.
            auto* rec = new interface_t(describe(portNamed(ports, id.mid(3))));
            applyStoredChoice(*rec);
            interfaces.append(rec);
            report.added << *rec;
        }
    }
    announce(report);
    return true;
}

// Removal takes two scans: a missing port is first set to Unplugged and reported as changed, and
// only if it is still missing on a later scan is it deleted and reported as removed. The
// identifiers are collected first because the list is changed in the second loop.
void interface_manager::retireVanished(const QStringList& available, scanReport_t& report)
{
    QStringList gone;
    for (const interface_t* i : qAsConst(interfaces))
        if (i->identifier.startsWith(QLatin1String("SP")) && !available.contains(i->identifier))
            gone << i->identifier;
    for (const QString& id : gone) {
        interface_t* i = findLocked(id);
        if (!i)
            continue;
        if (i->status != interface_t::Unplugged) {
            i->status = interface_t::Unplugged;
            report.changed << *i;
        } else {
            interfaces.removeOne(i);
            delete i;
            report.removed << id;
        }
    }
}

// Identifiers already listed and duplicates within the new list are skipped. The rest are sorted
// so that newInterfacefound comes in reading order.
QStringList interface_manager::newIdentifiers(const QStringList& available) const
{
    QStringList fresh;
    for (const QString& id : available)
        if (!findLocked(id) && !fresh.contains(id))
            fresh << id;
    sortIdentifiers(fresh);
    return fresh;
}

// Returns the first port with that name, or a default portInfo_t when there is none.
portInfo_t interface_manager::portNamed(const QList<portInfo_t>& ports, const QString& name)
{
    for (const portInfo_t& p : ports)
        if (p.portName == name)
            return p;
    return portInfo_t();
}

interface_t interface_manager::describe(const portInfo_t& port) const
{
    interface_t rec;
    rec.type = QStringLiteral("Serial");
    rec.description = port.description;
    rec.manufacturer = port.manufacturer;
    rec.portName = port.portName;
    rec.identifier = QStringLiteral("SP#") + port.portName;
    // With this option on, a port counts as known only through the vid/pid match below.
    if (env.showOnlyKnownUSBDevices)
        rec.known = false;
    if (port.vid != 0 && port.pid != 0) {
        for (ioDescription_t* d : env.ioDescriptions) {
            if (d && d->vid == port.vid && d->pid == port.pid) {
                rec.ioDescriptions.append(d);
                rec.known = true;
            }
        }
    }
    if (!port.description.isEmpty()) {
        for (ioDescription_t* d : env.ioDescriptions) {
            if (!d || d->containsIdentificator.isEmpty())
                continue;
            // A description containing "outgoing port" picks up every description that has a
            // non-empty identificator.
            if (port.description.contains(d->containsIdentificator, Qt::CaseInsensitive) ||
                port.description.contains(QLatin1String("outgoing port"), Qt::CaseInsensitive)) {
                qDebug() << "Identificatator " << d->containsIdentificator << " for " << port.portName;
                rec.ioDescriptions.append(d);
            }
        }
    }
    rec.status = interface_t::Usable;
    return rec;
}

// A stored entry is found by containing "identifier:", so "SP#COM3:1:9600" gives enabled true and
// settings "9600", and a missing third field gives "0". Without an entry, the interface is enabled
// only when it has descriptions, auto-select is on and one description is a known device. Runs
// under `lock`, because it changes `entries`.
void interface_manager::applyStoredChoice(interface_t& rec)
{
    const QString key = rec.identifier + QLatin1Char(':');
    for (const QString& entry : qAsConst(entries)) {
        if (entry.contains(key)) {
            const QStringList f = entry.split(':', Qt::KeepEmptyParts);
            rec.enabled = f.value(1) == QLatin1String("1");
            rec.settings = f.size() > 2 ? f.at(2) : QStringLiteral("0");
            return;
        }
    }
    bool anyKnown = false;
    for (const ioDescription_t* d : qAsConst(rec.ioDescriptions))
        anyKnown = anyKnown || d->isKnownDevice;
    const bool autoSelect = env.autoSelectDevices && env.autoSelectDevices();
    rec.enabled = !rec.ioDescriptions.isEmpty() && autoSelect && anyKnown;
    rec.settings = QStringLiteral("0");
    // Stored with the flag the interface really got.
    entries.append(rec.identifier + (rec.enabled ? QLatin1String(":1:0") : QLatin1String(":0:0")));
}

// The order is changed, then removed, then added. This is called with no lock held, so receivers
// may call the getters.
void interface_manager::announce(const scanReport_t& report)
{
    for (const interface_t& i : report.changed)
        Q_EMIT interfaceStatusChanged(i);
    for (const QString& id : report.removed)
        Q_EMIT interfaceRemoved(id);
    for (const interface_t& i : report.added)
        Q_EMIT newInterfacefound(i);
}

// The text is built under the lock and written outside it; sync() writes it out at once.
void interface_manager::storeSettings()
{
    QString text;
    {
        QMutexLocker l(&lock);
        text = entries.join(';');
    }
    if (!env.settings)
        return;
    env.settings->setValue("interfaceSettings", text);
    env.settings->sync();
}

// apply runs under the lock, and the signal carries a copy emitted after unlocking. An unknown
// identifier returns false and emits nothing.
bool interface_manager::changeListed(const QString& identifier, const std::function<void(interface_t&)>& apply)
{
    interface_t copy;
    {
        QMutexLocker l(&lock);
        interface_t* i = findLocked(identifier);
        if (!i)
            return false;
        apply(*i);
        copy = *i;
    }
    Q_EMIT interfaceStatusChanged(copy);
    return true;
}

void interface_manager::setIfOpened(QString identifier)
{
    changeListed(identifier, [](interface_t& i) { i.status = interface_t::InUse; });
}

void interface_manager::setIfClosed(QString identifier)
{
    changeListed(identifier, [](interface_t& i) {
        qDebug() << "void interface_manager::setIfClosed(QString)"
                 << "ifClosed";
        i.status = interface_t::Usable;
    });
}

// Zero or a negative value gives 10000 ms. The pending wake-up makes the thread scan at once and
// then wait the new period.
void interface_manager::setDiscoverRate(qint32 ms)
{
    const int period = ms >= 1 ? ms : 10000;
    qDebug() << "Change  interface discover rate to " << period;
    QMutexLocker l(&shared->wakeLock);
    shared->periodMs = period;
    shared->wakePending = true;
    shared->wake.wakeAll();
}

qint32 interface_manager::getDiscoverRate() const
{
    return shared->periodMs.load();
}

void interface_manager::setEnabled(QString identifier, bool enabled)
{
    // The enabled flag is field 1 of the entry. A missing entry is not logged here, unlike in
    // setSettings.
    changeInterface(identifier, "void interface_manager::setEnabled(QString, bool)", 1,
                    enabled ? QStringLiteral("1") : QStringLiteral("0"), false,
                    [enabled](interface_t& i) { i.enabled = enabled; });
}

void interface_manager::setSettings(QString identifier, QString settings)
{
    changeInterface(identifier, "void interface_manager::setSettings(QString, QString)", 2, settings, true,
                    [settings](interface_t& i) { i.settings = settings; });
}

// With the entries ["SP#COM1:1:0", "SP#COM2:0:0"], setSettings("SP#COM1", "9600") leaves
// ["SP#COM2:0:0", "SP#COM1:1:9600"]. The interface itself is changed and reported even when no
// entry exists or the entry is too short; in those two cases `entries` is left as it was.
void interface_manager::changeInterface(const QString& identifier, const char* sig, int field, const QString& value,
                                        bool logMissing, const std::function<void(interface_t&)>& apply)
{
    const bool listed = changeListed(identifier, [&](interface_t& i) {
        apply(i);
        // The entry is rewritten and moved to the end; duplicates of it are dropped.
        const QString key = identifier + QLatin1Char(':');
        QStringList rest;
        QStringList removedEntries;
        for (const QString& e : qAsConst(entries))
            (e.contains(key) ? removedEntries : rest) << e;
        if (removedEntries.isEmpty()) {
            if (logMissing)
                qDebug() << sig << "Item not exist";
            return;
        }
        QStringList f = removedEntries.first().split(':', Qt::KeepEmptyParts);
        if (f.size() <= field) {
            qDebug() << sig << "wrong item size";
            return;
        }
        f[field] = value;
        rest << f.join(':');
        entries = rest;
    });
    if (!listed)
        qDebug() << sig << "wrong identifier";
}

// Returns copies of the interfaces that are enabled and Usable, InUse or Unplugged; any other
// status is left out.
QList<interface_t> interface_manager::getEnabledInterfaces()
{
    QList<interface_t> out;
    QMutexLocker l(&lock);
    for (const interface_t* i : qAsConst(interfaces))
        if (i->enabled && (i->status == interface_t::Usable || i->status == interface_t::InUse
                             || i->status == interface_t::Unplugged))
            out << *i;
    return out;
}

QList<interface_t> interface_manager::getInterfaces()
{
    QList<interface_t> out;
    QMutexLocker l(&lock);
    for (const interface_t* i : qAsConst(interfaces))
        out << *i;
    return out;
}

// Returns a copy, taken under the lock.
QStringList interface_manager::getEntries()
{
    QMutexLocker l(&lock);
    return entries;
}

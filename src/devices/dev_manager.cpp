/*
 * Keeps the serial interface objects that are open, and those closed and kept for reuse, and runs
 * device searches over them. What the searches find becomes gauge objects, with each step reported
 * through signals. A search request closes interfaces no longer wanted, reopens or creates the
 * requested ones, and searches each that still has baud-rate/address keys no connected gauge
 * covers. Progress then follows the slowest searched interface; when all are done, createDevices
 * matches found entries to known gauges or makes new ones. devList holds the gauges shown as
 * present, while gauges also keeps disconnected ones for matching.
 */
#include "dev_manager.h"

#include <QDebug>
#include <QMap>
#include <climits>

#include "gaugefactory.h"
#include "identifierorder.h"
#include "interface_manager.h"
#include "lmconf.h"
#include "services.h"
#include "orv_rs485.h"
#include "settingsmanager.h"

dev_manager* g_devManager = nullptr;

dev_manager::dev_manager(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<QPointer<orv_rs485>>("QPointer<orv_rs485>");
    qRegisterMetaType<QPointer<device>>("QPointer<device>");
    qRegisterMetaType<QList<QPointer<device>>>("QList<QPointer<device> >");
    qRegisterMetaType<interface_t>("interface_t");
}

dev_manager::~dev_manager()
{
    // The gauge objects go with us as children; keep measurement threads out of them before
    // their driver part is destroyed.
    for (device* d : findChildren<device*>(QString(), Qt::FindDirectChildrenOnly))
        d->prepareDeletion();
    shutdownInterfaces();
}

QList<QPointer<device>> dev_manager::knownDevices()
{
    const std::function<QList<QPointer<device>>()> list = lmServices().deviceList;
    if (list)
        return list();
    return g_devManager ? g_devManager->getDevList() : QList<QPointer<device>>();
}

void dev_manager::shutdownInterfaces()
{
    // After the event loop no deferred deletion runs any more: a protocol object left to delete
    // itself would keep its transport thread running past the application object. Every worker
    // is asked to stop first, so they wind down side by side; each deletion then waits (bounded)
    // for its own thread and answers what was still queued.
    QList<QPointer<orv_rs485>> all = openInterfaces + closedInterfaces;
    // Both lists are emptied first, so nothing reached while closing or deleting finds the
    // interfaces still listed.
    openInterfaces.clear();
    closedInterfaces.clear();
    all.removeAll(QPointer<orv_rs485>());
    for (const QPointer<orv_rs485>& tif : qAsConst(all)) {
        // Every open interface is closed and announced before any is deleted. The pointer is
        // checked again because an object can be gone by the time the loop reaches it.
        if (tif && tif->isOpen()) {
            Q_EMIT ifClosed(tif->getIdentifier());
            tif->close();
        }
    }
    for (const QPointer<orv_rs485>& tif : qAsConst(all))
        delete tif.data();
}

gaugeFactory* dev_manager::factory() const
{
    return factory_ ? factory_ : gaugeFactory::instance();
}

interface_manager* dev_manager::ifManager() const
{
    return ifManager_ ? ifManager_ : g_interfaceManager;
}

const lmConf* dev_manager::conf() const
{
    return conf_ ? conf_ : lmServices().configuration();
}

QPointer<device> dev_manager::getDevice(QString name) const
{
    for (const QPointer<device>& d : devList) {
        if (d && d->getName() == name)
            return d;
    }
    return QPointer<device>();
}

void dev_manager::purgeStale(QList<QPointer<orv_rs485>>& list)
{
    list.removeAll(QPointer<orv_rs485>());
}

void dev_manager::removeDeletedInterface(QPointer<orv_rs485> tif)
{
    qDebug() << "void dev_manager::removeDeletedInterface(QPointer<orv_rs485>)"
             << "Remove interface from closed list";
    // A QPointer compares by object address, so a null pointer here removes every entry whose
    // object is gone; trigger_search_transmitter calls it that way.
    closedInterfaces.removeAll(tif);
}

// ---- A: starting a search ----

QMultiMap<int, int> dev_manager::searchKeysFor(orv_rs485* tif) const
{
    QMultiMap<int, int> keys;
    // Keys map a baud rate to an address, one entry per pair: a description with rates {9600,
    // 19200} and addresses {1, 2} gives four entries, and pass-through addresses are added under
    // each rate. Descriptions on the interface come first, then the injected key source, then the
    // settings store; with none of them the map is empty.
    if (!tif->ioDescriptions.isEmpty()) {
        for (const ioDescription_t* io : qAsConst(tif->ioDescriptions)) {
            if (!io)
                continue;
            for (int rate : io->baudrates) {
                for (int a : io->addresses)
                    keys.insert(rate, a);
                for (int a : io->passthroughAddresses)
                    keys.insert(rate, a);
            }
        }
        return keys;
    }
    if (searchKeys_)
        return searchKeys_(tif->isAutobaud());
    if (const settingsManager* settings = lmServices().settingsStore())
        return tif->isAutobaud() ? settings->getSearchKeysAutobaud() : settings->getSearchKeys();
    return keys;
}

void dev_manager::trigger_search_transmitter(QList<interface_t> ifl)
{
    removeDeletedInterface(QPointer<orv_rs485>());
    qDebug() << "Search Triggered on: ";
    for (const interface_t& i : qAsConst(ifl))
        qDebug() << i.identifier;

    // What comes back are the requested interfaces not open yet; one already open is left running
    // as it is.
    const QMap<QString, interface_t> toOpen = closeUnrequested(ifl);
    for (const interface_t& i : toOpen)
        openInterface(i);
    purgeStale(openInterfaces);
    // Nothing open means nothing can be searched, whatever was requested.
    if (openInterfaces.isEmpty()) {
        Q_EMIT noUseableInterfaceSelected();
        return;
    }

    QStringList names;
    for (const QPointer<orv_rs485>& tif : qAsConst(openInterfaces))
        names.append(tif->getIdentifier());
    sortIdentifiers(names);

    if (!startSearches()) {
        // Nothing to search: the current list is the answer, and no search is left running.
        showFoundDevices();
        return;
    }
    announceSearch(names);
}

QMap<QString, interface_t> dev_manager::closeUnrequested(const QList<interface_t>& requested)
{
    QMap<QString, interface_t> wanted;
    for (const interface_t& i : requested)
        wanted.insert(i.identifier, i);

    const QList<QPointer<orv_rs485>> openSnapshot = openInterfaces;
    for (const QPointer<orv_rs485>& tif : openSnapshot) {
        if (!tif)
            continue;
        if (wanted.contains(tif->getIdentifier()))
            wanted.remove(tif->getIdentifier());
        else
            closeInterface(tif);
    }
    return wanted;
}

QPointer<orv_rs485> dev_manager::takeClosed(const QString& identifier)
{
    // Walks a copy while removing deleted entries from the list. The one returned is taken out, so
    // it is never in both lists.
    const QList<QPointer<orv_rs485>> closedSnapshot = closedInterfaces;
    for (const QPointer<orv_rs485>& c : closedSnapshot) {
        if (!c) {
            closedInterfaces.removeAll(c);
            continue;
        }
        if (c->getIdentifier() == identifier) {
            closedInterfaces.removeAll(c);
            return c;
        }
    }
    return QPointer<orv_rs485>();
}

void dev_manager::openInterface(const interface_t& itf)
{
    // A closed interface with the same identifier is reused before a new object is made.
    QPointer<orv_rs485> tif = takeClosed(itf.identifier);
    if (!tif)
        tif = new orv_rs485();
    tif->ioDescriptions = itf.ioDescriptions;
    tif->open(itf);
    // UniqueConnection keeps a reused interface from being connected twice when it is opened
    // again.
    if (interface_manager* im = ifManager())
        connect(im, &interface_manager::interfaceStatusChanged, tif.data(), &orv_rs485::interfaceStatusChanged,
                Qt::UniqueConnection);
    openInterfaces.append(tif);
    Q_EMIT ifOpened(tif->getIdentifier());
    qDebug() << "new Interface" << tif->getIdentifier();
    connect(tif.data(), &orv_rs485::fatalError, this, &dev_manager::getFatalErrorFromInterface,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    connect(tif.data(), &orv_rs485::interfaceDeleted, this, &dev_manager::removeDeletedInterface,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

QMultiMap<int, int> dev_manager::keysLeftToSearch(orv_rs485* tif, const QList<QPointer<device>>& present) const
{
    // Every key whose address belongs to a connected gauge on this interface is dropped, at all
    // rates: keys {(9600,1), (9600,2), (19200,1)} with a gauge at address 1 leave {(9600,2)}.
    QMultiMap<int, int> keys = searchKeysFor(tif);
    gaugeFactory* f = factory();
    for (const QPointer<device>& d : present) {
        // Gauges on another interface, or disconnected ones, leave their addresses to be searched
        // again.
        if (!d || !f || !f->isGauge(d) || f->interfaceOf(d) != tif || !d->isConnected())
            continue;
        const int address = d->getAddress();
        for (auto k = keys.begin(); k != keys.end();) {
            if (k.value() == address)
                k = keys.erase(k);
            else
                ++k;
        }
    }
    return keys;
}

bool dev_manager::startSearches()
{
    // Progress reports that arrive while the searches are being started do not count yet.
    searchActive = false;
    searching.clear();
    const QList<QPointer<orv_rs485>> snapshot = openInterfaces;
    const QList<QPointer<device>> present = devList;
    for (const QPointer<orv_rs485>& tif : snapshot) {
        if (!tif)
            continue;
        // Progress is connected for every open interface, but update_progress only weighs those in
        // `searching`.
        connect(tif.data(), &orv_rs485::update_progress_val, this, &dev_manager::update_progress,
                Qt::UniqueConnection);
        const QMultiMap<int, int> keys = keysLeftToSearch(tif, present);
        // An interface whose every key is covered by a present gauge is not searched at all.
        if (!keys.isEmpty()) {
            searching.append(tif);
            tif->search(keys);
        }
    }
    return !searching.isEmpty();
}

void dev_manager::announceSearch(const QStringList& names)
{
    searchActive = true;
    // A search that already finished while being started (its progress came before searchActive
    // was set) completes from the event loop. Posted before beginSearchingOn, whose receiver may
    // wait in a nested loop until the search is over.
    QPointer<dev_manager> self(this);
    // The guard turns the queued call into nothing when the manager is gone before it runs.
    QMetaObject::invokeMethod(
        this, [self] {
            if (self)
                self->update_progress(0);
        },
        Qt::QueuedConnection);
    Q_EMIT beginSearchingOn(names);
    qDebug() << "Trigger Search on : " << names;
}

// ---- B: progress ----

void dev_manager::update_progress(int value)
{
    // The value is not used: progress is worked out again from every searched interface.
    Q_UNUSED(value);
    if (!searchActive)
        return;
    int minimum = INT_MAX;
    bool anyRunning = false;
    for (const QPointer<orv_rs485>& tif : qAsConst(searching)) {
        // A closed, failed or deleted interface has finished.
        if (!tif || !tif->isOpen())
            continue;
        int mn = 0, mx = 0;
        tif->getProgressRange(mn, mx);
        // Percent of the interface's own range, counted in 64 bits so the product cannot overflow:
        // 30 of 120 gives 25. A maximum of zero or less counts as finished.
        const int percent = mx > 0 ? int(qint64(tif->getProgressValue()) * 100 / mx) : 100;
        minimum = qMin(minimum, percent);
        anyRunning = true;
    }
    // The search ends when every searched interface has finished or closed, or when none is left
    // to weigh.
    if (!anyRunning || minimum >= 100) {
        completeSearch();
        return;
    }
    Q_EMIT update_progress_val(minimum);
}

void dev_manager::completeSearch()
{
    // The state is reset before devices are created, so a progress report arriving meanwhile
    // completes nothing a second time.
    searchActive = false;
    searching.clear();
    createDevices();
    Q_EMIT update_progress_val(100);
}

void dev_manager::quitSearch()
{
    const QList<QPointer<orv_rs485>> snapshot = openInterfaces;
    for (const QPointer<orv_rs485>& tif : snapshot) {
        if (tif)
            tif->quit_search();
    }
    // Cancelling ends the search with what was found so far.
    if (searchActive)
        completeSearch();
}

void dev_manager::endSearches()
{
    // Unlike quitSearch, this creates no gauges from partial results.
    for (const QPointer<orv_rs485>& tif : qAsConst(openInterfaces)) {
        if (tif)
            tif->quit_search();
    }
    // Progress still reported by a probe under way completes nothing.
    searchActive = false;
    searching.clear();
}

// ---- C: creating gauge objects ----

bool dev_manager::acceptedByConfiguration(const QString& type, qint32 address) const
{
    const lmConf* c = conf();
    if (!c)
        return false;
    // An entry is accepted when some attribute set of the found type names an io description whose
    // addresses include the address.
    for (const devEntry_t* entry : c->devices) {
        if (!entry)
            continue;
        for (const devAttributes_t* attr : *entry) {
            if (!attr || attr->intType != type)
                continue;
            for (qint32 id : attr->ioTypeID) {
                const ioDescription_t* io = c->ioDescriptions.value(id, nullptr);
                if (io && io->addresses.contains(address))
                    return true;
            }
        }
    }
    return false;
}

void dev_manager::createDevices()
{
    devList.removeAll(QPointer<device>());
    gauges.removeAll(QPointer<device>());
    QMap<QString, QPointer<device>> known;
    // Gauges no longer in devList go in first and devList entries after them, so for the same
    // search entry the listed gauge replaces the other.
    for (const QPointer<device>& g : qAsConst(gauges)) {
        if (!devList.contains(g))
            known.insert(g->getSearchEntry(), g);
    }
    for (const QPointer<device>& g : qAsConst(devList))
        known.insert(g->getSearchEntry(), g);

    gaugeFactory* f = factory();
    const QList<QPointer<orv_rs485>> snapshot = openInterfaces;
    for (const QPointer<orv_rs485>& tif : snapshot) {
        if (!tif)
            continue;
        const QStringList found = tif->getFoundDevices();
        for (const QString& text : found) {
            // A known gauge is reconnected, not recreated. take() removes it, so the same text
            // found a second time creates a new gauge.
            if (known.contains(text)) {
                // Connecting a known gauge may report back into this manager right here.
                const QPointer<device> g = known.take(text);
                if (g)
                    g->set_connected(true);
                continue;
            }
            // The first three characters before '@' are a decimal address and the rest is the
            // type: "012ABC@x" gives address 12 and type "ABC". A non-numeric prefix gives address
            // 0.
            const int at = text.indexOf(QLatin1Char('@'));
            const QString head = at >= 0 ? text.left(at) : text;
            bool ok = false;
            qint32 address = head.left(3).toInt(&ok, 10);
            if (!ok)
                address = 0;
            const QString type = head.mid(3);
            if (!acceptedByConfiguration(type, address))
                continue;
            if (!f || !tif) {
                qDebug() << Q_FUNC_INFO << "no gauge factory registered for" << text;
                continue;
            }
            // Made as a child of this manager, so the destructor finds it among its children.
            device* d = f->createGauge(tif, address, type, this);
            if (!d)
                continue;
            d->setSearchEntry(text);
            d->set_connected(true);
            connect(d, &device::connection_status_changed, this, &dev_manager::deviceConnectionStatusChanged,
                    Qt::UniqueConnection);
            // Kept in both lists. gauges keeps it after a disconnect, so a later search or report
            // can match it.
            devList.append(d);
            gauges.append(d);
        }
    }
    showFoundDevices();
    Q_EMIT devlist_changed(devList);
}

// ---- D: the found message ----

void dev_manager::showFoundDevices()
{
    QStringList names;
    for (const QPointer<device>& d : qAsConst(devList)) {
        if (d)
            names.append(d->getName());
    }
    Q_EMIT deviceNotice(foundDevicesText(names), false);
}

QString dev_manager::foundDevicesText(const QStringList& names)
{
    // %n selects the plural form by count. With two names the text is the count line, then each
    // name on its own line.
    QString text = tr("%n device(s) found", "", names.size());
    if (!names.isEmpty())
        text += QStringLiteral(":\n") + names.join(QLatin1Char('\n'));
    return text;
}

// ---- E: connection reports ----

void dev_manager::deviceConnectionStatusChanged(bool status, QPointer<device> dev)
{
    if (!dev) {
        qDebug() << "void dev_manager::deviceConnectionStatusChanged(bool, QPointer<device>)"
                 << "Called with dev nullptr";
        devList.removeAll(QPointer<device>());
        return;
    }
    qDebug() << "DevConStat:" << (status ? "true" : "false") << dev->getName();
    // A disconnected gauge leaves devList but stays in gauges for matching later.
    if (!status) {
        devList.removeAll(dev);
        Q_EMIT deviceNotice(dev->getName() + QLatin1Char(' ') + tr("removed."), true);
        qDebug() << "Remove Device from devlist.";
    } else if (!devList.contains(dev)) {
        devList.append(dev);
        if (!gauges.contains(dev))
            gauges.append(dev);
        Q_EMIT deviceNotice(dev->getName() + QLatin1Char(' ') + tr("reconnected."), false);
        qDebug() << "Reappend Device to devlist.";
    }
    Q_EMIT devlist_changed(devList);
}

// ---- F: closing interfaces ----

void dev_manager::closeInterface(QPointer<orv_rs485> tif)
{
    if (!tif) {
        closedInterfaces.removeAll(QPointer<orv_rs485>());
        qDebug() << "void dev_manager::closeInterface(QPointer<orv_rs485>)"
                 << "tif is nullptr";
        return;
    }
    qDebug() << "delete Interface";
    Q_EMIT ifClosed(tif->getIdentifier());
    openInterfaces.removeAll(tif);
    connect(tif.data(), &orv_rs485::interfaceDeleted, this, &dev_manager::removeDeletedInterface,
            Qt::UniqueConnection);
    tif->close();
    // The pointer is checked again because close() runs the interface's own code, and a deleted
    // object must not be kept for reuse.
    if (tif && !closedInterfaces.contains(tif))
        closedInterfaces.append(tif);
}

void dev_manager::getFatalErrorFromInterface(QString estr)
{
    Q_UNUSED(estr);
    // The sender is the interface that failed; a deleted sender casts to null and the report is
    // dropped.
    QPointer<orv_rs485> tif = qobject_cast<orv_rs485*>(sender());
    if (!tif)
        return;
    // A closed port's worker may fail once more on its way out; the user heard it already.
    if (!openInterfaces.contains(tif)) {
        qDebug() << "void dev_manager::getFatalErrorFromInterface(QString)" << "already closed:" << estr;
        return;
    }
    const QStringList list{tif->getIdentifier()};
    // Progress is recomputed before the close, with this interface still counted among those
    // searched.
    update_progress(100);
    closeInterface(tif);
    Q_EMIT unableToOpenInterface(list);
}

#pragma once
// The program's list of serial interfaces. Its own thread compares the system's ports with the
// list at a fixed period, adds new ports (matched against the configuration's interface
// descriptions and the user's stored choices), marks vanished ones as unplugged and removes them
// one period later. Every other operation runs in the owner (GUI) thread and shares one mutex
// with the scan.
//
// Asking the system for its ports can block for long (a hanging adapter or driver). No lock is
// held while it does, and the end of the program never waits for it: a thread still caught there
// is left to end on its own and touches nothing of the manager afterwards.

#include "interface_t.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QStringList>
#include <QObject>
#include <QWaitCondition>
#include <atomic>
#include <functional>
#include <memory>

class PortEnumerator;
class QSettings;
struct portInfo_t;

class interface_manager : public QObject
{
    Q_OBJECT
public:
    // How a scan of the discovery thread ended: its list applied, or changed nothing because a
    // newer one was applied first, or reported nothing because discovery was stopped.
    enum class scanOutcome { Applied, Older, Stopped };

    // What a scan reads; tests pass their own, the program the process-wide objects. All of it
    // must outlive the manager: the destructor stops the discovery thread that reads it.
    struct environment_t
    {
        PortEnumerator* enumerator = nullptr;            // null: PortEnumerator::instance() at construction
        QSettings* settings = nullptr;                   // user settings store ("interfaceSettings")
        QMap<qint32, ioDescription_t*> ioDescriptions;   // owned by the configuration
        bool showOnlyKnownUSBDevices = false;
        std::function<bool()> autoSelectDevices;         // read on the discovery thread
        // For tests: called on the discovery thread after each of its scans has ended, also
        // once the manager is gone (the thread keeps its own copy).
        std::function<void(scanOutcome)> scanEnded;
    };

    // Uses the process-wide configuration, settings store and settings manager.
    explicit interface_manager(QObject* parent = nullptr);
    explicit interface_manager(environment_t env, QObject* parent = nullptr);
    // Stops discovery; waits at most stopWaitMs for a scan under way, which then reports nothing.
    ~interface_manager() override;

    static constexpr int stopWaitMs = 500;
    // Ends discovery without waiting: no scan starts or reports from now on (the session ends).
    void stopDiscovery();

    void setDiscoverRate(qint32 ms);
    qint32 getDiscoverRate() const;
    void setEnabled(QString identifier, bool enabled);
    void setSettings(QString identifier, QString settings);
    QList<interface_t> getEnabledInterfaces();
    QList<interface_t> getInterfaces();

    // The persistent entries "identifier:enabled:settings" (for tests and the settings dialog).
    QStringList getEntries();

Q_SIGNALS:
    void interfaceRemoved(QString identifier);
    void newInterfacefound(interface_t ifitem);
    void interfaceStatusChanged(interface_t ifitem);

public Q_SLOTS:
    void discoverInterfaces();
    void storeSettings();
    void setIfOpened(QString identifier);
    void setIfClosed(QString identifier);

private:
    struct shared_t;
    class discoveryThread;

    // What one scan changed, reported once the lock is released.
    struct scanReport_t
    {
        QList<interface_t> changed;
        QStringList removed;
        QList<interface_t> added;
    };

    void init();
    // The discovery thread's loop.
    static void runDiscovery(const std::shared_ptr<shared_t>& shared, interface_manager* self);
    // One scan from ports listed under `ticket`; a scan listed before the last one applied
    // changes nothing (its list is older) and returns false.
    bool applyScan(const QList<portInfo_t>& ports, quint64 ticket);
    interface_t* findLocked(const QString& identifier) const;
    // The steps of a scan; all but the last run under the lock.
    // A listed port the system no longer shows is marked unplugged; the next scan that still
    // misses it removes it.
    void retireVanished(const QStringList& available, scanReport_t& report);
    // The available identifiers not listed yet, once each, in numeric order.
    QStringList newIdentifiers(const QStringList& available) const;
    static portInfo_t portNamed(const QList<portInfo_t>& ports, const QString& name);
    // A record for a new port with the interface descriptions it matches: by USB vendor and
    // product (which makes it known), and by a text its description contains.
    interface_t describe(const portInfo_t& port) const;
    // The user's stored choice for the interface; on first sight the automatic one, stored.
    void applyStoredChoice(interface_t& rec);
    void announce(const scanReport_t& report);
    // Changes the first listed interface with this identifier under the lock and reports it after
    // the lock is released; false when none is listed.
    bool changeListed(const QString& identifier, const std::function<void(interface_t&)>& apply);
    // Changes a listed interface and field `field` of its settings entry; reports the change.
    void changeInterface(const QString& identifier, const char* sig, int field, const QString& value,
                         bool logMissing, const std::function<void(interface_t&)>& apply);

    QStringList entries;
    QList<interface_t*> interfaces;
    QMutex lock;
    quint64 appliedTicket = 0;  // guarded by lock
    environment_t env;
    // What the discovery thread needs after the manager is gone: it may outlive it.
    std::shared_ptr<shared_t> shared;
    discoveryThread* thread = nullptr;
};

// The process-wide interface list, created by start-up.
extern interface_manager* g_interfaceManager;

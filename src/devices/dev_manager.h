#pragma once
// Runs the device search over the enabled interfaces and keeps the list of connected gauges.

#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "device.h"
#include "interface_t.h"

class orv_rs485;
class interface_manager;
class gaugeFactory;
class lmConf;

class dev_manager : public QObject
{
    Q_OBJECT

public:
    static constexpr int notifyTimeMs = 5000;

    explicit dev_manager(QObject* parent = nullptr);
    ~dev_manager() override;

    void closeInterface(QPointer<orv_rs485> tif);
    void quitSearch();
    // The session ends: every search sends no further probe, and what was found makes no gauge.
    void endSearches();
    QList<QPointer<device>> getDevList() const { return devList; }
    // The services' device list, else the list of g_devManager (empty without one).
    static QList<QPointer<device>> knownDevices();
    // What the pop-up says after a search: how many gauges were found, then their names.
    static QString foundDevicesText(const QStringList& names);
    QPointer<device> getDevice(QString name) const;
    bool isSearchActive() const { return searchActive; }

    // Seams; each defaults to the process-wide object.
    void setGaugeFactory(gaugeFactory* factory) { factory_ = factory; }
    void setInterfaceManager(interface_manager* manager) { ifManager_ = manager; }
    void setConfiguration(const lmConf* conf) { conf_ = conf; }
    // Search keys for an interface without interface descriptions (argument: automatic baud rate).
    void setSearchKeySource(std::function<QMultiMap<int, int>(bool)> source) { searchKeys_ = std::move(source); }

    QList<QPointer<orv_rs485>> getOpenInterfaces() const { return openInterfaces; }
    QList<QPointer<orv_rs485>> getClosedInterfaces() const { return closedInterfaces; }

Q_SIGNALS:
    void update_progress_val(int val);
    void devlist_changed(QList<QPointer<device>> devlist);
    void ifOpened(QString identifier);
    void ifClosed(QString identifier);
    void noUseableInterfaceSelected();
    void unableToOpenInterface(QStringList ifList);
    void beginSearchingOn(QStringList ifList);
    // A short pop-up for the user (gauges found, removed, reconnected), shown for notifyTimeMs.
    void deviceNotice(const QString& text, bool warning);

public Q_SLOTS:
    void trigger_search_transmitter(QList<interface_t> ifl);
    void update_progress(int value);
    void deviceConnectionStatusChanged(bool status, QPointer<device> dev);
    void removeDeletedInterface(QPointer<orv_rs485> tif);
    void getFatalErrorFromInterface(QString estr);

private:
    // The steps of starting a search.
    // Closes the open interfaces the request leaves out; returns the requested ones not open yet,
    // by identifier (of two entries with one identifier the later one counts).
    QMap<QString, interface_t> closeUnrequested(const QList<interface_t>& requested);
    // The closed protocol object of the identifier, taken off the closed list; null when none.
    QPointer<orv_rs485> takeClosed(const QString& identifier);
    void openInterface(const interface_t& itf);
    // Starts the search on every open interface that has keys left once the addresses of its
    // connected gauges are taken out; those interfaces decide completion. False when none has.
    bool startSearches();
    QMultiMap<int, int> keysLeftToSearch(orv_rs485* tif, const QList<QPointer<device>>& present) const;
    void announceSearch(const QStringList& names);

    void createDevices();
    void showFoundDevices();
    void completeSearch();
    bool acceptedByConfiguration(const QString& type, qint32 address) const;
    QMultiMap<int, int> searchKeysFor(orv_rs485* tif) const;
    gaugeFactory* factory() const;
    interface_manager* ifManager() const;
    const lmConf* conf() const;
    void purgeStale(QList<QPointer<orv_rs485>>& list);
    // Closes and deletes every protocol object, in order, with bounded waits (at destruction).
    void shutdownInterfaces();

    QList<QPointer<orv_rs485>> openInterfaces;
    QList<QPointer<orv_rs485>> closedInterfaces;
    QList<QPointer<device>> devList;
    bool searchActive = false;

    // The interfaces whose search the current request started: only they decide completion.
    QList<QPointer<orv_rs485>> searching;
    // Every gauge object this manager made, connected or not, so a lost gauge that a window
    // still holds is recognised when a search finds it again.
    QList<QPointer<device>> gauges;

    gaugeFactory* factory_ = nullptr;
    interface_manager* ifManager_ = nullptr;
    const lmConf* conf_ = nullptr;
    std::function<QMultiMap<int, int>(bool)> searchKeys_;
};

// The process-wide instance, created by start-up.
extern dev_manager* g_devManager;

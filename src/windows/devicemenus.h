#pragma once
// The Devices menu's three gauge submenus ("Device Settings", "Device Info", "Readout
// Datalogging Device") and the device search with its progress and failure messages.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "interface_t.h"

class QAction;
class QMenu;
class QWidget;
class dev_manager;
class device;
class interface_manager;
struct devAttributes_t;

class DeviceMenus : public QObject
{
    Q_OBJECT
public:
    DeviceMenus(QMenu* settingsMenu, QMenu* infoMenu, QMenu* dataLoggerMenu, QObject* parent);

    void setupDeviceList(const QList<QPointer<device>>& devl);

    // "Device: T, Port: P[, Address: A][, Baud Rate: B]"; empty when the gauge is gone.
    static QString deviceSummaryText(const QPointer<device>& dev);
    // Which submenus a feature set qualifies for (null: not identified yet, none).
    static bool hasSettings(const devAttributes_t* attr);
    static bool hasInfo(const devAttributes_t* attr);
    static bool hasDataLogger(const devAttributes_t* attr);
    static QPointer<device> deviceOf(const QAction* action);

private:
    QAction* makeEntry(QMenu* menu, const QPointer<device>& dev, bool followReadable);

    QMenu* settingsMenu;
    QMenu* infoMenu;
    QMenu* dataLoggerMenu;
};

// "Search Devices": refreshes the interface list, hands the enabled interfaces to the device
// manager and shows its progress (modal, cancellable) and its failures.
class DeviceSearch : public QObject
{
    Q_OBJECT
public:
    DeviceSearch(QWidget* window, QObject* parent);

    // Opens the program settings on the given page; unset until the settings dialog exists.
    std::function<void(QWidget*, const QString&)> interfaceSettings;

    // What the user knows an interface by: its port ("/dev/ttyUSB0", "COM3"), not the internal
    // identifier ("SP#ttyUSB0"). Interfaces not in `known` show their identifier without "SP#".
    static QString portLabel(const QString& identifier, const QList<interface_t>& known);
    static QStringList portLabels(const QStringList& identifiers, const QList<interface_t>& known);

public Q_SLOTS:
    void deviceSearch();
    void transmitterSearchShowStatus(QStringList ifList);
    void transmitterSearchShowUseableError();
    void showSerialOpenError(QStringList ifList);

Q_SIGNALS:
    void searchStarted(QStringList ifList);

private:
    QPointer<QWidget> window;
    // The interfaces of the last search request, to name them in its notices.
    QList<interface_t> searched;
};

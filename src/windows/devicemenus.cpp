/*
 * Fills the three gauge submenus from a device list and runs the device search with its notices.
 * setupDeviceList clears and refills each menu with one action per qualifying device; the action
 * carries the device pointer as its data, which deviceOf reads back. DeviceSearch refreshes the
 * interfaces, remembers the enabled ones in `searched`, connects the device manager's search
 * signals and then starts the search. Its slots show progress or errors and name the ports through
 * portLabels against `searched`.
 */
#include "devicemenus.h"

#include "dev_manager.h"
#include "device.h"
#include "interface_manager.h"
#include "lmconf.h"
#include "userprompt.h"

#include <QAction>
#include <QDebug>
#include <QMenu>
#include <QProgressDialog>
#include <QTimer>



DeviceMenus::DeviceMenus(QMenu* s, QMenu* i, QMenu* d, QObject* parent)
    : QObject(parent), settingsMenu(s), infoMenu(i), dataLoggerMenu(d)
{
    // The submenus stay disabled until setupDeviceList gives them at least one entry.
    for (QMenu* m : {settingsMenu, infoMenu, dataLoggerMenu})
        m->setEnabled(false);
}

bool DeviceMenus::hasSettings(const devAttributes_t* attr)
{
    // Only a feature set with nonCFG equal to zero gets a settings entry.
    return attr && attr->nonCFG == 0;
}

bool DeviceMenus::hasInfo(const devAttributes_t* attr)
{
    return attr && !attr->SensorTypeID.isEmpty();
}

bool DeviceMenus::hasDataLogger(const devAttributes_t* attr)
{
    return attr && attr->LoggingType == 1;
}

QPointer<device> DeviceMenus::deviceOf(const QAction* action)
{
    // A null action, or data holding no device pointer, gives a null QPointer.
    return action ? action->data().value<QPointer<device>>() : QPointer<device>();
}

QString DeviceMenus::deviceSummaryText(const QPointer<device>& dev)
{
    if (!dev)
        return QString();
    QString text = tr("Device") + QStringLiteral(": ") + dev->getType() + QStringLiteral(", ") + tr("Port") +
                   QStringLiteral(": ") + dev->getPortName();
    // Address 0 is left out of the text, so a gauge at address 5 reads "Device: T, Port: P,
    // Address: 5".
    if (dev->getAddress() != 0)
        text += QStringLiteral(", ") + tr("Address") + QStringLiteral(": ") + QString::number(dev->getAddress());
    if (dev->getBaudrate() > 0)  // -1: not known yet
        text += QStringLiteral(", ") + tr("Baud Rate") + QStringLiteral(": ") + QString::number(dev->getBaudrate());
    return text;
}

QAction* DeviceMenus::makeEntry(QMenu* menu, const QPointer<device>& dev, bool followReadable)
{
    // The menu is the action's parent, so the menu's clear() on the next rebuild deletes it.
    auto* a = new QAction(dev->getName(), menu);
    a->setData(QVariant::fromValue(dev));
    a->setStatusTip(deviceSummaryText(dev));
    if (followReadable) {
        // The entry starts with the device's current readable state and then follows each change
        // through the signal.
        a->setEnabled(dev->isDataLoggerReadable());
        connect(dev.data(), &device::dataLoggerReadableChanged, a, &QAction::setEnabled);
    }
    return a;
}

void DeviceMenus::setupDeviceList(const QList<QPointer<device>>& devl)
{
    // `qualifies` picks the devices that get an entry; `follows` decides whether that entry tracks
    // dataLoggerReadable.
    auto rebuild = [&](QMenu* menu, auto qualifies, auto follows) {
        menu->clear();  // deletes the entries it owns
        for (const QPointer<device>& d : devl) {
            // `follows` runs only after `qualifies` passed, and each `qualifies` rejects null
            // attributes, so the lambdas below never see null.
            if (!d || !qualifies(d->getDevAttributes()))
                continue;
            menu->addAction(makeEntry(menu, d, follows(d->getDevAttributes())));
        }
        menu->setEnabled(!menu->actions().isEmpty());
    };
    // A settings entry follows readability only for gauges that do not accept configuration while
    // measuring.
    rebuild(settingsMenu, hasSettings, [](const devAttributes_t* a) { return !a->AcceptCfgWhileMeasureing; });
    rebuild(infoMenu, hasInfo, [](const devAttributes_t*) { return false; });
    rebuild(dataLoggerMenu, hasDataLogger, [](const devAttributes_t*) { return true; });
}

DeviceSearch::DeviceSearch(QWidget* w, QObject* parent)
    : QObject(parent), window(w)
{
}

QString DeviceSearch::portLabel(const QString& identifier, const QList<interface_t>& known)
{
    QString port;
    for (const interface_t& i : known) {
        if (i.identifier == identifier) {
            port = i.portName;
            break;
        }
    }
    // An identifier not found in `known`, such as "SP#COM3", becomes "COM3".
    if (port.isEmpty()) {
        port = identifier;
        if (port.startsWith(QLatin1String("SP#")))
            port.remove(0, 3);
    }
#ifdef Q_OS_UNIX
    // The system lists serial ports by their name under /dev.
    if (!port.startsWith(QLatin1Char('/')))
        port.prepend(QLatin1String("/dev/"));
#endif
    return port;
}

QStringList DeviceSearch::portLabels(const QStringList& identifiers, const QList<interface_t>& known)
{
    QStringList labels;
    for (const QString& id : identifiers)
        labels << portLabel(id, known);
    return labels;
}

void DeviceSearch::deviceSearch()
{
    // Without both managers no search starts and no signal is connected.
    if (!g_interfaceManager || !g_devManager)
        return;
    g_interfaceManager->discoverInterfaces();
    const QList<interface_t> ifl = g_interfaceManager->getEnabledInterfaces();
    // Kept before the search starts, so its notices can name the ports.
    searched = ifl;
    // UniqueConnection stops repeated searches from connecting a slot twice, which would open two
    // dialogs or prompts for one signal.
    connect(g_devManager, &dev_manager::beginSearchingOn, this, &DeviceSearch::transmitterSearchShowStatus,
            Qt::UniqueConnection);
    connect(g_devManager, &dev_manager::noUseableInterfaceSelected, this,
            &DeviceSearch::transmitterSearchShowUseableError, Qt::UniqueConnection);
    connect(g_devManager, &dev_manager::unableToOpenInterface, this, &DeviceSearch::showSerialOpenError,
            Qt::UniqueConnection);
    g_devManager->trigger_search_transmitter(ifl);
}

void DeviceSearch::transmitterSearchShowStatus(QStringList ifList)
{
    Q_EMIT searchStarted(ifList);
    // The dialog lives on the stack; exec() blocks in a nested event loop until the progress
    // reaches 100 or the user cancels.
    QProgressDialog progress(window);
    progress.setObjectName(QStringLiteral("searchProgressDialog"));
    connect(g_devManager, &dev_manager::update_progress_val, &progress, &QProgressDialog::setValue,
            Qt::UniqueConnection);
    // Cancel only asks the manager to stop the search; the dialog closes when the progress reaches
    // its end.
    connect(&progress, &QProgressDialog::canceled, &progress, [] {
        if (g_devManager)
            g_devManager->quitSearch();
    }, Qt::DirectConnection);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    progress.setLabelText(tr("Searching devices on") + QLatin1Char('\n') +
                          portLabels(ifList, searched).join(QLatin1Char('\n')));
    progress.setRange(0, 100);
    progress.setAutoClose(true);
    progress.setMinimumDuration(0);
    // A search that is already over must not leave the dialog waiting.
    if (!g_devManager->isSearchActive())
        return;
    progress.exec();
}

void DeviceSearch::transmitterSearchShowUseableError()
{
    UserPrompt::Question q;
    q.icon = QMessageBox::Warning;
    q.title = tr("No usable interface selected");
    q.text = tr("No usable interface was selected. Do you want to select a usable interface?");
    // Any answer other than Yes leaves the settings alone and starts no new search.
    if (UserPrompt::instance()->ask(window, q) != QMessageBox::Yes)
        return;
    if (interfaceSettings)
        interfaceSettings(window, QStringLiteral("ifSelect"));
    // Queued: the failed search is still on the stack below us.
    QTimer::singleShot(0, this, &DeviceSearch::deviceSearch);
}

void DeviceSearch::showSerialOpenError(QStringList ifList)
{
    UserPrompt::instance()->tell(window, QMessageBox::Warning, tr("Unable to open port"),
                                 tr("The following selected interfaces can not be opened:") + QLatin1Char('\n') +
                                     portLabels(ifList, searched).join(QLatin1Char('\n')));
}

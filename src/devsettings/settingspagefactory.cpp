/*
 * Maps each page kind to a creator function and decides from a gauge's attributes which pages to
 * build. The map is a function-local static that starts with the relay kind only. add replaces any
 * entry for its kind, remove drops one, and create returns null for a kind without a creator.
 * planSettingsPages does not consult the map; it lists kinds in fixed order, registered or not.
 */
#include "settingspagefactory.h"

#include "device_settings_relay.h"
#include "lmconf.h"

#include <QMap>

namespace {
// Built on first call, so registrations from other libraries made before any lookup still find the
// relay entry present.
QMap<int, settingsPageFactory::creator>& registry()
{
    // The relay block lives in this library; the other kinds are registered by theirs.
    static QMap<int, settingsPageFactory::creator> r{
        {static_cast<int>(settingsPageKind::relay), settingsPageFactory::of<ui_device_settings_relay>()}};
    return r;
}
}  // namespace

void settingsPageFactory::add(settingsPageKind kind, creator make)
{
    registry().insert(static_cast<int>(kind), std::move(make));
}

void settingsPageFactory::remove(settingsPageKind kind)
{
    registry().remove(static_cast<int>(kind));
}

bool settingsPageFactory::has(settingsPageKind kind)
{
    return registry().contains(static_cast<int>(kind));
}

QWidget* settingsPageFactory::create(settingsPageKind kind, QPointer<device> dev, qint32 channel, QWidget* parent)
{
    const auto it = registry().constFind(static_cast<int>(kind));
    // An empty creator counts as unregistered, so it is never called.
    if (it == registry().constEnd() || !*it)
        return nullptr;
    return (*it)(dev, channel, parent);
}

QList<settingsPagePlan> planSettingsPages(const devAttributes_t& a, const QString& serialNumber,
                                          bool unitV2Available, bool operatingHoursAvailable)
{
    using K = settingsPageKind;
    QList<settingsPagePlan> plan;
    auto add = [&plan](K kind, bool basic, qint32 channel = 0) { plan.append({kind, channel, basic}); };

    bool serialOk = false;
    // An unparsable serial leaves serialOk false, so only DigitalLogic > 1 can add the digital
    // logic page. The two conditions exclude each other, so that page appears at most once.
    const qlonglong serial = serialNumber.trimmed().toLongLong(&serialOk, 10);

    if (a.AdjustModeType != 0)
        add(K::adjust, true);
    if (a.DegasType == 1)
        add(K::degas, false);
    if (a.DigitalLogic == 1 && serialOk && serial > 16580300)
        add(K::digitalLogic, false);
    if (a.RelayCount != 0)
        add(K::relay, true);
    if (!a.SensorTypeID.isEmpty() && a.nonGCF == 0)
        add(K::gasCorrectionFactor, false);
    if (!a.TransistionMode.isEmpty())
        add(K::transistionMode, false);
    if (a.CathodeMode == 3)
        add(K::cathodeModePmt, true);
    else if (a.CathodeMode == 1 || a.CathodeMode == 2)
        add(K::cathodeMode, true);
    if (a.FilamentControl)
        add(K::filamentControl, false);
    if (a.DigitalLogic > 1)
        add(K::digitalLogic, false);
    if (!a.Unit.isEmpty() && (!a.unitsAsText || unitV2Available))
        add(K::unitSwitch, true);
    if (a.DisplayOrientation != 0 && unitV2Available)
        add(K::displayOrientation, false);
    if (a.DisplayDS && unitV2Available)
        add(K::displayDataSource, false);
    if (a.LoggingType == 1)
        add(K::loggingInterval, true);
    if (a.AutoOffType == 1)
        add(K::autoOff, true);
    if (a.OperatingHours == 2 && operatingHoursAvailable)
        add(K::operatingHours, true);
    if (!a.aocChannels.isEmpty()) {
        // Channels run from 1 to AOChannelCount; a count of 0 or less adds no page, even when
        // aocChannels is non-empty.
        for (qint32 ch = 1; ch <= a.AOChannelCount; ++ch)
            add(K::aoc, false, ch);
    }
    if (a.ControllerType != 0)
        add(K::controllerStatus, true);
    if (a.PanelLockType != 0)
        add(K::panelLock, true);
    return plan;
}

#pragma once
// Which settings pages exist is decided here (from the gauge's feature set); how each kind is
// built is registered by the library that holds it. The settings dialog lives below the page
// library, so it cannot name the page classes: every page library registers its kinds once at
// start-up, one line per kind, e.g.
//
//     settingsPageFactory::add(settingsPageKind::autoOff, settingsPageFactory::of<ui_device_settings_autooff>());
//     settingsPageFactory::add(settingsPageKind::aoc, settingsPageFactory::withChannel<ui_device_settings_aoc>());
//
// A kind nobody registered is left out of the dialog (never replaced by a stand-in).

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class device;
struct devAttributes_t;

enum class settingsPageKind {
    adjust,               // immediate
    degas,                // immediate
    digitalLogic,         // page
    relay,                // group
    gasCorrectionFactor,  // group
    transistionMode,      // page
    cathodeModePmt,       // page
    cathodeMode,          // page
    filamentControl,      // page
    unitSwitch,           // page
    displayOrientation,   // page
    displayDataSource,    // page
    loggingInterval,      // page
    autoOff,              // page
    operatingHours,       // group
    aoc,                  // page, one per channel
    controllerStatus,     // immediate
    panelLock             // immediate
};

class settingsPageFactory
{
public:
    // channel: the analog output channel (from 1) for settingsPageKind::aoc, 0 otherwise.
    using creator = std::function<QWidget*(QPointer<device> dev, qint32 channel, QWidget* parent)>;

    static void add(settingsPageKind kind, creator make);
    static void remove(settingsPageKind kind);
    static bool has(settingsPageKind kind);
    // Null when the kind is not registered.
    static QWidget* create(settingsPageKind kind, QPointer<device> dev, qint32 channel, QWidget* parent);

    template <class Page>
    static creator of()
    {
        return [](QPointer<device> dev, qint32, QWidget* parent) -> QWidget* { return new Page(dev, parent); };
    }
    template <class Page>
    static creator withChannel()
    {
        return [](QPointer<device> dev, qint32 channel, QWidget* parent) -> QWidget* {
            return new Page(dev, channel, parent);
        };
    }
};

// One widget the dialog is to create: its kind, the channel (analog outputs) and its tab.
struct settingsPagePlan
{
    settingsPageKind kind;
    qint32 channel;
    bool basic;
};

// The pages a gauge gets, in creation order. Pure: depends on the feature set and on the gauge's
// serial number and identification answers only.
QList<settingsPagePlan> planSettingsPages(const devAttributes_t& attr, const QString& serialNumber,
                                          bool unitV2Available, bool operatingHoursAvailable);

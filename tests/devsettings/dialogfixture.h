/*
 * Constructing a dialogFixture sets up the process-wide services, a settings store and
 * page-factory entries for one dialog test, and destroying it removes the seven page kinds it
 * registered. Members are destroyed in reverse order, so services goes before the prompts it
 * points to, and dir goes last.
 */
#pragma once
// Shared set-up of the dialog tests: the shipped configuration, recording prompts, a settings store
// in a temporary folder and test pages registered for a few page kinds.

#include <QSettings>
#include <QTemporaryDir>

#include "device_settings.h"
#include "fakeservices.h"
#include "fileprompt.h"
#include "lmconf.h"
#include "settingsmanager.h"
#include "settingspagefactory.h"
#include "testpage.h"
#include "recordingprompts.h"

struct dialogFixture
{
    dialogFixture()
    {
        // A configuration is only created when none exists yet; an existing one stays in place,
        // and a created one is kept alive by services.
        if (!lmServices().configuration())
            services.conf = services.keep(std::make_unique<lmConf>());
        services.userPrompt = &prompt;
        services.filePrompt = &files;
        // The INI file lives inside the temporary folder, so whatever a test writes disappears
        // with it.
        store = services.ownGlobal(g_settings,
                                   std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat));
        using K = settingsPageKind;
        registerTestPage(K::unitSwitch, "settings_unitswitch", "Unit", &device::readUnit, &device::writeUnit);
        registerTestPage(K::loggingInterval, "settings_logging", "Logging", &device::readLoggingMode,
                         &device::writeLoggingMode);
        registerTestPage(K::autoOff, "settings_autooff", "Auto Off", &device::readAutoOff, &device::writeAutoOff);
        registerTestPage(K::filamentControl, "settings_filament", "Filament", &device::readFilamentControl,
                         &device::writeFilamentControl);
        registerTestPage(K::digitalLogic, "settings_digitallogic", "Digital Logic", &device::readDigitalLogic,
                         &device::writeDigitalLogic);
        registerTestPage(K::cathodeMode, "settings_cathodemode", "Cathode", &device::readCathodeMode,
                         &device::writeCathodeMode);
        // The channel number goes into both key and name: channel 2 gives settings_aoc_ch_2 and
        // "AOC 2", so the pages of different channels can be told apart.
        settingsPageFactory::add(K::aoc, [](QPointer<device> d, qint32 ch, QWidget* parent) -> QWidget* {
            return new testPage(d, QStringLiteral("settings_aoc_ch_%1").arg(ch), QStringLiteral("AOC %1").arg(ch),
                                parent, &device::readDisplayOrientation, &device::writeDisplayOrientation);
        });
    }
    ~dialogFixture()
    {
        // The list must match the kinds registered in the constructor, or a test page would stay
        // registered after the fixture is gone.
        for (auto k : {settingsPageKind::unitSwitch, settingsPageKind::loggingInterval, settingsPageKind::autoOff,
                       settingsPageKind::filamentControl, settingsPageKind::digitalLogic,
                       settingsPageKind::cathodeMode, settingsPageKind::aoc})
            settingsPageFactory::remove(k);
    }

    static void registerTestPage(settingsPageKind kind, const char* key, const char* name, testPage::readOp r,
                                 testPage::writeOp w)
    {
        // Key and name are converted once and captured by value, so every page the factory creates
        // gets its own copy.
        const QString k = QLatin1String(key), n = QLatin1String(name);
        settingsPageFactory::add(kind, [=](QPointer<device> d, qint32, QWidget* parent) -> QWidget* {
            return new testPage(d, k, n, parent, r, w);
        });
    }

    // A gauge with three pages: Unit, Logging, Auto Off (each reading 0 at first).
    static void threePages(fakeSettingsDevice& dev)
    {
        dev.attributes.Unit = QStringList{QStringLiteral("mbar")};
        dev.attributes.LoggingType = 1;
        dev.attributes.AutoOffType = 1;
    }

    // Being declared first, the folder is destroyed after every other member.
    QTemporaryDir dir;
    RecordingUserPrompt prompt;
    RecordingFilePrompt files;
    FakeServices services;  // points at the prompts: released before them
    QSettings* store = nullptr;
};

#pragma once
// The process-wide objects a main window expects, set up for one test and torn down after it.

#include "MainWindow.h"
#include "dev_manager.h"
#include "documentloader.h"
#include "fakeservices.h"
#include "fileprompt.h"
#include "interface_manager.h"
#include "lmconf.h"
#include "measurementmanager.h"
#include "portenumerator.h"
#include "settingsmanager.h"
#include "throwawayhome.h"
#include "recordingprompts.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>

// No ports unless a test lists some: the interface manager takes its enumerator when it is made.
class EmptyPorts : public PortEnumerator
{
public:
    QList<portInfo_t> availablePorts() override { return listed; }
    QList<portInfo_t> listed;
};

struct MainWindowFixture
{
    // The autosave folder lies under the home folder: a home of its own keeps what other test
    // runs (and other users of the machine's account) autosave out of this test's recovery.
    ThrowAwayHome home{true};
    // What the services point at is declared first, so it outlives them and the discovery
    // thread they own.
    std::unique_ptr<QTemporaryDir> dir{new QTemporaryDir};
    RecordingUserPrompt prompt;
    RecordingFilePrompt files;
    EmptyPorts ports;
    FakeServices services;
    lmConf* conf = nullptr;  // the services' configuration

    MainWindowFixture()
    {
        QStandardPaths::setTestModeEnabled(true);
        services.userPrompt = &prompt;
        services.filePrompt = &files;
        services.ports = &ports;
        conf = services.keep(std::make_unique<lmConf>());
        services.conf = conf;
        QSettings* store =
            services.keep(std::make_unique<QSettings>(dir->filePath("settings.ini"), QSettings::IniFormat));
        services.settings = services.keep(std::make_unique<settingsManager>(store, conf));
        auto interfaces = std::make_unique<interface_manager>();
        auto devices = std::make_unique<dev_manager>();
        auto measurements = std::make_unique<measurementManager>();
        // Released in reverse: the discovery thread reads the configuration and the store, so the
        // interface manager goes first.
        services.ownGlobal(g_devManager, std::move(devices));
        services.ownGlobal(g_measurementManager, std::move(measurements));
        services.ownGlobal(g_interfaceManager, std::move(interfaces));
    }
};

// A main window past its start-up steps (the recovery would take autosaves written now), with
// what the recovery opened read into its windows.
inline std::unique_ptr<MainWindow> startedMainWindow()
{
    auto w = std::make_unique<MainWindow>();
    w->show();
    const bool started =
        QTest::qWaitFor([&w] { return w->hasStartedUp() && w->documentLoader()->runningLoads() == 0; }, 60000);
    QTest::qVerify(started, "started", "the main window's start-up steps did not end", __FILE__, __LINE__);
    return w;
}

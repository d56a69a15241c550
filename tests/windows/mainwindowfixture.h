#pragma once
// The process-wide objects a main window expects, set up for one test and torn down after it.

#include "dev_manager.h"
#include "services.h"
#include "fileprompt.h"
#include "interface_manager.h"
#include "lmconf.h"
#include "measurementmanager.h"
#include "portenumerator.h"
#include "settingsmanager.h"
#include "userprompt.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

class EmptyPorts : public PortEnumerator
{
public:
    QList<portInfo_t> availablePorts() override { return {}; }
};

struct MainWindowFixture
{
    std::unique_ptr<QTemporaryDir> dir{new QTemporaryDir};
    RecordingUserPrompt prompt;
    RecordingFilePrompt files;
    EmptyPorts ports;

    MainWindowFixture()
    {
        QStandardPaths::setTestModeEnabled(true);
        g_lmConf = new lmConf();
        g_settings = new QSettings(dir->filePath("settings.ini"), QSettings::IniFormat);
        g_settingsManager = new settingsManager(g_settings, g_lmConf);
        lmServices().ports = &ports;
        g_interfaceManager = new interface_manager();
        g_devManager = new dev_manager();
        g_measurementManager = new measurementManager();
        lmServices().userPrompt = &prompt;
        lmServices().filePrompt = &files;
    }
    ~MainWindowFixture()
    {
        lmServices().userPrompt = nullptr;
        lmServices().filePrompt = nullptr;
        delete g_interfaceManager;
        g_interfaceManager = nullptr;
        delete g_measurementManager;
        g_measurementManager = nullptr;
        delete g_devManager;
        g_devManager = nullptr;
        delete g_settingsManager;
        g_settingsManager = nullptr;
        delete g_settings;
        g_settings = nullptr;
        delete g_lmConf;
        g_lmConf = nullptr;
        lmServices().ports = nullptr;
    }
};

#pragma once
// The services the program dialogs read (the shipped configuration, a settings manager on a
// scratch store) and the interface manager on a scripted port list.

#include "fakeservices.h"
#include "interface_manager.h"
#include "lmconf.h"
#include "settingsmanager.h"
#include "simports.h"

#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class AppDialogsFixture
{
public:
    AppDialogsFixture() { conf.conf = &configuration; }
    ~AppDialogsFixture() { tearDown(); }

    // Builds the settings manager (after the test stored what it needs) and the interface manager.
    void setUp(const std::function<void(QSettings&)>& prefill = nullptr)
    {
        tearDown();
        services = std::make_unique<FakeServices>();
        store = services->keep(std::make_unique<QSettings>(
            dir.filePath(QString::number(QRandomGenerator::global()->generate()) + QStringLiteral(".ini")),
            QSettings::IniFormat));
        if (prefill)
            prefill(*store);
        manager = services->keep(std::make_unique<settingsManager>(store, &configuration));
        services->settings = manager;
        interface_manager::environment_t env;
        env.enumerator = &ports;
        env.settings = store;
        env.ioDescriptions = configuration.ioDescriptions;
        env.autoSelectDevices = [] { return true; };
        interfaces = services->ownGlobal(g_interfaceManager, std::make_unique<interface_manager>(env));
    }
    void tearDown()
    {
        services.reset();
        interfaces = nullptr;
        manager = nullptr;
        store = nullptr;
    }

    QTemporaryDir dir;
    SimPortEnumerator ports;
    lmConf configuration{QStringList{QStringLiteral(":/commoncfg.xml"), QStringLiteral("://cfg.xml")}};
    FakeServices conf;
    std::unique_ptr<FakeServices> services;
    QSettings* store = nullptr;
    settingsManager* manager = nullptr;
    interface_manager* interfaces = nullptr;
};

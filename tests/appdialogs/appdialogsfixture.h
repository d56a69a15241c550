#pragma once
// The process-wide objects the program dialogs read, built on a scratch settings store and a
// scripted port list.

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
    AppDialogsFixture()
    {
        if (!g_lmConf)
            g_lmConf = new lmConf(QStringList{QStringLiteral(":/commoncfg.xml"), QStringLiteral("://cfg.xml")});
    }
    ~AppDialogsFixture() { tearDown(); }

    // Builds the settings manager (after the test stored what it needs) and the interface manager.
    void setUp(const std::function<void(QSettings&)>& prefill = nullptr)
    {
        tearDown();
        store = std::make_unique<QSettings>(
            dir.filePath(QString::number(QRandomGenerator::global()->generate()) + QStringLiteral(".ini")),
            QSettings::IniFormat);
        if (prefill)
            prefill(*store);
        g_settings = store.get();
        manager = std::make_unique<settingsManager>(store.get(), g_lmConf);
        g_settingsManager = manager.get();
        interface_manager::environment_t env;
        env.enumerator = &ports;
        env.settings = store.get();
        env.ioDescriptions = g_lmConf->ioDescriptions;
        env.autoSelectDevices = [] { return true; };
        interfaces = std::make_unique<interface_manager>(env);
        g_interfaceManager = interfaces.get();
    }
    void tearDown()
    {
        g_interfaceManager = nullptr;
        interfaces.reset();
        g_settingsManager = nullptr;
        manager.reset();
        g_settings = nullptr;
        store.reset();
    }

    QTemporaryDir dir;
    SimPortEnumerator ports;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<settingsManager> manager;
    std::unique_ptr<interface_manager> interfaces;
};

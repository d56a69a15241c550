#pragma once
// A settings manager over the shipped configuration and a throw-away store, installed as the
// plots' unit and default source; a measurement channel filled by hand; and a way to press a
// dialog's button while it runs modally.

#include "device.h"
#include "fakeservices.h"
#include "lmconf.h"
#include "measuredata.h"
#include "plot.h"
#include "scriptedchooser.h"
#include "settingsmanager.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

class TestEnvironment
{
public:
    TestEnvironment()
        : store(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat), manager(&store, &conf)
    {
        services.settings = &manager;
        services.plotDialogChooser = &chooser;
        plotdialogs::setHelpOpener([this] { ++helpOpened; });
    }
    ~TestEnvironment() { plotdialogs::setHelpOpener(nullptr); }

    FakeServices services;

    QTemporaryDir dir;
    lmConf conf;
    QSettings store;
    settingsManager manager;
    ScriptedChooser chooser;
    int helpOpened = 0;
};

class FakeChannel
{
public:
    FakeChannel() { md.device = &dev; }
    void add(double t, double v)
    {
        const bool first = md.values.isEmpty();
        md.flags.append(0);
        md.values.append(v);
        md.times.append(t);
        if (first || v < md.minimum)
            md.minimum = v;
        if (first || v > md.maximum)
            md.maximum = v;
    }
    device dev;
    measureData md;
};

inline QAbstractButton* dialogButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return box ? box->button(which) : nullptr;
}

inline void clickButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    QAbstractButton* b = dialogButton(dialog, which);
    QVERIFY2(b, "button not in the box");
    b->click();
}

// Runs action on the next modal dialog once it is shown.
inline void whenModal(std::function<void(QDialog*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start();
}

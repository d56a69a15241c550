#pragma once
// A measurement channel the test fills by hand, and a settings manager on a temp store.

#include "device.h"
#include "fakeservices.h"
#include "lmconf.h"
#include "measuredata.h"
#include "plot.h"
#include "settingsmanager.h"

#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

class FakeChannel
{
public:
    FakeChannel()
    {
        md.device = &dev;
    }

    // Appends one sample the way the channel does (flag, value, time) and announces it.
    void add(double t, double v, int flag = 0, bool announce = true)
    {
        const bool first = md.values.isEmpty();
        md.flags.append(flag);
        md.values.append(v);
        md.times.append(t);
        if (!std::isnan(v)) {
            if (first || v < md.minimum)
                md.minimum = v;
            if (first || v > md.maximum)
                md.maximum = v;
        }
        if (announce)
            Q_EMIT md.new_data_available();
    }

    void addError(double t, bool announce = true)
    {
        md.errorTimes.append(t);
        if (announce)
            Q_EMIT md.new_data_available();
    }

    device dev;
    measureData md;
};

// Settings manager over the shipped configuration and a throw-away store; the services' unit
// source while it lives.
class TestUnits
{
public:
    TestUnits()
        : store(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat),
          manager(&store, &conf)
    {
        services.settings = &manager;
    }

    FakeServices services;
    QTemporaryDir dir;
    lmConf conf;
    QSettings store;
    settingsManager manager;
};

/*
 * fillTestConfig puts six sensor descriptions into an lmConf, and giveEveryFeature sets every
 * attribute and a start value on a fake. buildPage creates a page and waits for its first
 * readStatus, and writesText turns the fake's recorded writes into one string to compare against.
 * Tests usually run config, then fake, then features, then buildPage, and compare writesText last.
 */
#pragma once
// Shared set-up of the page tests: a small configuration, the fake gauge and page factories.

#include "device_settings_baseclass.h"
#include "lmconf.h"
#include "pagefakedevice.h"

#include <QComboBox>
#include <cmath>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

// Sensors: 1 Pirani and 2 Hot Cathode with gas factors, 5 Piezo without, 14 Pirani, 31 Hot
// Cathode (vendor edition), 7 Cold Cathode.
inline void fillTestConfig(lmConf& conf)
{
    auto add = [&](int id, const QString& name, int channel, double min, QMap<QString, double> gcf) {
        auto* s = new sensorDescription_t;
        s->name = name;
        s->measureChannel = channel;
        s->mRangeMin = min;
        // Every sensor shares the upper range of 1000; only the lower bound differs.
        s->mRangeMax = 1000.0;
        s->gcf = gcf;
        conf.sensorDescriptions.insert(id, s);
    };
    const QMap<QString, double> pirani{{"Air", 1.0}, {"Ar", 1.6}, {"CO", 1.0}, {"He", 1.0}, {"N2", 1.0}};
    const QMap<QString, double> hot{{"Air", 1.0}, {"Ar", 0.8}, {"CO", 1.0}, {"He", 1.0}, {"N2", 1.0}, {"Xe", 0.41}};
    add(1, "Pirani", 1, 5e-4, pirani);
    add(2, "Hot Cathode", 3, 1e-9, hot);
    add(5, "Piezo", 2, 1.0, {});
    add(14, "Pirani", 1, 5e-4, {{"Air", 1.0}, {"N2", 1.0}});
    add(31, "Hot Cathode", 3, 1e-9, {{"Air", 1.0}, {"N2", 1.0}, {"Xe", 0.41}});
    add(7, "Cold Cathode", 4, 1e-8, {});
}

// Builds a page on the fake and waits for the answer to its first read.
template <class P>
std::unique_ptr<P> buildPage(pageFakeDevice& dev, bool waitFirstRead = true)
{
    // P must have a constructor taking (QPointer<device>, QWidget* parent).
    std::unique_ptr<P> p(new P(QPointer<device>(&dev), nullptr));
    if (waitFirstRead) {
        QSignalSpy spy(p.get(), &ui_device_settings_baseclass::readStatus);
        // A timeout only warns, so the test goes on with a page that may never have been read.
        if (!spy.wait(3000))
            qWarning("no first readStatus");
    }
    return p;
}

// Every feature a gauge can have, with a plausible value for each.
inline void giveEveryFeature(pageFakeDevice& d)
{
    auto& a = d.attributes;
    a.AdjustModeType = 2;
    a.DegasType = 1;
    a.DigitalLogic = 2;
    a.SensorTypeID = {1, 2};
    // A NaN upper bound marks a transition mode with a single switch point.
    a.TransistionMode = {{4e-4, std::nan("")}, {1e-3, 2e-3}, {2e-3, 5e-3}};
    a.CustomTransistionMode = {4e-4, 1e-2};
    a.CathodeMode = 3;
    a.FilamentControl = true;
    a.Unit = QStringList{"mbar", "Torr", "hPa"};
    a.DisplayOrientation = 1;
    a.DisplayDS = true;
    a.LoggingType = 1;
    a.LoggingRange = {0.05, 3600};
    a.AutoOffType = 1;
    a.OperatingHours = 2;
    a.ControllerType = 1;
    a.PanelLockType = 1;
    a.RelAdjust = true;
    a.PreventiveMaintenance = {1};
    d.setUnitV2Available(true);
    d.setOperatingHoursAvailable(true);
    // These keys match the stems of the recorded int writes in pagefakedevice.h.
    d.ints["LoggingMode"] = 500020;
    d.ints["AutoOff"] = 12;
    d.ints["SensorTransistion"] = 1;
    d.ints["FilamentControl"] = 3;
    d.ints["CathodeMode"] = 0;
    d.ints["DigitalLogic"] = 1;
    d.gcf[1] = 1.6f;
    d.gcf[2] = 0.8f;
    d.customMode = 1;
    d.displaySource = 3;
    d.emitCombi(1e-7, device::NoError);
}

inline QString writesText(const pageFakeDevice& d)
{
    QStringList out;
    for (const auto& w : d.writes) {
        QString v;
        // List values are joined with commas, each number in 'g' format with 6 digits, and writes
        // are joined with ';'. For example, channel 1 with factor 1.6f gives
        // "writeGasCorrectionFactor=1,1.6"; a plain value gives e.g. "writeUnit=2".
        if (w.value.type() == QVariant::List) {
            QStringList parts;
            for (const QVariant& x : w.value.toList())
                parts << QString::number(x.toDouble(), 'g', 6);
            v = parts.join(',');
        } else {
            v = w.value.toString();
        }
        out << w.op + "=" + v;
    }
    return out.join(';');
}

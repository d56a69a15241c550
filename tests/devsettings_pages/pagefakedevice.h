/*
 * The fake is extended with the operations the settings pages use. Each operation answers through
 * later() under its own name, and the callback gets a fail flag that picks the failure value. A
 * successful write stores into a public field that the matching read returns, so a write followed
 * by a read round-trips. Every write, adjust and reset call appends a Write record before
 * answering, even when it then fails, so writes lists requests rather than successes. Tests seed
 * the public fields directly, and nanEntry and refuseEntry make single table rows fail.
 */
#pragma once
// The settings tests' fake gauge, grown by the operations the pages use. Like its base, every
// answer comes later from the event loop; `setMode(op, Fail)` gives the driver's failure value.

#include "../devsettings/fakesettingsdevice.h"

#include <QByteArray>
#include <QVariant>

class pageFakeDevice : public fakeSettingsDevice
{
    Q_OBJECT
public:
    using fakeSettingsDevice::fakeSettingsDevice;

    void setType(const QString& t) { type = t; }
    // Stores the reading and flag under combi and also emits them, so pages that query the current
    // reading and pages that listen to the signal see the same value.
    void emitCombi(double p, device::errorFlg_t f)
    {
        currentReading[combi] = p;
        currentErrorFlag[combi] = f;
        emit dNewReadingCombi(p, f);
    }

    void readUnitV2(std::function<void(QByteArray)> cb) override
    {
        // A failed read hands back an empty QByteArray.
        later("readUnitV2", [=](bool fail) { cb(fail ? QByteArray() : unitText); });
    }
    void writeUnitV2(QByteArray unit, std::function<void(int)> cb) override
    {
        writes.append({"writeUnitV2", QString::fromLatin1(unit)});
        later("writeUnitV2", [=](bool fail) {
            if (!fail)
                unitText = unit;
            cb(fail ? 1 : 0);
        });
    }
    void readGasCorrectionFactor(qint32 ch, std::function<void(float)> cb) override
    {
        // A channel that was never set reads 1.0; a failure answers -1.0.
        later("readGasCorrectionFactor", [=](bool fail) { cb(fail ? -1.0f : gcf.value(ch, 1.0f)); });
    }
    void writeGasCorrectionFactor(qint32 ch, float f, std::function<void(int)> cb) override
    {
        writes.append({"writeGasCorrectionFactor", QVariantList{ch, double(f)}});
        later("writeGasCorrectionFactor", [=](bool fail) {
            if (!fail)
                gcf[ch] = f;
            cb(fail ? 1 : 0);
        });
    }
    void readCustomSensorTransistion(std::function<void(int, QPair<double, double>)> cb) override
    {
        later("readCustomSensorTransistion", [=](bool fail) {
            if (fail)
                cb(-1, {std::nan(""), std::nan("")});
            else
                cb(customMode, customBand);
        });
    }
    void writeCustomSensorTransistion(qint32 mode, double lo, double hi, std::function<void(int)> cb) override
    {
        writes.append({"writeCustomSensorTransistion", QVariantList{mode, lo, hi}});
        later("writeCustomSensorTransistion", [=](bool fail) {
            if (!fail) {
                // When both bounds are numbers, the band is stored and the mode becomes -1;
                // otherwise the mode is kept and the band is reset to NaN. For example, (2, 1e-3,
                // NaN) gives customMode 2 and a NaN band.
                const bool band = !std::isnan(lo) && !std::isnan(hi);
                customMode = band ? -1 : mode;
                customBand = band ? qMakePair(lo, hi) : qMakePair(std::nan(""), std::nan(""));
            }
            cb(fail ? 1 : 0);
        });
    }
    void readCathodeControl(std::function<void(int)> cb) override
    {
        later("readCathodeControl", [=](bool fail) { cb(fail ? -1 : cathode); });
    }
    void writeCathodeControl(qint32 v, std::function<void(unsigned int)> cb) override
    {
        writes.append({"writeCathodeControl", v});
        later("writeCathodeControl", [=](bool fail) {
            if (!fail)
                cathode = v;
            cb(fail ? 1u : 0u);
        });
    }
    void readDisplayDataSource(std::function<void(device::dataSource_t)> cb) override
    {
        // A failure answers dserror instead of the stored source.
        later("readDisplayDataSource", [=](bool fail) { cb(fail ? dserror : device::dataSource_t(displaySource)); });
    }
    void writeDisplayDataSource(device::dataSource_t s, std::function<void(int)> cb) override
    {
        writes.append({"writeDisplayDataSource", int(s)});
        later("writeDisplayDataSource", [=](bool fail) {
            if (!fail)
                displaySource = int(s);
            cb(fail ? 1 : 0);
        });
    }
    void readOperatingHours(qint32 rec, std::function<void(unsigned int, unsigned int, signed char, double)> cb) override
    {
        later("readOperatingHours", [=](bool fail) {
            // On failure both counters are all ones and the other values are -1. Record 1 carries
            // the exposure state and threshold, and any other record carries the hour counters.
            if (fail)
                cb(0xFFFFFFFFu, 0xFFFFFFFFu, -1, -1.0);
            else if (rec == 1)
                cb(0, 0, exposureState, exposureThreshold);
            else
                cb(hoursTotal, hoursCathode, 0, 0.0);
        });
    }
    void writeOperatingHoursExposureThreshold(quint8 en, double t, std::function<void(int)> cb) override
    {
        writes.append({"writeOperatingHoursExposureThreshold", QVariantList{int(en), t}});
        later("writeOperatingHoursExposureThreshold", [=](bool fail) {
            if (!fail) {
                exposureState = en;
                exposureThreshold = t;
            }
            cb(fail ? 1 : 0);
        });
    }
    void resetOperatingHours(std::function<void(int)> cb) override
    {
        writes.append({"resetOperatingHours", 0});
        later("resetOperatingHours", [=](bool fail) { cb(fail ? 1 : 0); });
    }
    void writeAdjust(float v, std::function<void(int)> cb) override { adjust("writeAdjust", v, cb); }
    void writeAdjustHi(float v, std::function<void(int)> cb) override { adjust("writeAdjustHi", v, cb); }
    void writeAdjustLo(float v, std::function<void(int)> cb) override { adjust("writeAdjustLo", v, cb); }
    void resetPreventiveMaintenance(device::dataSource_t s, std::function<void(int)> cb) override
    {
        // The data source is recorded as a float of its int value; nothing is stored.
        adjust("resetPreventiveMaintenance", float(int(s)), cb);
    }

    // The int settings of the base, with their writes recorded as well.
#define LM_RECORD_INT(Stem)                                         \
    void write##Stem(qint32 v, std::function<void(int)> cb) override \
    {                                                               \
        writes.append({"write" #Stem, v});                          \
        fakeSettingsDevice::write##Stem(v, cb);                     \
    }
    // Each of these records "write<Stem>" with the value and then hands on to the base, which
    // gives the answer.
    LM_RECORD_INT(Unit)
    LM_RECORD_INT(LoggingMode)
    LM_RECORD_INT(AutoOff)
    LM_RECORD_INT(SensorTransistion)
    LM_RECORD_INT(FilamentControl)
    LM_RECORD_INT(DigitalLogic)
    LM_RECORD_INT(CathodeMode)
    LM_RECORD_INT(DisplayOrientation)
    LM_RECORD_INT(ControllerStatus)
    LM_RECORD_INT(PanelLock)
    LM_RECORD_INT(Degas)
#undef LM_RECORD_INT

    // ---- analog output ----
    void readAOC(std::function<void(int, device::dataSource_t, QList<float>)> cb, qint32 ch) override
    {
        // An unknown channel answers type 0, source 0 and an empty list, the QMap defaults; a
        // failure answers type -1 with combi.
        later("readAOC", [=](bool fail) {
            if (fail)
                cb(-1, combi, {});
            else
                cb(aocType.value(ch), device::dataSource_t(aocSource.value(ch)), aocValues.value(ch));
        });
    }
    void writeAOC(qint32 type, device::dataSource_t src, QList<float> values, std::function<void(int)> cb,
                  qint32 ch) override
    {
        // The recorded value is flattened to type, source as int, then each value as a double.
        QVariantList l{type, int(src)};
        for (float v : values)
            l << double(v);
        writes.append({"writeAOC", l});
        later("writeAOC", [=](bool fail) {
            if (!fail) {
                aocType[ch] = type;
                aocSource[ch] = int(src);
                aocValues[ch] = values;
            }
            // Here 1 means success and 0 means failure, the reverse of the other writes.
            cb(fail ? 0 : 1);
        });
    }
    void readAOCTabEntry(qint32 index, std::function<void(int, QPair<float, float>)> cb, qint32 ch) override
    {
        later("readAOCTabEntry", [=](bool fail) {
            const auto t = aocTable.value(ch);
            // Indices are 1-based. An index outside 1..size, or one equal to nanEntry, gets a NaN
            // pair; the answer always echoes the index.
            if (fail || index < 1 || index > t.size() || index == nanEntry)
                cb(index, {std::nanf(""), std::nanf("")});
            else
                cb(index, t[index - 1]);
        });
    }
    void writeAOCTabEntry(qint32 index, QPair<float, float> e, std::function<void(int)> cb, qint32 ch) override
    {
        writes.append({"writeAOCTabEntry", QVariantList{index, double(e.first), double(e.second)}});
        later("writeAOCTabEntry", [=](bool fail) {
            const bool refused = fail || index == refuseEntry;
            if (!refused) {
                auto& t = aocTable[ch];
                // Gaps are padded with {0,0} rows: writing index 3 into an empty table gives
                // [{0,0},{0,0},e].
                while (t.size() < index)
                    t.append({0, 0});
                t[index - 1] = e;
            }
            cb(refused ? 0 : 1);
        });
    }
    QMap<int, int> aocType;
    QMap<int, int> aocSource;
    QMap<int, QList<float>> aocValues;
    QMap<int, QList<QPair<float, float>>> aocTable;
    // Both default to -1, which matches no index, since indices start at 1.
    int nanEntry = -1;
    int refuseEntry = -1;

    struct Write
    {
        QString op;
        QVariant value;
    };
    QList<Write> writes;
    QByteArray unitText = "mbar";
    QMap<int, float> gcf;
    int customMode = 0;
    // A NaN pair means no custom band is set.
    QPair<double, double> customBand{std::nan(""), std::nan("")};
    int cathode = 1;
    int displaySource = 0;
    signed char exposureState = 1;
    double exposureThreshold = 0.01;

private:
    // Records the value as a double and answers 0 or 1 without storing anything.
    void adjust(const QString& op, float v, std::function<void(int)> cb)
    {
        writes.append({op, double(v)});
        later(op, [=](bool fail) { cb(fail ? 1 : 0); });
    }
};

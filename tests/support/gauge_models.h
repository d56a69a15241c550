#ifndef GAUGE_MODELS_H
#define GAUGE_MODELS_H

// Simulated gauges: a settings memory, measurement, data logger, boot loader
// and baud-rate switch behind the V1/V2 command vocabulary. Request in, answer
// out; the simulator's line (gaugesim.h) frames both, through ModelSimGauge.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

// One request as the gauge sees it.
struct GaugeFrame {
    bool v2 = false;
    char v1cmd = 0;      // V1 command letter
    int access = -1;     // V2 access type digit (0, 2, 4, 8)
    QByteArray cmd;      // V2 two-character command
    QByteArray data;
    int address = -1;
    // "s", "M", "OC", "M1" ...: the key used for scripted answers.
    QByteArray key() const { return v2 ? cmd : QByteArray(1, v1cmd); }
};

// What the gauge answers to one request.
struct GaugeAnswer {
    enum Kind {
        Data,      // normal answer carrying the payload
        Silent,    // no answer at all
        V1Error,   // V1: a different command letter (the gauge's error 1); payload follows
        V2Error,   // V2: access digit 7; payload follows
        BadChecksum
    };
    Kind kind = Data;
    QByteArray payload;

    static GaugeAnswer data(const QByteArray& p) { return GaugeAnswer{Data, p}; }
    static GaugeAnswer silent() { return GaugeAnswer{Silent, QByteArray()}; }
    static GaugeAnswer v1Error(const QByteArray& p = QByteArray()) { return GaugeAnswer{V1Error, p}; }
    static GaugeAnswer v2Error(const QByteArray& p = QByteArray("E1")) { return GaugeAnswer{V2Error, p}; }
};

class GaugeModel
{
public:
    // Guard number the boot-loader switch and the flash erase require.
    static const QByteArray bootGuard;

    struct Options {
        QByteArray type;          // answer to "T"
        int address = 1;
        bool v2 = false;          // answers V2 frames
        bool dataLogger = false;  // answers "Y" and "V"
        QByteArray hardware = "01";
        QByteArray firmware = "0100";
        int relayCount = 2;
        int aocChannels = 2;
        int baudrate = 9600;
    };

    explicit GaugeModel(const Options& options);
    virtual ~GaugeModel();

    // "K8T005": V1 handheld with a data logger.
    static std::shared_ptr<GaugeModel> makeK8T005(int address = 1);
    // "NDA208": V1 and V2, the given hardware and firmware versions.
    static std::shared_ptr<GaugeModel> makeNDA208(const QByteArray& hardware, const QByteArray& firmware,
                                                  int address = 1);

    // What the gauge answers to one request (framing and checksums are the simulator's line).
    GaugeAnswer handle(const GaugeFrame& frame);

    QByteArray type() const;
    int address() const;
    int baudrate() const;
    void setBaudrate(int baud);

    // Requests seen, oldest first.
    QList<GaugeFrame> received() const;
    void clearReceived();

    // Next answers to one command key, ahead of the normal behaviour and
    // without touching the settings memory.
    void scriptAnswer(const QByteArray& key, const GaugeAnswer& answer);

    // Measurement of a source (0 combined, V1 "M"; others V2 "M<n>"). setPressure also clears
    // an answer set for the source; movePressure keeps it (a drift underneath an error).
    void setPressure(int source, double mbar);
    void movePressure(int source, double mbar);
    void setMeasurementAnswer(int source, const GaugeAnswer& answer);
    void clearMeasurementAnswer(int source);

    // Data logger: records of (pressure in mbar, time steps); none at all
    // answers the empty-logger error.
    void setLoggerRecords(const QList<QPair<double, qint64>>& records);

    // Settings memory, keyed by command and channel ("S2", "R1", "OC2", "DU").
    QByteArray setting(const QByteArray& key) const;
    void setSetting(const QByteArray& key, const QByteArray& value);
    QByteArray factorySetting(const QByteArray& key) const;

    // Boot loader.
    bool inBootloader() const;
    QByteArray flashImage() const;
    int restartCount() const;
    // Firmware version the gauge reports after its next restart from the boot loader.
    void setFirmwareAfterRestart(const QByteArray& firmware);
    // A restart leaves the boot loader only when the flash holds exactly this image, as the boot
    // loader's check of the program would (empty: any flash starts).
    void setValidImage(const QByteArray& image);

private:
    GaugeAnswer handleV1(const GaugeFrame& f);
    GaugeAnswer handleV2(const GaugeFrame& f);
    GaugeAnswer measurement(int source, bool v2);
    GaugeAnswer bootCommand(const GaugeFrame& f);
    GaugeAnswer relayCommand(const GaugeFrame& f);
    GaugeAnswer aocCommand(const GaugeFrame& f);
    bool hasFirmware(int version) const;
    void loadFactory();

    mutable QMutex lock;
    Options opt;
    QList<GaugeFrame> log;
    QMap<QByteArray, QList<GaugeAnswer>> scripted;
    QMap<int, double> pressure;
    QMap<int, GaugeAnswer> measurementOverride;
    QList<QPair<double, qint64>> logger;
    int loggerPos = 0;
    QHash<QByteArray, QByteArray> memory;
    QHash<QByteArray, QByteArray> factory;
    QHash<char, int> selected;   // channel chosen by a V1 prefix frame
    bool bootloader = false;
    bool erased = false;
    QByteArray flash;
    int flashOffset = 0;
    int restarts = 0;
    QByteArray firmwareAfterRestart;
    QByteArray validImage;
    unsigned int hours = 12345, hoursSinceService = 678;
};

// The simulator program's pressures: each wanders a decade up and down over a few minutes, every
// source on its own phase, so live curves have something to show. A scripted answer (an error)
// stays in force underneath.
void driftPressures(const QList<std::shared_ptr<GaugeModel>>& models, double seconds);

#endif // GAUGE_MODELS_H

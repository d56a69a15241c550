#pragma once
// Read-only configuration of the edition, read from the two XML resources at start-up.
// Immutable after construction: any thread may read it without locking.

#include <QChar>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <array>
#include <limits>

class QXmlStreamReader;

struct vendor_t
{
    QString Id;
    QString Company;
    QString Street;  // several lines separated by ";"
    QString City;    // several lines separated by ";"
    QString Phone;
    QString Fax;
    QString EMail;
    QString URL;
    QString Update;
};

struct application_t
{
    QString Name;
    QString Copyright;
    QString OrganisationNameSettings;
    QString OrganisationNameLongSettings;
    QString ApplicationNameSettings;
    QStringList lineColorNames;  // as configured; linecolors.h turns them into colours
    QString RunGuard = QStringLiteral("LM_RUNGUARD");
    QString IPCServerName = QStringLiteral("LM_OPENFILE");
    QStringList Languages;
    QUrl UpdateURL;
    QUrl FirmwareRepoURL;
    bool showOnlyKnownUSBDevices = false;
    QString DefaultUnitPressure = QStringLiteral("mbar");
    QString DefaultUnitLeakageRate = QStringLiteral("mbar l/s");
    QString DefaultUnitPumpingSpeed = QStringLiteral("l/s");
    bool CenterBackgroundImage = false;
};

struct ioDescription_t
{
    QString type;
    QList<qint32> baudrates;
    QList<qint32> addresses;
    QList<qint32> passthroughAddresses;
    bool autobaud = false;
    QString protocol;  // "ovV1", "ovV2", "pf"
    qint32 interval = -1;
    quint16 vid = 0;
    quint16 pid = 0;
    qint32 requestDelay = 10;   // ms
    qint32 responseDelay = 50;  // ms
    bool pauseMeasureWhileSettings = false;
    QString containsIdentificator;
    bool isKnownDevice = false;
};

struct sensorDescription_t
{
    QString name;
    double mRangeMin = -1.0;  // mbar
    double mRangeMax = -1.0;  // mbar
    QMap<QString, double> gcf;
    qint32 measureChannel = -1;
    bool hasOverRange = false;
};

struct aocChannel_t
{
    bool valid = false;
    bool tabEnabled = false;
    QChar outputType = QLatin1Char('U');  // 'I' current output, anything else voltage
    qint32 characteristicType = 0;
    std::array<double, 7> factoryValues{{std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::quiet_NaN()}};
    qint32 extraValue = 0;
    QList<QPair<float, float>> tab;
};

// One display-precision row: readings between lower and upper get `precision` decimals.
struct devPrecision_t
{
    double upper = 0.0;
    double lower = 0.0;
    qint32 precision = 0;
};

// Factory defaults of one relay; the element text is "function;switchOn;switchOff".
struct relayDefault_t
{
    double switchOn = 10.0;
    double switchOff = 13.0;
    qint32 function = 0;
};

struct devAttributes_t
{
    QString intType;
    QString HWV;
    QString FWV;  // decimal digits or "*"
    QString Name;
    double sensorRangeMin = std::numeric_limits<double>::quiet_NaN();
    double sensorRangeMax = std::numeric_limits<double>::quiet_NaN();
    QList<double> UnderrangeVals;
    QList<qint32> SensorTypeID;
    QList<qint32> ioTypeID;
    QList<QPair<double, double>> TransistionMode;
    qint32 AdjustModeType = 0;
    qint32 CathodeMode = 0;
    qint32 FilamentType = 0;
    qint32 DegasType = 0;
    qint32 LoggingType = 0;
    QPair<double, double> LoggingRange{std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::quiet_NaN()};
    qint32 AutoOffType = 0;
    QStringList Unit;
    bool unitsAsText = false;
    QVector<aocChannel_t> aocChannels;
    qint32 ControllerType = 0;
    qint32 PanelLockType = 0;
    qint32 nonGCF = 0;
    qint32 FixHysteresis = 0;
    QPair<double, double> CustomTransistionMode{std::numeric_limits<double>::quiet_NaN(),
                                                std::numeric_limits<double>::quiet_NaN()};
    qint32 MultiValueMeasure = 0;
    bool FilamentControl = false;
    qint32 nonCFG = 0;
    bool AcceptCfgWhileMeasureing = false;
    qint32 RelayV2 = 0;
    qint32 RelayCount = 0;
    qint32 RelayChannelCount = 0;
    qint32 FWU = 0;
    qint32 DigitalLogic = 0;
    QList<devPrecision_t> devPrecision;
    QList<relayDefault_t> relayDefaultValues;
    qint32 DisplayOrientation = 0;
    bool RelDS = false;
    bool AODS = false;
    bool DisplayDS = false;
    bool RelAdjust = false;
    qint32 nonVD = 0;
    qint32 OperatingHours = -1;
    bool AdjustReset = false;
    bool RelDSSupport = false;
    QList<qint32> PreventiveMaintenance;
    qint32 AOChannelCount = 1;
    std::array<double, 3> AdjustLowRangeCfg{{5e-5, 1e-4, 0.1}};
};

struct aocDescription_t
{
    QString id;  // sensor IDs separated by ";", as written
    QString vendor;
    QString series;
    QString deviceName;
    QString type;  // "Log" or "Lin"
    double rangeMin = 0.0;
    double rangeMax = 0.0;
    double gain = 0.0;
    double offset = 0.0;
    double vMin = 0.0;
    double vMax = 0.0;
    double error = 0.0;
    double underrange = 0.0;
    double overrange = 0.0;
    QChar outputType = QLatin1Char('U');
};

using devEntry_t = QList<devAttributes_t*>;

class lmConf
{
public:
    // Reads ":/commoncfg.xml" and then "://cfg.xml".
    lmConf();
    // Reads the given documents in order (tests, tools).
    explicit lmConf(const QStringList& files);
    ~lmConf();
    lmConf(const lmConf&) = delete;
    lmConf& operator=(const lmConf&) = delete;

    vendor_t vendor;
    application_t application;
    QList<devEntry_t*> devices;
    QList<aocDescription_t*> aocDescriptions;
    QMap<qint32, ioDescription_t*> ioDescriptions;
    QMap<qint32, sensorDescription_t*> sensorDescriptions;
    QMap<QString, double> unitsPressure;
    QMap<QString, double> unitsLeakrate;
    QMap<QString, double> unitsPumpingspeed;
    double logRangeMin = 0.0;
    double logRangeMax = 0.0;
    double linRangeMin = 0.0;
    double linRangeMax = 0.0;
    double linRelativeRangeMin = 0.0;
    double linRelativeRangeMax = 0.0;
    QMap<QString, QList<QPair<float, float>>> aocTabs;

    QList<QPair<float, float>> aocTab(const QString& id) const;
    // Null when the ID is unknown.
    const ioDescription_t* ioDescription(qint32 id) const;
    const sensorDescription_t* sensorDescription(qint32 id) const;

    // The attribute set a gauge gets from its type, hardware and firmware version texts:
    // the last candidate in document order wins; null when there is none. The indices of
    // the winner are stored in entryIndex/setIndex when given.
    const devAttributes_t* findDevAttributes(const QString& type, const QString& hwv, const QString& fwv,
                                             int* entryIndex = nullptr, int* setIndex = nullptr) const;

    // Documents that could not be opened; the program must not run on a partial configuration.
    const QStringList& unreadableFiles() const { return m_unreadable; }
    bool isComplete() const { return m_unreadable.isEmpty(); }

    // Element readers, exposed for reuse by tools; each is entered on its element's start token.
    bool parse(const QString& file);
    void p_vendor(QXmlStreamReader* xml);
    void p_application(QXmlStreamReader* xml);
    void p_graphStyle(QXmlStreamReader* xml);
    void p_descriptions(QXmlStreamReader* xml);
    void p_devices(QXmlStreamReader* xml);
    void p_device(QXmlStreamReader* xml, devEntry_t* entry);
    void p_device_attribute(QXmlStreamReader* xml, devAttributes_t* attr);
    void p_iodescriptions(QXmlStreamReader* xml);
    void p_ios(QXmlStreamReader* xml);
    void p_sensordescriptions(QXmlStreamReader* xml);
    void p_sensors(QXmlStreamReader* xml);
    void p_unitsPressure(QXmlStreamReader* xml);
    void p_unitsLeakrate(QXmlStreamReader* xml);
    void p_unitsPumpingspeed(QXmlStreamReader* xml);
    void p_defaultLogRange(QXmlStreamReader* xml);
    void p_defaultLinRange(QXmlStreamReader* xml);
    void p_defaultLinRelativeRange(QXmlStreamReader* xml);
    void p_aocs(QXmlStreamReader* xml);
    void p_aoc(QXmlStreamReader* xml, aocDescription_t* aoc);
    void p_aocTabs(QXmlStreamReader* xml);
    QList<QPair<float, float>> p_aocTabEntry(QXmlStreamReader* xml);

private:
    void readUnits(QXmlStreamReader* xml, const char* element, QMap<QString, double>& units);
    void readRange(QXmlStreamReader* xml, const char* element, QLatin1String childName, double& min, double& max);

    QStringList m_unreadable;
};

// The process-wide configuration, set by start-up before anything else reads it and owned by
// ProgramServices; everyone else reaches it through lmServices().configuration().
extern lmConf* g_lmConf;

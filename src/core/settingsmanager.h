#pragma once
// The single gateway to the user's preferences in the group "Settings", the display units,
// and the search keys of the device search.

#include <QLocale>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class QSettings;
class lmConf;

class settingsManager : public QObject
{
    Q_OBJECT

public:
    // Uses the given store and configuration (neither owned); tests point the store at a temp folder.
    settingsManager(QSettings* store, const lmConf* conf, QObject* parent = nullptr);
    // Only reads the store: construction stores no defaults. For an instance that ends at once,
    // whose write would wait for the running instance's settings lock.
    struct ReadOnly
    {
    };
    settingsManager(QSettings* store, const lmConf* conf, ReadOnly, QObject* parent = nullptr);
    ~settingsManager() override;

    double getMeasurementInterval();
    void setMeasurementInterval(double seconds);
    bool getMeasurementIntervalAuto();
    void setMeasurementIntervalAuto(bool automatic);
    bool readAutoSelectDevices();
    bool getAutoSelectDevices() const;  // any thread
    void readAutoSaveInterval();
    void setAutoSaveInterval(quint32 ms);
    int getAutoSaveInterval() const;
    bool getCheckUpdates() const;
    void setCheckUpdates(bool check);
    QString getView() const;
    void setView(QString view);
    QString getLanguage() const;
    // The store behind this manager (not owned), for the settings of upper layers
    // (Services::userSettings).
    QSettings* store() const { return m_store; }
    void setLanguage(QString code);
    QStringList getAvailableLanguages() const;
    QLocale getLocale() const;
    bool getUseSystemLocale() const;
    void setLocale(bool useSystemLocale, QString localeName);
    QStringList getAvailableLocales() const;

    // Units: a display value is the internal value (mbar, mbar l/s, l/s) times the factor.
    QPair<QString, double> getPressureUnit() const;
    double getPressureUnitFactor() const;
    QString getPressureUnitName() const;
    QString getTrPressureUnit(QString sourceUnit) const;
    QString readPressureUnit() const;
    void setPressureUnit(QString unit);

    QPair<QString, double> getLeakageRateUnit() const;
    double getLeakageRateUnitFactor() const;
    QString getLeakageRateUnitName() const;
    QString getTrLeakageRateUnit(QString sourceUnit) const;
    QString readLeakageRateUnit() const;
    void setLeakageRateUnit(QString unit);

    QPair<QString, double> getPumpingSpeedUnit() const;
    double getPumpingSpeedUnitFactor() const;
    QString getPumpingSpeedUnitName() const;
    QString getTrPumpingSpeedUnit(QString sourceUnit) const;
    QString readPumpingSpeedUnit() const;
    void setPumpingSpeedUnit(QString unit);


    // Search keys: baud rate -> bus address.
    QList<int> getBaudratesForIoType(QString ioType) const;
    QMap<int, bool> readBaudrates(QString kind) const;
    QMap<int, bool> getBaudrates() const;
    void setBaudrateEnabled(int baudrate, bool enabled);
    void storeBaudrates();
    QList<int> getIoAddresses(int ioId) const;
    QMultiMap<int, int> getSearchKeysAutobaud() const;
    QMultiMap<int, int> getSearchKeys() const;
    QMultiMap<int, int> getSearchKeysForIoType(QString ioType) const;

    // Test seams: the folder beside the program searched for translations, and the system locale.
    void setApplicationDir(const QString& dir) { m_appDir = dir; }
    void setSystemLocale(const QLocale& locale) { m_systemLocale = locale; m_hasSystemLocale = true; }

Q_SIGNALS:
    void pressureUnitChanged(QPair<QString, double>);
    void unitLeakageRateChanged(QPair<QString, double>);
    void unitpumpingSpeedChanged(QPair<QString, double>);
    void viewChanged(QString setting);

public Q_SLOTS:
    void setAutoSelectDevices(bool status);

private:
    void init(bool storeDefaults);
    bool hasKey(const QString& key) const;
    QLocale systemLocale() const;
    QList<int> referencedIoIds() const;
    QMultiMap<int, int> pairing(const std::function<bool(const QString&)>& acceptType,
                                const std::function<bool(int)>& acceptRate) const;

    QMap<int, bool> rs485Baudrates;
    QPair<QString, double> pressureUnit;
    QPair<QString, double> leakageRateUnit;
    QPair<QString, double> pumpingSpeedUnit;
    std::atomic<bool> autoSelectDevices{false};
    qint32 autoSaveInterval = 0;

    QSettings* m_store;
    const lmConf* m_conf;
    QString m_appDir;
    QLocale m_systemLocale;
    bool m_hasSystemLocale = false;
};

// Process-wide objects created by start-up and owned by ProgramServices; everyone else reaches
// them through lmServices().
extern QSettings* g_settings;
extern settingsManager* g_settingsManager;

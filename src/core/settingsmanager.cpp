/*
 * Reads and writes the user's preferences under the group "Settings" of a QSettings store the
 * caller owns; the configuration (lmConf) supplies unit tables, default units, allowed languages
 * and the device and I/O descriptions. Construction caches the three display units, the RS485
 * baud-rate flags, the auto-select flag and the autosave interval. The unit and auto-select
 * setters write the store and the cache together, while most other getters read the store on each
 * call. Search keys come from the I/O types the configured devices reference, crossed with those
 * types' baud rates and bus addresses.
 */
#include "settingsmanager.h"

#include "lmconf.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QSet>
#include <QSettings>
#include <algorithm>
#include <cmath>

QSettings* g_settings = nullptr;
settingsManager* g_settingsManager = nullptr;

namespace {

// Source strings for the translator, and also the keys translateUnit matches against; a unit not
// listed here is shown as stored.
const char* const kPressureUnits[] = {
    QT_TRANSLATE_NOOP("settingsManager", "mbar"),     QT_TRANSLATE_NOOP("settingsManager", "bar"),
    QT_TRANSLATE_NOOP("settingsManager", "mTorr"),    QT_TRANSLATE_NOOP("settingsManager", "Torr"),
    QT_TRANSLATE_NOOP("settingsManager", "Pa"),       QT_TRANSLATE_NOOP("settingsManager", "hPa"),
    QT_TRANSLATE_NOOP("settingsManager", "kPa"),      QT_TRANSLATE_NOOP("settingsManager", "psi"),
    QT_TRANSLATE_NOOP("settingsManager", "atm"),      QT_TRANSLATE_NOOP("settingsManager", "micron"),
    QT_TRANSLATE_NOOP("settingsManager", "kgf/cm²"),  QT_TRANSLATE_NOOP("settingsManager", "kgf/m²"),
    QT_TRANSLATE_NOOP("settingsManager", "mmH₂0"),    QT_TRANSLATE_NOOP("settingsManager", "N/m²"),
    QT_TRANSLATE_NOOP("settingsManager", "mmHg"),     QT_TRANSLATE_NOOP("settingsManager", "psf"),
    QT_TRANSLATE_NOOP("settingsManager", "inHg"),     QT_TRANSLATE_NOOP("settingsManager", "inH₂O"),
};

const char* const kLeakageRateUnits[] = {
    QT_TRANSLATE_NOOP("settingsManager", "mbar l/s"),    QT_TRANSLATE_NOOP("settingsManager", "bar l/s"),
    QT_TRANSLATE_NOOP("settingsManager", "mTorr l/s"),   QT_TRANSLATE_NOOP("settingsManager", "Torr l/s"),
    QT_TRANSLATE_NOOP("settingsManager", "Pa l/s"),      QT_TRANSLATE_NOOP("settingsManager", "hPa l/s"),
    QT_TRANSLATE_NOOP("settingsManager", "kPa l/s"),     QT_TRANSLATE_NOOP("settingsManager", "psi l/s"),
    QT_TRANSLATE_NOOP("settingsManager", "atm l/s"),     QT_TRANSLATE_NOOP("settingsManager", "micron l/s"),
    QT_TRANSLATE_NOOP("settingsManager", "mbar m³/s"),   QT_TRANSLATE_NOOP("settingsManager", "bar m³/s"),
    QT_TRANSLATE_NOOP("settingsManager", "mTorr m³/s"),  QT_TRANSLATE_NOOP("settingsManager", "Torr m³/s"),
    QT_TRANSLATE_NOOP("settingsManager", "Pa m³/s"),     QT_TRANSLATE_NOOP("settingsManager", "hPa m³/s"),
    QT_TRANSLATE_NOOP("settingsManager", "kPa m³/s"),    QT_TRANSLATE_NOOP("settingsManager", "psi m³/s"),
    QT_TRANSLATE_NOOP("settingsManager", "atm m³/s"),    QT_TRANSLATE_NOOP("settingsManager", "micron m³/s"),
    QT_TRANSLATE_NOOP("settingsManager", "sccm"),        QT_TRANSLATE_NOOP("settingsManager", "slm"),
    QT_TRANSLATE_NOOP("settingsManager", "lusec"),       QT_TRANSLATE_NOOP("settingsManager", "atm cm³/s"),
};

const char* const kPumpingSpeedUnits[] = {
    QT_TRANSLATE_NOOP("settingsManager", "l/s"),    QT_TRANSLATE_NOOP("settingsManager", "l/min"),
    QT_TRANSLATE_NOOP("settingsManager", "m³/min"), QT_TRANSLATE_NOOP("settingsManager", "m³/h"),
    QT_TRANSLATE_NOOP("settingsManager", "ft³/min"),
};

// The key "mmH₂0" keeps the digit zero that the configuration and stored settings use; it is
// read as water (letter O) wherever no translation spells it.
QString displaySpelling(const QString& key)
{
    static const QString waterKey = QString::fromUtf8("mmH₂0");
    return key == waterKey ? QString::fromUtf8("mmH₂O") : key;
}

// Matches the stored unit by its UTF-8 bytes. For example, "Torr" is found and translated; when
// the translation returns the same text, the display spelling is applied, so "mmH₂0" shows with
// the letter O. A unit not in the table comes back unchanged.
template <size_t N>
QString translateUnit(const char* const (&table)[N], const QString& sourceUnit)
{
    const QByteArray utf8 = sourceUnit.toUtf8();
    for (const char* key : table) {
        if (utf8 != key)
            continue;
        const QString shown = QCoreApplication::translate("settingsManager", key);
        return shown == sourceUnit ? displaySpelling(shown) : shown;
    }
    return sourceUnit;
}

// A stored unit the configuration's table does not know, or none at all, yields the configured
// default, so a unit dropped from the configuration is not used.
QString readUnit(const QSettings* store, const char* key, const QMap<QString, double>& table,
                 const QString& configuredDefault)
{
    const QString stored = store->value(QLatin1String(key)).toString();
    return table.contains(stored) ? stored : configuredDefault;
}

// Stores a newly chosen unit and makes it the current pair; false when `unit` is the stored
// (and valid) one already, so that nothing is written or announced.
bool storeUnit(QSettings* store, const char* key, const QString& current, const QString& unit,
               const QMap<QString, double>& table, QPair<QString, double>& pair)
{
    if (unit == current)
        return false;
    store->setValue(QLatin1String(key), unit);
    // A unit unknown to the table is still stored, with factor 0; the next read of the store then
    // falls back to the default.
    pair = qMakePair(unit, table.value(unit, 0.0));
    return true;
}

} // namespace

settingsManager::settingsManager(QSettings* store, const lmConf* conf, QObject* parent)
    : QObject(parent), m_store(store), m_conf(conf)
{
    // Registers the pair under this spelling so the unit-change signals can be queued across
    // threads.
    qRegisterMetaType<QPair<QString, double>>("QPair<QString,double>");
    init(true);
}

settingsManager::settingsManager(QSettings* store, const lmConf* conf, ReadOnly, QObject* parent)
    : QObject(parent), m_store(store), m_conf(conf)
{
    init(false);
}

settingsManager::~settingsManager() = default;

void settingsManager::init(bool storeDefaults)
{
    // The flags depend on the configuration's I/O descriptions; they are read once and kept in
    // memory until storeBaudrates writes them back.
    rs485Baudrates = readBaudrates(QStringLiteral("RS485"));
    const QString p = readPressureUnit();
    // A default unit missing from the configuration's table gets factor 0.
    pressureUnit = qMakePair(p, m_conf->unitsPressure.value(p, 0.0));
    const QString l = readLeakageRateUnit();
    leakageRateUnit = qMakePair(l, m_conf->unitsLeakrate.value(l, 0.0));
    const QString s = readPumpingSpeedUnit();
    pumpingSpeedUnit = qMakePair(s, m_conf->unitsPumpingspeed.value(s, 0.0));
    const QString select = QStringLiteral("Settings/autoSelectDevices");
    // This is the only write during construction: readAutoSelectDevices stores true when the key
    // is missing. The read-only instance skips that call and takes the same default, true, without
    // writing.
    autoSelectDevices = storeDefaults || hasKey(select) ? readAutoSelectDevices() : true;
    readAutoSaveInterval();
}

bool settingsManager::hasKey(const QString& key) const
{
    // Checks the key list rather than value(), so a key stored with an empty or false value still
    // counts as present.
    return m_store->allKeys().contains(key, Qt::CaseSensitive);
}

QLocale settingsManager::systemLocale() const
{
    return m_hasSystemLocale ? m_systemLocale : QLocale::system();
}

double settingsManager::getMeasurementInterval()
{
    const QString key = QStringLiteral("Settings/measurementInterval");
    // A missing interval is first written as 1 s, so the store then holds what the getter returns.
    if (!hasKey(key))
        setMeasurementInterval(1.0);
    return m_store->value(key).toDouble();
}

void settingsManager::setMeasurementInterval(double seconds)
{
    // Clamps to [0.02, 3600] s, and NaN becomes 0.02; for example, 0.005 becomes 0.02 and 7200
    // becomes 3600.
    if (std::isnan(seconds) || seconds <= 0.02)
        seconds = 0.02;
    else if (seconds > 3600.0)
        seconds = 3600.0;
    m_store->setValue(QStringLiteral("Settings/measurementInterval"), seconds);
}

bool settingsManager::getMeasurementIntervalAuto()
{
    const QString key = QStringLiteral("Settings/measurementIntervalAuto");
    if (!hasKey(key))
        setMeasurementIntervalAuto(false);
    return m_store->value(key).toBool();
}

void settingsManager::setMeasurementIntervalAuto(bool automatic)
{
    m_store->setValue(QStringLiteral("Settings/measurementIntervalAuto"), automatic);
}

bool settingsManager::readAutoSelectDevices()
{
    const QString key = QStringLiteral("Settings/autoSelectDevices");
    if (!hasKey(key))
        setAutoSelectDevices(true);
    return m_store->value(key).toBool();
}

void settingsManager::setAutoSelectDevices(bool status)
{
    m_store->setValue(QStringLiteral("Settings/autoSelectDevices"), status);
    // The cached copy is atomic, so getAutoSelectDevices may be read from any thread.
    autoSelectDevices = status;
}

bool settingsManager::getAutoSelectDevices() const
{
    return autoSelectDevices;
}

void settingsManager::readAutoSaveInterval()
{
    const QString key = QStringLiteral("Settings/autoSaveInterval");
    // Defaults to 60000 ms; unlike the measurement interval, the default is not written back.
    autoSaveInterval = hasKey(key) ? m_store->value(key).toInt() : 60000;
}

void settingsManager::setAutoSaveInterval(quint32 ms)
{
    autoSaveInterval = static_cast<qint32>(ms);
    m_store->setValue(QStringLiteral("Settings/autoSaveInterval"), ms);
}

int settingsManager::getAutoSaveInterval() const
{
    return autoSaveInterval;
}

bool settingsManager::getCheckUpdates() const
{
    const QString key = QStringLiteral("Settings/checkUpdates");
    // A missing key reads as true, and nothing is written.
    return hasKey(key) ? m_store->value(key).toBool() : true;
}

void settingsManager::setCheckUpdates(bool check)
{
    m_store->setValue(QStringLiteral("Settings/checkUpdates"), check);
}

QString settingsManager::getView() const
{
    return m_store->value(QStringLiteral("Settings/View")).toString();
}

void settingsManager::setView(QString view)
{
    m_store->setValue(QStringLiteral("Settings/View"), view);
    // Emitted on every call, even when the view is unchanged.
    Q_EMIT viewChanged(view);
}

QString settingsManager::getLanguage() const
{
    const QString stored = m_store->value(QStringLiteral("Settings/Language")).toString();
    const QStringList available = getAvailableLanguages();
    if (available.contains(stored, Qt::CaseSensitive))
        return stored;
    const QString system = systemLocale().name().left(2);
    if (available.contains(system, Qt::CaseSensitive))
        return system;
    return QStringLiteral("en");
}

void settingsManager::setLanguage(QString code)
{
    m_store->setValue(QStringLiteral("Settings/Language"), code);
}

QStringList settingsManager::getAvailableLanguages() const
{
    const QStringList filter{QStringLiteral("lmtr*.qm")};
    const QDir::SortFlags sort = QDir::Name | QDir::IgnoreCase;
    // Resource translations are listed first; files in the program's translations folder add only
    // names not already present, so each file name counts once.
    QStringList names = QDir(QStringLiteral(":/translations")).entryList(filter, QDir::Files, sort);
    const QString appDir = m_appDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_appDir;
    const QStringList local = QDir(appDir + QStringLiteral("/translations")).entryList(filter, QDir::Files, sort);
    for (const QString& n : local) {
        if (!names.contains(n))
            names.append(n);
    }
    QStringList codes;
    const QStringList& allowed = m_conf->application.Languages;
    for (const QString& n : qAsConst(names)) {
        // The code is the two characters before the last dot: "lmtr_de.qm" has its dot at 7,
        // giving p = 5 and code "de". A name with no room for a code is skipped.
        const int p = n.lastIndexOf(QLatin1Char('.')) - 2;
        if (p < 1)
            continue;
        const QString code = n.mid(p, 2);
        // An empty Languages list in the configuration allows every code that was found.
        if (allowed.isEmpty() || allowed.contains(code, Qt::CaseSensitive))
            codes.append(code);
    }
    return codes;
}

QLocale settingsManager::getLocale() const
{
    const QString name = m_store->value(QStringLiteral("Settings/Locale")).toString();
    // A missing flag means "use the system locale", as getUseSystemLocale() says.
    const bool useSystem = getUseSystemLocale();
    const QLocale locale(name);
    // When the stored name yields the "C" locale, the system locale is used whatever the flag
    // says. Only a usable name together with the flag set to false is returned as stored.
    if (locale.name() == QLatin1String("C")) {
        qDebug() << "Locale setting not found, fallback to system locale";
        qDebug() << "Using system locale";
        return systemLocale();
    }
    if (!useSystem) {
        qDebug() << "Settings locale name: " << locale.name();
        return locale;
    }
    qDebug() << "Using system locale";
    return systemLocale();
}

bool settingsManager::getUseSystemLocale() const
{
    const QString key = QStringLiteral("Settings/UseSystemLocale");
    return hasKey(key) ? m_store->value(key).toBool() : true;
}

void settingsManager::setLocale(bool useSystemLocale, QString localeName)
{
    m_store->setValue(QStringLiteral("Settings/UseSystemLocale"), useSystemLocale);
    m_store->setValue(QStringLiteral("Settings/Locale"), localeName);
}

QStringList settingsManager::getAvailableLocales() const
{
    QStringList names;
    // Every locale Qt has data for, listed by name and sorted in plain string order.
    const QList<QLocale> all = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyCountry);
    names.reserve(all.size());
    for (const QLocale& l : all)
        names.append(l.name());
    std::sort(names.begin(), names.end());
    return names;
}

// Pressure
QPair<QString, double> settingsManager::getPressureUnit() const { return pressureUnit; }
double settingsManager::getPressureUnitFactor() const { return pressureUnit.second; }
// The cached key run through the translation table; getPressureUnit keeps the untranslated key.
QString settingsManager::getPressureUnitName() const { return getTrPressureUnit(pressureUnit.first); }
QString settingsManager::getTrPressureUnit(QString sourceUnit) const { return translateUnit(kPressureUnits, sourceUnit); }

QString settingsManager::readPressureUnit() const
{
    return readUnit(m_store, "Settings/Unit", m_conf->unitsPressure, m_conf->application.DefaultUnitPressure);
}

void settingsManager::setPressureUnit(QString unit)
{
    // Compared with the validated stored unit, not the cache; only a change is written and
    // announced.
    if (storeUnit(m_store, "Settings/Unit", readPressureUnit(), unit, m_conf->unitsPressure, pressureUnit))
        Q_EMIT pressureUnitChanged(pressureUnit);
}

// Leakage rate
QPair<QString, double> settingsManager::getLeakageRateUnit() const { return leakageRateUnit; }
double settingsManager::getLeakageRateUnitFactor() const { return leakageRateUnit.second; }
QString settingsManager::getLeakageRateUnitName() const { return getTrLeakageRateUnit(leakageRateUnit.first); }
QString settingsManager::getTrLeakageRateUnit(QString sourceUnit) const { return translateUnit(kLeakageRateUnits, sourceUnit); }

QString settingsManager::readLeakageRateUnit() const
{
    return readUnit(m_store, "Settings/UnitLeakageRate", m_conf->unitsLeakrate, m_conf->application.DefaultUnitLeakageRate);
}

void settingsManager::setLeakageRateUnit(QString unit)
{
    if (storeUnit(m_store, "Settings/UnitLeakageRate", readLeakageRateUnit(), unit, m_conf->unitsLeakrate, leakageRateUnit))
        Q_EMIT unitLeakageRateChanged(leakageRateUnit);
}

// Pumping speed
QPair<QString, double> settingsManager::getPumpingSpeedUnit() const { return pumpingSpeedUnit; }
double settingsManager::getPumpingSpeedUnitFactor() const { return pumpingSpeedUnit.second; }
QString settingsManager::getPumpingSpeedUnitName() const { return getTrPumpingSpeedUnit(pumpingSpeedUnit.first); }
QString settingsManager::getTrPumpingSpeedUnit(QString sourceUnit) const { return translateUnit(kPumpingSpeedUnits, sourceUnit); }

QString settingsManager::readPumpingSpeedUnit() const
{
    return readUnit(m_store, "Settings/UnitPumpingSpeed", m_conf->unitsPumpingspeed, m_conf->application.DefaultUnitPumpingSpeed);
}

void settingsManager::setPumpingSpeedUnit(QString unit)
{
    if (storeUnit(m_store, "Settings/UnitPumpingSpeed", readPumpingSpeedUnit(), unit, m_conf->unitsPumpingspeed, pumpingSpeedUnit))
        Q_EMIT unitpumpingSpeedChanged(pumpingSpeedUnit);
}

// Search keys
QList<int> settingsManager::referencedIoIds() const
{
    QSet<int> ids;
    // Collects the I/O type id of every attribute set of every configured device. The set drops
    // duplicates, and the sort gives the search a fixed order.
    for (const devEntry_t* entry : m_conf->devices) {
        for (const devAttributes_t* a : *entry) {
            for (qint32 id : a->ioTypeID)
                ids.insert(id);
        }
    }
    QList<int> list = ids.values();
    std::sort(list.begin(), list.end());
    return list;
}

QList<int> settingsManager::getBaudratesForIoType(QString ioType) const
{
    QSet<int> rates;
    for (int id : referencedIoIds()) {
        // An id with no description in the configuration is skipped.
        const ioDescription_t* io = m_conf->ioDescriptions.value(id, nullptr);
        if (!io || io->type != ioType)
            continue;
        for (qint32 r : io->baudrates)
            rates.insert(r);
    }
    QList<int> list = rates.values();
    std::sort(list.begin(), list.end());
    return list;
}

QMap<int, bool> settingsManager::readBaudrates(QString kind) const
{
    QMap<int, bool> flags;
    const QStringList keys = m_store->allKeys();
    for (int rate : getBaudratesForIoType(kind)) {
        // Keys look like "Settings/RS485_baud_9600". A rate with no stored flag is enabled only
        // when it is 9600 or 115200.
        const QString key = QStringLiteral("Settings/") + kind + QStringLiteral("_baud_") + QString::number(rate);
        if (keys.contains(key, Qt::CaseSensitive))
            flags.insert(rate, m_store->value(key).toBool());
        else
            flags.insert(rate, rate == 9600 || rate == 115200);
    }
    return flags;
}

QMap<int, bool> settingsManager::getBaudrates() const
{
    return rs485Baudrates;
}

void settingsManager::setBaudrateEnabled(int baudrate, bool enabled)
{
    // Only the cached map changes: getSearchKeysAutobaud sees the change at once, and
    // storeBaudrates must run to persist it.
    rs485Baudrates.insert(baudrate, enabled);
}

void settingsManager::storeBaudrates()
{
    // Writes every cached rate, including defaults that were never stored before.
    for (auto it = rs485Baudrates.cbegin(); it != rs485Baudrates.cend(); ++it)
        m_store->setValue(QStringLiteral("Settings/RS485_baud_") + QString::number(it.key()), it.value());
}

QList<int> settingsManager::getIoAddresses(int ioId) const
{
    const ioDescription_t* io = m_conf->ioDescriptions.value(ioId, nullptr);
    return io ? io->addresses : QList<int>();
}

QMultiMap<int, int> settingsManager::pairing(const std::function<bool(const QString&)>& acceptType,
                                             const std::function<bool(int)>& acceptRate) const
{
    QMultiMap<int, int> keys;
    for (int id : referencedIoIds()) {
        const ioDescription_t* io = m_conf->ioDescriptions.value(id, nullptr);
        if (!io || !acceptType(io->type))
            continue;
        for (qint32 rate : io->baudrates) {
            if (!acceptRate(rate))
                continue;
            for (int address : getIoAddresses(id)) {
                // QMultiMap keeps duplicate pairs, so each (rate, address) pair is inserted once
                // even when several descriptions share it. For example, two RS485 descriptions
                // that both offer 9600 at address 1 give one entry.
                if (!keys.contains(rate, address))
                    keys.insert(rate, address);
            }
        }
    }
    return keys;
}

QMultiMap<int, int> settingsManager::getSearchKeysAutobaud() const
{
    // Only rates enabled in the RS485 flags take part, for UART descriptions too; a rate missing
    // from that map counts as disabled.
    return pairing([](const QString& t) { return t == QLatin1String("RS485") || t == QLatin1String("UART"); },
                   [this](int rate) { return rs485Baudrates.value(rate, false); });
}

QMultiMap<int, int> settingsManager::getSearchKeys() const
{
    // Every configured rate of the RS485 and UART descriptions, regardless of the user's flags.
    return pairing([](const QString& t) { return t == QLatin1String("RS485") || t == QLatin1String("UART"); },
                   [](int) { return true; });
}

QMultiMap<int, int> settingsManager::getSearchKeysForIoType(QString ioType) const
{
    // ioType is captured by reference; this is sound because pairing finishes with the lambda
    // before returning, while ioType is still alive.
    return pairing([&ioType](const QString& t) { return t == ioType; }, [](int) { return true; });
}

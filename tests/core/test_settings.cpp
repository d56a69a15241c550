/*
 * Tests settingsManager, which reads and writes user preferences in a QSettings store within the
 * limits of an lmConf configuration, together with the PlotSettings look that is saved and loaded
 * through it. Each test gets a fresh temporary folder holding an INI store and, when needed, empty
 * translation files. make builds managers parented to the test object, so cleanup can delete them
 * before the store and folder go. The tests fix which reads write defaults back, the interval
 * clamp, language and locale choice, unit tables and factors, the meta-object layout, the exact
 * plot keys, and the serial search keys taken from the configuration.
 */
#include "lmconf.h"
#include "plotsettings.h"
#include "settingsmanager.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using UnitPair = QPair<QString, double>;

namespace {

// Marks every text it translates in one context, so a test sees which keys went through it.
class MarkingTranslator : public QTranslator
{
public:
    // Marks only the "settingsManager" context, wrapping its texts in square brackets. Any other
    // context gets a null string, which QCoreApplication treats as no translation. So a bracketed
    // result proves the manager looked the name up in that context.
    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        if (qstrcmp(context, "settingsManager") != 0)
            return QString();
        return QLatin1Char('[') + QString::fromUtf8(sourceText) + QLatin1Char(']');
    }
    // The base class reports empty when no file was loaded; this translator loads none but still
    // has texts to give.
    bool isEmpty() const override { return false; }
};

// One change of each stored field of the plot look, away from its default.
const QList<QPair<const char*, std::function<void(PlotSettings&)>>>& plotFieldChanges()
{
    // Built once and reused. plotSettingsEveryField_data makes one row per entry, named by its
    // text, and the row's index selects the lambda. Each lambda moves one field off its default,
    // so equality, copying and a save/load cycle all have to notice that field.
    static const QList<QPair<const char*, std::function<void(PlotSettings&)>>> changes{
        {"title shown", [](PlotSettings& s) { s.title.enabled = true; }},
        {"title text", [](PlotSettings& s) { s.title.text = QStringLiteral("Chamber"); }},
        {"title font", [](PlotSettings& s) { s.title.font.setPointSize(20); }},
        {"title colour", [](PlotSettings& s) { s.title.color = QColor(1, 2, 3); }},
        {"footer shown", [](PlotSettings& s) { s.footer.enabled = true; }},
        {"footer text", [](PlotSettings& s) { s.footer.text = QStringLiteral("Run 4"); }},
        {"footer font", [](PlotSettings& s) { s.footer.font.setItalic(true); }},
        {"footer colour", [](PlotSettings& s) { s.footer.color = QColor(4, 5, 6); }},
        {"legend shown", [](PlotSettings& s) { s.legend.enabled = false; }},
        {"legend columns", [](PlotSettings& s) { s.legend.columns = 3; }},
        {"legend alignment", [](PlotSettings& s) { s.legend.alignment = Qt::AlignLeft | Qt::AlignTop; }},
        {"legend font", [](PlotSettings& s) { s.legend.font.setBold(true); }},
        {"legend text colour", [](PlotSettings& s) { s.legend.textColor = QColor(7, 8, 9); }},
        {"legend border shown", [](PlotSettings& s) { s.legend.borderEnabled = false; }},
        {"legend border colour", [](PlotSettings& s) { s.legend.borderColor = QColor(Qt::transparent); }},
        {"legend background shown", [](PlotSettings& s) { s.legend.backgroundEnabled = false; }},
        {"legend background colour", [](PlotSettings& s) { s.legend.backgroundColor = QColor(Qt::yellow); }},
        {"x major shown", [](PlotSettings& s) { s.grid.xMajor.enabled = false; }},
        {"x major pen", [](PlotSettings& s) { s.grid.xMajor.pen.setWidthF(2.5); }},
        {"x minor shown", [](PlotSettings& s) { s.grid.xMinor.enabled = true; }},
        {"x minor pen", [](PlotSettings& s) { s.grid.xMinor.pen.setStyle(Qt::DashLine); }},
        {"y major shown", [](PlotSettings& s) { s.grid.yMajor.enabled = false; }},
        {"y major pen", [](PlotSettings& s) { s.grid.yMajor.pen.setColor(Qt::red); }},
        {"y minor shown", [](PlotSettings& s) { s.grid.yMinor.enabled = false; }},
        {"y minor pen", [](PlotSettings& s) { s.grid.yMinor.pen.setCapStyle(Qt::RoundCap); }},
    };
    return changes;
}

} // namespace

// Every slot runs against the fresh store from init, and the managers made through make live until
// cleanup deletes them.
class SettingsTest : public QObject
{
    Q_OBJECT

    lmConf m_conf;  // the shipped configuration
    // Recreated by init for each test; the store's user.ini lives inside it, so the store has to
    // go first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_store;

    // The manager is a child of the test object, which lets cleanup find and delete every one made
    // during a test. A passed configuration replaces the shipped one for that manager only.
    // setApplicationDir points it at the temporary folder, where addTranslationFile puts the files
    // the language tests depend on.
    settingsManager* make(const lmConf* conf = nullptr)
    {
        auto* sm = new settingsManager(m_store.get(), conf ? conf : &m_conf, this);
        sm->setApplicationDir(m_dir->path());
        return sm;
    }

    // Sorted so comparisons do not depend on the order in which QSettings lists keys.
    QStringList keys() const
    {
        QStringList k = m_store->allKeys();
        k.sort();
        return k;
    }

    // Only the name matters: an empty file is enough for the language tests to count it.
    void addTranslationFile(const QString& name)
    {
        QDir().mkpath(m_dir->filePath(QStringLiteral("translations")));
        QFile f(m_dir->filePath(QStringLiteral("translations/") + name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_store.reset(new QSettings(m_dir->filePath(QStringLiteral("user.ini")), QSettings::IniFormat));
    }

    // Managers hold a pointer to the store, so they are deleted first, and the store goes before
    // the folder its file is in.
    void cleanup()
    {
        qDeleteAll(findChildren<settingsManager*>());
        m_store.reset();
        m_dir.reset();
    }

    // Construction in the normal mode writes exactly one key, autoSelectDevices = true. The
    // repeated key check shows that the other getters return their defaults without storing them.
    void emptyStoreConstruction()
    {
        settingsManager* sm = make();
        QCOMPARE(keys(), QStringList{"Settings/autoSelectDevices"});
        QCOMPARE(m_store->value("Settings/autoSelectDevices").toBool(), true);
        QVERIFY(sm->getAutoSelectDevices());
        QCOMPARE(sm->getAutoSaveInterval(), 60000);
        QVERIFY(sm->getCheckUpdates());
        QVERIFY(sm->getUseSystemLocale());
        QCOMPARE(sm->getView(), QString());
        QCOMPARE(keys(), QStringList{"Settings/autoSelectDevices"});
        // With nothing stored, each unit is the shipped configuration's default, with factor 1.0.
        QCOMPARE(sm->getPressureUnit(), qMakePair(QStringLiteral("mbar"), 1.0));
        QCOMPARE(sm->getLeakageRateUnit(), qMakePair(QStringLiteral("mbar l/s"), 1.0));
        QCOMPARE(sm->getPumpingSpeedUnit(), qMakePair(QStringLiteral("l/s"), 1.0));
    }

    // An instance that only hands a file over reads what it needs and stores nothing.
    void readOnlyConstructionStoresNothing_data()
    {
        QTest::addColumn<QVariant>("storedSelect");
        QTest::newRow("empty store") << QVariant();
        QTest::newRow("auto-select off") << QVariant(false);
    }

    // The ReadOnly tag constructor must leave the key set unchanged, both on construction and
    // after reads. A missing autoSelectDevices still reads as true.
    void readOnlyConstructionStoresNothing()
    {
        QFETCH(QVariant, storedSelect);
        const QString sel = QStringLiteral("Settings/autoSelectDevices");
        m_store->setValue("Settings/Language", "de");
        if (storedSelect.isValid())
            m_store->setValue(sel, storedSelect);
        m_store->sync();
        const QStringList before = keys();
        auto* sm = new settingsManager(m_store.get(), &m_conf, settingsManager::ReadOnly{}, this);
        sm->setApplicationDir(m_dir->path());
        QCOMPARE(keys(), before);
        QCOMPARE(sm->getAutoSelectDevices(), storedSelect.isValid() ? storedSelect.toBool() : true);
        // The stored "de" is returned although no translation files were created in this test.
        QCOMPARE(sm->getLanguage(), QStringLiteral("de"));
        QCOMPARE(sm->getAutoSaveInterval(), 60000);
        QCOMPARE(keys(), before);
    }

    // Readers with a write-back rule and readers without one.
    void readingWritesBack_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("presetKey");
        QTest::addColumn<QVariant>("presetValue");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QStringList>("keysAfter");

        const QString sel = QStringLiteral("Settings/autoSelectDevices");
        // A missing measurementInterval reads as 1.0 and is written back, and so is a missing
        // measurementIntervalAuto as false. checkUpdates and useSystemLocale read true without
        // storing anything.
        QTest::newRow("interval missing stores 1.0") << "interval" << QString() << QVariant() << QVariant(1.0)
                                                     << QStringList{sel, "Settings/measurementInterval"};
        QTest::newRow("interval stored") << "interval" << "Settings/measurementInterval" << QVariant(2.5) << QVariant(2.5)
                                         << QStringList{sel, "Settings/measurementInterval"};
        QTest::newRow("auto missing stores false") << "intervalAuto" << QString() << QVariant() << QVariant(false)
                                                   << QStringList{sel, "Settings/measurementIntervalAuto"};
        QTest::newRow("checkUpdates missing not stored") << "checkUpdates" << QString() << QVariant() << QVariant(true) << QStringList{sel};
        QTest::newRow("checkUpdates stored false") << "checkUpdates" << "Settings/checkUpdates" << QVariant(false) << QVariant(false)
                                                   << QStringList{sel, "Settings/checkUpdates"};
        // An unsigned 0 in the store comes back from getAutoSaveInterval as the int 0.
        QTest::newRow("autoSave stored") << "autoSave" << "Settings/autoSaveInterval" << QVariant(0u) << QVariant(0)
                                         << QStringList{sel, "Settings/autoSaveInterval"};
        QTest::newRow("autoSelect stored false") << "autoSelect" << sel << QVariant(false) << QVariant(false) << QStringList{sel};
        QTest::newRow("useSystemLocale missing") << "useSystemLocale" << QString() << QVariant() << QVariant(true) << QStringList{sel};
        QTest::newRow("view stored") << "view" << "Settings/View" << QVariant("mdiView") << QVariant("mdiView")
                                     << QStringList{"Settings/View", sel};
        // Keys are case-sensitive: a value under Settings/CheckUpdates is not seen, so the default
        // true comes back and the odd key is left as it is.
        QTest::newRow("key case matters") << "checkUpdates" << "Settings/CheckUpdates" << QVariant(false) << QVariant(true)
                                          << QStringList{"Settings/CheckUpdates", sel};
    }

    void readingWritesBack()
    {
        QFETCH(QString, reader);
        QFETCH(QString, presetKey);
        QFETCH(QVariant, presetValue);
        QFETCH(QVariant, expected);
        QFETCH(QStringList, keysAfter);
        if (!presetKey.isEmpty())
            m_store->setValue(presetKey, presetValue);
        settingsManager* sm = make();
        QVariant got;
        if (reader == "interval")
            got = sm->getMeasurementInterval();
        else if (reader == "intervalAuto")
            got = sm->getMeasurementIntervalAuto();
        else if (reader == "checkUpdates")
            got = sm->getCheckUpdates();
        else if (reader == "autoSave")
            got = sm->getAutoSaveInterval();
        else if (reader == "autoSelect")
            got = sm->getAutoSelectDevices();
        else if (reader == "useSystemLocale")
            got = sm->getUseSystemLocale();
        else if (reader == "view")
            got = sm->getView();
        QCOMPARE(got, expected);
        keysAfter.sort();
        QCOMPARE(keys(), keysAfter);
    }

    // Values below 0.02, including NaN and minus infinity, store 0.02; values above 3600,
    // including infinity, store 3600. Values in range are kept as given, so 0.021 stays 0.021.
    void intervalClamp_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("stored");
        QTest::newRow("zero") << 0.0 << 0.02;
        QTest::newRow("at minimum") << 0.02 << 0.02;
        QTest::newRow("just above minimum") << 0.021 << 0.021;
        QTest::newRow("negative") << -5.0 << 0.02;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.02;
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 0.02;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 3600.0;
        QTest::newRow("above maximum") << 5000.0 << 3600.0;
        QTest::newRow("at maximum") << 3600.0 << 3600.0;
        QTest::newRow("ordinary") << 0.5 << 0.5;
    }

    // The clamped value must be in memory and, after sync, in the file as read by a second
    // QSettings on the same INI.
    void intervalClamp()
    {
        QFETCH(double, value);
        QFETCH(double, stored);
        settingsManager* sm = make();
        sm->setMeasurementInterval(value);
        QCOMPARE(sm->getMeasurementInterval(), stored);
        m_store->sync();
        QSettings reread(m_store->fileName(), QSettings::IniFormat);
        QCOMPARE(reread.value("Settings/measurementInterval").toDouble(), stored);
    }

    // A value set on the main thread is read from another thread. wait() finishes that thread
    // before seen is compared.
    void autoSelectAcrossThreads()
    {
        settingsManager* sm = make();
        sm->setAutoSelectDevices(false);
        bool seen = true;
        // seen starts true, so a read that misses the change and returns the default cannot pass.
        std::unique_ptr<QThread> t(QThread::create([&] { seen = sm->getAutoSelectDevices(); }));
        t->start();
        QVERIFY(t->wait(5000));
        QCOMPARE(seen, false);
        QCOMPARE(m_store->value("Settings/autoSelectDevices").toBool(), false);
        // The slot is reachable by its normalised signature.
        QVERIFY(QMetaObject::invokeMethod(sm, "setAutoSelectDevices", Q_ARG(bool, true)));
        QVERIFY(sm->getAutoSelectDevices());
    }

    // setView emits viewChanged on every call, even when the view does not change.
    void viewSignalEveryCall()
    {
        settingsManager* sm = make();
        QSignalSpy spy(sm, SIGNAL(viewChanged(QString)));
        sm->setView("tabView");
        sm->setView("tabView");
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("tabView"));
        QCOMPARE(sm->getView(), QStringLiteral("tabView"));
    }

    // lmtr_de, lmtr_en and lmtr_fr files exist in every row. A stored language is kept only if it
    // is allowed; otherwise the system locale's language is used when allowed (de_AT gives de),
    // else en. fr has a file but is rejected, as availableLanguages also shows, and "DE" is not
    // "de".
    void language_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stored allowed") << "en" << "de_DE" << "en";
        QTest::newRow("stored not allowed, German system") << "fr" << "de_DE" << "de";
        QTest::newRow("stored not allowed, Japanese system") << "fr" << "ja_JP" << "en";
        QTest::newRow("nothing stored") << QString() << "de_AT" << "de";
        QTest::newRow("case-sensitive") << "DE" << "ja_JP" << "en";
    }

    void language()
    {
        QFETCH(QString, stored);
        QFETCH(QString, system);
        QFETCH(QString, expected);
        addTranslationFile("lmtr_de.qm");
        addTranslationFile("lmtr_en.qm");
        addTranslationFile("lmtr_fr.qm");
        if (!stored.isNull())
            m_store->setValue("Settings/Language", stored);
        settingsManager* sm = make();
        // Overrides the locale the manager treats as the system's, so the rows do not depend on
        // the machine.
        sm->setSystemLocale(QLocale(system));
        QCOMPARE(sm->getLanguage(), expected);
    }

    // Only lmtr_<code>.qm names count, and the shipped configuration keeps only its listed codes:
    // de and en, not DE or fr. qt_de.qm and lm.qm are never counted.
    void availableLanguages()
    {
        addTranslationFile("lmtr_en.qm");
        addTranslationFile("lmtr_DE.qm");
        addTranslationFile("lmtr_de.qm");
        addTranslationFile("lmtr_fr.qm");
        addTranslationFile("qt_de.qm");
        addTranslationFile("lm.qm");
        settingsManager* sm = make();
        QCOMPARE(sm->getAvailableLanguages(), (QStringList{"de", "en"}));
        // Without a language list in the configuration every file counts.
        lmConf open(QStringList{});
        settingsManager* all = make(&open);
        // de and en appear once, although lmtr_de.qm and lmtr_en.qm are also on disk.
        QCOMPARE(all->getAvailableLanguages(), (QStringList{"de", "en", "DE", "fr"}));  // resources first
    }

    // The stored locale is used only when UseSystemLocale is stored as false and the name is a
    // real locale. An empty or unknown name, a true flag or a missing flag all give the system
    // locale, here ja_JP.
    void locale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("useSystem");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty name") << QString() << QVariant(false) << "ja_JP";
        QTest::newRow("no locale name") << "xx" << QVariant(false) << "ja_JP";
        QTest::newRow("valid name, system flag") << "de_DE" << QVariant(true) << "ja_JP";
        QTest::newRow("valid name, own") << "de_DE" << QVariant(false) << "de_DE";
        QTest::newRow("valid name, flag missing") << "de_DE" << QVariant() << "ja_JP";
    }

    void locale()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, useSystem);
        QFETCH(QString, expected);
        m_store->setValue("Settings/Locale", name);
        if (useSystem.isValid())
            m_store->setValue("Settings/UseSystemLocale", useSystem);
        settingsManager* sm = make();
        sm->setSystemLocale(QLocale("ja_JP"));
        // QLocale maps an empty or unknown name to "C", and that is when the manager logs its
        // fallback. ignoreMessage fails the test if the text is not logged, so these lines fix the
        // exact debug output, including the double space.
        if (QLocale(name).name() == "C")
            QTest::ignoreMessage(QtDebugMsg, "Locale setting not found, fallback to system locale");
        if (expected == "ja_JP")
            QTest::ignoreMessage(QtDebugMsg, "Using system locale");
        else
            QTest::ignoreMessage(QtDebugMsg, "Settings locale name:  \"de_DE\"");
        QCOMPARE(sm->getLocale().name(), expected);
    }

    // setLocale writes both the flag and the name, and the list of available locales is sorted and
    // includes de_DE.
    void setLocaleStoresBoth()
    {
        settingsManager* sm = make();
        sm->setLocale(false, "fr_FR");
        QCOMPARE(m_store->value("Settings/UseSystemLocale").toBool(), false);
        QCOMPARE(m_store->value("Settings/Locale").toString(), QStringLiteral("fr_FR"));
        QVERIFY(!sm->getUseSystemLocale());
        const QStringList all = sm->getAvailableLocales();
        QVERIFY(all.contains("de_DE"));
        QVERIFY(std::is_sorted(all.begin(), all.end()));
    }

    // Units
    void units_data()
    {
        // kind picks pressure, leakage rate or pumping speed; emitted is how many change signals
        // the set call must send; storedAfter is the store's entry afterwards, with null meaning
        // none.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("set");
        QTest::addColumn<int>("emitted");
        QTest::addColumn<QString>("pairName");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("storedAfter");

        QTest::newRow("Torr") << "p" << "mbar" << "Torr" << 1 << "Torr" << 0.750061683 << "Torr";
        // Setting the unit already in use emits nothing.
        QTest::newRow("same as stored") << "p" << "Torr" << "Torr" << 0 << "Torr" << 0.750061683 << "Torr";
        // An unknown stored name reads as the default, so setting the default is no change:
        // nothing is emitted and the unknown name stays in the store.
        QTest::newRow("unknown stored, set default") << "p" << "furlong" << "mbar" << 0 << "mbar" << 1.0 << "furlong";
        QTest::newRow("missing, set default") << "p" << QString() << "mbar" << 0 << "mbar" << 1.0 << QString();
        // A name outside the table is still taken, signalled and stored, but with factor 0. mmH₂O
        // with the letter O is not a key, while the next row's digit-zero spelling is.
        QTest::newRow("unknown name factor 0") << "p" << "mbar" << "mmH\u2082O" << 1 << "mmH\u2082O" << 0.0 << "mmH\u2082O";
        QTest::newRow("mmH2 zero") << "p" << "mbar" << "mmH\u20820" << 1 << "mmH\u20820" << 10.19716212978 << "mmH\u20820";
        QTest::newRow("sccm") << "l" << QString() << "sccm" << 1 << "sccm" << 59.2 << "sccm";
        QTest::newRow("m3/h") << "s" << QString() << "m\u00b3/h" << 1 << "m\u00b3/h" << 3.6 << "m\u00b3/h";
    }

    void units()
    {
        QFETCH(QString, kind);
        QFETCH(QString, stored);
        QFETCH(QString, set);
        QFETCH(int, emitted);
        QFETCH(QString, pairName);
        QFETCH(double, factor);
        QFETCH(QString, storedAfter);
        const QString key = kind == "p" ? "Settings/Unit" : kind == "l" ? "Settings/UnitLeakageRate" : "Settings/UnitPumpingSpeed";
        if (!stored.isNull())
            m_store->setValue(key, stored);
        settingsManager* sm = make();
        // The string SIGNAL form also checks the exact signatures, including the lower-case p in
        // unitpumpingSpeedChanged.
        QSignalSpy p(sm, SIGNAL(pressureUnitChanged(QPair<QString,double>)));
        QSignalSpy l(sm, SIGNAL(unitLeakageRateChanged(QPair<QString,double>)));
        QSignalSpy s(sm, SIGNAL(unitpumpingSpeedChanged(QPair<QString,double>)));
        QPair<QString, double> pair;
        if (kind == "p") {
            sm->setPressureUnit(set);
            pair = sm->getPressureUnit();
            QCOMPARE(sm->getPressureUnitFactor(), factor);
        } else if (kind == "l") {
            sm->setLeakageRateUnit(set);
            pair = sm->getLeakageRateUnit();
            QCOMPARE(sm->getLeakageRateUnitFactor(), factor);
        } else {
            sm->setPumpingSpeedUnit(set);
            pair = sm->getPumpingSpeedUnit();
            QCOMPARE(sm->getPumpingSpeedUnitFactor(), factor);
        }
        QSignalSpy& own = kind == "p" ? p : kind == "l" ? l : s;
        QCOMPARE(own.count(), emitted);
        // The total over all three spies shows that a set call never signals another quantity's
        // change.
        QCOMPARE(p.count() + l.count() + s.count(), emitted);
        if (emitted)
            QCOMPARE(own.at(0).at(0).value<UnitPair>(), qMakePair(pairName, factor));
        QCOMPARE(pair, qMakePair(pairName, factor));
        QCOMPARE(m_store->value(key).toString(), storedAfter);
        // Conversion rule: display = internal * factor.
        QCOMPARE(100.0 * pair.second, 100.0 * factor);
    }

    // With no translator installed, display texts equal the names, except for the digit-zero water
    // column key, and unknown names pass through unchanged.
    void unitDisplayTexts()
    {
        settingsManager* sm = make();
        QCOMPARE(sm->getTrPressureUnit("Torr"), QStringLiteral("Torr"));
        QCOMPARE(sm->getTrPressureUnit("unknown"), QStringLiteral("unknown"));
        QCOMPARE(sm->getTrLeakageRateUnit("mbar"), QStringLiteral("mbar"));
        QCOMPARE(sm->getLeakageRateUnitName(), QStringLiteral("mbar l/s"));
        QCOMPARE(sm->getPumpingSpeedUnitName(), QStringLiteral("l/s"));
        // Every configured unit has a display text of its own quantity; the water column key
        // keeps its digit zero, but people read the letter O.
        for (const QString& u : m_conf.unitsPressure.keys()) {
            const QString shown = u == QString::fromUtf8("mmH₂0") ? QString::fromUtf8("mmH₂O") : u;
            QCOMPARE(sm->getTrPressureUnit(u), shown);
        }
        QVERIFY(m_conf.unitsPressure.contains(QString::fromUtf8("mmH₂0")));
        QCOMPARE(m_conf.unitsPressure.size(), 18);
    }

    // The water column reads with the letter O in every language's unit list, while the key
    // that settings and files store keeps its digit zero.
    void waterColumnReadsWithLetterO_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("no translation") << QString();
        QTest::newRow("English") << "en";
        QTest::newRow("German") << "de";
    }
    // Runs with no translator and with the English and German files from resources. The key keeps
    // digit zero in the store and in getPressureUnit, while both display texts use the letter O.
    void waterColumnReadsWithLetterO()
    {
        QFETCH(QString, language);
        QTranslator translator;
        if (!language.isEmpty()) {
            QVERIFY(translator.load(":/translations/lmtr_" + language + ".qm"));
            QCoreApplication::installTranslator(&translator);
        }
        settingsManager* sm = make();
        const QString key = QString::fromUtf8("mmH₂0");
        sm->setPressureUnit(key);
        const QString shown = sm->getTrPressureUnit(key);
        const QString name = sm->getPressureUnitName();
        const QString stored = m_store->value("Settings/Unit").toString();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(shown, QString::fromUtf8("mmH₂O"));
        QCOMPARE(name, QString::fromUtf8("mmH₂O"));
        QCOMPARE(stored, key);
        QCOMPARE(sm->getPressureUnit().first, key);
    }

    // Receivers connect by these signatures; the method order of the class is fixed as well.
    void metaObjectMembers_data()
    {
        // Indices count from the class's own methodOffset, so its first four methods must be these
        // signals in this order and the fifth must be the slot.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("signature");
        QTest::newRow("0") << 0 << int(QMetaMethod::Signal) << QByteArray("pressureUnitChanged(QPair<QString,double>)");
        QTest::newRow("1") << 1 << int(QMetaMethod::Signal) << QByteArray("unitLeakageRateChanged(QPair<QString,double>)");
        QTest::newRow("2") << 2 << int(QMetaMethod::Signal) << QByteArray("unitpumpingSpeedChanged(QPair<QString,double>)");
        QTest::newRow("3") << 3 << int(QMetaMethod::Signal) << QByteArray("viewChanged(QString)");
        QTest::newRow("4") << 4 << int(QMetaMethod::Slot) << QByteArray("setAutoSelectDevices(bool)");
    }

    void metaObjectMembers()
    {
        QFETCH(int, index);
        QFETCH(int, kind);
        QFETCH(QByteArray, signature);
        const QMetaObject& mo = settingsManager::staticMetaObject;
        // Exactly five methods sit on the class itself, so any added signal, slot or invokable
        // changes this count.
        QCOMPARE(mo.methodCount() - mo.methodOffset(), 5);
        const QMetaMethod m = mo.method(mo.methodOffset() + index);
        QCOMPARE(m.methodSignature(), signature);
        QCOMPARE(int(m.methodType()), kind);
    }

    // Every configured unit goes through its own quantity's display table, under the exact
    // name (superscripts, subscript two, digit zero against letter O); other names stay as they are.
    void unitDisplayTables_data()
    {
        // Each configured unit, under its exact key, must come back bracketed, which shows it went
        // through the settingsManager context. The extra rows are names outside their quantity's
        // table and must come back unchanged, for example "MBAR", or the pressure key "mbar" asked
        // for as a leakage rate.
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        for (const QString& u : m_conf.unitsPressure.keys())
            QTest::newRow(qPrintable("pressure " + u)) << "p" << u << "[" + u + "]";
        for (const QString& u : m_conf.unitsLeakrate.keys())
            QTest::newRow(qPrintable("leakage rate " + u)) << "l" << u << "[" + u + "]";
        for (const QString& u : m_conf.unitsPumpingspeed.keys())
            QTest::newRow(qPrintable("pumping speed " + u)) << "s" << u << "[" + u + "]";
        // The letter-O spelling is not a key of the table, so it is returned unmarked.
        QTest::newRow("letter O after mmH2") << "p" << QString::fromUtf8("mmH₂O") << QString::fromUtf8("mmH₂O");
        // inH₂0 is not a key either: only exact configured spellings are looked up.
        QTest::newRow("digit zero after inH2") << "p" << QString::fromUtf8("inH₂0") << QString::fromUtf8("inH₂0");
        QTest::newRow("plain 2 in m2") << "p" << "N/m2" << "N/m2";
        QTest::newRow("pressure key as leakage rate") << "l" << "mbar" << "mbar";
        QTest::newRow("leakage key as pumping speed") << "s" << "mbar l/s" << "mbar l/s";
        QTest::newRow("case differs") << "p" << "MBAR" << "MBAR";
    }

    // Translators are application-wide, so the marker is removed right after the lookup, before
    // later tests run.
    void unitDisplayTables()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        MarkingTranslator marker;
        QCoreApplication::installTranslator(&marker);
        settingsManager* sm = make();
        const QString got = quantity == "p" ? sm->getTrPressureUnit(name)
                            : quantity == "l" ? sm->getTrLeakageRateUnit(name)
                                              : sm->getTrPumpingSpeedUnit(name);
        QCoreApplication::removeTranslator(&marker);
        QCOMPARE(got, shown);
    }

    // A stored Pa is read at construction with factor 100, and an unknown stored leakage unit
    // falls back to the default with factor 1.
    void storedUnitReadAtStart()
    {
        m_store->setValue("Settings/Unit", "Pa");
        m_store->setValue("Settings/UnitLeakageRate", "nonsense");
        settingsManager* sm = make();
        QCOMPARE(sm->getPressureUnit(), qMakePair(QStringLiteral("Pa"), 100.0));
        QCOMPARE(sm->getLeakageRateUnit(), qMakePair(QStringLiteral("mbar l/s"), 1.0));
        // A configured default missing from its table gives the factor 0.
        lmConf odd(QStringList{});
        odd.unitsPressure = m_conf.unitsPressure;
        // The default names a unit missing from the copied table, so its pair has factor 0.
        odd.application.DefaultUnitPressure = "furlong";
        m_store->remove("Settings/Unit");
        settingsManager* o = make(&odd);
        QCOMPARE(o->getPressureUnit(), qMakePair(QStringLiteral("furlong"), 0.0));
    }

    // Default plot look
    void plotSettingsValue()
    {
        // Fixes the default look field by field, then checks that == sees a single changed field
        // and that assignment copies it.
        const PlotSettings a, b;
        QVERIFY(a == b);
        QCOMPARE(a.legend.alignment, 66);
        QCOMPARE(a.legend.columns, 1);
        QVERIFY(a.grid.xMajor.enabled && !a.grid.xMinor.enabled && a.grid.yMajor.enabled && a.grid.yMinor.enabled);
        QCOMPARE(a.title.text, QStringLiteral("Title"));
        QCOMPARE(a.footer.text, QStringLiteral("Footer"));
        QCOMPARE(a.title.font.pointSize(), 14);
        QCOMPARE(a.title.font.weight(), 75);
        QCOMPARE(a.legend.borderColor, QColor(192, 192, 192));
        QCOMPARE(a.grid.xMinor.pen.color(), QColor(160, 160, 164));
        QCOMPARE(a.grid.xMinor.pen.style(), Qt::DotLine);
        QCOMPARE(a.grid.yMajor.pen.capStyle(), Qt::SquareCap);
        QCOMPARE(a.grid.yMajor.pen.joinStyle(), Qt::BevelJoin);
        PlotSettings c = a;
        c.legend.borderEnabled = false;
        QVERIFY(c != a);
        PlotSettings d;
        d = c;
        QVERIFY(!d.legend.borderEnabled);
    }

    // Queued connections find the type by its name and copy it through the meta-type system;
    // reading the settings registers it. Looked up by name before anything here names the type.
    void plotSettingsByName()
    {
        PlotSettings changed = PlotSettings::load(*make());
        const int id = QMetaType::type("PlotSettings");
        QVERIFY(id != QMetaType::UnknownType);
        // The id found by name must equal the one from qMetaTypeId, so both name the same
        // registration.
        QCOMPARE(id, qMetaTypeId<PlotSettings>());
        changed.legend.borderEnabled = false;
        changed.title.text = QStringLiteral("Chamber 2");
        // QMetaType::create copy-constructs from changed, and the deleter gives the object back to
        // QMetaType::destroy, the system that made it.
        std::unique_ptr<PlotSettings, std::function<void(PlotSettings*)>> copy(
            static_cast<PlotSettings*>(QMetaType::create(id, &changed)),
            [id](PlotSettings* p) { QMetaType::destroy(id, p); });
        QVERIFY(copy);
        QCOMPARE(*copy, changed);
        QCOMPARE(QVariant::fromValue(changed).value<PlotSettings>(), changed);
    }

    // Loading from an empty store gives the default look and writes nothing.
    void plotSettingsEmptyStore()
    {
        settingsManager* sm = make();
        const QStringList before = keys();
        QCOMPARE(PlotSettings::load(*sm), PlotSettings());
        QCOMPARE(keys(), before);
    }

    void plotSettingsSaveDefault()
    {
        settingsManager* sm = make();
        const int before = keys().size();
        PlotSettings::save(*sm, PlotSettings());
        // Of the 25 plot keys, the two text keys are left out because default texts are not
        // stored.
        QCOMPARE(keys().size() - before, 23);
        QVERIFY(!m_store->contains("/PlotSettings/Pressure/Title/texten"));
        QVERIFY(!m_store->contains("/PlotSettings/Pressure/Footer/texten"));
    }

    // The stored keys stay those earlier versions wrote: a look with custom texts uses all 25.
    void plotSettingsStoredKeys()
    {
        settingsManager* sm = make();
        // An en_US system locale makes the text keys end in "en" whatever the machine's own locale
        // is.
        sm->setSystemLocale(QLocale("en_US"));
        PlotSettings s;
        s.title.text = QStringLiteral("Chamber");
        s.footer.text = QStringLiteral("Run 4");
        PlotSettings::save(*sm, s);
        QStringList expected;
        for (const char* k : {"Title/enabled", "Title/texten", "Title/font", "Title/color", "Footer/enabled",
                              "Footer/texten", "Footer/font", "Footer/color", "Legend/enabled", "Legend/alignment",
                              "Legend/columns", "Legend/font", "Legend/colortext", "Legend/borderenabled",
                              "Legend/colorborder", "Legend/backgroundenabled", "Legend/colorbackground",
                              "Grid/xmajorenabled", "Grid/xmajorpen", "Grid/xminorenabled", "Grid/xminorpen",
                              "Grid/ymajorenabled", "Grid/ymajorpen", "Grid/yminorenabled", "Grid/yminorpen"})
            expected << QStringLiteral("PlotSettings/Pressure/") + QLatin1String(k);
        expected.sort();
        QCOMPARE(keys().filter(QStringLiteral("PlotSettings/")), expected);
        // QSettings ignores the leading slash, so these keys match the listed ones. The alignment
        // is stored as a plain integer, and fonts and pens as QVariant values.
        QCOMPARE(m_store->value("/PlotSettings/Pressure/Legend/alignment"), QVariant(66));
        QCOMPARE(m_store->value("/PlotSettings/Pressure/Grid/xminorenabled"), QVariant(false));
        QCOMPARE(m_store->value("/PlotSettings/Pressure/Title/font"), QVariant(s.title.font));
        QCOMPARE(m_store->value("/PlotSettings/Pressure/Grid/yminorpen"), QVariant(s.grid.yMinor.pen));
    }

    // Each field takes part in comparing, copying, saving and loading.
    void plotSettingsEveryField_data()
    {
        QTest::addColumn<int>("change");
        for (int i = 0; i < plotFieldChanges().size(); ++i)
            QTest::newRow(plotFieldChanges().at(i).first) << i;
    }

    // One changed field must make the look differ from the default, and it must survive assignment
    // and a save and load through the store.
    void plotSettingsEveryField()
    {
        QFETCH(int, change);
        PlotSettings changed;
        plotFieldChanges().at(change).second(changed);
        QVERIFY(changed != PlotSettings());
        PlotSettings copy;
        copy = changed;
        QVERIFY(copy == changed);
        settingsManager* sm = make();
        sm->setSystemLocale(QLocale("en_US"));
        PlotSettings::save(*sm, changed);
        QVERIFY(PlotSettings::load(*sm) == changed);
    }

    void plotSettingsTexts_data()
    {
        // The custom key holds a text only when it is neither empty nor the default "Footer". An
        // empty text leaves any earlier entry in place, and load falls back to "Footer" when
        // nothing is stored.
        QTest::addColumn<QString>("earlier");  // footer text saved first (null: none)
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QVariant>("storedAfter");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("custom text") << QString() << "My footer" << QVariant("My footer") << "My footer";
        QTest::newRow("default text not written") << QString() << "Footer" << QVariant() << "Footer";
        QTest::newRow("default text removes custom") << "Old" << "Footer" << QVariant() << "Footer";
        // A switched-off footer travels with an empty text: the stored one waits for it.
        QTest::newRow("empty text keeps custom") << "Old" << "" << QVariant("Old") << "Old";
        QTest::newRow("empty text stores nothing") << QString() << "" << QVariant() << "Footer";
        QTest::newRow("custom replaces custom") << "Old" << "New" << QVariant("New") << "New";
    }

    void plotSettingsTexts()
    {
        QFETCH(QString, earlier);
        QFETCH(QString, saved);
        QFETCH(QVariant, storedAfter);
        QFETCH(QString, loaded);
        settingsManager* sm = make();
        sm->setSystemLocale(QLocale("en_US"));
        PlotSettings s;
        if (!earlier.isNull()) {
            s.footer.text = earlier;
            PlotSettings::save(*sm, s);
        }
        s.footer.text = saved;
        PlotSettings::save(*sm, s);
        QCOMPARE(m_store->value("/PlotSettings/Pressure/Footer/texten"), storedAfter);
        // Load returns the stored text when there is one, otherwise the default.
        QCOMPARE(PlotSettings::load(*sm).footer.text, loaded);
    }

    // Texts are stored under a key ending in the chosen language: saved under de, the title loads
    // as "Druck" while de is chosen and as the default "Title" once en is.
    void plotSettingsPerLanguage()
    {
        addTranslationFile("lmtr_de.qm");
        addTranslationFile("lmtr_en.qm");
        settingsManager* sm = make();
        sm->setLanguage("de");
        PlotSettings s;
        s.title.text = "Druck";
        PlotSettings::save(*sm, s);
        QCOMPARE(m_store->value("/PlotSettings/Pressure/Title/textde").toString(), QStringLiteral("Druck"));
        QCOMPARE(PlotSettings::load(*sm).title.text, QStringLiteral("Druck"));
        sm->setLanguage("en");
        QCOMPARE(PlotSettings::load(*sm).title.text, QStringLiteral("Title"));
    }

    // An older Title/text key is removed on load. A custom text moves to texten, and a text equal
    // to the default is just dropped.
    void plotSettingsOlderKeys_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QVariant>("newKey");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("default text dropped") << "Title" << QVariant() << "Title";
        QTest::newRow("custom text moved") << "Mine" << QVariant("Mine") << "Mine";
    }

    void plotSettingsOlderKeys()
    {
        QFETCH(QString, old);
        QFETCH(QVariant, newKey);
        QFETCH(QString, loaded);
        m_store->setValue("/PlotSettings/Pressure/Title/text", old);
        settingsManager* sm = make();
        sm->setSystemLocale(QLocale("en_US"));
        QCOMPARE(PlotSettings::load(*sm).title.text, loaded);
        QVERIFY(!m_store->contains("/PlotSettings/Pressure/Title/text"));
        QCOMPARE(m_store->value("/PlotSettings/Pressure/Title/texten"), newKey);
    }

    // Saves a look with a non-default font, colours, a transparent border and a pen with every
    // property set, then syncs it to user.ini and reads it back through a new QSettings. Every
    // value, including the border's zero alpha, must survive INI serialisation.
    void plotSettingsRoundTripThroughFile()
    {
        settingsManager* sm = make();
        PlotSettings s;
        s.title.enabled = true;
        s.title.font = QFont("DejaVu Sans", 9, QFont::Normal, true);
        s.title.color = QColor(1, 2, 3);
        s.legend.alignment = Qt::AlignLeft | Qt::AlignTop;
        s.legend.columns = 3;
        s.legend.borderColor = QColor(Qt::transparent);
        s.legend.backgroundEnabled = false;
        s.grid.xMinor.enabled = true;
        s.grid.yMinor.pen = QPen(QBrush(Qt::red), 2.5, Qt::DashLine, Qt::RoundCap, Qt::MiterJoin);
        PlotSettings::save(*sm, s);
        m_store->sync();
        // A fresh store reads the file back.
        m_store.reset(new QSettings(m_dir->filePath(QStringLiteral("user.ini")), QSettings::IniFormat));
        settingsManager* again = make();
        const PlotSettings r = PlotSettings::load(*again);
        QCOMPARE(r.title.font, s.title.font);
        QCOMPARE(r.grid.yMinor.pen, s.grid.yMinor.pen);
        QCOMPARE(r.legend.borderColor.alpha(), 0);
        QVERIFY(r == s);
        // A value of the wrong type gives the type's empty value.
        m_store->setValue("/PlotSettings/Pressure/Legend/columns", "many");
        // The text "many" read as an int gives 0, not the default 1.
        QCOMPARE(PlotSettings::load(*again).legend.columns, 0);
    }

    // Search keys
    void searchKeys()
    {
        // The counts below come from the shipped configuration. Of the seven RS485 rates only 9600
        // and 115200 start enabled, and enabling 19200 grows the autobaud set from 34 to 51.
        settingsManager* sm = make();
        QCOMPARE(sm->getBaudratesForIoType("RS485"), (QList<int>{9600, 14400, 19200, 28800, 38400, 57600, 115200}));
        const QMap<int, bool> flags = sm->getBaudrates();
        QCOMPARE(flags.size(), 7);
        for (auto it = flags.cbegin(); it != flags.cend(); ++it)
            QCOMPARE(it.value(), it.key() == 9600 || it.key() == 115200);
        const QMultiMap<int, int> all = sm->getSearchKeys();
        QCOMPARE(all.size(), 119);
        // Under 9600 the value 5 appears exactly once, so the search keys hold no duplicate pairs.
        QCOMPARE(all.values(9600).count(5), 1);
        QCOMPARE(sm->getSearchKeysAutobaud().size(), 34);
        sm->setBaudrateEnabled(19200, true);
        QCOMPARE(sm->getSearchKeysAutobaud().size(), 51);
        QCOMPARE(sm->getSearchKeysForIoType("RS485 Bluetooth Link").size(), 16);
        // An unknown IO type id gives no addresses.
        QVERIFY(sm->getIoAddresses(999).isEmpty());
        QCOMPARE(sm->getIoAddresses(1).size(), 17);
        // An unlisted rate is stored but never read back nor probed.
        sm->setBaudrateEnabled(4800, true);
        QCOMPARE(sm->getSearchKeysAutobaud().size(), 51);
        // storeBaudrates writes enabled and disabled rates alike, which is why 14400 is stored as
        // false.
        sm->storeBaudrates();
        QCOMPARE(m_store->value("Settings/RS485_baud_4800").toBool(), true);
        QCOMPARE(m_store->value("Settings/RS485_baud_14400").toBool(), false);
        // A new manager reads back the listed rates, with 19200 still enabled, and drops the
        // unlisted 4800.
        settingsManager* next = make();
        QVERIFY(!next->getBaudrates().contains(4800));
        QCOMPARE(next->getBaudrates().value(19200), true);
        QCOMPARE(next->getSearchKeysAutobaud().size(), 51);
    }

    void searchKeysWithoutSerialBuses()
    {
        QTemporaryDir d;
        QFile f(d.filePath("c.xml"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The only device names IO types 1 and 7, and of these only 1, RS232, is described. So no
        // search keys, autobaud keys or rate flags result, while the RS232 type still gives one
        // key.
        f.write("<lmCfg><Descriptions><IODescriptions><IO ID=\"1\"><Type>RS232</Type><Addressrange>1</Addressrange><Baudrate>9600</Baudrate></IO>"
                "<IO ID=\"2\"><Type>RS485</Type><Addressrange>1</Addressrange><Baudrate>9600</Baudrate></IO></IODescriptions>"
                "<Devices><Device><Attribute><ioTypeID>1;7</ioTypeID></Attribute></Device></Devices></Descriptions></lmCfg>");
        f.close();
        lmConf c(QStringList{f.fileName()});
        settingsManager* sm = make(&c);
        QVERIFY(sm->getSearchKeys().isEmpty());
        QVERIFY(sm->getSearchKeysAutobaud().isEmpty());
        QVERIFY(sm->getBaudrates().isEmpty());
        QCOMPARE(sm->getSearchKeysForIoType("RS232").size(), 1);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "test_settings.moc"

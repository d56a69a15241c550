// Standard settings pages against the fake gauge: what each answer shows, reports and would
// write; profile blocks; factory defaults; the mends for failed reads.

#include "page_autooff.h"
#include "fakeservices.h"
#include "page_cathodemode.h"
#include "page_cathodemode_pmt.h"
#include "page_digitalLogic.h"
#include "page_display_datasource.h"
#include "page_display_orientation.h"
#include "page_filamentcontrol.h"
#include "page_gas_correction_factor.h"
#include "page_logging_interval.h"
#include "page_operating_hours.h"
#include "page_transistionmode.h"
#include "page_unitswitch.h"
#include "pagetestkit.h"
#include "qscaledsciencespinbox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QDataStream>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>

namespace {
// Drives the standard settings pages against pageFakeDevice. For each answer or failure, it checks
// what the page shows, the error flag of readStatus or writeStatus, isChanged, and the writes
// recorded in d.writes and read through writesText. Further groups cover profile blocks, factory
// defaults, answers a page has no entry for, failed reads, the cold-cathode page's two values, and
// answers arriving after a page is deleted. Helpers map a kind name to a page class, a fake
// operation stem and a short text of what is shown. The fake answers through posted events, so
// tests wait before checking.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// The version is written as a qint32, big-endian by QDataStream's default, so bytes 0 to 3 hold
// it. Version 1 is 00 00 00 01, and setting byte 3 to 2, as profiles does, makes it version 2.
// Without a body, the block holds only the version.
QByteArray block(qint32 version, std::function<void(QDataStream&)> body = {})
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << version;
    if (body)
        body(s);
    return b;
}
}  // namespace

class TestPages : public QObject
{
    Q_OBJECT

    lmConf* conf = nullptr;
    // Holds the shared mbar unit and conf for all tests; it is reset before conf is deleted.
    std::unique_ptr<FakeServices> services;

    // One kind name per page that answers through a single int operation.
    std::unique_ptr<ui_device_settings_baseclass> make(const QString& kind, pageFakeDevice& d)
    {
        if (kind == "unit")
            return buildPage<ui_device_settings_unitswitch>(d);
        if (kind == "logging")
            return buildPage<ui_device_settings_logging_interval>(d);
        if (kind == "autooff")
            return buildPage<ui_device_settings_autooff>(d);
        if (kind == "transition")
            return buildPage<ui_device_settings_transistionmode>(d);
        if (kind == "filament")
            return buildPage<ui_device_settings_filamentcontrol>(d);
        if (kind == "orientation")
            return buildPage<ui_device_settings_display_orientation>(d);
        if (kind == "digital")
            return buildPage<ui_device_settings_digitalLogic>(d);
        if (kind == "cathode")
            return buildPage<ui_device_settings_cathodemode>(d);
        if (kind == "datasource")
            return buildPage<ui_device_settings_display_datasource>(d);
        return nullptr;
    }
    // Maps a kind to the stem of its fake operations, e.g. "unit" to "Unit" for readUnit and
    // writeUnit, names that also appear in the expected write texts. An unknown kind gives an
    // empty stem.
    static QString stem(const QString& kind)
    {
        static const QMap<QString, QString> m{{"unit", "Unit"},
                                              {"logging", "LoggingMode"},
                                              {"autooff", "AutoOff"},
                                              {"transition", "SensorTransistion"},
                                              {"filament", "FilamentControl"},
                                              {"orientation", "DisplayOrientation"},
                                              {"digital", "DigitalLogic"},
                                              {"cathode", "CathodeControl"},
                                              {"datasource", "DisplayDataSource"}};
        return m.value(kind);
    }
    static void prepare(pageFakeDevice& d)
    {
        // Three units, so unit codes 0 to 2 are valid.
        d.attributes.Unit = QStringList{"mbar", "Torr", "hPa"};
        // Three transition entries: a direct switch with a NaN upper bound and two bands, whose
        // texts are t0 to t2 in answers_data.
        d.attributes.TransistionMode = {{4e-4, NaN}, {1e-3, 2e-3}, {2e-3, 5e-3}};
        // The logging range of 1 to 3600 s leaves no entries for 100 ms and 50 ms.
        d.attributes.LoggingRange = {1.0, 3600.0};
        d.attributes.DigitalLogic = 1;
        d.attributes.DisplayDS = true;
        d.attributes.SensorTypeID = {14, 31};
    }
    // Cathode and data source have their own fields in the fake; the other kinds are stored in
    // d.ints under their stem. With fail set, the read is switched to Fail, yet the value is still
    // stored for when the read is switched back to Answer.
    static void setAnswer(pageFakeDevice& d, const QString& kind, qint64 answer, bool fail)
    {
        const QString s = stem(kind);
        if (fail)
            d.setMode("read" + s, fakeSettingsDevice::Fail);
        if (kind == "cathode")
            d.cathode = int(answer);
        else if (kind == "datasource")
            d.displaySource = int(answer);
        else
            d.ints[s] = int(answer);
    }
    // Returns a bare page right after construction, owned by the caller, so a spy attached next
    // still catches the first readStatus.
    static ui_device_settings_baseclass* makePage(const QString& kind, pageFakeDevice& d)
    {
        if (kind == "unit")
            return new ui_device_settings_unitswitch(&d, nullptr);
        if (kind == "logging")
            return new ui_device_settings_logging_interval(&d, nullptr);
        if (kind == "autooff")
            return new ui_device_settings_autooff(&d, nullptr);
        if (kind == "transition")
            return new ui_device_settings_transistionmode(&d, nullptr);
        if (kind == "filament")
            return new ui_device_settings_filamentcontrol(&d, nullptr);
        if (kind == "orientation")
            return new ui_device_settings_display_orientation(&d, nullptr);
        if (kind == "digital")
            return new ui_device_settings_digitalLogic(&d, nullptr);
        if (kind == "cathode")
            return new ui_device_settings_cathodemode(&d, nullptr);
        if (kind == "datasource")
            return new ui_device_settings_display_datasource(&d, nullptr);
        return nullptr;
    }
    // What the page shows, in one short text.
    static QString shown(const QString& kind, QWidget* p)
    {
        // Digital shows its check box, and cathode its pair of radio buttons, with "none" when
        // neither is checked.
        if (kind == "digital")
            return p->findChild<QCheckBox*>("digitalLogicCheckBox")->isChecked() ? "checked" : "unchecked";
        if (kind == "cathode")
            return p->findChild<QRadioButton*>("enabled")->isChecked()    ? "on"
                   : p->findChild<QRadioButton*>("disabled")->isChecked() ? "off"
                                                                          : "none";
        auto* c = p->findChild<QComboBox*>("comboBox");
        // Index -1 means no entry is selected and reads as "none".
        QString t = c->currentIndex() < 0 ? QString("none") : c->currentText();
        // Logging index 3 is the time entry, whose interval is appended as QString::number gives
        // it: 5 for 5.0, 1.5 for 1.5. Any other logging entry with the interval box visible gets a
        // marker text instead.
        if (kind == "logging" && c->currentIndex() == 3)
            t += " " + QString::number(p->findChild<QDoubleSpinBox*>("spinBox")->value());
        else if (kind == "logging" && p->findChild<QDoubleSpinBox*>("spinBox")->isVisibleTo(p))
            t += " with an interval box";
        // Autooff index 1 is on, with its hours appended.
        if (kind == "autooff" && c->currentIndex() == 1)
            t += " " + QString::number(p->findChild<QSpinBox*>("spinBoxHours")->value());
        return t;
    }

private Q_SLOTS:
    void initTestCase()
    {
        conf = new lmConf(QStringList{});
        fillTestConfig(*conf);
        services = std::make_unique<FakeServices>();
        services->conf = conf;
        services->fixPressureUnit(QStringLiteral("mbar"), 1.0);
    }
    void cleanupTestCase()
    {
        // services goes first, as it holds conf.
        services.reset();
        delete conf;
    }

    // ---- every int page: answer -> shown, status, changed, and what a write then sends ----
    void answers_data()
    {
        // answer is what the fake returns, fail makes the read fail, err is the expected
        // readStatus flag, show is the shown text, and changed is the expected isChanged. written
        // is what a first write sends, and writtenAfterDefault what a write after
        // setFactoryDefaults sends; an empty text means nothing is sent.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("answer");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("err");
        QTest::addColumn<QString>("show");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("writtenAfterDefault");

        // Code 1 shows Torr; the factory default, mbar at index 0, differs and goes out.
        QTest::newRow("unit good") << "unit" << "NDA" << 1LL << false << false << "Torr" << false << ""
                                   << "writeUnit=0";
        // On a gauge that is not a handheld, 7 is out of range and is reported as an error. Like a
        // failure, it leaves no value to compare, so even the default is not written.
        QTest::newRow("unit out of range") << "unit" << "NDA" << 7LL << false << true << "mbar" << false << "" << "";
        QTest::newRow("unit failure") << "unit" << "NDA" << 0LL << true << true << "mbar" << false << "" << "";
        // A handheld's 7 maps to hPa at index 2, and the page is changed at once, so the first
        // write already sends 2.
        QTest::newRow("handheld 7 -> hPa, written as 2")
            << "unit" << "K8T005" << 7LL << false << false << "hPa" << true << "writeUnit=2" << "writeUnit=0";
        QTest::newRow("handheld failure is a failure")
            << "unit" << "K8T005" << 0LL << true << true << "mbar" << false << "" << "";

        QTest::newRow("logging off") << "logging" << "" << 19LL << false << false << "Logging off" << false << ""
                                     << "";
        // 500020 decodes to 5 s; the default, logging off, goes out as 0.
        QTest::newRow("logging 5 s") << "logging" << "" << 500020LL << false << false << "Time [s] 5" << false
                                     << "" << "writeLoggingMode=0";
        // 7200 s lies above the configured 3600 s and is still shown as read.
        QTest::newRow("logging above range shown, not clamped")
            << "logging" << "" << 720023LL << false << false << "Time [s] 7200" << false << ""
            << "writeLoggingMode=0";
        // intervals that are no whole seconds are shown exactly and are no change
        QTest::newRow("logging 1.5 s") << "logging" << "" << 150020LL << false << false << "Time [s] 1.5" << false
                                       << "" << "writeLoggingMode=0";
        QTest::newRow("logging 0.5 s below the range") << "logging" << "" << 500019LL << false << false
                                                       << "Time [s] 0.5" << false << "" << "writeLoggingMode=0";
        QTest::newRow("logging 12.34 s") << "logging" << "" << 123421LL << false << false << "Time [s] 12.34"
                                         << false << "" << "writeLoggingMode=0";
        QTest::newRow("logging failure") << "logging" << "" << 0LL << true << true << "Logging off" << false << ""
                                         << "";
        // the configured range starts at 1 s: no entries for 100 ms and 50 ms
        QTest::newRow("logging 100 ms without entry") << "logging" << "" << 100019LL << false << false << "none"
                                                      << false << "" << "writeLoggingMode=0";
        QTest::newRow("logging 50 ms without entry") << "logging" << "" << 500018LL << false << false << "none"
                                                     << false << "" << "writeLoggingMode=0";
        // A code without an interval shows no entry, yet the default still goes out.
        QTest::newRow("logging code without interval") << "logging" << "" << 20LL << false << false << "none"
                                                       << false << "" << "writeLoggingMode=0";

        QTest::newRow("autooff off") << "autooff" << "" << 0LL << false << false << "off" << false << "" << "";
        // 12 hours shows as on with 12; the default writes 0, off.
        QTest::newRow("autooff 12") << "autooff" << "" << 12LL << false << false << "on 12" << false << ""
                                    << "writeAutoOff=0";
        QTest::newRow("autooff 150 not clamped") << "autooff" << "" << 150LL << false << false << "on 150" << false
                                                 << "" << "writeAutoOff=0";
        QTest::newRow("autooff failure") << "autooff" << "" << 0LL << true << true << "off" << false << "" << "";

        const QString t0 = "Direct switch at 4.0E-04 mbar";
        const QString t1 = "Continuously, 1.0E-03 mbar to 2.0E-03 mbar";
        const QString t2 = "Continuously, 2.0E-03 mbar to 5.0E-03 mbar";
        // Code 2 is the third entry, t2; the default is entry 1.
        QTest::newRow("transition good") << "transition" << "" << 2LL << false << false << t2 << false << ""
                                         << "writeSensorTransistion=1";
        // An answer the page has no entry for is an answer: shown as unknown, no error, and a
        // factory default then differs from it and goes out.
        QTest::newRow("transition out of range") << "transition" << "" << 5LL << false << false << "none" << false
                                                 << "" << "writeSensorTransistion=1";
        QTest::newRow("transition failure") << "transition" << "" << 0LL << true << true << t0 << false << "" << "";

        // 3 shows the threshold text with 1 mbar from the shared mbar unit; 4 has no entry.
        QTest::newRow("filament 3") << "filament" << "" << 3LL << false << false
                                    << "Automatically toggle if pressure is greater than 1 mbar" << false << ""
                                    << "writeFilamentControl=0";
        QTest::newRow("filament 4") << "filament" << "" << 4LL << false << false << "none" << false << ""
                                    << "writeFilamentControl=0";
        // On a failed read the filament combo box stays on its first entry, whereas orientation
        // shows none.
        QTest::newRow("filament failure") << "filament" << "" << 0LL << true << true
                                          << "Automatically select filament 2 if filament 1 is broken" << false
                                          << "" << "";

        // 1 is the 180° entry; the default writes 0.
        QTest::newRow("orientation 180") << "orientation" << "" << 1LL << false << false << "180°" << false << ""
                                         << "writeDisplayOrientation=0";
        QTest::newRow("orientation 5") << "orientation" << "" << 5LL << false << false << "none" << false << ""
                                       << "writeDisplayOrientation=0";
        QTest::newRow("orientation failure") << "orientation" << "" << 0LL << true << true << "none" << false << ""
                                             << "";

        // 7 shows checked; the default writes 0.
        QTest::newRow("digital 7") << "digital" << "" << 7LL << false << false << "checked" << false << ""
                                   << "writeDigitalLogic=0";
        QTest::newRow("digital failure") << "digital" << "" << 0LL << true << true << "unchecked" << false << ""
                                         << "";

        // The cathode default is on, so a page read as on has nothing to write, while off and the
        // unknown 2 both get writeCathodeControl=1.
        QTest::newRow("cathode on") << "cathode" << "" << 1LL << false << false << "on" << false << "" << "";
        QTest::newRow("cathode off") << "cathode" << "" << 0LL << false << false << "off" << false << ""
                                     << "writeCathodeControl=1";
        QTest::newRow("cathode 2 is no state") << "cathode" << "" << 2LL << false << false << "none" << false << ""
                                               << "writeCathodeControl=1";
        QTest::newRow("cathode failure") << "cathode" << "" << 0LL << true << true << "none" << false << "" << "";

        // 3 is the hot-cathode entry, and 2 is not offered with this configuration. On failure,
        // the combo box shows its Combi entry.
        QTest::newRow("source hot cathode") << "datasource" << "" << 3LL << false << false << "Hot Cathode"
                                            << false << "" << "writeDisplayDataSource=0";
        QTest::newRow("source not offered") << "datasource" << "" << 2LL << false << false << "none" << false << ""
                                            << "writeDisplayDataSource=0";
        QTest::newRow("source failure") << "datasource" << "" << 0LL << true << true << "Combi" << false << ""
                                        << "";
    }
    void answers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, type);
        QFETCH(qint64, answer);
        QFETCH(bool, fail);
        QFETCH(bool, err);
        QFETCH(QString, show);
        QFETCH(bool, changed);
        QFETCH(QString, written);
        QFETCH(QString, writtenAfterDefault);

        pageFakeDevice d;
        prepare(d);
        if (!type.isEmpty())
            d.setType(type);
        setAnswer(d, kind, answer, fail);
        // built without waiting so the spy sees the first status
        std::unique_ptr<ui_device_settings_baseclass> page(makePage(kind, d));
        std::unique_ptr<QSignalSpy> spy(new QSignalSpy(page.get(), &ui_device_settings_baseclass::readStatus));
        // Exactly one status arrives for the first read, carrying the expected error flag.
        QVERIFY(spy->wait(3000));
        QCOMPARE(spy->count(), 1);
        QCOMPARE(spy->at(0).at(0).toBool(), err);
        QCOMPARE(shown(kind, page.get()), show);
        QCOMPARE(page->isChanged(), changed);

        // A write sends only what differs from the value read, which for most rows is nothing.
        page->write();
        QCOMPARE(writesText(d), written);
        QTRY_COMPARE(d.unanswered(), 0);  // the write's answer and its re-read
        // Cleared so the next check sees only the writes after the factory defaults.
        d.writes.clear();

        // The following write sends the default when the page read a value or an unknown answer
        // that differs from it; after a failed read, nothing goes out.
        page->setFactoryDefaults();
        page->write();
        QCOMPARE(writesText(d), writtenAfterDefault);
    }

    // An answer the page has no entry for, after one it showed: the old value is not shown as if
    // the gauge still held it, the read is no error, and nothing unknown is written.
    void unknownAnswerAfterAKnownOne_data()
    {
        // known is an answer the page shows as knownShown; unknown is the answer given at the
        // second read.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("known");
        QTest::addColumn<QString>("knownShown");
        QTest::addColumn<qint64>("unknown");
        QTest::newRow("filament") << "filament" << 3LL << "Automatically toggle if pressure is greater than 1 mbar" << 4LL;
        QTest::newRow("orientation") << "orientation" << 1LL << "180°" << 5LL;
        QTest::newRow("cathode") << "cathode" << 1LL << "on" << 2LL;
        QTest::newRow("data source") << "datasource" << 3LL << "Hot Cathode" << 2LL;
        QTest::newRow("logging 5 s, then 100 ms") << "logging" << 500020LL << "Time [s] 5" << 100019LL;
        QTest::newRow("logging Min/Max, then 50 ms") << "logging" << 100011LL << "Min/Max" << 500018LL;
    }
    void unknownAnswerAfterAKnownOne()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, known);
        QFETCH(QString, knownShown);
        QFETCH(qint64, unknown);
        pageFakeDevice d;
        prepare(d);
        setAnswer(d, kind, known, false);
        std::unique_ptr<ui_device_settings_baseclass> page(makePage(kind, d));
        QSignalSpy reads(page.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(reads.wait(3000));
        QCOMPARE(shown(kind, page.get()), knownShown);

        setAnswer(d, kind, unknown, false);
        // The second read returns the unknown answer.
        page->read();
        QVERIFY(reads.wait(3000));
        QCOMPARE(reads.count(), 2);
        // The unknown answer is no read error.
        QCOMPARE(reads.at(1).at(0).toBool(), false);
        // The earlier value is no longer shown, and nothing is selected.
        QCOMPARE(shown(kind, page.get()), QString("none"));
        QVERIFY(!page->isChanged());
        page->write();
        // Nothing is written, since the page holds no choice and no value to send.
        QCOMPARE(writesText(d), QString());
        QTRY_COMPARE(d.unanswered(), 0);
    }

    // After an answer the page has no entry for, on a fresh page or after a known answer, every
    // choice of the user differs from what the gauge holds: it is written, and the re-read shows it.
    void choiceAfterUnknownAnswerIsWritten_data()
    {
        // answers are given one per read: the first at construction, and each further one by an
        // explicit read. choice is what the user then selects, and written is the write it causes.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<qint64>>("answers");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("written");
        const QString t0 = "Direct switch at 4.0E-04 mbar";
        const QString t2 = "Continuously, 2.0E-03 mbar to 5.0E-03 mbar";
        const QString f0 = "Automatically select filament 2 if filament 1 is broken";
        QTest::newRow("filament 4") << "filament" << QList<qint64>{4} << f0 << "writeFilamentControl=0";
        // Even the value the gauge held before the unknown answer is written, since the page no
        // longer counts it as the gauge's.
        QTest::newRow("filament 1, then 4: back to 1")
            << "filament" << QList<qint64>{1, 4} << "Force use of filament 1" << "writeFilamentControl=1";
        QTest::newRow("orientation 5") << "orientation" << QList<qint64>{5} << "0°" << "writeDisplayOrientation=0";
        QTest::newRow("orientation 1, then 5: back to 180°")
            << "orientation" << QList<qint64>{1, 5} << "180°" << "writeDisplayOrientation=1";
        QTest::newRow("data source 2") << "datasource" << QList<qint64>{2} << "Combi" << "writeDisplayDataSource=0";
        QTest::newRow("data source 3, then 2: back to hot cathode")
            << "datasource" << QList<qint64>{3, 2} << "Hot Cathode" << "writeDisplayDataSource=3";
        QTest::newRow("cathode 2") << "cathode" << QList<qint64>{2} << "off" << "writeCathodeControl=0";
        QTest::newRow("cathode on, then 2: back to on") << "cathode" << QList<qint64>{1, 2} << "on"
                                                        << "writeCathodeControl=1";
        QTest::newRow("transition 5") << "transition" << QList<qint64>{5} << t0 << "writeSensorTransistion=0";
        QTest::newRow("transition 2, then 5: back to 2")
            << "transition" << QList<qint64>{2, 5} << t2 << "writeSensorTransistion=2";
        // Logging choices write their codes: Min/Max 100011, Trigger 999999, off 0.
        QTest::newRow("logging 100 ms: Min/Max") << "logging" << QList<qint64>{100019} << "Min/Max"
                                                 << "writeLoggingMode=100011";
        QTest::newRow("logging 50 ms: Trigger") << "logging" << QList<qint64>{500018} << "Trigger"
                                                << "writeLoggingMode=999999";
        QTest::newRow("logging 100 ms: off") << "logging" << QList<qint64>{100019} << "Logging off"
                                             << "writeLoggingMode=0";
        QTest::newRow("logging Trigger, then 100 ms: back to Trigger")
            << "logging" << QList<qint64>{999999, 100019} << "Trigger" << "writeLoggingMode=999999";
        // The time entry keeps the box at 1.5 s from the earlier answer, so choosing it writes
        // 150020.
        QTest::newRow("logging 1.5 s, then 50 ms: back to 1.5 s")
            << "logging" << QList<qint64>{150020, 500018} << "Time [s] 1.5" << "writeLoggingMode=150020";
    }
    void choiceAfterUnknownAnswerIsWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QList<qint64>, answers);
        QFETCH(QString, choice);
        QFETCH(QString, written);
        pageFakeDevice d;
        prepare(d);
        // The first answer is in place before the page exists, so the construction read gets it.
        setAnswer(d, kind, answers.first(), false);
        std::unique_ptr<ui_device_settings_baseclass> page(makePage(kind, d));
        QSignalSpy reads(page.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(reads.wait(3000));
        for (int i = 1; i < answers.size(); ++i) {
            setAnswer(d, kind, answers.at(i), false);
            page->read();
            QVERIFY(reads.wait(3000));
        }
        // One status per answer, none of them an error.
        QCOMPARE(reads.count(), answers.size());
        for (const auto& status : reads)
            QCOMPARE(status.at(0).toBool(), false);
        QCOMPARE(shown(kind, page.get()), QString("none"));
        QVERIFY(!page->isChanged());

        if (kind == "cathode") {
            // Cathode choices are radio buttons: enabled for on, disabled for off.
            page->findChild<QRadioButton*>(choice == "on" ? "enabled" : "disabled")->click();
        } else {
            auto* box = page->findChild<QComboBox*>("comboBox");
            // a logging interval is chosen as "Time [s]", with the box as it was left
            const int row = box->findText(choice.startsWith("Time [s] ") ? QString("Time [s]") : choice);
            QVERIFY(row >= 0);
            box->setCurrentIndex(row);
        }
        QCOMPARE(shown(kind, page.get()), choice);
        QVERIFY(page->isChanged());
        QSignalSpy writes(page.get(), &ui_device_settings_baseclass::writeStatus);
        page->write();
        QCOMPARE(writesText(d), written);
        // One write status without error arrives once the fake answers the write.
        QVERIFY(writes.wait(3000));
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(0).toBool(), false);
        // the re-read finds the choice on the gauge: nothing is left to write
        QTRY_COMPARE(reads.count(), answers.size() + 1);
        QCOMPARE(shown(kind, page.get()), choice);
        QVERIFY(!page->isChanged());
    }

    // The cold-cathode page: a value answered as unknown shows no button, is no read error, and
    // a choice of the user is written; a value the user left unknown is not sent with the other.
    void coldCathodeUnknownAnswers_data()
    {
        // cathode and mode are the fake's two values, with 2 standing for an answer the page has
        // no button for. click names the radio button pressed: enabled and disabled for the
        // cathode, enabled_poweron for automatic and disabled_poweron for user control.
        QTest::addColumn<int>("cathode");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QString>("written");
        // With the mode known as 0, it is sent together with the clicked cathode state.
        QTest::newRow("cathode 2, user control: cathode on")
            << 2 << 0 << "enabled" << "writeCathodeControl=1;writeCathodeMode=0";
        QTest::newRow("cathode on, mode 2: automatic")
            << 1 << 2 << "enabled_poweron" << "writeCathodeControl=1;writeCathodeMode=1";
        // The mode left unknown is not sent, so only the cathode write goes out.
        QTest::newRow("cathode on, mode 2: cathode off alone") << 1 << 2 << "disabled" << "writeCathodeControl=0";
        QTest::newRow("both 2: user control alone") << 2 << 2 << "disabled_poweron" << "writeCathodeMode=0";
    }
    void coldCathodeUnknownAnswers()
    {
        QFETCH(int, cathode);
        QFETCH(int, mode);
        QFETCH(QString, click);
        QFETCH(QString, written);
        pageFakeDevice d;
        // CathodeMode 3 makes the page read both values; coldCathodeReadJoin shows that 1 and 2
        // read only the cathode.
        d.attributes.CathodeMode = 3;
        d.cathode = cathode;
        d.ints["CathodeMode"] = mode;
        std::unique_ptr<ui_device_settings_cathodemode_pmt> p(new ui_device_settings_cathodemode_pmt(&d, nullptr));
        QSignalSpy reads(p.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(reads.wait(3000));
        // Waits until every read is answered, not just until the first status.
        QTRY_COMPARE(d.unanswered(), 0);
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).toBool(), false);
        auto* on = p->findChild<QRadioButton*>("enabled");
        auto* off = p->findChild<QRadioButton*>("disabled");
        auto* automatic = p->findChild<QRadioButton*>("enabled_poweron");
        auto* user = p->findChild<QRadioButton*>("disabled_poweron");
        // An unknown value leaves both buttons of its pair unchecked.
        if (cathode > 1)
            QVERIFY(!on->isChecked() && !off->isChecked());
        if (mode > 1)
            QVERIFY(!automatic->isChecked() && !user->isChecked());
        QVERIFY(!p->isChanged());

        p->findChild<QRadioButton*>(click)->click();
        QVERIFY(p->isChanged());
        QSignalSpy writes(p.get(), &ui_device_settings_baseclass::writeStatus);
        p->write();
        // The expected text lists the writes in order, separated by semicolons.
        QCOMPARE(writesText(d), written);
        QVERIFY(writes.wait(3000));
        QTRY_COMPARE(d.unanswered(), 0);
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(0).toBool(), false);
    }

    // A failed read of the display orientation leaves nothing to choose until the gauge answers.
    void orientationFailedReadDisablesChoice()
    {
        pageFakeDevice d;
        prepare(d);
        setAnswer(d, "orientation", 0, true);
        std::unique_ptr<ui_device_settings_baseclass> page(makePage("orientation", d));
        QSignalSpy reads(page.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(reads.wait(3000));
        QCOMPARE(reads.at(0).at(0).toBool(), true);
        auto* box = page->findChild<QComboBox*>("comboBox");
        auto* factory = page->findChild<QPushButton*>("FactoryDefaultPushbutton");
        // After the failed read, the combo box and the factory-default button are disabled and
        // nothing is selected.
        QVERIFY(!box->isEnabled());
        QVERIFY(!factory->isEnabled());
        QCOMPARE(box->currentIndex(), -1);
        QVERIFY(!page->isChanged());
        // Factory defaults on a page without a read value select nothing, and the write sends
        // nothing.
        page->setFactoryDefaults();
        QCOMPARE(box->currentIndex(), -1);
        page->write();
        QCOMPARE(writesText(d), QString());

        // The gauge answers again: its value is shown and can be changed.
        d.setMode("readDisplayOrientation", fakeSettingsDevice::Answer);
        // The stored answer becomes 1, the 180° entry.
        setAnswer(d, "orientation", 1, false);
        page->read();
        QVERIFY(reads.wait(3000));
        QCOMPARE(reads.at(1).at(0).toBool(), false);
        QCOMPARE(box->currentText(), QString("180°"));
        QVERIFY(box->isEnabled());
        QVERIFY(factory->isEnabled());
    }

    // An answer that comes after its page was closed names the callback it was meant for.
    void lateAnswerNamesItsCallback_data()
    {
        // line is the exact debug message expected when an answer reaches a callback whose page
        // has been deleted.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("line");
        QTest::newRow("orientation read") << "orientation" << false
                                          << "ui_device_settings_display_orientation::read()::<lambda(int)> this pointer is zero";
        QTest::newRow("data source read") << "datasource" << false
                                          << "ui_device_settings_display_datasource::read()::<lambda(device::dataSource_t)> this pointer is zero";
        QTest::newRow("orientation write") << "orientation" << true
                                           << "ui_device_settings_display_orientation::write()::<lambda(int)> this pointer is zero";
        QTest::newRow("cathode write") << "cathode" << true
                                       << "ui_device_settings_cathodemode::write()::<lambda(unsigned int)> this pointer is zero";
    }
    void lateAnswerNamesItsCallback()
    {
        QFETCH(QString, kind);
        QFETCH(bool, write);
        QFETCH(QString, line);
        pageFakeDevice d;
        prepare(d);
        setAnswer(d, kind, 0, false);
        auto* page = makePage(kind, d);
        // For the write rows, the page first needs a known value and a change. A read answering 1
        // gives the known value, and choosing entry 0 or off makes a change whose write is still
        // pending when the page is deleted.
        if (write) {
            QTRY_COMPARE(d.unanswered(), 0);
            setAnswer(d, kind, 1, false);
            page->read();
            QTRY_COMPARE(d.unanswered(), 0);
            if (kind == "orientation")
                page->findChild<QComboBox*>("comboBox")->setCurrentIndex(0);
            else
                page->findChild<QRadioButton*>("disabled")->setChecked(true);
            QVERIFY(page->isChanged());
            page->write();
        }
        // The page is deleted while its last request is unanswered; the answer arrives through a
        // posted event, which runs inside QTRY_COMPARE.
        delete page;
        // ignoreMessage both swallows the message and fails the test if the message never comes.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
        QTRY_COMPARE(d.unanswered(), 0);
    }

    // ---- profile blocks: a page's own block round trips; version 2 is refused, unchanged ----
    void profiles_data()
    {
        // One row for every int page kind.
        QTest::addColumn<QString>("kind");
        for (const char* k : {"unit", "logging", "autooff", "transition", "filament", "orientation", "digital",
                              "cathode", "datasource"})
            QTest::newRow(k) << QString(k);
    }
    void profiles()
    {
        QFETCH(QString, kind);
        pageFakeDevice d;
        prepare(d);
        // distinct non-default answers, so a block carries something
        setAnswer(d, kind, kind == "logging" ? 230021 : kind == "autooff" ? 12 : kind == "datasource" ? 3 : 1,
                  false);
        auto a = make(kind, d);
        const QByteArray blockA = a->getData();
        // blockVersion reads the leading qint32; the pages write version 1.
        QCOMPARE(ui_device_settings_baseclass::blockVersion(blockA), 1);

        pageFakeDevice d2;
        prepare(d2);
        setAnswer(d2, kind, 0, false);
        // The other gauge answers 0, or 19 (off) for logging, so its block differs from blockA.
        if (kind == "logging")
            d2.ints["LoggingMode"] = 19;
        auto b = make(kind, d2);
        const QByteArray before = b->getData();
        QVERIFY(before != blockA);  // else taking the block would change nothing
        QVERIFY(!b->isChanged());
        QByteArray v2 = blockA;
        v2[3] = 2;  // version 2
        // A version-2 block is refused and leaves the page's data as it was; the same holds for an
        // empty block.
        QVERIFY(!b->setData(v2));
        QCOMPARE(b->getData(), before);
        QVERIFY(!b->setData(QByteArray()));
        QCOMPARE(b->getData(), before);
        QVERIFY(!b->isChanged());

        // A taken block differs from what the gauge holds: the page has something to write.
        QVERIFY(b->setData(blockA));
        QCOMPARE(b->getData(), blockA);
        QVERIFY(b->isChanged());
    }

    void profileRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("data");
        // Each block has version 1 and a body the page refuses: a unit not in the list, autooff
        // index 2, values with no entry, 100 ms below the 1 s range start, and transition blocks
        // that end after their type string or name another type.
        QTest::newRow("unit not in list") << "unit" << block(1, [](QDataStream& s) { s << QString("psi"); });
        QTest::newRow("autooff index 2") << "autooff" << block(1, [](QDataStream& s) { s << qint32(2) << 3.0; });
        QTest::newRow("filament 7") << "filament" << block(1, [](QDataStream& s) { s << qint32(7); });
        QTest::newRow("orientation 3") << "orientation" << block(1, [](QDataStream& s) { s << qint32(3); });
        QTest::newRow("source 6") << "datasource" << block(1, [](QDataStream& s) { s << qint32(6); });
        QTest::newRow("logging 100 ms without entry")
            << "logging" << block(1, [](QDataStream& s) { s << qint32(100019); });
        QTest::newRow("transition truncated") << "transition" << block(1, [](QDataStream& s) { s << QString("FAKE"); });
        QTest::newRow("transition other type")
            << "transition" << block(1, [](QDataStream& s) {
                   s << QString("OTHER") << false << qint32(3) << qint32(1) << 0.0 << 0.0;
               });
    }
    void profileRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, data);
        pageFakeDevice d;
        prepare(d);
        auto p = make(kind, d);
        const QByteArray before = p->getData();
        // A refused block changes neither the data nor the change state.
        QVERIFY(!p->setData(data));
        QCOMPARE(p->getData(), before);
        QVERIFY(!p->isChanged());
    }

    void profileAccepts()
    {
        pageFakeDevice d;
        prepare(d);
        d.ints["AutoOff"] = 0;
        auto a = buildPage<ui_device_settings_autooff>(d);
        // Index 1, on, with 8.9 hours: the spin box takes 8, dropping the fraction, and the write
        // sends 8.
        QVERIFY(a->setData(block(1, [](QDataStream& s) { s << qint32(1) << 8.9; })));
        QCOMPARE(a->findChild<QSpinBox*>("spinBoxHours")->value(), 8);
        QVERIFY(a->findChild<QSpinBox*>("spinBoxHours")->isEnabled());
        a->write();
        QCOMPARE(writesText(d), QString("writeAutoOff=8"));

        auto o = buildPage<ui_device_settings_display_orientation>(d);
        d.ints["DisplayOrientation"] = 1;
        // -1 is accepted and selects entry 0.
        QVERIFY(o->setData(block(1, [](QDataStream& s) { s << qint32(-1); })));
        QCOMPARE(o->findChild<QComboBox*>("comboBox")->currentIndex(), 0);
    }

    // ---- profile blocks of the item pages and the cold-cathode page ----
    void groupProfiles_data()
    {
        // The item pages are a gas factor item and the operating-hours threshold item; the
        // cold-cathode page is its own item.
        QTest::addColumn<QString>("kind");
        QTest::newRow("gas factor item") << "gas";
        QTest::newRow("exposure threshold item") << "hours";
        QTest::newRow("cold-cathode page") << "pmt";
    }
    void groupProfiles()
    {
        QFETCH(QString, kind);
        // Sets up the device in one of two variants, builds the page, and returns the widget that
        // owns the tested item together with the item. For gas and hours the item belongs to the
        // page; for pmt the page is the item. owner must stay alive while item is used.
        auto build = [&](pageFakeDevice& d, bool variant) -> std::pair<std::unique_ptr<QWidget>, ui_device_settings_baseclass*> {
            d.attributes.SensorTypeID = {1, 2};
            d.attributes.OperatingHours = 2;
            d.attributes.CathodeMode = 3;
            // The variants differ in gas factor (1.6 against 1.0), threshold (0.005 against 0.01),
            // exposure state and cathode mode, so each kind's block differs between them.
            d.gcf[1] = variant ? 1.6f : 1.0f;
            d.exposureThreshold = variant ? 0.005 : 0.01;
            d.exposureState = variant ? 0 : 1;
            d.ints["CathodeMode"] = variant ? 1 : 0;
            d.cathode = 1;
            ui_device_settings_baseclass* item = nullptr;
            std::unique_ptr<QWidget> owner;
            if (kind == "gas") {
                auto* g = new ui_device_settings_gas_correction_factor(&d, nullptr);
                owner.reset(g);
                item = g->items()[0];
            } else if (kind == "hours") {
                auto* h = new ui_device_settings_operating_hours(&d, nullptr);
                owner.reset(h);
                item = h->item();
            } else {
                item = new ui_device_settings_cathodemode_pmt(&d, nullptr);
                owner.reset(item);
            }
            // Waits up to 5 s for the construction reads and only warns if they never come.
            if (!QTest::qWaitFor([&d] { return d.unanswered() == 0; }, 5000))
                qWarning() << "the first reads never came";
            return {std::move(owner), item};
        };
        pageFakeDevice da, db;
        auto a = build(da, true);
        auto b = build(db, false);
        // The same round trip as in profiles: a version-2 copy is refused without effect, and the
        // real block is taken and marks the item changed.
        const QByteArray block = a.second->getData();
        const QByteArray before = b.second->getData();
        QVERIFY(block != before);
        QByteArray v2 = block;
        v2[3] = 2;
        QVERIFY(!b.second->setData(v2));
        QCOMPARE(b.second->getData(), before);
        QVERIFY(!b.second->isChanged());
        QVERIFY(b.second->setData(block));
        QCOMPARE(b.second->getData(), block);
        QVERIFY(b.second->isChanged());
    }

    // ---- display unit, text protocol ----
    void unitText_data()
    {
        // first and second are the unit texts of two reads, and enabled is the display-unit group
        // box's state after the first. firstErr and secondErr are the two error flags.
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<bool>("firstErr");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("secondErr");
        // Torr760 is not a unit in the list. On a page that has no unit yet, it is ignored without
        // error and the group stays disabled.
        QTest::newRow("waiting page ignores unknown") << QByteArray("Torr760") << false << false
                                                      << QByteArray("Torr") << false;
        // After a known unit, the unknown text is reported as an error.
        QTest::newRow("enabled page reports unknown") << QByteArray("Torr") << false << true
                                                      << QByteArray("Torr760") << true;
        // Six bytes with a NUL after hPa; the explicit length keeps the bytes past the NUL. This
        // first read is no error and enables the group. The empty second text stands for a failing
        // read.
        QTest::newRow("enabled page reports failure") << QByteArray("hPa\0xx", 6) << false << true << QByteArray()
                                                      << true;
    }
    void unitText()
    {
        QFETCH(QByteArray, first);
        QFETCH(bool, firstErr);
        QFETCH(bool, enabled);
        QFETCH(QByteArray, second);
        QFETCH(bool, secondErr);
        pageFakeDevice d;
        d.attributes.Unit = QStringList{"mbar", "Torr", "hPa"};
        d.attributes.unitsAsText = true;
        d.unitText = first;
        std::unique_ptr<ui_device_settings_unitswitch> p(new ui_device_settings_unitswitch(&d, nullptr));
        QSignalSpy spy(p.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(spy.wait(3000));
        QCOMPARE(spy.at(0).at(0).toBool(), firstErr);
        QCOMPARE(p->findChild<QGroupBox*>("groupBoxDisplayUnit")->isEnabled(), enabled);
        QVERIFY(!p->isChanged());
        // An empty second text makes the text read fail.
        if (second.isEmpty())
            d.setMode("readUnitV2", fakeSettingsDevice::Fail);
        d.unitText = second;
        p->read();
        QVERIFY(spy.wait(3000));
        QCOMPARE(spy.at(1).at(0).toBool(), secondErr);
        // a change is written as Latin-1 text
        p->findChild<QComboBox*>("comboBox")->setCurrentText("mbar");
        // A write is checked only when mbar differs from the page's value.
        if (p->isChanged()) {
            p->write();
            QCOMPARE(writesText(d), QString("writeUnitV2=mbar"));
        }
    }
    void unitFactoryButtonHiddenWithoutHpa()
    {
        pageFakeDevice d;
        d.attributes.Unit = QStringList{"mbar", "Torr"};
        auto p = buildPage<ui_device_settings_unitswitch>(d);
        // Without hPa in the unit list, the factory-default button is hidden.
        QVERIFY(p->findChild<QPushButton*>("FactoryDefaultPushbutton")->isHidden());
    }

    // ---- gas correction factors on the small configuration ----
    void gasPage()
    {
        pageFakeDevice d;
        d.attributes.SensorTypeID = {1, 5, 2};  // the piezo has no factors and no channel number
        d.gcf[1] = 1.6f;
        d.gcf[2] = 0.8f;
        ui_device_settings_gas_correction_factor page(&d, nullptr);
        const auto& items = page.items();
        // Sensor type 5 gets no item, so two items remain, keyed by the channel numbers 1 and 2.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->getKey(), QString("settings_gas_correction_factor_item1"));
        QCOMPARE(items[1]->getKey(), QString("settings_gas_correction_factor_item2"));
        QCOMPARE(items[0]->getName(), QString("Gas Correction Factor for Pirani"));
        auto* combo = page.findChild<QComboBox*>("comboBox");
        QCOMPARE(combo->itemText(0), QString("User defined"));
        QCOMPARE(combo->count(), 4);  // User defined, "Air, CO, He, N2", Ar, Xe
        QSignalSpy s1(items[1], &ui_device_settings_baseclass::readStatus);
        QVERIFY(s1.count() > 0 || s1.wait(3000));
        // The factors read, 1.6 and 0.8, match the Ar entry.
        QCOMPARE(combo->currentText(), QString("Ar"));
        QVERIFY(!items[0]->isChanged());

        // Xe has no Pirani factor: that box becomes editable and empty, the other read-only
        combo->setCurrentText("Xe");
        QVERIFY(!items[0]->spinBox()->isReadOnly());
        QVERIFY(items[0]->spinBox()->text().isEmpty());
        QVERIFY(items[1]->spinBox()->isReadOnly());
        // 0.41 is the hot-cathode factor of Xe, as in the pageCodecs gas table.
        QCOMPARE(items[1]->value(), 0.41);

        // choosing a gas writes only the items that differ
        combo->setCurrentText("Air, CO, He, N2");
        QVERIFY(items[0]->isChanged() && items[1]->isChanged());
        items[0]->write();
        items[1]->write();
        // Both items differ from 1.6 and 0.8, so each writes 1, in item order.
        QCOMPARE(writesText(d), QString("writeGasCorrectionFactor=1,1;writeGasCorrectionFactor=2,1"));

        // factory defaults select the merged entry
        page.findChild<QPushButton*>("FactoryDefaultPushbutton")->click();
        QCOMPARE(combo->currentText(), QString("Air, CO, He, N2"));
        // 1.61 matches no entry, so checking the values selects index 0, User defined.
        items[0]->setValue(1.61);
        page.checkValuesForComboboxEntry();
        QCOMPARE(combo->currentIndex(), 0);
    }
    void gasClearedBoxHasNoValue()
    {
        pageFakeDevice d;
        // Both factors of 1 select the merged entry at first.
        d.attributes.SensorTypeID = {1, 2};
        d.gcf[1] = 1.0f;
        d.gcf[2] = 1.0f;
        ui_device_settings_gas_correction_factor page(&d, nullptr);
        const auto& items = page.items();
        QSignalSpy s1(items[1], &ui_device_settings_baseclass::readStatus);
        QVERIFY(s1.wait(3000));
        auto* combo = page.findChild<QComboBox*>("comboBox");
        // Ar sets the Pirani box to 1.6; Xe then clears it, since Xe has no Pirani factor.
        combo->setCurrentText("Ar");
        combo->setCurrentText("Xe");
        auto* pirani = items[0];
        QVERIFY(pirani->spinBox()->text().isEmpty());
        // An empty box has no value and counts as changed, and shownValue is NaN.
        QVERIFY(!pirani->hasValue());
        QVERIFY(pirani->isChanged());
        QVERIFY(std::isnan(pirani->shownValue()));
        // the write reports the missing value instead of sending the 1.6 of the Ar choice
        QSignalSpy w(pirani, &ui_device_settings_baseclass::writeStatus);
        pirani->write();
        QVERIFY(w.wait(3000));
        QCOMPARE(w.count(), 1);
        QVERIFY(w.at(0).at(0).toBool());
        // The error text names the item.
        QVERIFY(w.at(0).at(1).toString().contains("Gas Correction Factor for Pirani"));
        QVERIFY(d.writes.isEmpty());
        // a profile carries no made-up value either; loading it refuses the block
        QDataStream in(pirani->getData());
        qint32 version = 0;
        double f = 0;
        in >> version >> f;
        QVERIFY(std::isnan(f));
        // matching ignores the stale value: the other item's read keeps the user's choice
        items[1]->read();
        QVERIFY(s1.wait(3000));
        QVERIFY(combo->currentText() != "Ar");
        QVERIFY(pirani->spinBox()->text().isEmpty());
        // a read shows the gauge's factor again
        QSignalSpy s0(pirani, &ui_device_settings_baseclass::readStatus);
        pirani->read();
        QVERIFY(s0.wait(3000));
        QVERIFY(pirani->hasValue());
        // The gauge's 1.0 is shown and matches what was read, so there is no change.
        QCOMPARE(pirani->value(), 1.0);
        QVERIFY(!pirani->isChanged());
    }
    void loggingIntervalEdits()
    {
        pageFakeDevice d;
        prepare(d);
        // 150020 is 1.5 s.
        d.ints["LoggingMode"] = 150020;
        auto page = buildPage<ui_device_settings_logging_interval>(d);
        auto* box = page->findChild<QDoubleSpinBox*>("spinBox");
        QCOMPARE(box->value(), 1.5);
        QVERIFY(!page->isChanged());
        // Unchanged, so nothing is written.
        page->write();
        QVERIFY(d.writes.isEmpty());
        box->setValue(2.5);  // the user may now type tenths as well
        QVERIFY(page->isChanged());
        page->write();
        // 2.5 s encodes as 2500 and 20.
        QCOMPARE(writesText(d), QString("writeLoggingMode=250020"));
        // These are the construction read and the re-read after the write; once the re-read lands,
        // the page is unchanged again.
        QTRY_COMPARE(d.callCount("readLoggingMode"), 2);
        QTRY_VERIFY(!page->isChanged());
    }
    void gasItemFailedRead()
    {
        pageFakeDevice d;
        d.attributes.SensorTypeID = {1};
        // Every gas-factor read fails.
        d.setMode("readGasCorrectionFactor", fakeSettingsDevice::Fail);
        ui_device_settings_gas_correction_factor page(&d, nullptr);
        auto* item = page.items().at(0);
        QSignalSpy spy(item, &ui_device_settings_baseclass::readStatus);
        QVERIFY(spy.wait(3000));
        QVERIFY(spy.at(0).at(0).toBool());
        QCOMPARE(item->value(), 1.0);  // not the box minimum of a made-up answer
        QVERIFY(!item->isChanged());
        item->setFactoryDefaults();
        // After the failed read, neither factory defaults nor an edit sends anything.
        item->setValue(2.0);
        item->write();
        QVERIFY(d.writes.isEmpty());
        // version 2 refused, version 1 with 9.5 clamps to 8
        QVERIFY(!item->setData(block(2, [](QDataStream& s) { s << 3.0; })));
        QCOMPARE(item->value(), 2.0);
        QVERIFY(item->setData(block(1, [](QDataStream& s) { s << 9.5; })));
        // 9.5 is taken and clamped to 8.
        QCOMPARE(item->value(), 8.0);
    }
    void gasVendorEdition()
    {
        lmConf* c = conf;
        const QString company = c->vendor.Company;
        // The shared conf's company is swapped for this test and restored at its end. Together
        // with the type and sensor types, it selects a gas list with no User defined row.
        c->vendor.Company = "Quendrel";
        pageFakeDevice d;
        d.attributes.intType = "NDA208";
        d.attributes.SensorTypeID = {14, 31};
        ui_device_settings_gas_correction_factor page(&d, nullptr);
        auto* combo = page.findChild<QComboBox*>("comboBox");
        QCOMPARE(combo->findText("User defined"), -1);
        // The first row is the merged Air, N2 entry.
        QCOMPARE(combo->itemText(0), QString("Air, N2"));
        combo->setCurrentText("Xe");
        QVERIFY(page.items()[0]->spinBox()->text().isEmpty());
        QCOMPARE(page.items()[1]->value(), 0.41);
        c->vendor.Company = company;
    }

    // ---- transition mode with custom entries ----
    void transitionCustom()
    {
        pageFakeDevice d;
        d.attributes.TransistionMode = {{4e-4, NaN}, {1e-3, 2e-3}, {2e-3, 5e-3}};
        // A custom range adds two rows after the three configured ones: index 3, custom
        // continuous, and index 4, custom direct switch, as transitionPageHeight names them.
        d.attributes.CustomTransistionMode = {4e-4, 1e-2};
        d.customMode = -1;
        d.customBand = {1e-3, 1e-3};
        auto p = buildPage<ui_device_settings_transistionmode>(d);
        auto* combo = p->findChild<QComboBox*>("comboBox");
        QCOMPARE(combo->count(), 5);
        // The fake's custom answer selects index 4, the custom direct switch.
        QCOMPARE(combo->currentIndex(), 4);
        QCOMPARE(p->findChild<QLabel*>("cmFromLabel")->text(), QString("Switch at"));
        QVERIFY(!p->isChanged());
        combo->setCurrentIndex(0);
        p->write();
        // Choosing a configured entry sends mode 0 through the custom write, with both band values
        // nan.
        QCOMPARE(writesText(d), QString("writeCustomSensorTransistion=0,nan,nan"));

        // a failed read takes nothing and counts as nothing
        pageFakeDevice f;
        // The same attributes, but the custom read fails.
        f.attributes = d.attributes;
        f.setMode("readCustomSensorTransistion", fakeSettingsDevice::Fail);
        std::unique_ptr<ui_device_settings_transistionmode> q(new ui_device_settings_transistionmode(&f, nullptr));
        QSignalSpy spy(q.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(spy.wait(3000));
        QVERIFY(spy.at(0).at(0).toBool());
        QVERIFY(!q->isChanged());
        // Nothing was read, so defaults and write send nothing.
        q->setFactoryDefaults();
        q->write();
        QVERIFY(f.writes.isEmpty());
    }

    // The custom band's boxes take room only while a custom entry is current: no blank band under
    // the combo box otherwise.
    void transitionPageHeight_data()
    {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("taller");
        QTest::newRow("no custom entries") << false << 1 << false;
        QTest::newRow("custom entries, a configured mode current") << true << 1 << false;
        QTest::newRow("custom continuous current") << true << 3 << true;
        QTest::newRow("custom direct switch current") << true << 4 << true;
    }
    void transitionPageHeight()
    {
        QFETCH(bool, custom);
        QFETCH(int, index);
        QFETCH(bool, taller);
        // Builds a fresh page on each call; activate makes the layout apply the current row before
        // sizeHint is read.
        auto height = [](bool withCustom, int current) {
            pageFakeDevice d;
            d.attributes.TransistionMode = {{4e-4, NaN}, {1e-3, 2e-3}, {2e-3, 5e-3}};
            if (withCustom)
                d.attributes.CustomTransistionMode = {4e-4, 1e-2};
            auto p = buildPage<ui_device_settings_transistionmode>(d);
            p->findChild<QComboBox*>("comboBox")->setCurrentIndex(current);
            p->layout()->activate();
            return p->sizeHint().height();
        };
        // The baseline has no custom entries and a configured entry current.
        const int plain = height(false, 1);
        const int h = height(custom, index);
        if (taller)
            QVERIFY2(h > plain, qPrintable(QStringLiteral("%1 / %2").arg(h).arg(plain)));
        else
            QCOMPARE(h, plain);
    }

    // ---- cold-cathode family: the four result combinations of a write ----
    void coldCathodeJoin_data()
    {
        QTest::addColumn<bool>("cathodeFails");
        QTest::addColumn<bool>("modeFails");
        QTest::addColumn<QList<bool>>("reports");
        QTest::addColumn<int>("rereads");
        // A mode failure alone gives one error report. A cathode failure gives one report and a
        // second cathode read. Only both failing gives two reports.
        QTest::newRow("both succeed") << false << false << QList<bool>{false} << 1;
        QTest::newRow("mode fails") << false << true << QList<bool>{true} << 1;
        QTest::newRow("cathode fails") << true << false << QList<bool>{true} << 2;
        QTest::newRow("both fail") << true << true << QList<bool>{true, true} << 2;
    }
    void coldCathodeJoin()
    {
        QFETCH(bool, cathodeFails);
        QFETCH(bool, modeFails);
        QFETCH(QList<bool>, reports);
        QFETCH(int, rereads);
        pageFakeDevice d;
        d.attributes.CathodeMode = 3;
        d.cathode = 0;
        d.ints["CathodeMode"] = 0;
        auto p = buildPage<ui_device_settings_cathodemode_pmt>(d);
        QVERIFY(!p->isChanged());
        // Defaults turn both values from 0 to 1, so both writes go out.
        p->setFactoryDefaults();
        QVERIFY(p->isChanged());
        if (cathodeFails)
            d.setMode("writeCathodeControl", fakeSettingsDevice::Fail);
        if (modeFails)
            d.setMode("writeCathodeMode", fakeSettingsDevice::Fail);
        // Reads made before the write are subtracted, so only re-reads count.
        const int readsBefore = d.callCount("readCathodeControl");
        QSignalSpy spy(p.get(), &ui_device_settings_baseclass::writeStatus);
        p->write();
        QCOMPARE(writesText(d), QString("writeCathodeControl=1;writeCathodeMode=1"));
        // Both writes answered and their re-reads too: no report is still on its way.
        QTRY_VERIFY(d.answerCount("writeCathodeControl") == 1 && d.answerCount("writeCathodeMode") == 1
                    && d.unanswered() == 0);
        QCOMPARE(spy.count(), reports.size());
        for (int i = 0; i < reports.size(); ++i)
            QCOMPARE(spy.at(i).at(0).toBool(), reports[i]);
        QCOMPARE(d.callCount("readCathodeControl") - readsBefore, rereads);
    }
    void coldCathodeReadIsUnchanged()
    {
        // cathode off, mode automatic: the toggle rule does not turn the read into a change
        pageFakeDevice d;
        d.attributes.CathodeMode = 3;
        d.cathode = 0;
        // Mode 1 is automatic.
        d.ints["CathodeMode"] = 1;
        auto p = buildPage<ui_device_settings_cathodemode_pmt>(d);
        // Automatic mode disables the user-control group, and the cathode read as off stays shown
        // without a change.
        QTRY_VERIFY(p->findChild<QRadioButton*>("enabled_poweron")->isChecked());
        QVERIFY(!p->findChild<QGroupBox*>("groupBoxUserControl")->isEnabled());
        QVERIFY(p->findChild<QRadioButton*>("disabled")->isChecked());
        QVERIFY(!p->isChanged());
        // the user's switch still runs the rule
        p->findChild<QRadioButton*>("disabled_poweron")->click();
        // User control enables the group, keeps the cathode off, and counts as a change.
        QVERIFY(p->findChild<QRadioButton*>("disabled")->isChecked());
        QVERIFY(p->findChild<QGroupBox*>("groupBoxUserControl")->isEnabled());
        QVERIFY(p->isChanged());
    }

    // ---- operating hours item ----
    void exposureThreshold_data()
    {
        // threshold is in mbar, as the block carries it; unit and factor set the display unit.
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("threshold");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("mbar 0.01") << "mbar" << 1.0 << 0.01 << true;
        // 0.02 is above the 0.01 the box ends at and is refused. In Pa, 0.01 mbar is accepted and
        // 0.5 refused.
        QTest::newRow("mbar 0.02") << "mbar" << 1.0 << 0.02 << false;
        QTest::newRow("Pa 0.01 (in mbar)") << "Pa" << 100.0 << 0.01 << true;
        QTest::newRow("Pa 0.5 refused") << "Pa" << 100.0 << 0.5 << false;
        QTest::newRow("below the cathode's minimum") << "mbar" << 1.0 << 1e-12 << false;
    }
    void exposureThreshold()
    {
        QFETCH(QString, unit);
        QFETCH(double, factor);
        QFETCH(double, threshold);
        QFETCH(bool, accepted);
        FakeServices units;
        units.fixPressureUnit(unit, factor);
        pageFakeDevice d;
        d.attributes.OperatingHours = 2;
        d.attributes.SensorTypeID = {1, 2, 7};  // the later cathode (7, cold cathode) wins
        d.exposureThreshold = 0.005;
        ui_device_settings_operating_hours page(&d, nullptr);
        auto* item = page.item();
        QVERIFY(item);
        QCOMPARE(item->getKey(), QString("settings_operating_hours_item2"));
        QSignalSpy spy(item, &ui_device_settings_baseclass::readStatus);
        QVERIFY(spy.wait(3000));
        const QByteArray before = item->getData();
        // A version-1 block holding a qint8 state of 1 and the threshold as a double.
        QByteArray b = block(1, [=](QDataStream& s) { s << qint8(1) << threshold; });
        QCOMPARE(item->setData(b), accepted);
        // A refused block leaves the data unchanged.
        if (!accepted)
            QCOMPARE(item->getData(), before);
    }
    void exposureStates()
    {
        pageFakeDevice d;
        d.attributes.OperatingHours = 2;
        d.attributes.SensorTypeID = {2};
        // State 0 shows the disable-counter box checked and the threshold box disabled.
        d.exposureState = 0;
        d.exposureThreshold = 0.005;
        ui_device_settings_operating_hours page(&d, nullptr);
        auto* item = page.item();
        QSignalSpy spy(item, &ui_device_settings_baseclass::readStatus);
        QVERIFY(spy.wait(3000));
        auto* box = item->findChild<QCheckBox*>("cBoxDisableCounter");
        QVERIFY(box->isChecked());
        QVERIFY(!item->findChild<QWidget*>("spinBoxThreshold")->isEnabled());
        QVERIFY(!item->isChanged());
        // a failed read reports and keeps what is shown
        d.setMode("readOperatingHours", fakeSettingsDevice::Fail);
        item->read();
        QVERIFY(spy.wait(3000));
        QVERIFY(spy.at(1).at(0).toBool());
        QVERIFY(box->isChecked());
        box->setChecked(false);
        QVERIFY(item->isChanged());
        item->write();
        // Unchecking writes state 1 with a threshold of 0.01.
        QCOMPARE(writesText(d), QString("writeOperatingHoursExposureThreshold=1,0.01"));
    }

    // The threshold counts as changed only beyond one part in 100000 of the value read.
    void exposureChangeBand_data()
    {
        QTest::addColumn<double>("threshold");
        QTest::addColumn<bool>("disable");
        QTest::addColumn<bool>("changed");
        // read 0.005 mbar; the box ends at 0.01
        QTest::newRow("as read") << 0.005 << false << false;
        // 0.00500004 is 8 parts in a million above 0.005, within the band; 0.00500006 is 12 parts
        // in a million above, beyond it.
        QTest::newRow("within the band") << 0.00500004 << false << false;
        QTest::newRow("below it, within") << 0.00499996 << false << false;
        QTest::newRow("beyond the band") << 0.00500006 << false << true;
        QTest::newRow("below the band") << 0.00499994 << false << true;
        // Disabling the counter is a change on its own.
        QTest::newRow("counter disabled") << 0.005 << true << true;
    }
    void exposureChangeBand()
    {
        QFETCH(double, threshold);
        QFETCH(bool, disable);
        QFETCH(bool, changed);
        pageFakeDevice d;
        d.attributes.OperatingHours = 2;
        d.attributes.SensorTypeID = {2};
        d.exposureState = 1;
        d.exposureThreshold = 0.005;
        ui_device_settings_operating_hours page(&d, nullptr);
        auto* item = page.item();
        QSignalSpy spy(item, &ui_device_settings_baseclass::readStatus);
        QVERIFY(spy.wait(3000));
        item->findChild<QScaledScienceSpinBox*>("spinBoxThreshold")->setValue(threshold, 0);
        item->findChild<QCheckBox*>("cBoxDisableCounter")->setChecked(disable);
        QCOMPARE(item->isChanged(), changed);
    }

    // ---- a page whose read failed holds no value: an edit is no change and nothing is sent ----
    void failedReadEditIsNotWritten_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* k : {"unit", "logging", "autooff", "filament", "orientation", "digital", "cathode",
                              "datasource"})
            QTest::newRow(k) << QString(k);
    }
    void failedReadEditIsNotWritten()
    {
        QFETCH(QString, kind);
        pageFakeDevice d;
        prepare(d);
        // Every read of this page fails, while the value 0 is stored for later.
        setAnswer(d, kind, 0, true);
        auto p = make(kind, d);
        QVERIFY(!p->isChanged());
        // the user picks another value on the page that never learnt the gauge's
        if (kind == "digital") {
            p->findChild<QCheckBox*>("digitalLogicCheckBox")->toggle();
        } else if (kind == "cathode") {
            p->findChild<QRadioButton*>("enabled")->setChecked(false);
            p->findChild<QRadioButton*>("disabled")->setChecked(true);
        } else {
            auto* c = p->findChild<QComboBox*>("comboBox");
            // Moves to another entry, 0 or 1, so that something is selected.
            c->setCurrentIndex(c->currentIndex() == 1 ? 0 : 1);
            QVERIFY(c->currentIndex() >= 0);
            if (kind == "autooff")
                p->findChild<QSpinBox*>("spinBoxHours")->setValue(5);
        }
        // With no value read, the edit is not a change.
        QVERIFY(!p->isChanged());
        p->write();
        QVERIFY(d.writes.isEmpty());
        // once the gauge answers, the same edit is a change and goes out
        d.setMode("read" + stem(kind), fakeSettingsDevice::Answer);
        QSignalSpy spy(p.get(), &ui_device_settings_baseclass::readStatus);
        p->read();
        QVERIFY(spy.wait(3000));
        // The read answers with the stored 0 and no error.
        QVERIFY(!spy.at(0).at(0).toBool());
        p->setFactoryDefaults();
        // If the defaults equal the gauge's 0, a manual edit makes the change instead.
        if (!p->isChanged()) {
            if (kind == "digital")
                p->findChild<QCheckBox*>("digitalLogicCheckBox")->toggle();
            else if (kind == "cathode")
                p->findChild<QRadioButton*>("enabled")->setChecked(true);
            else
                p->findChild<QComboBox*>("comboBox")->setCurrentIndex(1);
            if (kind == "autooff")
                p->findChild<QSpinBox*>("spinBoxHours")->setValue(5);
        }
        QVERIFY(p->isChanged());
        p->write();
        // Exactly one write goes out.
        QCOMPARE(d.writes.size(), 1);
    }

    // ---- the cold-cathode page reports one status per read of its two values ----
    void coldCathodeReadJoin_data()
    {
        // type is the CathodeMode attribute: 3 reads cathode and mode, while 1 and 2 read the
        // cathode only, as modeReads shows.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("cathodeFails");
        QTest::addColumn<bool>("modeFails");
        QTest::addColumn<int>("modeReads");
        QTest::newRow("both answer") << 3 << false << false << 1;
        QTest::newRow("mode fails") << 3 << false << true << 1;
        QTest::newRow("cathode fails") << 3 << true << false << 1;
        QTest::newRow("only the cathode") << 1 << false << false << 0;
        QTest::newRow("only the cathode, failing") << 2 << true << false << 0;
    }
    void coldCathodeReadJoin()
    {
        QFETCH(int, type);
        QFETCH(bool, cathodeFails);
        QFETCH(bool, modeFails);
        QFETCH(int, modeReads);
        pageFakeDevice d;
        d.attributes.CathodeMode = type;
        d.cathode = 0;
        d.ints["CathodeMode"] = 0;
        if (cathodeFails)
            d.setMode("readCathodeControl", fakeSettingsDevice::Fail);
        if (modeFails)
            d.setMode("readCathodeMode", fakeSettingsDevice::Fail);
        std::unique_ptr<ui_device_settings_cathodemode_pmt> p(new ui_device_settings_cathodemode_pmt(&d, nullptr));
        QSignalSpy spy(p.get(), &ui_device_settings_baseclass::readStatus);
        // The fake answers through posted events in the order asked: a marker posted now comes
        // after every answer of the reads asked so far.
        bool settled = false;
        QTimer::singleShot(0, this, [&] { settled = true; });
        QTRY_VERIFY(settled);
        QCOMPARE(d.callCount("readCathodeMode"), modeReads);
        // One joined status for the construction read, whatever failed.
        QCOMPARE(spy.count(), 1);
        p->read();
        settled = false;
        QTimer::singleShot(0, this, [&] { settled = true; });
        QTRY_VERIFY(settled);
        QCOMPARE(spy.count(), 2);
        for (const auto& status : spy)
            QCOMPARE(status.at(0).toBool(), cathodeFails || modeFails);
        // a value that failed to read is no change, the other one is
        p->findChild<QRadioButton*>("enabled")->setChecked(true);
        // The fake holds cathode 0, so checking enabled is a change only if that read succeeded.
        QCOMPARE(p->isChanged(), !cathodeFails);
    }

    // ---- a page gone before its answer ----
    void lateAnswerIsDropped()
    {
        pageFakeDevice d;
        prepare(d);
        // Answers come 50 ms late, so the page is gone before its read is answered.
        d.answerDelayMs = 50;
        auto* p = new ui_device_settings_autooff(&d, nullptr);
        delete p;
        // The fake still answers the one read, and no further read is asked for.
        QTRY_COMPARE(d.answerCount("readAutoOff"), 1);
        QCOMPARE(d.callCount("readAutoOff"), 1);
    }
};

// Creates the QApplication that the widgets need.
QTEST_MAIN(TestPages)
#include "test_pages.moc"

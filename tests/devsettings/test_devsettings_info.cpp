// The device information dialog: rows from the gauge's identity, the counters it reads, and keys.

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "device_info.h"
#include "fakeservices.h"
#include "gaugecounters.h"
#include "fakesettingsdevice.h"

namespace {
// Caption -> value text of every shown row.
QMap<QString, QString> shownRows(ui_device_info& dlg)
{
    QMap<QString, QString> rows;
    auto* form = dlg.findChild<QFormLayout*>("formLayout");
    // Captions are map keys, so a later row with the same caption replaces an earlier one.
    for (int r = 0; r < form->rowCount(); ++r) {
        auto* c = form->itemAt(r, QFormLayout::LabelRole);
        auto* v = form->itemAt(r, QFormLayout::FieldRole);
        // isHidden reads the widget's own hidden flag, so rows can be checked without showing the
        // dialog, where isVisible would be false for every row; both casts assume that the caption
        // and the value are QLabels.
        if (c && v && !c->widget()->isHidden())
            rows.insert(static_cast<QLabel*>(c->widget())->text(), static_cast<QLabel*>(v->widget())->text());
    }
    return rows;
}
}  // namespace

class TestDevSettingsInfo : public QObject
{
    Q_OBJECT
    FakeServices services;

private Q_SLOTS:
    void initTestCase()
    {
        // An lmConf is created only when none is configured, and the unique_ptr is handed to
        // services.keep, whose services member lives as long as the test object.
        if (!lmServices().configuration())
            services.conf = services.keep(std::make_unique<lmConf>());
    }

    void identityRows()
    {
        fakeSettingsDevice dev;
        // The expected rows below map these arguments: "123-456" shows as Type, "02" and "0214" as
        // the two versions and "4711" as the serial number, while the last, "-1", gives no Serial
        // Number Head row.
        dev.setIdentity("NDA208", "123-456", "02", "0214", "4711", "-1");
        // The port supplies the interface name, the address 3 and the baud rate 19200, and the
        // interface type is expected as RS485.
        dev.setPort("/dev/ttyUSB0", 3, 19200);
        ui_device_info dlg;
        dlg.setDevice(&dev);
        const auto rows = shownRows(dlg);
        QCOMPARE(rows.value("Interface Type:"), QStringLiteral("RS485"));
        QCOMPARE(rows.value("Interface Name:"), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(rows.value("Baud Rate:"), QStringLiteral("19200"));
        QCOMPARE(rows.value("Address:"), QStringLiteral("3"));
        QCOMPARE(rows.value("Type:"), QStringLiteral("123-456"));
        QCOMPARE(rows.value("Hardware Version:"), QStringLiteral("02"));
        QCOMPARE(rows.value("Firmware Version:"), QStringLiteral("0214"));
        QCOMPARE(rows.value("Serial Number:"), QStringLiteral("4711"));
        QVERIFY(!rows.contains("Serial Number Head:"));
        // Eight rows: four for the interface, then Type, the two versions and the serial number; a
        // ninth would be a row that should have stayed hidden.
        QCOMPARE(rows.size(), 8);
    }

    void fallbacksAndHiddenRows_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("attrName");
        QTest::addColumn<QString>("typeText");
        // "*" marks an unknown value: with the part unknown, Type falls back to the attribute
        // Name, and when the Name is unknown too, or both are empty, it falls back to the first
        // identity argument, "NDA208".
        QTest::newRow("part unknown: feature set name") << "*" << "NDA" << "NDA";
        QTest::newRow("name unknown: type") << "*" << "*" << "NDA208";
        QTest::newRow("name empty: type") << "" << "" << "NDA208";
    }

    void fallbacksAndHiddenRows()
    {
        QFETCH(QString, part);
        QFETCH(QString, attrName);
        QFETCH(QString, typeText);
        fakeSettingsDevice dev;
        // Every version and the serial are "*", and setPort below gives address 0 and baud rate 0,
        // so all five of those rows must be hidden.
        dev.setIdentity("NDA208", part, "*", "*", "*", "*");
        dev.setPort("/dev/ttyUSB0", 0, 0);
        dev.attributes.Name = attrName;
        ui_device_info dlg;
        dlg.setDevice(&dev);
        const auto rows = shownRows(dlg);
        QCOMPARE(rows.value("Type:"), typeText);
        for (const char* hidden : {"Address:", "Baud Rate:", "Hardware Version:", "Firmware Version:",
                                   "Serial Number:"})
            QVERIFY2(!rows.contains(hidden), hidden);
    }

    void counters_data()
    {
        QTest::addColumn<unsigned int>("total");
        QTest::addColumn<unsigned int>("cathode");
        QTest::addColumn<QList<QPair<QString, int>>>("maintenance");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("cathodeHours");
        QTest::addColumn<QString>("wear");
        QTest::addColumn<QString>("adjust");
        using M = QList<QPair<QString, int>>;
        // Counters are in quarter hours: 1000/4 = 250, 400/4 = 100, adjust 10/4 = 2 truncated, and
        // wear 42 is shown as a percentage.
        QTest::newRow("values") << 1000u << 400u << M{{"W", 42}, {"A", 10}} << "250" << "100" << "42%" << "2";
        // 1003/4 = 250.75 truncates to 250, an all-ones cathode counter shows -1, wear 32767 shows
        // "-", and adjust -7/4 truncates toward zero to -1.
        QTest::newRow("no wear value") << 1003u << 0xFFFFFFFFu << M{{"W", 32767}, {"A", -7}} << "250" << "-1"
                                       << "-" << "-1";
        // With both counters all ones and the maintenance read failing, the hours rows show -1 and
        // wear and adjust show "-".
        QTest::newRow("failed reads") << 0xFFFFFFFFu << 0xFFFFFFFFu << M{} << "-1" << "-1" << "-" << "-";
    }

    void counters()
    {
        QFETCH(unsigned int, total);
        QFETCH(unsigned int, cathode);
        using M = QList<QPair<QString, int>>;
        QFETCH(M, maintenance);
        QFETCH(QString, hours);
        QFETCH(QString, cathodeHours);
        QFETCH(QString, wear);
        QFETCH(QString, adjust);
        fakeSettingsDevice dev;
        // These attributes make the dialog show the hours, cathode, wear and adjust rows checked
        // below.
        dev.attributes.OperatingHours = 2;
        dev.attributes.SensorTypeID = {1, 2};  // Pirani and Cold Cathode
        dev.attributes.PreventiveMaintenance = {1};
        dev.setOperatingHoursAvailable(true);
        dev.hoursTotal = total;
        dev.hoursCathode = cathode;
        dev.maintenance = maintenance;
        // With no values, the maintenance read is made to fail rather than answer with an empty
        // list.
        if (maintenance.isEmpty())
            dev.setMode("readPreventiveMaintenance", fakeSettingsDevice::Fail);
        ui_device_info dlg;
        dlg.setDevice(&dev);
        // Answers arrive later through the event loop, so QTRY waits for the one maintenance
        // answer and then for the hours row to be filled in.
        QTRY_COMPARE(dev.answerCount("readPreventiveMaintenance"), 1);
        QTRY_COMPARE(shownRows(dlg).value("Operating Hours:"), hours);
        const auto rows = shownRows(dlg);
        QCOMPARE(rows.value("Operating Hours (Cathode):"), cathodeHours);
        QCOMPARE(rows.value("Estimated Pirani Wear:"), wear);
        QCOMPARE(rows.value("Hours since last Adjust Zero:"), adjust);
    }

    // The facts both dialogs show: quarter hours, the all-ones counter and the 32767 wear.
    void hoursFacts_data()
    {
        QTest::addColumn<quint32>("quarters");
        QTest::addColumn<QString>("hours");  // empty: no value
        QTest::newRow("none yet") << 0u << "0";
        QTest::newRow("three quarters") << 3u << "0";
        QTest::newRow("one hour") << 4u << "1";
        QTest::newRow("truncated") << 1003u << "250";
        // Only 0xFFFFFFFF gives an empty optional, compared as the empty string; every other value
        // is a count.
        QTest::newRow("all ones: no value") << 0xFFFFFFFFu << "";
        // 4294967294/4 = 1073741823.5, truncated.
        QTest::newRow("one below: a count") << 0xFFFFFFFEu << "1073741823";
        // 2147483648/4 = 536870912: the counter is read unsigned, so a set top bit does not make
        // it negative.
        QTest::newRow("above 2^31: unsigned") << 0x80000000u << "536870912";
    }

    void hoursFacts()
    {
        QFETCH(quint32, quarters);
        QFETCH(QString, hours);
        const auto h = gaugeCounters::hoursOf(quarters);
        QCOMPARE(h ? QString::number(*h) : QString(), hours);
    }

    void maintenanceFacts_data()
    {
        using M = QList<QPair<QString, int>>;
        QTest::addColumn<M>("values");
        QTest::addColumn<QString>("wear");
        QTest::addColumn<QString>("sinceAdjust");
        QTest::newRow("failed read") << M{} << "-" << "-";
        QTest::newRow("both") << M{{"W", 42}, {"A", 10}} << "42%" << "2";
        QTest::newRow("wear without a value") << M{{"W", 32767}} << "-" << "-";
        // Only 32767 means no wear; one less is shown as a percentage.
        QTest::newRow("wear 32766 is a value") << M{{"W", 32766}} << "32766%" << "-";
        QTest::newRow("negative quarters toward zero") << M{{"A", -7}} << "-" << "-1";
        QTest::newRow("three quarters") << M{{"A", 3}} << "-" << "0";
        // The last W entry decides: 7, although a 32767 came before it.
        QTest::newRow("the last of a kind") << M{{"W", 5}, {"W", 32767}, {"W", 7}} << "7%" << "-";
        // A tag counts when it contains the capital letter: "PW" gives wear 9 and "ZA" gives
        // adjust 8/4 = 2, while lower-case "a" and "w" are ignored.
        QTest::newRow("tags by their letter") << M{{"PW", 9}, {"ZA", 8}, {"a", 40}, {"w", 1}} << "9%" << "2";
        // One tag carrying both letters fills both: wear 12% and adjust 12/4 = 3.
        QTest::newRow("one tag, both") << M{{"WA", 12}} << "12%" << "3";
    }

    void maintenanceFacts()
    {
        using M = QList<QPair<QString, int>>;
        QFETCH(M, values);
        QFETCH(QString, wear);
        QFETCH(QString, sinceAdjust);
        const gaugeCounters::Maintenance m = gaugeCounters::maintenanceOf(values);
        QCOMPARE(m.wear, wear);
        QCOMPARE(m.sinceAdjust, sinceAdjust);
    }

    void noCathodeRowWithoutCathodeSensor()
    {
        fakeSettingsDevice dev;
        dev.attributes.OperatingHours = 2;
        dev.attributes.SensorTypeID = {1, 99};  // 99 has no description
        dev.setOperatingHoursAvailable(true);
        ui_device_info dlg;
        dlg.setDevice(&dev);
        QVERIFY(shownRows(dlg).contains("Operating Hours:"));
        // Available hours alone give only the plain row; the sensor types decide whether the
        // cathode row appears.
        QVERIFY(!shownRows(dlg).contains("Operating Hours (Cathode):"));
    }

    void lateAnswerAfterCloseOnlyLogs()
    {
        fakeSettingsDevice dev;
        dev.attributes.OperatingHours = 0;
        dev.setOperatingHoursAvailable(true);
        // The fake answers 20 ms later, so the dialog is deleted while its read is still pending.
        dev.answerDelayMs = 20;
        auto* dlg = new ui_device_info;
        dlg->setDevice(&dev);
        delete dlg;
        // The ignore must be registered before QTRY spins the event loop that delivers the late
        // answer, whose guarded callback only logs.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("this pointer is zero"));
        QTRY_COMPARE(dev.unanswered(), 0);
    }

    void keys()
    {
        fakeSettingsDevice dev;
        ui_device_info dlg;
        dlg.setDevice(&dev);
        dlg.show();
        // Escape must leave the dialog open; only the Ok button closes it, with an Accepted
        // result.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
        dlg.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestDevSettingsInfo)
#include "test_devsettings_info.moc"

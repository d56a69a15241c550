// The device information dialog: rows from the gauge's identity, the counters it reads, and keys.

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "device_info.h"
#include "fakeservices.h"
#include "fakesettingsdevice.h"

namespace {
// Caption -> value text of every shown row.
QMap<QString, QString> shownRows(ui_device_info& dlg)
{
    QMap<QString, QString> rows;
    auto* form = dlg.findChild<QFormLayout*>("formLayout");
    for (int r = 0; r < form->rowCount(); ++r) {
        auto* c = form->itemAt(r, QFormLayout::LabelRole);
        auto* v = form->itemAt(r, QFormLayout::FieldRole);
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
        if (!lmServices().configuration())
            services.conf = services.keep(std::make_unique<lmConf>());
    }

    void identityRows()
    {
        fakeSettingsDevice dev;
        dev.setIdentity("NDA208", "123-456", "02", "0214", "4711", "-1");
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
        QCOMPARE(rows.size(), 8);
    }

    void fallbacksAndHiddenRows_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("attrName");
        QTest::addColumn<QString>("typeText");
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
        QTest::newRow("values") << 1000u << 400u << M{{"W", 42}, {"A", 10}} << "250" << "100" << "42%" << "2";
        QTest::newRow("no wear value") << 1003u << 0xFFFFFFFFu << M{{"W", 32767}, {"A", -7}} << "250" << "-1"
                                       << "-" << "-1";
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
        dev.attributes.OperatingHours = 2;
        dev.attributes.SensorTypeID = {1, 2};  // Pirani and Cold Cathode
        dev.attributes.PreventiveMaintenance = {1};
        dev.setOperatingHoursAvailable(true);
        dev.hoursTotal = total;
        dev.hoursCathode = cathode;
        dev.maintenance = maintenance;
        if (maintenance.isEmpty())
            dev.setMode("readPreventiveMaintenance", fakeSettingsDevice::Fail);
        ui_device_info dlg;
        dlg.setDevice(&dev);
        QTRY_COMPARE(dev.answerCount("readPreventiveMaintenance"), 1);
        QTRY_COMPARE(shownRows(dlg).value("Operating Hours:"), hours);
        const auto rows = shownRows(dlg);
        QCOMPARE(rows.value("Operating Hours (Cathode):"), cathodeHours);
        QCOMPARE(rows.value("Estimated Pirani Wear:"), wear);
        QCOMPARE(rows.value("Hours since last Adjust Zero:"), adjust);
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
        QVERIFY(!shownRows(dlg).contains("Operating Hours (Cathode):"));
    }

    void lateAnswerAfterCloseOnlyLogs()
    {
        fakeSettingsDevice dev;
        dev.attributes.OperatingHours = 0;
        dev.setOperatingHoursAvailable(true);
        dev.answerDelayMs = 20;
        auto* dlg = new ui_device_info;
        dlg->setDevice(&dev);
        delete dlg;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("this pointer is zero"));
        QTRY_COMPARE(dev.unanswered(), 0);
    }

    void keys()
    {
        fakeSettingsDevice dev;
        ui_device_info dlg;
        dlg.setDevice(&dev);
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
        dlg.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestDevSettingsInfo)
#include "test_devsettings_info.moc"

/*
 * Tests for deviceLoadedData, the device built from an lmwCurve read from a stored file. Each test
 * fills a curve on the stack and constructs the device with a pointer to it, so the curve outlives
 * the device. The tests check four things: the identity fields and the numbers parsed from them,
 * the measurement series handed on through getMeasureData, the leakage-rate array, and that
 * deleting the device, directly or through its parent, leaves the curve as it was.
 */
#include "deviceloadeddata.h"
#include "lmconf.h"
#include "lmwdata.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

class TestDeviceLoadedData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void identity_data();
    void identity();
    void series_data();
    void series();
    void leakageRate();
    void deletionLeavesCurve();
};

void TestDeviceLoadedData::identity_data()
{
    QTest::addColumn<QString>("interfaceType");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("addressNumber");
    QTest::addColumn<int>("baudNumber");
    QTest::newRow("serial gauge") << "Serial" << "COM7" << "3" << "19200" << "Serial COM7@3" << 3 << 19200;
    // The address "x1" and the empty baud rate both come back as 0, and the name takes the parsed
    // 0 rather than the text "x1".
    QTest::newRow("texts that are no numbers") << "Serial" << "ttyUSB0" << "x1" << "" << "Serial ttyUSB0@0" << 0 << 0;
    // "0x10" is not read as hex and gives 0, while "9600 " with its trailing space still gives
    // 9600. The empty port leaves "RS485 @0", with nothing between the space and the "@".
    QTest::newRow("hexadecimal is no decimal") << "RS485" << "" << "0x10" << "9600 " << "RS485 @0" << 0 << 9600;
}

void TestDeviceLoadedData::identity()
{
    QFETCH(QString, interfaceType);
    QFETCH(QString, port);
    QFETCH(QString, address);
    QFETCH(QString, baud);
    lmwCurve c;
    c.interfaceType = interfaceType;
    c.portName = port;
    c.address = address;
    c.baudrate = baud;
    c.type = QStringLiteral("TPR 280");
    c.serialNumber = QStringLiteral("SN1");
    c.hardwareVersion = QStringLiteral("2");
    c.firmwareVersion = QStringLiteral("1.07");
    c.rangeMin = 5e-4;
    c.rangeMax = 1000.0;

    deviceLoadedData d(&c, nullptr);
    QCOMPARE(d.getClassType(), device::storedData);
    QVERIFY(!d.isConnected());
    // The identifier is "SD#" followed by the port, for example "SD#COM7" in the first row.
    QCOMPARE(d.getInterfaceIdentifier(), QStringLiteral("SD#") + port);
    QTEST(d.getName(), "name");
    QTEST(d.getAddress(), "addressNumber");
    QTEST(d.getBaudrate(), "baudNumber");
    QCOMPARE(d.getInterfaceType(), interfaceType);
    QCOMPARE(d.getPortName(), port);
    QCOMPARE(d.getType(), c.type);
    QCOMPARE(d.getSerialNumber(), c.serialNumber);
    QCOMPARE(d.getHardwareVersion(), c.hardwareVersion);
    QCOMPARE(d.getFirmwareVersion(), c.firmwareVersion);
    const devAttributes_t* a = d.getDevAttributes();
    QVERIFY(a);
    QCOMPARE(a->HWV, c.hardwareVersion);
    QCOMPARE(a->FWV, c.firmwareVersion);
    QCOMPARE(a->sensorRangeMin, 5e-4);
    QCOMPARE(a->sensorRangeMax, 1000.0);
    QVERIFY(d.getIoDescription() == nullptr);
}

void TestDeviceLoadedData::series_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<bool>("hasRange");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    // The minimum and maximum skip the NaN in the middle: {2.0, NaN, 0.5} gives 0.5 and 2.0.
    QTest::newRow("NaN skipped") << QVector<double>{2.0, double(NAN), 0.5} << true << 0.5 << 2.0;
    QTest::newRow("NaN first") << QVector<double>{double(NAN), 3.0} << true << 3.0 << 3.0;
    // With no samples, or only NaN, there is no range, and minimum and maximum keep the values a
    // default-constructed measureData has.
    QTest::newRow("no samples") << QVector<double>{} << false << 0.0 << 0.0;
    QTest::newRow("only NaN") << QVector<double>{double(NAN), double(NAN)} << false << 0.0 << 0.0;
}

void TestDeviceLoadedData::series()
{
    QFETCH(QVector<double>, values);
    QFETCH(bool, hasRange);
    lmwCurve c;
    c.values = values;
    // There is one timestamp and one flag per value, half a second apart; only the first sample is
    // flagged, with 2.
    for (int i = 0; i < values.size(); ++i) {
        c.timestamps.append(i * 0.5);
        c.flags.append(i == 0 ? 2 : 0);
    }
    c.errorTimes = {0.25};
    c.intervalMs = 500;

    const measureData defaults;
    deviceLoadedData d(&c, nullptr);
    measureData* s = d.getMeasureData();
    QVERIFY(s);
    // The series points back at the device that owns it.
    QCOMPARE(s->device.data(), static_cast<device*>(&d));
    QCOMPARE(s->values.size(), values.size());
    QCOMPARE(s->times, c.timestamps);
    QCOMPARE(s->flags, c.flags);
    QCOMPARE(s->errorTimes, c.errorTimes);
    QCOMPARE(s->interval, 500);
    QVERIFY(!s->isRunning());
    if (hasRange) {
        QTEST(s->minimum, "minimum");
        QTEST(s->maximum, "maximum");
    } else {
        QCOMPARE(s->minimum, defaults.minimum);
        QCOMPARE(s->maximum, defaults.maximum);
    }
}

void TestDeviceLoadedData::leakageRate()
{
    lmwCurve none;
    deviceLoadedData d1(&none, nullptr);
    // A curve with no leakage-rate data yields NaN in the first slot.
    QVERIFY(std::isnan(d1.getLeakageRateData()[0]));

    lmwCurve marked;
    marked.leakageRateData = {{2.0, 10.0, 1e-3, 5.0, 1e-4}};
    deviceLoadedData d2(&marked, nullptr);
    const std::array<double, 5> expected{{2.0, 10.0, 1e-3, 5.0, 1e-4}};
    QCOMPARE(d2.getLeakageRateData(), expected);
}

void TestDeviceLoadedData::deletionLeavesCurve()
{
    lmwCurve c;
    c.values = {1.0, 2.0};
    c.timestamps = {0.0, 1.0};
    c.flags = {0, 0};
    c.portName = QStringLiteral("COM1");
    QObject parent;
    // The QPointer turns null once the object is gone, which lets the test see the deletion.
    QPointer<device> d = new deviceLoadedData(&c, &parent);
    QSignalSpy deleted(d.data(), &device::deviceDeleted);
    delete d.data();
    QVERIFY(d.isNull());
    QCOMPARE(deleted.count(), 1);
    // The curve's values and port are unchanged after the device is deleted.
    QCOMPARE(c.values.toVector(), QVector<double>({1.0, 2.0}));
    QCOMPARE(c.portName, QStringLiteral("COM1"));

    // otherwise its parent, the measurement window, ends it
    auto* window = new QObject;
    QPointer<device> owned = new deviceLoadedData(&c, window);
    delete window;
    QVERIFY(owned.isNull());
    QCOMPARE(c.values.toVector(), QVector<double>({1.0, 2.0}));
}

QTEST_MAIN(TestDeviceLoadedData)
#include "test_deviceloadeddata.moc"

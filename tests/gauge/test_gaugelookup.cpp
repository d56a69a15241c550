// Which feature set and interface description a gauge gets from its type and versions.

#include "gaugetestkit.h"
#include "services.h"

#include <QTemporaryDir>

namespace {
// Two RS485 interface descriptions that differ in delays, the second matched by a "Bluetooth"
// identifier, and one device with five attribute sets; only the first set names the type and both
// interface kinds.
const char* const configXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<lmCfg>
  <Descriptions>
    <IODescriptions>
      <IO ID="1">
        <Type>RS485</Type>
        <Baudrate>9600</Baudrate>
        <Protocol>ovV2</Protocol>
        <requestDelay>5</requestDelay>
        <responseDelay>40</responseDelay>
      </IO>
      <IO ID="2">
        <Type>RS485 Bluetooth Link</Type>
        <Baudrate>9600</Baudrate>
        <Protocol>ovV2</Protocol>
        <requestDelay>7</requestDelay>
        <responseDelay>60</responseDelay>
        <ContainsIdentificator>Bluetooth</ContainsIdentificator>
      </IO>
    </IODescriptions>
    <Devices>
      <Device>
        <Attribute FWV="*" HWV="03">
          <intType>TST001</intType>
          <Name>first</Name>
          <ioTypeID>1;2</ioTypeID>
        </Attribute>
        <Attribute FWV="*" HWV="02"><Name>star02</Name></Attribute>
        <Attribute FWV="0200" HWV="02"><Name>v200</Name></Attribute>
        <Attribute FWV="0210" HWV="03"><Name>other hw</Name></Attribute>
        <Attribute FWV="0214" HWV="02"><Name>v214</Name></Attribute>
      </Device>
    </Devices>
  </Descriptions>
</lmCfg>
)";
} // namespace

class TestGaugeLookup : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    lmConf* conf = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        LogRecorder::install();
        // Writes the XML to a temporary file and loads it; the configuration must be complete and
        // hold exactly the one device.
        QVERIFY(dir.isValid());
        QFile f(dir.filePath("lookup.xml"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(configXml);
        f.close();
        conf = new lmConf(QStringList{f.fileName()});
        QVERIFY(conf->isComplete());
        QCOMPARE(conf->devices.size(), 1);
    }
    void cleanupTestCase()
    {
        // Each bench that uses conf is local to its test, so it is gone before conf is deleted
        // here.
        delete conf;
    }

    void featureSet_data()
    {
        QTest::addColumn<QByteArray>("hardware");
        QTest::addColumn<QByteArray>("firmware");
        QTest::addColumn<QString>("set");
        // the first set counts whatever its hardware; after it only sets of the gauge's hardware
        QTest::newRow("02 0100") << QByteArray("02") << QByteArray("0100") << "star02";
        QTest::newRow("02 0212") << QByteArray("02") << QByteArray("0212") << "v200";
        QTest::newRow("02 0214") << QByteArray("02") << QByteArray("0214") << "v214";
        QTest::newRow("02 0999") << QByteArray("02") << QByteArray("0999") << "v214";
        // Hardware 03 at 0212 gets "other hw" (FWV 0210); at 0100 that set is too new, so "first"
        // remains.
        QTest::newRow("03 0212") << QByteArray("03") << QByteArray("0212") << "other hw";
        QTest::newRow("03 0100") << QByteArray("03") << QByteArray("0100") << "first";
        QTest::newRow("04 0300") << QByteArray("04") << QByteArray("0300") << "first";
        // Firmware that is not a number matches no numbered set, so only the "*" set of hardware
        // 02 is left.
        QTest::newRow("02 not a number") << QByteArray("02") << QByteArray("abcd") << "star02";
    }
    void featureSet()
    {
        QFETCH(QByteArray, hardware);
        QFETCH(QByteArray, firmware);
        QFETCH(QString, set);
        GaugeModel::Options o;
        o.type = "TST001";
        o.v2 = true;
        o.hardware = hardware;
        o.firmware = firmware;
        // The bench is given the loaded configuration instead of its default one.
        GaugeBench b(conf);
        QVERIFY(b.start(std::make_shared<GaugeModel>(o)));
        QVERIFY(b.dev->getDevAttributes());
        QCOMPARE(b.dev->getDevAttributes()->Name, set);
        QCOMPARE(b.dev->getHardwareVersion(), QString::fromLatin1(hardware));
        // the display name comes from the set chosen before the versions were known
        QVERIFY(b.dev->getName().startsWith(QLatin1String("first ")));
    }

    void interfaceDescription_data()
    {
        QTest::addColumn<bool>("bluetooth");
        QTest::addColumn<int>("requestDelay");
        QTest::addColumn<int>("responseDelay");
        QTest::newRow("plain port") << false << 5 << 40;
        QTest::newRow("port matching the identified link") << true << 7 << 60;
    }
    void interfaceDescription()
    {
        QFETCH(bool, bluetooth);
        QFETCH(int, requestDelay);
        QFETCH(int, responseDelay);
        GaugeModel::Options o;
        o.type = "TST001";
        o.v2 = true;
        o.hardware = "02";
        o.firmware = "0214";
        GaugeBench b(conf);
        // Stands in for discovery having matched the Bluetooth description; with the list left
        // empty the plain description 1 is used.
        if (bluetooth)
            b.interfaceDescriptions = {conf->ioDescriptions.value(2)};
        QVERIFY(b.start(std::make_shared<GaugeModel>(o)));
        QCOMPARE(b.dev->getIoDescription(), conf->ioDescription(bluetooth ? 2 : 1));
        QCOMPARE(b.dev->getRequestDelay(), requestDelay);
        QCOMPARE(b.dev->getResponseDelay(), responseDelay);
        // 23 plus the chosen description's delays: 23 + 40 + 5 = 68 for the plain port, 23 + 60 +
        // 7 = 90 for the Bluetooth link.
        QCOMPARE(b.dev->getEstimantedEnquiryDuration(), 23 + responseDelay + requestDelay);
    }
};

QTEST_MAIN(TestGaugeLookup)
#include "test_gaugelookup.moc"

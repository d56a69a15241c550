#include "gauge_models.h"

#include <QtTest>

// The simulated gauges at frame level: what goes over the line.
class TestGaugeModels : public QObject
{
    Q_OBJECT

    static QByteArray v1(int addr, char cmd, const QByteArray& data)
    {
        QByteArray f = QByteArray::number(addr).rightJustified(3, '0') + cmd + data;
        return f + GaugeModel::checksum(f) + '\r';
    }
    static QByteArray v2(int addr, int access, const QByteArray& cmd, const QByteArray& data)
    {
        QByteArray f = QByteArray::number(addr).rightJustified(3, '0') + char('0' + access) + cmd;
        if (access == 8)
            f += char(data.size() >> 8) + QByteArray(1, char(data.size() & 0xff));
        else
            f += QByteArray::number(data.size()).rightJustified(2, '0');
        f += data;
        return f + GaugeModel::checksum(f) + '\r';
    }
    static QByteArray payloadOf(const QByteArray& answer, bool isV2)
    {
        return answer.mid(isV2 ? 8 : 4, answer.size() - (isV2 ? 10 : 6));
    }

private Q_SLOTS:
    void frames_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer");
        auto g = [](const QByteArray& a) { return a + GaugeModel::checksum(a) + '\r'; };
        QTest::newRow("type") << v1(1, 'T', "") << g("001TNDA208");
        QTest::newRow("hardware") << v2(1, 0, "VD", "") << g("0011VD0202");
        QTest::newRow("firmware") << v2(1, 0, "VF", "") << g("0011VF040214");
        QTest::newRow("unknown V2") << v2(1, 0, "ZZ", "") << g("0017ZZ02E1");
        QTest::newRow("other address") << v1(2, 'T', "") << QByteArray();
        QTest::newRow("bad checksum") << QByteArray("001T@\r") << QByteArray();
        QTest::newRow("range") << v1(1, 'u', "000009") << g("001u_RANGE");
    }
    void frames()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        auto gauge = GaugeModel::makeNDA208("02", "0214");
        QCOMPARE(gauge->respond(request), answer);
    }

    void frameLength()
    {
        QCOMPARE(GaugeModel::frameLength("001T"), 0);
        QCOMPARE(GaugeModel::frameLength("001Te\rjunk"), 6);
        QByteArray page(300, '\r');
        const QByteArray bin = v2(1, 8, "FW", page);
        QCOMPARE(GaugeModel::frameLength(bin.left(200)), 0);
        QCOMPARE(GaugeModel::frameLength(bin + "x"), bin.size());
    }

    void prefixWriteThenRead()
    {
        auto gauge = GaugeModel::makeNDA208("02", "0214");
        QCOMPARE(payloadOf(gauge->respond(v1(1, 's', "2")), false), QByteArray("2"));
        QCOMPARE(payloadOf(gauge->respond(v1(1, 's', "100020")), false), QByteArray("100020"));
        QCOMPARE(payloadOf(gauge->respond(v1(1, 'S', "2")), false), QByteArray("100020"));
        QCOMPARE(payloadOf(gauge->respond(v1(1, 's', "3")), false), QByteArray("_LOGIC"));
    }

    void bootloader()
    {
        auto gauge = GaugeModel::makeNDA208("02", "0214");
        QCOMPARE(payloadOf(gauge->respond(v2(1, 2, "FE", GaugeModel::bootGuard)), true), QByteArray("E1"));
        gauge->respond(v2(1, 2, "BM", GaugeModel::bootGuard));
        QVERIFY(gauge->inBootloader());
        gauge->respond(v2(1, 2, "FE", GaugeModel::bootGuard));
        QByteArray page1(256, '\r'), page2("\x00\x01\x02", 3);
        QCOMPARE(gauge->respond(v2(1, 8, "FW", page1)).at(3), '9');
        gauge->respond(v2(1, 8, "FW", page2));
        gauge->respond(v2(1, 2, "DR", ""));
        QVERIFY(!gauge->inBootloader());
        QCOMPARE(gauge->flashImage(), page1 + page2);
    }

    void baudSwitch()
    {
        auto gauge = GaugeModel::makeNDA208("02", "0214");
        int heard = 0;
        gauge->setBaudrateListener([&](int b) { heard = b; });
        QCOMPARE(payloadOf(gauge->respond(v2(1, 2, "BR", "115200")), true), QByteArray("115200"));
        QCOMPARE(heard, 115200);
        QCOMPARE(gauge->baudrate(), 115200);
        QCOMPARE(gauge->respond(v2(1, 2, "BR", "1234")).at(3), '7');
    }
};

QTEST_APPLESS_MAIN(TestGaugeModels)
#include "test_gaugemodels.moc"

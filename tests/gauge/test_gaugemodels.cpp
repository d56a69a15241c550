/*
 * Drives the simulated NDA208 gauge model with hand-built request frames and checks the kind and
 * payload of each GaugeAnswer. The model is called directly, with no serial line, except in the
 * last test, which goes through GaugeSimulator and orv_rs485. The v1 and v2 helpers build the
 * frames. The data-driven tests pair one request, or a list of writes and a read, with the
 * expected answer. The other tests follow state the model keeps across calls: its settings memory,
 * a scripted measurement answer that outlasts the pressure drift, bootloader mode with its flash
 * image, and its baud rate.
 */
#include "gauge_models.h"
#include "gauge_simgauge.h"
#include "gaugesim.h"
#include "orv_rs485.h"

#include <QtTest>

// QTest::addColumn and QFETCH need GaugeFrame registered as a metatype before it can be a column
// type.
Q_DECLARE_METATYPE(GaugeFrame)

// The simulated gauges: what they answer to each request, in their own number format. Framing
// and checksums belong to the simulator's line (tested with the serial layer).
class TestGaugeModels : public QObject
{
    Q_OBJECT

    static GaugeFrame v1(char cmd, const QByteArray& data = QByteArray())
    {
        // A V1 frame carries one command letter, with v2 and access left at their defaults;
        // writeThenReadInOwnFormat tells V1 from V2 writes by that v2 flag. Address 1 is the
        // address every model in these tests answers at.
        GaugeFrame f;
        f.address = 1;
        f.v1cmd = cmd;
        f.data = data;
        return f;
    }
    static GaugeFrame v2(int access, const QByteArray& cmd, const QByteArray& data = QByteArray())
    {
        // The access values used in these tests are 0 to read, 2 to write and 8 for flash pages;
        // the command is two letters, and data holds the arguments.
        GaugeFrame f;
        f.v2 = true;
        f.address = 1;
        f.access = access;
        f.cmd = cmd;
        f.data = data;
        return f;
    }

private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<GaugeFrame>("request");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("payload");
        // The type and version rows answer from what the model was built with: T gives the model
        // type, and VD and VF give the "02" and "0214" passed to makeNDA208.
        QTest::newRow("type") << v1('T') << int(GaugeAnswer::Data) << QByteArray("NDA208");
        QTest::newRow("hardware") << v2(0, "VD") << int(GaugeAnswer::Data) << QByteArray("02");
        QTest::newRow("firmware") << v2(0, "VF") << int(GaugeAnswer::Data) << QByteArray("0214");
        // An unknown V2 command is answered with the V2Error kind and code E1, not with data.
        QTest::newRow("unknown V2") << v2(0, "ZZ") << int(GaugeAnswer::V2Error) << QByteArray("E1");
        // A range refusal comes back with the Data kind and the text _RANGE as its payload, so a
        // caller must look at the payload, not only the kind.
        QTest::newRow("range") << v1('u', "000009") << int(GaugeAnswer::Data) << QByteArray("_RANGE");
    }
    void answers()
    {
        QFETCH(GaugeFrame, request);
        QFETCH(int, kind);
        QFETCH(QByteArray, payload);
        auto gauge = GaugeModel::makeNDA208("02", "0214");
        const GaugeAnswer a = gauge->handle(request);
        QCOMPARE(int(a.kind), kind);
        QCOMPARE(a.payload, payload);
    }

    // Writes are confirmed by their echo; reads answer in the gauge's own format, not the text
    // that was written.
    void writeThenReadInOwnFormat_data()
    {
        QTest::addColumn<QList<GaugeFrame>>("writes");
        QTest::addColumn<GaugeFrame>("read");
        QTest::addColumn<QByteArray>("answer");
        // A V1 value write takes two frames: the number frame ("2") selects the set point, then
        // the six-digit value follows. Reading S with the same number gives the value in the
        // gauge's own six-digit form, not the text written.
        QTest::newRow("set point, truncated mantissa")
            << QList<GaugeFrame>{v1('s', "2"), v1('s', "025020")} << v1('S', "2") << QByteArray("250019");
        // This row has no read command; GaugeFrame() is taken as "no read", which the test spots
        // by its negative address, and the stored "j" setting is compared instead.
        QTest::newRow("adjustment") << QList<GaugeFrame>{v1('j', "1"), v1('j', "050020")} << GaugeFrame()
                                    << QByteArray("500019");
        // V2 writes in plain decimals read back in three-decimal scientific notation: for example
        // F0.001 becomes F1.000E-03 and T0.05 becomes T5.000E-02.
        QTest::newRow("custom transition")
            << QList<GaugeFrame>{v2(2, "ST", "F0.001T0.05")} << v2(0, "ST") << QByteArray("F1.000E-03T5.000E-02");
        QTest::newRow("relay") << QList<GaugeFrame>{v2(2, "R1", "T0.001F0.002D1")} << v2(0, "R1")
                               << QByteArray("T1.000E-03F2.000E-03D1");
        // The read names the channel C1 as its argument. The answer leaves the channel out and
        // rewrites every number, for example O10.5 as O1.050E+01.
        QTest::newRow("analog output") << QList<GaugeFrame>{v2(2, "OC", "C1LogG1O0L0.001L1000U0.5O10.5F11")}
                                       << v2(0, "OC", "C1")
                                       << QByteArray("LogG1.000E+00O0.000E+00L1.000E-03L1.000E+03U5.000E-01O1.050E+01"
                                                     "F1.100E+01");
    }
    void writeThenReadInOwnFormat()
    {
        QFETCH(QList<GaugeFrame>, writes);
        QFETCH(GaugeFrame, read);
        QFETCH(QByteArray, answer);
        auto gauge = GaugeModel::makeNDA208("02", "0214");
        // Every write must be confirmed with the Data kind. Only V1 writes must echo their data
        // exactly; a V2 write's payload is not checked.
        for (const GaugeFrame& w : writes) {
            const GaugeAnswer a = gauge->handle(w);
            QCOMPARE(int(a.kind), int(GaugeAnswer::Data));
            if (!w.v2)
                QCOMPARE(a.payload, w.data);
        }
        // In-memory check for rows without a read frame; it only works for the adjustment row,
        // since the key "j" is fixed.
        if (read.address < 0) // no read command: look at the memory
            QCOMPARE(gauge->setting("j"), answer);
        else
            QCOMPARE(gauge->handle(read).payload, answer);
    }

    void prefixNeeded()
    {
        auto gauge = GaugeModel::makeNDA208("02", "0214");
        // A value frame with no number frame before it is refused with _LOGIC.
        QCOMPARE(gauge->handle(v1('s', "100020")).payload, QByteArray("_LOGIC"));
        // A number frame with "3" is refused with _LOGIC as well.
        QCOMPARE(gauge->handle(v1('s', "3")).payload, QByteArray("_LOGIC"));
    }

    // A scripted measurement answer (the simulator's "error N") holds while the simulator's
    // drift moves the pressure underneath, until it is cleared ("normal N"); setting a pressure
    // by hand clears it.
    void measurementAnswerHoldsUntilCleared()
    {
        auto gauge = GaugeModel::makeNDA208("02", "0214");
        // driftPressures works on a list of models; drifting to 0 s first gives the baseline
        // measurement that is compared after the scripted answer is cleared.
        const QList<std::shared_ptr<GaugeModel>> models{gauge};
        driftPressures(models, 0.0);
        const QByteArray before = gauge->handle(v1('M')).payload;
        gauge->setMeasurementAnswer(0, GaugeAnswer::v1Error("E1"));
        // The scripted E1 must hold at 0.2 s, at 0.4 s and after a full minute of drift.
        for (double seconds : {0.2, 0.4, 60.0}) {
            driftPressures(models, seconds);
            const GaugeAnswer a = gauge->handle(v1('M'));
            QCOMPARE(int(a.kind), int(GaugeAnswer::V1Error));
            QCOMPARE(a.payload, QByteArray("E1"));
        }
        gauge->clearMeasurementAnswer(0);
        const GaugeAnswer back = gauge->handle(v1('M'));
        QCOMPARE(int(back.kind), int(GaugeAnswer::Data));
        // Clearing the answer brings back the live value, and that value has moved with the drift
        // that went on while E1 was scripted.
        QVERIFY(back.payload != before);  // the drift went on
        gauge->setMeasurementAnswer(0, GaugeAnswer::v1Error("E1"));
        // A pressure set by hand clears the scripted answer with no clearMeasurementAnswer call.
        gauge->setPressure(0, 5.0);
        QCOMPARE(int(gauge->handle(v1('M')).kind), int(GaugeAnswer::Data));
    }

    void bootloader()
    {
        auto gauge = GaugeModel::makeNDA208("02", "0214");
        // Flash erase is refused as a V2 error while the application runs, even with the boot
        // guard.
        QCOMPARE(int(gauge->handle(v2(2, "FE", GaugeModel::bootGuard)).kind), int(GaugeAnswer::V2Error));
        gauge->handle(v2(2, "BM", GaugeModel::bootGuard));
        QVERIFY(gauge->inBootloader());
        gauge->handle(v2(2, "FE", GaugeModel::bootGuard));
        // page1 is all carriage returns and page2 holds NUL bytes, so the flash image has to keep
        // the bytes whatever their value.
        QByteArray page1(256, '\r'), page2("\x00\x01\x02", 3);
        QCOMPARE(int(gauge->handle(v2(8, "FW", page1)).kind), int(GaugeAnswer::Data));
        gauge->handle(v2(8, "FW", page2));
        // A DR restart leaves the bootloader, and flashImage then holds the pages joined in the
        // order they were written.
        gauge->handle(v2(2, "DR"));
        QVERIFY(!gauge->inBootloader());
        QCOMPARE(gauge->flashImage(), page1 + page2);
    }

    // On the line: a confirmed switch moves the gauge to the new rate after its answer.
    void baudSwitchOnTheLine()
    {
        GaugeSimulator sim;
        QVERIFY(sim.isValid());
        // The model is attached to the simulator at 9600, the rate the interface below opens with.
        auto gauge = addModelGauge(sim, GaugeModel::makeNDA208("02", "0214"), 9600);
        orv_rs485 orv;
        interface_t it;
        it.identifier = "SP#" + sim.portName();
        it.type = "Serial";
        it.portName = sim.portName();
        it.settings = "9600";
        orv.open(it);
        QList<orv_rs485_resp> got;
        auto cb = [&got](orv_rs485_resp r) { got << r; };
        // A rate of 1234 is not accepted, so this request must come back with errDevice and leave
        // the line at 9600.
        orv.send_orv_v2(1, orv_rs485::v2Write, "BR", "1234", cb, 3, 0, 3000, 0, 9600, 0);
        orv.send_orv_v2(1, orv_rs485::v2Write, "BR", "115200", cb, 3, 0, 3000, 0, 9600, 0);
        // Both answers arrive through the callback on the event loop, so the test waits up to 20 s
        // for them.
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), 2, 20000);
        QCOMPARE(got.at(0).error, int(orv_rs485::errDevice));
        QCOMPARE(got.at(1).error, 0);
        QCOMPARE(got.at(1).data, QByteArray("115200"));
        // The model moved to 115200 only after it had sent its answer at 9600, so the answer was
        // still read correctly.
        QCOMPARE(gauge->baudrate(), 115200);
        // This request has to reach the gauge at the new rate; the NDA208 reply and the
        // simulator's line rate confirm that the line followed.
        orv.send_orv_v1(1, 'T', "", cb, -1, 3, 0, 3000, 0, -1, 0);
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), 3, 20000);
        QCOMPARE(got.at(2).data, QByteArray("NDA208"));
        QCOMPARE(sim.lineBaud(), 115200);
    }
};

QTEST_MAIN(TestGaugeModels)
#include "test_gaugemodels.moc"

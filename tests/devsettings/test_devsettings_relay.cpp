// Relay pages: which pages a feature set gets, their profile blocks, write/read against a fake
// gauge, the guards against failed reads, the relay V2 function list and factory defaults.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>
#include <cmath>

#include "device_settings_hysteresis.h"
#include "fakeservices.h"
#include "device_settings_relay.h"
#include "device_settings_relayv2.h"
#include "device_settings_switchpoint.h"
#include "dialogfixture.h"
#include "qscaledsciencespinbox.h"

namespace {
// Renders a page plan as its kind letter plus number, joined by spaces: {'S',1},{'H',1} gives "S1
// H1". An empty plan gives an empty string, which is what the "controller 1" row expects.
QString planText(const QList<relayPagePlan>& plan)
{
    QStringList parts;
    for (const auto& p : plan)
        parts << QString(QLatin1Char(p.kind)) + QString::number(p.number);
    return parts.join(' ');
}

// Runs the event loop for up to two seconds until the page emits readStatus. A QSignalSpy only
// sees signals emitted after it exists, so this catches a read that answers after the page was
// constructed.
template <class Page>
void waitRead(Page& page)
{
    QSignalSpy spy(&page, &ui_device_settings_baseclass::readStatus);
    QVERIFY(spy.wait(2000));
}

// Finds a scaled spin box by object name. It returns null when the page has no such child, so
// callers pass only names the page under test has.
QScaledScienceSpinBox* box(QWidget& page, const char* name)
{
    return page.findChild<QScaledScienceSpinBox*>(QLatin1String(name));
}

// The Pirani + hot cathode gauge of the shipped configuration, with relays.
void relayGauge(fakeSettingsDevice& dev, int controllerType, int relayCount, int relayV2 = 0)
{
    dev.attributes.SensorTypeID = {14, 31};
    dev.attributes.RelayCount = relayCount;
    dev.attributes.ControllerType = controllerType;
    // RelayV2 defaults to 0, so callers get switch point and hysteresis pages unless they ask for
    // relay V2.
    dev.attributes.RelayV2 = relayV2;
}
}  // namespace

class TestDevSettingsRelay : public QObject
{
    Q_OBJECT
    FakeServices services;

private Q_SLOTS:
    void initTestCase()
    {
        // Installs a configuration only when none is registered yet; services.keep holds it for
        // the life of the test object.
        if (!lmServices().configuration())
            services.conf = services.keep(std::make_unique<lmConf>());
    }

    void relayPlan_data()
    {
        QTest::addColumn<int>("relayV2");
        QTest::addColumn<int>("controller");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("pages");
        // Each pages string is the expected planText. With RelayV2 set, every relay gets a V page;
        // the row still passes controller type 0.
        QTest::newRow("relay V2") << 1 << 0 << 2 << "V1 V2";
        QTest::newRow("switch points") << 0 << 0 << 2 << "S1 S2";
        QTest::newRow("two-point") << 0 << 2 << 2 << "S1 H1 S2 H2";
        // Controller type 3 with two or three relays gives one switch point and two hysteresis
        // pages. At four relays a second switch point follows, and hysteresis numbering goes on to
        // H3 and H4 instead of restarting.
        QTest::newRow("three-point") << 0 << 3 << 2 << "S1 H1 H2";
        QTest::newRow("three-point, 3 relays") << 0 << 3 << 3 << "S1 H1 H2";
        QTest::newRow("three-point, 4 relays: own numbers") << 0 << 3 << 4 << "S1 H1 H2 S2 H3 H4";
        // Controller type 1 gets no relay pages at all, so the plan text is empty.
        QTest::newRow("controller 1") << 0 << 1 << 2 << "";
    }

    void relayPlan()
    {
        QFETCH(int, relayV2);
        QFETCH(int, controller);
        QFETCH(int, count);
        QFETCH(QString, pages);
        devAttributes_t attr;
        attr.RelayV2 = relayV2;
        attr.ControllerType = controller;
        attr.RelayCount = count;
        // The plan function is checked on its own first; the dialog below must then follow the
        // same plan.
        QCOMPARE(planText(planRelayPages(attr)), pages);

        // In the dialog: collected in that order, with distinct profile keys.
        dialogFixture fx;
        fakeSettingsDevice dev;
        relayGauge(dev, controller, count, relayV2);
        dev.attributes.nonGCF = 1;
        ui_device_settings dlg(&dev, nullptr);
        QStringList keys;
        for (auto* p : dlg.settingsPages())
            keys << p->getKey();
        // The list and set sizes differ if any key repeats, and a repeat would let two pages share
        // one profile entry.
        QCOMPARE(keys.size(), QSet<QString>(keys.begin(), keys.end()).size());
        QStringList expected;
        // Maps 'V' to settings_relayV2, 'S' to settings_switchpoint and any other kind to
        // settings_hysteresis, then appends the number, so both the order and the numbering must
        // match the plan.
        for (const auto& p : planRelayPages(attr))
            expected << QString(p.kind == 'V' ? "settings_relayV2" : p.kind == 'S' ? "settings_switchpoint"
                                                                                   : "settings_hysteresis") +
                            QString::number(p.number);
        QCOMPARE(keys, expected);
        // The relay block must exist for every row, including the one with an empty plan; its
        // wizard button is hidden exactly when RelayV2 is set.
        auto* block = dlg.findChild<ui_device_settings_relay*>();
        QVERIFY(block);
        QCOMPARE(block->findChild<QPushButton*>("pushButtonWizard")->isHidden(), relayV2 != 0);
    }

    void switchpointGoldenAndRoundTrip()
    {
        fakeSettingsDevice dev;
        relayGauge(dev, 0, 2);
        // Relay 1's set point is 10 mbar, which the page fetches when it is constructed.
        dev.setPoints[1] = 10.0f;
        ui_device_settings_switchpoint page(&dev, 1, nullptr);
        waitRead(page);
        QCOMPARE(page.getName(), QStringLiteral("Relay 1"));
        QCOMPARE(page.getKey(), QStringLiteral("settings_switchpoint1"));
        // Version 1 as a qint32, then the big-endian double 10.0 (0x4024000000000000): the same
        // layout that setData is given in switchpointSetDataRange.
        QCOMPARE(page.getData().toHex(), QByteArray("000000014024000000000000"));
        QVERIFY(!page.isChanged());

        box(page, "spinBoxSP")->setValue(2e-3);
        QVERIFY(page.isChanged());
        // Both spies are created before write() so they catch the status that write reports.
        QSignalSpy writes(&page, &ui_device_settings_baseclass::writeStatus);
        QSignalSpy reads(&page, &ui_device_settings_baseclass::readStatus);
        page.write();
        QTRY_COMPARE(writes.count(), 1);
        // A false argument marks success; the failing cases further down see true.
        QCOMPARE(writes[0][0].toBool(), false);
        // The gauge stores single precision, so the comparison is against the float literal.
        QCOMPARE(dev.setPoints[1], 2e-3f);
        // A successful write is followed by a reread, after which the page counts as unchanged
        // again.
        QTRY_COMPARE(reads.count(), 1);
        QVERIFY(!page.isChanged());
    }

    void switchpointTorr()
    {
        FakeServices units;
        // Displayed values are mbar times this factor.
        units.fixPressureUnit(QStringLiteral("Torr"), 0.750061683);
        fakeSettingsDevice dev;
        relayGauge(dev, 0, 2);
        dev.setPoints[2] = 10.0f;
        ui_device_settings_switchpoint page(&dev, 2, nullptr);
        waitRead(page);
        // 10 mbar × 0.750061683 ≈ 7.5006 shows as "7.50", while getValue still reports the 10 mbar
        // that was read.
        QCOMPARE(box(page, "spinBoxSP")->text(), QStringLiteral("7.50"));
        QCOMPARE(page.findChild<QLabel*>("labelUnit")->text(), QStringLiteral("[Torr]"));
        QCOMPARE(page.getValue(), 10.0f);
        QVERIFY(!page.isChanged());
        // The page is unchanged, so write must send nothing, not even later from the event loop.
        page.write();
        QCoreApplication::processEvents();  // a write put off to the event loop would go now
        QCOMPARE(dev.callCount("writeRelaySetPoint"), 0);
        page.setFactoryDefaults();
        // 8.25 Torr at this factor is 11 mbar, which differs from the 10 mbar read, so the page is
        // now changed.
        QCOMPARE(box(page, "spinBoxSP")->text(), QStringLiteral("8.25"));
        QVERIFY(page.isChanged());
    }

    void switchpointSetDataRange_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("accepted");
        // Sensor 14 (Pirani) and 31 (hot cathode): the combined range is 5e-10 .. 1000 mbar.
        QTest::newRow("upper limit") << 1000.0 << true;
        QTest::newRow("above") << 1000.5 << false;
        // 1e-10 lies below the lower limit of 5e-10.
        QTest::newRow("below") << 1e-10 << false;
        QTest::newRow("not a number") << std::nan("") << false;
    }

    void switchpointSetDataRange()
    {
        QFETCH(double, value);
        QFETCH(bool, accepted);
        fakeSettingsDevice dev;
        relayGauge(dev, 0, 2);
        ui_device_settings_switchpoint page(&dev, 1, nullptr);
        waitRead(page);
        QByteArray block;
        // Same layout as the golden block: version 1, then a double.
        QDataStream(&block, QIODevice::WriteOnly) << qint32(1) << value;
        QCOMPARE(page.setData(block), accepted);
        // A rejected block must leave the page as it was read, so isChanged follows acceptance.
        QCOMPARE(page.isChanged(), accepted);
        // An empty block and a block tagged version 2 are both refused by the switch point page.
        QVERIFY(!page.setData(QByteArray()));
        QByteArray v2;
        QDataStream(&v2, QIODevice::WriteOnly) << qint32(2) << 1.0;
        QVERIFY(!page.setData(v2));
    }

    void failedReadKeepsValue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("switch point") << "S";
        QTest::newRow("hysteresis") << "H";
        QTest::newRow("relay V2") << "V";
    }

    void failedReadKeepsValue()
    {
        QFETCH(QString, kind);
        fakeSettingsDevice dev;
        // Controller type 2 gives relay 1 both a switch point and a hysteresis page; RelayV2 is
        // set only for the V row.
        relayGauge(dev, 2, 2, kind == "V" ? 1 : 0);
        dev.setPoints[1] = 5e-3f;
        dev.hysteresis[1] = 5e-4f;
        // Fields in block order: function code 1, on 2e-3, off 4e-3, channel 0.
        dev.relaysV2[1] = {1, 2e-3, 4e-3, 0};
        std::unique_ptr<ui_device_settings_baseclass> page;
        if (kind == "S")
            page.reset(new ui_device_settings_switchpoint(&dev, 1, nullptr));
        else if (kind == "H")
            page.reset(new ui_device_settings_hysteresis(&dev, 1, nullptr));
        else
            page.reset(new ui_device_settings_relayV2(&dev, 1, nullptr));
        waitRead(*page);
        const QByteArray before = page->getData();

        // An undecodable answer (NaN) is a failed read: the page keeps its value.
        dev.setMode("readRelaySetPoint", fakeSettingsDevice::Fail);
        dev.setMode("readRelayHysteresis", fakeSettingsDevice::Fail);
        dev.setMode("readRelayV2", fakeSettingsDevice::Fail);
        QSignalSpy reads(page.get(), &ui_device_settings_baseclass::readStatus);
        page->read();
        QTRY_COMPARE(reads.count(), 1);
        // True here marks the failed read.
        QCOMPARE(reads[0][0].toBool(), true);
        // The data stays byte for byte what the earlier successful read gave.
        QCOMPARE(page->getData(), before);
        QVERIFY(!page->isChanged());
        page->write();
        QCoreApplication::processEvents();  // a write put off to the event loop would go now
        // After the failed read the page is unchanged, so write sends nothing.
        QCOMPARE(dev.writeCallCount(), 0);
    }

    // An answer beyond the measuring range shows clamped: the switch point keeps what the box
    // shows, the hysteresis what the gauge holds, so only the latter has something to write.
    void answerBeyondTheRange_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("changed");
        QTest::newRow("switch point") << "S" << false;
        QTest::newRow("hysteresis") << "H" << true;
    }

    void answerBeyondTheRange()
    {
        QFETCH(QString, kind);
        QFETCH(bool, changed);
        fakeSettingsDevice dev;
        relayGauge(dev, 2, 2);
        dev.setPoints[1] = 5000.0f;  // the combined range ends at 1000 mbar
        dev.hysteresis[1] = 5000.0f;
        std::unique_ptr<relayValuePage> page;
        if (kind == "S")
            page.reset(new ui_device_settings_switchpoint(&dev, 1, nullptr));
        else
            page.reset(new ui_device_settings_hysteresis(&dev, 1, nullptr));
        waitRead(*page);
        // Both page kinds report the clamped 1000 instead of the gauge's 5000.
        QCOMPARE(page->getValue(), 1000.0f);
        // Only the hysteresis page compares with the raw 5000 from the gauge, so only it counts as
        // changed.
        QCOMPARE(page->isChanged(), changed);
        page->write();
        // Waits until the fake has no pending requests, so a deferred write would already be
        // counted.
        QTRY_COMPARE(dev.unanswered(), 0);
        QCOMPARE(dev.writeCallCount(), changed ? 1 : 0);
        if (changed)
            QCOMPARE(dev.lastFloatWritten, 1000.0f);
    }

    void neverReadIsNeverWritten()
    {
        fakeSettingsDevice dev;
        relayGauge(dev, 2, 2);
        // The hysteresis read fails from the very first request.
        dev.setMode("readRelayHysteresis", fakeSettingsDevice::Fail);
        ui_device_settings_hysteresis page(&dev, 1, nullptr);
        waitRead(page);
        // Even after factory defaults, a page that never read successfully stays unchanged and
        // writes nothing.
        page.setFactoryDefaults();
        QVERIFY(!page.isChanged());
        page.write();
        QCoreApplication::processEvents();  // a write put off to the event loop would go now
        QCOMPARE(dev.writeCallCount(), 0);
    }

    void hysteresisGoldenAndDefaults()
    {
        fakeSettingsDevice dev;
        relayGauge(dev, 2, 2);
        dev.hysteresis[1] = 1.0f;
        dev.hysteresis[2] = 1.1f;
        ui_device_settings_hysteresis h1(&dev, 1, nullptr);
        ui_device_settings_hysteresis h2(&dev, 2, nullptr);
        waitRead(h1);
        // h2 reads on its own, so this waits until its data exists and equals the single-precision
        // 1.1.
        QTRY_VERIFY(!h2.getData().isEmpty() && h2.getValue() == 1.1f);
        QCOMPARE(h1.getName(), QStringLiteral("Hysteresis 1"));
        QCOMPARE(h2.getKey(), QStringLiteral("settings_hysteresis2"));
        // Version 1, then the double 1.0 (0x3ff0000000000000).
        QCOMPARE(h1.getData().toHex(), QByteArray("000000013ff0000000000000"));
        h1.setFactoryDefaults();
        h2.setFactoryDefaults();
        // Under controller type 2 the defaults match what the gauge holds, so neither page becomes
        // changed.
        QVERIFY(!h1.isChanged());
        QVERIFY(!h2.isChanged());  // the gauge holds the single-precision 1.1
        // The controller type is looked up when setFactoryDefaults runs: under type 3, hysteresis
        // 2's default becomes 1.0.
        dev.attributes.ControllerType = 3;
        box(h2, "doubleSpinBoxHysteresis")->setValue(3.0);
        h2.setFactoryDefaults();
        QCOMPARE(box(h2, "doubleSpinBoxHysteresis")->value(), 1.0);

        // A failing write still reports writeStatus with true and is followed by a reread.
        dev.setMode("writeRelayHysteresis", fakeSettingsDevice::Fail);
        QSignalSpy writes(&h2, &ui_device_settings_baseclass::writeStatus);
        QSignalSpy reads(&h2, &ui_device_settings_baseclass::readStatus);
        h2.write();
        QTRY_COMPARE(writes.count(), 1);
        QCOMPARE(writes[0][0].toBool(), true);
        QTRY_COMPARE(reads.count(), 1);
    }

    void relayV2Functions_data()
    {
        QTest::addColumn<QList<qint32>>("sensors");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("codes");
        // Every row starts with codes 1 to 5. In these rows the hot cathode adds 8 to 11, the cold
        // cathode 8 and 9, and overrange 6 and 7.
        QTest::newRow("Pirani + hot cathode") << QList<qint32>{14, 31} << 0 << "X" << "1 2 3 4 5 8 9 10 11";
        QTest::newRow("Pirani + cold cathode") << QList<qint32>{14, 2} << 0 << "X" << "1 2 3 4 5 8 9";
        QTest::newRow("Pirani + piezo with overrange") << QList<qint32>{10, 4} << 0 << "X" << "1 2 3 4 5 6 7";
        // Relay channels together with overrange still list 6 and 7 only once.
        QTest::newRow("channels and overrange once") << QList<qint32>{10, 4} << 3 << "X" << "1 2 3 4 5 6 7";
        // The type string alone brings the overrange codes, even with only sensor 14.
        QTest::newRow("type gives overrange") << QList<qint32>{14} << 0 << "PMT209" << "1 2 3 4 5 6 7";
        // An unknown sensor id adds nothing beyond the base codes.
        QTest::newRow("undescribed sensor") << QList<qint32>{999} << 0 << "X" << "1 2 3 4 5";
    }

    void relayV2Functions()
    {
        QFETCH(QList<qint32>, sensors);
        QFETCH(int, channels);
        QFETCH(QString, type);
        QFETCH(QString, codes);
        devAttributes_t attr;
        attr.SensorTypeID = sensors;
        attr.RelayChannelCount = channels;
        QStringList got;
        // The scope qualifier reaches the free function, because this test slot has the same name.
        for (const auto& f : ::relayV2Functions(attr, type))
            got << QString::number(f.code);
        QCOMPARE(got.join(' '), codes);
    }

    void relayV2GoldenValueRowAndRoundTrip()
    {
        fakeSettingsDevice dev;
        relayGauge(dev, 0, 2, 1);
        dev.attributes.RelayChannelCount = 3;
        // Code 1, on 10.0, off 13.0, channel 2.
        dev.relaysV2[1] = {1, 10.0, 13.0, 2};
        ui_device_settings_relayV2 page(&dev, 1, nullptr);
        // The page is shown, so isHidden and sizeHint reflect a laid-out widget.
        page.show();
        waitRead(page);
        // Only the function changes in the fake; the reread takes the new code.
        dev.relaysV2[1].function = 4;  // the values stay as the boxes show them
        page.read();
        waitRead(page);
        // The block checked next is version 2, code 4, the doubles 10.0 and 13.0, then one channel
        // byte, 2.
        QCOMPARE(page.getKey(), QStringLiteral("settings_relayV2") + "1");
        // Code 4 has no value row; the values are still part of the block.
        QCOMPARE(page.getData().toHex(),
                 QByteArray("00000002" "00000004" "4024000000000000" "402a000000000000" "02"));
        auto* row = page.findChild<QWidget*>("switchSettingsWidget");
        QVERIFY(row->isHidden());
        // The height is recorded so that showing or hiding the value row can be checked not to
        // change the page's size hint.
        const int height = page.sizeHint().height();
        auto* func = page.findChild<QComboBox*>("comboBoxFunc");
        // The combo items carry the function code as a string, so the lookup is by "1", not 1.
        func->setCurrentIndex(func->findData("1"));
        QVERIFY(!row->isHidden());
        QCOMPARE(page.sizeHint().height(), height);
        func->setCurrentIndex(func->findData("2"));  // "Switch on if error"
        QVERIFY(row->isHidden());
        QVERIFY(page.isChanged());

        QSignalSpy writes(&page, &ui_device_settings_baseclass::writeStatus);
        page.write();
        QTRY_COMPARE(writes.count(), 1);
        // The written relay has the new function 2 and keeps channel 2.
        QCOMPARE(dev.relaysV2[1].function, 2);
        QCOMPARE(int(dev.relaysV2[1].channel), 2);
        QTRY_VERIFY(!page.isChanged());
    }

    void relayV2WithoutChannels()
    {
        fakeSettingsDevice dev;
        relayGauge(dev, 0, 2, 1);
        // Channel -1 on a gauge without relay channels.
        dev.relaysV2[2] = {1, 1e-3, 2e-3, -1};
        ui_device_settings_relayV2 page(&dev, 2, nullptr);
        waitRead(page);
        QVERIFY(page.findChild<QComboBox*>("comboBoxChannel")->isHidden());
        // The block's trailing channel byte is 0 even though the gauge reported -1, and the combo
        // stays hidden.
        QCOMPARE(page.getData().right(1), QByteArray(1, '\0'));
        box(page, "spinBoxOnValue")->setValue(5e-3);
        QSignalSpy writes(&page, &ui_device_settings_baseclass::writeStatus);
        page.write();
        QTRY_COMPARE(writes.count(), 1);
        QCOMPARE(int(dev.lastV2Written.channel), -1);
        // The write still sends channel -1, together with the edited on value.
        QCOMPARE(dev.lastV2Written.on, 5e-3);
    }

    void relativeFunctionFollowsTheChannelsDevice()
    {
        fakeSettingsDevice dev;
        relayGauge(dev, 0, 2, 1);
        dev.attributes.RelDSSupport = true;
        dev.attributes.RelayChannelCount = 3;
        // Relative function 263, on 100, off -100, on channel 1.
        dev.relaysV2[1] = {263, 100.0, -100.0, 1};
        // Sensor heads on the same port: address 1 without, address 2 with a relative-pressure sensor.
        fakeSettingsDevice plain, relative, elsewhere;
        // All heads share one identity, so only port and address tell them apart.
        for (auto* d : {&plain, &relative, &elsewhere})
            d->setIdentity("HEAD", "*", "*", "*", "*");
        plain.setPort("/dev/ttyFAKE", 1, 9600);
        relative.setPort("/dev/ttyFAKE", 2, 9600);
        relative.attributes.SensorTypeID = {7};
        // This head sits on another port, so its address 3 must not count for this gauge.
        elsewhere.setPort("/dev/ttyOTHER", 3, 9600);
        FakeServices onPort;
        // The list is cleared right after construction, so the page must gather the heads on its
        // port while it is being built.
        onPort.deviceList = [&] {
            return QList<QPointer<device>>{&dev, &plain, &relative, &elsewhere};
        };
        ui_device_settings_relayV2 page(&dev, 1, nullptr);
        onPort.deviceList = nullptr;
        waitRead(page);
        auto* func = page.findChild<QComboBox*>("comboBoxFunc");
        auto* channel = page.findChild<QComboBox*>("comboBoxChannel");
        auto* model = qobject_cast<QStandardItemModel*>(func->model());
        const int r = func->findData("263");
        QCOMPARE(func->currentIndex(), r);
        // Channel 1: its head has no relative sensor: the item greys out and, being current, the boxes too.
        QVERIFY(!model->item(r)->isEnabled());
        // The disabled function is the current one, so the value boxes are disabled as well.
        QVERIFY(!box(page, "spinBoxOnValue")->isEnabled());
        channel->setCurrentIndex(channel->findData(2));
        QVERIFY(model->item(r)->isEnabled());
        QVERIFY(box(page, "spinBoxOnValue")->isEnabled());
        channel->setCurrentIndex(channel->findData(1));
        func->setCurrentIndex(func->findData("1"));
        QVERIFY(!model->item(r)->isEnabled());
        // With function 1 current the boxes are enabled again, while item 263 stays grey for
        // channel 1.
        QVERIFY(box(page, "spinBoxOnValue")->isEnabled());
        channel->setCurrentIndex(channel->findData(3));  // no head with that address on this port
        // No head on this port has address 3, so nothing rules out the relative function and the
        // item is enabled.
        QVERIFY(model->item(r)->isEnabled());
    }

    void relayV2ChangeTolerance_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("changed");
        // The difference is relative: 1.000005e-3 is 5e-6 away from 1e-3, under 1e-5, while
        // 1.00002e-3 is 2e-5 away. The absolute gaps, 5e-9 and 2e-8, would both pass an absolute
        // 1e-5 check.
        QTest::newRow("within 1e-5") << 1.000005e-3 << false;
        QTest::newRow("beyond") << 1.00002e-3 << true;
    }

    void relayV2ChangeTolerance()
    {
        QFETCH(double, value);
        QFETCH(bool, changed);
        fakeSettingsDevice dev;
        relayGauge(dev, 0, 2, 1);
        dev.relaysV2[1] = {1, 1e-3, 2e-3, 0};
        ui_device_settings_relayV2 page(&dev, 1, nullptr);
        waitRead(page);
        box(page, "spinBoxOnValue")->setValue(value);
        QCOMPARE(page.isChanged(), changed);
    }

    void relayV2SetData_data()
    {
        QTest::addColumn<bool>("relDSSupport");
        QTest::addColumn<qint32>("version");
        QTest::addColumn<qint32>("code");
        QTest::addColumn<double>("on");
        QTest::addColumn<double>("off");
        QTest::addColumn<bool>("accepted");
        // A relay V2 page refuses a version 1 block.
        QTest::newRow("version 1") << true << 1 << 1 << 1e-3 << 2e-3 << false;
        QTest::newRow("263 unsupported") << false << 2 << 263 << 900.0 << -1000.0 << false;
        // Code 263 caps the on value at 940, so 950 is refused while 900 is taken.
        QTest::newRow("263 above 940") << true << 2 << 263 << 950.0 << -1000.0 << false;
        QTest::newRow("263 inside") << true << 2 << 263 << 900.0 << -1000.0 << true;
        QTest::newRow("code 1 inside") << true << 2 << 1 << 1e-3 << 2e-3 << true;
        // Code 1 refuses a negative on value.
        QTest::newRow("code 1 negative") << true << 2 << 1 << -5.0 << 2e-3 << false;
        QTest::newRow("unknown code") << true << 2 << 77 << 1.0 << 1.0 << false;
        QTest::newRow("not a number") << true << 2 << 1 << std::nan("") << 1.0 << false;
    }

    void relayV2SetData()
    {
        QFETCH(bool, relDSSupport);
        QFETCH(qint32, version);
        QFETCH(qint32, code);
        QFETCH(double, on);
        QFETCH(double, off);
        QFETCH(bool, accepted);
        FakeServices units;
        // The Pa unit scales the display, yet value() below is compared with the block's numbers
        // directly.
        units.fixPressureUnit(QStringLiteral("Pa"), 100.0);
        fakeSettingsDevice dev;
        relayGauge(dev, 0, 2, 1);
        dev.attributes.RelDSSupport = relDSSupport;
        // The page stands on the relative function, whose limits differ from the restored one's.
        dev.relaysV2[1] = {relDSSupport ? 263 : 1, 100.0, -100.0, 0};
        ui_device_settings_relayV2 page(&dev, 1, nullptr);
        waitRead(page);
        const QByteArray before = page.getData();
        QByteArray block;
        // Layout: version, code, on, off, then a one-byte channel.
        QDataStream(&block, QIODevice::WriteOnly) << version << code << on << off << qint8(0);
        QCOMPARE(page.setData(block), accepted);
        if (accepted) {
            QCOMPARE(box(page, "spinBoxOnValue")->value(), on);
            QCOMPARE(box(page, "spinBoxOffValue")->value(), off);
        } else {
            // A refused block leaves the data exactly as it was read.
            QCOMPARE(page.getData(), before);
        }
    }

    void relayV2FactoryDefaults_data()
    {
        QTest::addColumn<int>("relay");
        QTest::addColumn<int>("configured");  // entries in the configured list
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("on");
        QTest::addColumn<double>("off");
        // Built-in defaults use code 1. The off values are single-precision 14.3 and 15.6 widened
        // to double, which is 1.3 times the on value.
        QTest::newRow("relay 2, built-in") << 2 << 0 << 1 << 11.0 << 14.300000190734863;
        QTest::newRow("relay 3, built-in") << 3 << 0 << 1 << 12.0 << 15.600000381469727;
        QTest::newRow("relay 1, configured") << 1 << 1 << 4 << 1e-3 << 2e-3;
        // With one configured entry, relay 2 falls back to the built-in values.
        QTest::newRow("relay 2, entry missing: built-in") << 2 << 1 << 1 << 11.0 << 14.300000190734863;
        // Relay 4 with two configured entries takes the second entry, code 5.
        QTest::newRow("relay 4, configured") << 4 << 2 << 5 << 3e-3 << 4e-3;
    }

    void relayV2FactoryDefaults()
    {
        QFETCH(int, relay);
        QFETCH(int, configured);
        QFETCH(int, code);
        QFETCH(double, on);
        QFETCH(double, off);
        fakeSettingsDevice dev;
        relayGauge(dev, 0, 4, 1);
        const QList<relayDefault_t> entries{{1e-3, 2e-3, 4}, {3e-3, 4e-3, 5}};
        // mid(0, configured) keeps only the first configured entries.
        dev.attributes.relayDefaultValues = entries.mid(0, configured);
        ui_device_settings_relayV2 page(&dev, relay, nullptr);
        waitRead(page);
        page.setFactoryDefaults();
        auto* func = page.findChild<QComboBox*>("comboBoxFunc");
        QCOMPARE(func->currentData().toString().toInt(), code);
        // Both sides go through float, because the defaults pass through single precision.
        QCOMPARE(box(page, "spinBoxOnValue")->value(), double(float(on)));
        QCOMPARE(box(page, "spinBoxOffValue")->value(), double(float(off)));
    }

    // A configured default whose function the selector does not offer leaves no function: the
    // change is reported as a failed write, nothing is sent, and the page reads the gauge again.
    void relayV2DefaultNotOffered()
    {
        fakeSettingsDevice dev;
        relayGauge(dev, 0, 2, 1);
        // Code 77 is not among the functions this gauge offers.
        dev.attributes.relayDefaultValues = {{1e-3, 2e-3, 77}};
        dev.relaysV2[1] = {1, 1e-3, 2e-3, 0};
        ui_device_settings_relayV2 page(&dev, 1, nullptr);
        waitRead(page);
        page.setFactoryDefaults();
        QCOMPARE(page.findChild<QComboBox*>("comboBoxFunc")->currentIndex(), -1);
        QVERIFY(page.isChanged());
        QSignalSpy writes(&page, &ui_device_settings_baseclass::writeStatus);
        QSignalSpy reads(&page, &ui_device_settings_baseclass::readStatus);
        page.write();
        // Nothing is reported synchronously; the failure status arrives later from the event loop.
        QCOMPARE(writes.count(), 0);
        QTRY_COMPARE(writes.count(), 1);
        // True marks the failed write, and a reread follows.
        QVERIFY(writes[0][0].toBool());
        QTRY_COMPARE(reads.count(), 1);
        QCOMPARE(dev.writeCallCount(), 0);
        // The reread restores the gauge's values, so the page is no longer changed.
        QVERIFY(!page.isChanged());
    }

    void factoryButtonReachesEveryPage()
    {
        fakeSettingsDevice dev;
        relayGauge(dev, 0, 2, 1);
        ui_device_settings_relay block(&dev, nullptr);
        const auto pages = block.findChildren<ui_device_settings_relayV2*>();
        QCOMPARE(pages.size(), 2);
        // Waits for both pages to finish reading, since a page that never read stays unchanged
        // after factory defaults.
        QTRY_COMPARE(dev.answerCount("readRelayV2"), 2);
        block.findChild<QPushButton*>("factoryDefaultPushButton")->click();
        for (auto* p : pages)
            QVERIFY(p->isChanged());
        // The group box help text must include the relay switch-mode description.
        QVERIFY(block.findChild<QGroupBox*>("groupBox")->whatsThis().contains("Select the switch mode for relay n."));
    }
};

// Creates the application and runs every private slot above as a test, with data-driven rows.
QTEST_MAIN(TestDevSettingsRelay)
#include "test_devsettings_relay.moc"

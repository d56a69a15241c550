// The analog output characteristic page: answers, the table transfer and its counters, writes,
// profile blocks, and the table editor.

#include "page_aoc.h"
#include "fakeservices.h"
#include "page_aoc_tab.h"
#include "pagetestkit.h"
#include "recordingprompts.h"
#include "scrollbarlook.h"
#include "widgetbehaviour.h"
#include "wheelturn.h"
#include "../support/eventqueue.h"

#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

// Drives the analog output characteristic page and its table editor against a fake device,
// checking what the page reads, shows, writes and keeps in profile blocks. setup fills a fake
// device's attributes and channel-1 answers, and page builds the page for one channel. Most tests
// then wait for the first readStatus, because the device's answers arrive after construction and
// only then do the boxes, the table and the changed state hold their read values. initTestCase
// builds one config and one set of fake services that every test shares, with the prompt recorder
// collecting the titles of messages shown. shownEditor gives the wheel and scroll-bar tests a
// visible editor whose rows overflow it.
class TestAocPage : public QObject
{
    Q_OBJECT
    lmConf* conf = nullptr;
    // Holds raw pointers to conf and prompt, so it must be released before conf is deleted.
    std::unique_ptr<FakeServices> services;
    RecordingUserPrompt prompt;

    // table sets tabEnabled, which decides whether the type combo offers a third, table entry
    // (currentOutput sees two entries without it). kind 'I' makes the fault box a current in mA
    // with a 20.5 maximum. The answers for type and values are keyed by 1, which matches the
    // default channel of page; aocType 0 is the log type in answers_data.
    static void setup(pageFakeDevice& d, bool table = true, QChar kind = 'U', int channels = 1)
    {
        d.attributes.AOChannelCount = channels;
        d.attributes.aocChannels.resize(channels);
        for (auto& c : d.attributes.aocChannels) {
            c.valid = true;
            c.tabEnabled = table;
            c.outputType = kind;
            c.characteristicType = 2;
            c.factoryValues = {{1.286, 6.143, 0, 10.5, 0.9, 10.1, 0.4}};
            c.tab = {{1000, 10}, {1, 5}, {0.001f, 0.5f}};
        }
        d.attributes.AODS = true;
        d.attributes.SensorTypeID = {1, 5};
        d.aocType[1] = 0;
        d.aocValues[1] = {1.286f, 6.143f, 0, 10.5f, 0.9f, 10.1f, 0.4f};
    }
    // Reads the seven spin boxes in the fixed order gain, offset, lower limit, upper limit,
    // underrange, overrange, fault, which is the order of every expected list in these tests.
    static QList<double> boxes(QWidget* p)
    {
        QList<double> v;
        for (const char* n : {"sbGain", "sbOffset", "sbUnderlimit", "sbUpperlimit", "sbUnderrange", "sbOverrange",
                              "sbFault"})
            v << p->findChild<QDoubleSpinBox*>(n)->value();
        return v;
    }
    // The page gets no parent, so the returned pointer is its only owner.
    static std::unique_ptr<ui_device_settings_aoc> page(pageFakeDevice& d, int ch = 1)
    {
        return std::unique_ptr<ui_device_settings_aoc>(new ui_device_settings_aoc(&d, ch, nullptr));
    }
    // The editor with the points (1000, 10), (1, 5), (0.001, 0.5), shown too low for its 64 rows.
    struct shownEditor
    {
        pageFakeDevice d;
        std::unique_ptr<ui_device_settings_aoc_tab> dlg;
        QTableWidget* table = nullptr;
        QScrollBar* bar = nullptr;
        shownEditor()
        {
            setup(d);
            measureRange range;
            range.min = 1e-4;
            range.max = 1000;
            dlg.reset(new ui_device_settings_aoc_tab(&d, {{1000, 10}, {1, 5}, {0.001f, 0.5f}}, range, 1, nullptr));
            // 320 pixels is too low for the 64 rows, so the vertical bar gets a maximum above 0,
            // which the wheel and bar tests wait for before acting.
            dlg->resize(532, 320);
            dlg->show();
            table = dlg->findChild<QTableWidget*>("tableWidget");
            bar = table->verticalScrollBar();
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        conf = new lmConf(QStringList{});
        fillTestConfig(*conf);
        services = std::make_unique<FakeServices>();
        services->conf = conf;
        services->userPrompt = &prompt;
        // Fixing mbar with factor 1 lets the expected pressures be written as the stored values.
        services->fixPressureUnit(QStringLiteral("mbar"), 1.0);
        // As the program sets them up for every window before the first one.
        widgetBehaviour::installProgramWide();
    }
    void cleanupTestCase()
    {
        // Released before conf, since services points at it.
        services.reset();
        delete conf;
    }

    // With two channels the key and title carry the channel number; with one channel the key has
    // no suffix.
    void keysAndTitles()
    {
        pageFakeDevice d;
        setup(d, true, 'U', 2);
        auto p2 = page(d, 2);
        QCOMPARE(p2->getKey(), QString("settings_aoc_ch_2"));
        QCOMPARE(p2->getName(), QString("Analog Output Characteristic Channel 2"));
        pageFakeDevice one;
        setup(one);
        auto p1 = page(one);
        QCOMPARE(p1->getKey(), QString("settings_aoc"));
    }

    // Type 0 is log and 1 is linear. A log gain is shown with three decimals, so 0.0125 becomes
    // 0.013, while the linear one keeps 0.0125. Six values instead of seven, or a failed read, end
    // the read with the error flag set.
    void answers_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("err");
        QTest::addColumn<double>("gain");
        QTest::newRow("log") << 0 << QList<float>{1.286f, 6.143f, 0, 10.5f, 0.9f, 10.1f, 0.4f} << false << false
                             << 1.286;
        QTest::newRow("lin keeps 6 decimals") << 1 << QList<float>{0.0125f, 0, 0, 10.5f, 0.9f, 10.1f, 0.4f}
                                              << false << false << 0.0125;
        QTest::newRow("log rounds the gain") << 0 << QList<float>{0.0125f, 0, 0, 10.5f, 0.9f, 10.1f, 0.4f}
                                             << false << false << 0.013;
        QTest::newRow("six values") << 1 << QList<float>{1, 2, 3, 4, 5, 6} << false << true << 0.0;
        QTest::newRow("failure") << 0 << QList<float>{} << true << true << 0.0;
    }
    // The first argument of readStatus is the error flag. A read never marks the page changed, so
    // the write that follows sends nothing to the device.
    void answers()
    {
        QFETCH(int, type);
        QFETCH(QList<float>, values);
        QFETCH(bool, fail);
        QFETCH(bool, err);
        QFETCH(double, gain);
        pageFakeDevice d;
        setup(d);
        d.aocType[1] = type;
        d.aocValues[1] = values;
        if (fail)
            d.setMode("readAOC", fakeSettingsDevice::Fail);
        auto p = page(d);
        QSignalSpy spy(p.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(spy.wait(3000));
        QCOMPARE(spy.at(0).at(0).toBool(), err);
        QVERIFY(!p->isChanged());
        if (!err)
            QVERIFY(qAbs(boxes(p.get())[0] - gain) < 1e-9);
        p->write();
        QVERIFY(d.writes.isEmpty());
    }

    // ---- the table transfer ----
    void tableRead_data()
    {
        // Type 2 is the table; the count comes first in the answer as a float. Counts of 0, below
        // 0, 65 or 1e9 end the read with an error before any point is asked for, so the table
        // holds 1 to 64 points, the editor's row count.
        QTest::addColumn<float>("count");
        QTest::addColumn<int>("nanEntry");
        QTest::addColumn<bool>("err");
        QTest::addColumn<int>("pointReads");
        QTest::addColumn<bool>("changed");
        QTest::newRow("three points") << 3.0f << -1 << false << 3 << false;
        QTest::newRow("second point missing") << 3.0f << 2 << true << 3 << false;
        QTest::newRow("count 0") << 0.0f << -1 << true << 0 << false;
        QTest::newRow("negative count") << -2.0f << -1 << true << 0 << false;
        QTest::newRow("huge count") << 1e9f << -1 << true << 0 << false;
        QTest::newRow("65 points") << 65.0f << -1 << true << 0 << false;
    }
    void tableRead()
    {
        QFETCH(float, count);
        QFETCH(int, nanEntry);
        QFETCH(bool, err);
        QFETCH(int, pointReads);
        QFETCH(bool, changed);
        pageFakeDevice d;
        setup(d);
        d.aocType[1] = 2;
        // With the table type the answer holds the count followed by underrange, overrange and
        // fault, so gain, offset and both limits show 0.
        d.aocValues[1] = {count, 0.5f, 10.2f, 0.1f};
        d.aocTable[1] = {{1000, 10}, {1, 5}, {0.001f, 0.5f}};
        d.nanEntry = nanEntry;
        auto p = page(d);
        QSignalSpy spy(p.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(spy.wait(3000));
        // Waiting until every request is answered and posted events are delivered makes sure no
        // second readStatus follows the first.
        QTRY_COMPARE(d.unanswered(), 0);
        QVERIFY(passPostedEvents());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), err);
        QCOMPARE(d.callCount("readAOCTabEntry"), pointReads);
        if (pointReads == 3) {
            QCOMPARE(boxes(p.get()), (QList<double>{0, 0, 0, 0, 0.5, 10.2, 0.1}));
            QCOMPARE(p->readTable().size(), 3);
            QCOMPARE(std::isnan(p->readTable()[1].first), nanEntry == 2);
            QCOMPARE(p->readTable()[0], qMakePair(1000.0f, 10.0f));
        }
        // a point that did not arrive is no change (closing asks nothing) ...
        QCOMPARE(p->isChanged(), changed);
        if (nanEntry == 2) {
            // ... and never written: after an edit elsewhere the write fails with a message at once
            p->findChild<QDoubleSpinBox*>("sbFault")->setValue(0.2);
            QVERIFY(p->isChanged());
            QSignalSpy w(p.get(), &ui_device_settings_baseclass::writeStatus);
            p->write();
            QVERIFY(w.wait(3000));
            QVERIFY(w.at(0).at(0).toBool());
            QVERIFY(!w.at(0).at(1).toString().isEmpty());
            QVERIFY(d.writes.isEmpty());
        }
    }
    void tableWrite_data()
    {
        // refuse makes the fake refuse that point number; all four points are still sent after the
        // refusal. A failed characteristic write stops before any point is sent.
        QTest::addColumn<int>("refuse");
        QTest::addColumn<bool>("characteristicFails");
        QTest::addColumn<bool>("err");
        QTest::addColumn<int>("pointWrites");
        QTest::newRow("accepted") << -1 << false << false << 4;
        QTest::newRow("point 3 refused") << 3 << false << true << 4;
        QTest::newRow("characteristic refused") << -1 << true << true << 0;
    }
    void tableWrite()
    {
        QFETCH(int, refuse);
        QFETCH(bool, characteristicFails);
        QFETCH(bool, err);
        QFETCH(int, pointWrites);
        pageFakeDevice d;
        setup(d);
        d.aocType[1] = 2;
        d.aocValues[1] = {2.0f, 0.5f, 10.2f, 0.1f};
        d.aocTable[1] = {{1000, 10}, {1, 5}};
        d.refuseEntry = refuse;
        auto p = page(d);
        QSignalSpy reads(p.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(reads.wait(3000));
        // Four points where the device had two: the characteristic write must carry 4 as its third
        // value and come before the point writes.
        p->setEditedTable({{1000, 10}, {100, 8}, {1, 5}, {0.001f, 0.5f}});
        QVERIFY(p->isChanged());
        if (characteristicFails)
            d.setMode("writeAOC", fakeSettingsDevice::Fail);
        QSignalSpy w(p.get(), &ui_device_settings_baseclass::writeStatus);
        p->write();
        QVERIFY(w.wait(3000));
        QTRY_COMPARE(d.unanswered(), 0);
        QVERIFY(passPostedEvents());
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.at(0).at(0).toBool(), err);
        int n = 0;
        for (const auto& x : d.writes)
            n += x.op == "writeAOCTabEntry";
        QCOMPARE(n, pointWrites);
        QCOMPARE(d.writes.first().op, QString("writeAOC"));
        QCOMPARE(d.writes.first().value.toList().at(2).toDouble(), 4.0);
        if (!err)
            QTRY_VERIFY(!p->isChanged());
    }
    // Index 2 selects the table type; an empty table is refused at once with the error flag and no
    // device write.
    void emptyTableWriteReportsAtOnce()
    {
        pageFakeDevice d;
        setup(d);
        auto p = page(d);
        QSignalSpy reads(p.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(reads.wait(3000));
        p->findChild<QComboBox*>("comboBoxCType")->setCurrentIndex(2);
        p->setEditedTable({});
        QSignalSpy w(p.get(), &ui_device_settings_baseclass::writeStatus);
        p->write();
        QVERIFY(w.wait(3000));
        QVERIFY(w.at(0).at(0).toBool());
        QVERIFY(d.writes.isEmpty());
    }

    // ---- writes and the data source ----
    void dataSourceAndRelative()
    {
        pageFakeDevice d;
        setup(d);
        auto p = page(d);
        QSignalSpy reads(p.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(reads.wait(3000));
        auto* ds = p->findChild<QComboBox*>("dsComboBox");
        ds->setCurrentIndex(1);  // Pirani, channel 1
        QVERIFY(p->isChanged());
        p->write();
        const QVariantList w = d.writes.first().value.toList();
        QCOMPARE(w.at(0).toInt(), 0);
        QCOMPARE(w.at(1).toInt(), 1);
        // a relative source switches Log to Lin and back
        ds->addItem("Relative", 7);
        auto* type = p->findChild<QComboBox*>("comboBoxCType");
        type->setCurrentIndex(0);
        ds->setCurrentIndex(ds->count() - 1);
        QCOMPARE(type->currentIndex(), 1);
        ds->setCurrentIndex(1);
        QCOMPARE(type->currentIndex(), 0);
    }
    // No read wait: the unit, maximum and type entries come from the attributes alone.
    void currentOutput()
    {
        pageFakeDevice d;
        setup(d, false, 'I');
        auto p = page(d);
        auto* fault = p->findChild<QDoubleSpinBox*>("sbFault");
        QCOMPARE(fault->suffix(), QString("mA"));
        QCOMPARE(fault->maximum(), 20.5);
        QCOMPARE(p->findChild<QComboBox*>("comboBoxCType")->count(), 2);  // no table flag
    }

    // ---- profiles ----
    void profileRoundTrip()
    {
        pageFakeDevice d;
        setup(d);
        d.aocType[1] = 2;
        d.aocValues[1] = {2.0f, 0.5f, 10.2f, 0.1f};
        d.aocTable[1] = {{1000, 10}, {1, 5}};
        auto a = page(d);
        QSignalSpy reads(a.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(reads.wait(3000));
        const QByteArray block = a->getData();
        QCOMPARE(ui_device_settings_baseclass::blockVersion(block), 3);

        pageFakeDevice d2;
        setup(d2);
        auto b = page(d2);
        QSignalSpy r2(b.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(r2.wait(3000));
        QVERIFY(b->setData(block));
        QCOMPARE(b->getData(), block);
        QCOMPARE(b->editedTable().size(), 2);
        QVERIFY(b->isChanged());
    }
    void profileRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Builds a block: version, type and count, then as many floats as values, then from
        // version 2 a table count with at most three point pairs, then an optional source. Each
        // row breaks one rule: a version above 3, six values, type 5, a count far above the seven
        // floats present, a table count far above the pairs present, ten points with three pairs
        // and no source, or no source.
        auto make = [](qint32 version, qint32 type, quint32 count, int values, quint32 tab, bool source) {
            QByteArray b;
            QDataStream s(&b, QIODevice::WriteOnly);
            s << version << type << count;
            for (int i = 0; i < values; ++i)
                s << float(i);
            if (version >= 2) {
                s << tab;
                // Capped at three pairs so the huge counts do not write huge blocks.
                for (quint32 i = 0; i < std::min<quint32>(tab, 3); ++i)
                    s << float(100 - i) << float(i);
            }
            if (source)
                s << qint32(1);
            return b;
        };
        QTest::newRow("version 4") << make(4, 0, 7, 7, 0, true);
        QTest::newRow("six values") << make(3, 0, 6, 6, 2, true);
        QTest::newRow("type 5") << make(3, 5, 7, 7, 0, true);
        QTest::newRow("huge value count") << make(3, 0, 0xFFFFFFF0u, 7, 0, true);
        QTest::newRow("huge table count") << make(3, 0, 7, 7, 0xFFFFFFF0u, true);
        QTest::newRow("truncated table") << make(3, 0, 7, 7, 10, false);
        QTest::newRow("missing source") << make(3, 0, 7, 7, 0, false);
    }
    // A refused block leaves the page's data and changed state exactly as read.
    void profileRefused()
    {
        QFETCH(QByteArray, data);
        pageFakeDevice d;
        setup(d);
        auto p = page(d);
        QSignalSpy reads(p.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(reads.wait(3000));
        const QByteArray before = p->getData();
        QVERIFY(!p->setData(data));
        QCOMPARE(p->getData(), before);
        QVERIFY(!p->isChanged());
    }
    // A version 1 block has no table count and no source after its seven values, yet loads: type 1
    // selects linear and the gain shows 0.005 unrounded.
    void profileVersion1()
    {
        pageFakeDevice d;
        setup(d);
        auto p = page(d);
        QSignalSpy reads(p.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(reads.wait(3000));
        QByteArray b;
        QDataStream s(&b, QIODevice::WriteOnly);
        s << qint32(1) << qint32(1) << quint32(7);
        for (float v : {0.005f, 0.0f, 0.0f, 10.0f, 0.5f, 10.2f, 0.3f})
            s << v;
        QVERIFY(p->setData(b));
        QCOMPARE(p->findChild<QComboBox*>("comboBoxCType")->currentIndex(), 1);
        QCOMPARE(boxes(p.get())[0], 0.005);
    }

    // ---- the table editor ----
    void tableEditor()
    {
        // The editor always has 64 rows whatever the point count, and for a current output its
        // signal column is titled in mA with a 20.5 maximum.
        pageFakeDevice d;
        setup(d, true, 'I');
        measureRange range;
        range.min = 1e-4;
        range.max = 1000;
        ui_device_settings_aoc_tab dlg(&d, {{1000, 10}, {1, 5}, {0.001f, 0.5f}}, range, 1, nullptr);
        QCOMPARE(dlg.getTable().size(), 3);
        auto* t = dlg.findChild<QTableWidget*>("tableWidget");
        QCOMPARE(t->rowCount(), 64);
        QCOMPARE(t->horizontalHeaderItem(1)->text(), QString("Current [mA]"));
        QCOMPARE(static_cast<QDoubleSpinBox*>(t->cellWidget(0, 1))->maximum(), 20.5);
        // Tab-separated lines with decimal commas overwrite rows from the top: 100/12 and
        // 0.0015/0.5 replace the first two points, and 0.001/0.5 stays as the third.
        QApplication::clipboard()->setText("100\t12\n1,5E-3\t0,5\n");
        dlg.pasteFromClipboard();
        const auto table = dlg.getTable();
        QCOMPARE(table.size(), 3);
        QCOMPARE(table[0], qMakePair(100.0f, 12.0f));
        // 1,5E-3 parsed into a float is not exactly 0.0015, hence the tolerance.
        QVERIFY(qAbs(table[1].first - 0.0015f) < 1e-7f);
        prompt.calls.clear();
        // Semicolons are not accepted as separators and raise exactly one prompt.
        QApplication::clipboard()->setText("1;2\n");
        dlg.pasteFromClipboard();
        QCOMPARE(prompt.calls.size(), 1);
        QCOMPARE(prompt.calls[0].title, QString("Wrong data format"));
        // order check on OK: 100, 0.0015, 0.001 falls; make it rise
        QApplication::clipboard()->setText("1\t1\n10\t2\n");
        dlg.pasteFromClipboard();
        prompt.calls.clear();
        // done(1) accepts the dialog, which runs the order check; pressures 1, 10, 0.001 do not
        // fall throughout, so it prompts instead of closing silently.
        dlg.done(1);
        QCOMPARE(prompt.calls.size(), 1);
        QCOMPARE(prompt.calls[0].title, QString("Wrong order"));
    }

    // Rolling the wheel over the table scrolls it past the cells the user has not picked: a
    // pressure or a signal keeps its value, and nothing changes unseen before OK. A picked cell
    // takes the wheel.
    void tableEditorWheel_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("stepped");
        // Row 1 holds the point (1, 5). A wheel step on a picked pressure box moves a decade, 1 to
        // 0.1; on a signal box it moves by 1, 5 to 4.
        QTest::newRow("pressure") << 0 << 1.0 << 0.1;  // a decade down
        QTest::newRow("signal") << 1 << 5.0 << 4.0;
    }
    void tableEditorWheel()
    {
        QFETCH(int, column);
        QFETCH(double, before);
        QFETCH(double, stepped);
        shownEditor e;
        QVERIFY(QTest::qWaitForWindowExposed(e.dlg.get()));
        QTRY_VERIFY(e.bar->maximum() > 0);
        auto* box = qobject_cast<QDoubleSpinBox*>(e.table->cellWidget(1, column));
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->value(), before);

        // Over a box without focus the wheel scrolls the table: the value, the focus and the
        // edited table stay as they were.
        turnWheelOver(box);
        QCOMPARE(box->value(), before);
        QVERIFY(!box->hasFocus());
        QVERIFY(e.bar->value() > 0);  // the rows moved up
        QCOMPARE(e.dlg->getTable()[1].second, 5.0f);

        e.table->scrollToTop();
        box->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(box->hasFocus());
        // Taken after the focused box is scrolled to the top, so a wheel step that moved the rows
        // would change it.
        const int scrolled = e.bar->value();
        turnWheelOver(box);
        QVERIFY2(qAbs(box->value() - stepped) < 1e-9, qPrintable(QString::number(box->value())));
        QCOMPARE(e.bar->value(), scrolled);
    }

    // The table's bar shows where the rows stand: its thumb is darker than its track, at the top
    // of the bar with the first rows shown and at the bottom with the last.
    void tableEditorScrollBar()
    {
        shownEditor e;
        QVERIFY(QTest::qWaitForWindowExposed(e.dlg.get()));
        QTRY_VERIFY(e.bar->maximum() > 0);
        // Checked at both ends of the bar; thumbFault returns an empty text when the thumb looks
        // right and a description otherwise.
        for (const int position : {e.bar->minimum(), e.bar->maximum()}) {
            e.bar->setValue(position);
            // the first row at the top, the last at the bottom
            if (position == e.bar->minimum())
                QCOMPARE(e.table->rowAt(0), 0);
            else
                QCOMPARE(e.table->rowAt(e.table->viewport()->height() - 1), 63);
            const QString fault = scrollBarLook::thumbFault(e.bar);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }
};

// Builds a full application object, which the widgets and the clipboard need.
QTEST_MAIN(TestAocPage)
#include "test_aoc_page.moc"

// One write-then-read per page family against the simulated gauges.

#include "../gauge/gaugetestkit.h"
#include "fakeservices.h"
#include "device_settings_baseclass.h"
#include "page_aoc.h"
#include "page_autooff.h"
#include "page_cathodemode.h"
#include "page_controllerStatus.h"
#include "page_display_orientation.h"
#include "page_filamentcontrol.h"
#include "page_gas_correction_factor.h"
#include "page_logging_interval.h"
#include "page_transistionmode.h"
#include "page_unitswitch.h"
#include "gauge_models.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>

class TestPagesSim : public QObject
{
    Q_OBJECT
    FakeServices services;

    // Waits for the page's first read, lets `edit` change it, writes, and checks that the gauge
    // took the value (the re-read leaves the page unchanged) and a fresh page shows it.
    template <class P>
    void roundTrip(deviceOrvanta* dev, std::function<void(P*)> edit, std::function<QString(P*)> shown,
                   ui_device_settings_baseclass* (*itemOf)(P*) = nullptr)
    {
        std::unique_ptr<P> page(new P(QPointer<device>(dev), nullptr));
        ui_device_settings_baseclass* sp = itemOf ? itemOf(page.get()) : reinterpret_cast<ui_device_settings_baseclass*>(page.get());
        QSignalSpy reads(sp, &ui_device_settings_baseclass::readStatus);
        QVERIFY(reads.wait(5000));
        QCOMPARE(reads.at(0).at(0).toBool(), false);
        QVERIFY(!sp->isChanged());
        edit(page.get());
        QVERIFY(sp->isChanged());
        const QString wanted = shown(page.get());
        QSignalSpy writes(sp, &ui_device_settings_baseclass::writeStatus);
        sp->write();
        QVERIFY(writes.wait(5000));
        QCOMPARE(writes.at(0).at(0).toBool(), false);
        QTRY_COMPARE_WITH_TIMEOUT(reads.count(), 2, 5000);
        QVERIFY(!sp->isChanged());

        std::unique_ptr<P> fresh(new P(QPointer<device>(dev), nullptr));
        ui_device_settings_baseclass* fp = itemOf ? itemOf(fresh.get()) : reinterpret_cast<ui_device_settings_baseclass*>(fresh.get());
        QSignalSpy freshReads(fp, &ui_device_settings_baseclass::readStatus);
        QVERIFY(freshReads.wait(5000));
        QCOMPARE(shown(fresh.get()), wanted);
    }
    static QString comboText(QWidget* w) { return w->findChild<QComboBox*>("comboBox")->currentText(); }

private Q_SLOTS:
    void initTestCase()
    {
        services.conf = GaugeBench::config();
        LogRecorder::install();
    }

    // A gauge that does not answer for a while: a failed read takes several ticks of the 1 s poll
    // timer, yet the page never has more than one read on the line; then it follows the gauge again.
    // (The panel lock page polls through the same switch; the fake-gauge tests cover both.)
    void controllerStatusOnASilentGauge()
    {
        const QByteArray letter = "A";
        GaugeBench b;
        QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
        // One read's worth of silence (the driver sends a read up to four times), then answers.
        for (int i = 0; i < 4; ++i)
            b.model->scriptAnswer(letter, GaugeAnswer::silent());
        b.clearSends();
        LogRecorder::clear();
        ui_device_settings_controllerStatus page(b.dev.data(), nullptr);
        auto* sw = page.findChild<QPushButton*>("pushButton");
        int outstanding = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const int sent = b.sendsOf(letter).size();
                const int failed = LogRecorder::reports(QString::fromLatin1(letter)).size();
                outstanding = std::max(outstanding, sent - failed);
                return failed >= 1;
            },
            30000));
        // Never two reads unanswered. (The next poll may already be out when the failure is
        // seen on a loaded machine, so the number of sends alone says nothing here.)
        QCOMPARE(outstanding, 1);
        // a click is possible again as soon as the gauge answers
        QTRY_VERIFY_WITH_TIMEOUT(sw->isEnabled() && b.sendsOf(letter).size() >= 2, 8000);
        const bool on = sw->isChecked();
        sw->click();
        QTRY_VERIFY_WITH_TIMEOUT(sw->isChecked() == !on, 5000);
        QCOMPARE(b.sendsOf("a").size(), 1);
    }

    void handheld()
    {
        GaugeBench b;
        QVERIFY(b.start(GaugeModel::makeK8T005()));
        roundTrip<ui_device_settings_unitswitch>(
            b.dev, [](QWidget* p) { p->findChild<QComboBox*>("comboBox")->setCurrentIndex(1); },
            [](QWidget* p) { return comboText(p); });
        roundTrip<ui_device_settings_logging_interval>(
            b.dev,
            [](QWidget* p) {
                p->findChild<QComboBox*>("comboBox")->setCurrentText("Time [s]");
                p->findChild<QDoubleSpinBox*>("spinBox")->setValue(23);
            },
            [](QWidget* p) {
                return comboText(p) + QString::number(p->findChild<QDoubleSpinBox*>("spinBox")->value());
            });
        roundTrip<ui_device_settings_autooff>(
            b.dev,
            [](QWidget* p) {
                p->findChild<QComboBox*>("comboBox")->setCurrentIndex(1);
                p->findChild<QSpinBox*>("spinBoxHours")->setValue(12);
            },
            [](QWidget* p) { return comboText(p) + QString::number(p->findChild<QSpinBox*>("spinBoxHours")->value()); });
    }

    void combined()
    {
        GaugeBench b;
        QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
        roundTrip<ui_device_settings_unitswitch>(
            b.dev, [](QWidget* p) { p->findChild<QComboBox*>("comboBox")->setCurrentText("Torr"); },
            [](QWidget* p) { return comboText(p); });
        roundTrip<ui_device_settings_transistionmode>(
            b.dev, [](QWidget* p) { p->findChild<QComboBox*>("comboBox")->setCurrentIndex(2); },
            [](QWidget* p) { return comboText(p); });
        roundTrip<ui_device_settings_filamentcontrol>(
            b.dev, [](QWidget* p) { p->findChild<QComboBox*>("comboBox")->setCurrentIndex(2); },
            [](QWidget* p) { return comboText(p); });
        roundTrip<ui_device_settings_display_orientation>(
            b.dev, [](QWidget* p) { p->findChild<QComboBox*>("comboBox")->setCurrentIndex(1); },
            [](QWidget* p) { return comboText(p); });
        roundTrip<ui_device_settings_gas_correction_factor>(
            b.dev, [](ui_device_settings_gas_correction_factor* p) { p->items()[0]->setValue(1.6); },
            [](ui_device_settings_gas_correction_factor* p) { return QString::number(p->items()[0]->value()); },
            [](ui_device_settings_gas_correction_factor* p) {
                return static_cast<ui_device_settings_baseclass*>(p->items()[0]);
            });
    }

    // A gauge whose memory holds a value the page has no entry for: the page shows it as unknown,
    // and the user's choice goes out in a write frame and lands in the gauge's memory.
    void choiceAfterUnknownAnswer_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("unknown");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("orientation 5") << "orientation" << QByteArray("DO") << QByteArray("5") << "0°"
                                       << QByteArray("0");
        QTest::newRow("filament 4") << "filament" << QByteArray("FC") << QByteArray("4")
                                    << "Automatically select filament 2 if filament 1 is broken" << QByteArray("0");
        QTest::newRow("cathode 2") << "cathode" << QByteArray("I") << QByteArray("2") << "enabled"
                                   << QByteArray("1");
        QTest::newRow("transition 5") << "transition" << QByteArray("W") << QByteArray("5")
                                      << "Direct switch at 4.0E-04 mbar" << QByteArray("0");
        // the handheld's configuration has no interval below a second
        QTest::newRow("logging 100 ms") << "logging" << QByteArray("R") << QByteArray("100019") << "Min/Max"
                                        << QByteArray("100011");
        QTest::newRow("logging 50 ms") << "logging" << QByteArray("R") << QByteArray("500018") << "Trigger"
                                       << QByteArray("999999");
    }
    void choiceAfterUnknownAnswer()
    {
        QFETCH(QString, page);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, unknown);
        QFETCH(QString, choice);
        QFETCH(QByteArray, stored);
        GaugeBench b;
        QVERIFY(b.start(page == "logging" ? GaugeModel::makeK8T005() : GaugeModel::makeNDA208("02", "0214")));
        b.model->setSetting(key, unknown);
        std::unique_ptr<ui_device_settings_baseclass> p;
        if (page == "logging")
            p.reset(new ui_device_settings_logging_interval(b.dev.data(), nullptr));
        else if (page == "orientation")
            p.reset(new ui_device_settings_display_orientation(b.dev.data(), nullptr));
        else if (page == "filament")
            p.reset(new ui_device_settings_filamentcontrol(b.dev.data(), nullptr));
        else if (page == "cathode")
            p.reset(new ui_device_settings_cathodemode(b.dev.data(), nullptr));
        else
            p.reset(new ui_device_settings_transistionmode(b.dev.data(), nullptr));
        QSignalSpy reads(p.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(reads.wait(5000));
        QCOMPARE(reads.at(0).at(0).toBool(), false);
        QVERIFY(!p->isChanged());
        if (page == "cathode") {
            auto* on = p->findChild<QRadioButton*>("enabled");
            QVERIFY(!on->isChecked() && !p->findChild<QRadioButton*>("disabled")->isChecked());
            on->click();
        } else {
            auto* box = p->findChild<QComboBox*>("comboBox");
            QCOMPARE(box->currentIndex(), -1);
            if (page == "logging")
                QVERIFY(!p->findChild<QDoubleSpinBox*>("spinBox")->isVisibleTo(p.get()));
            const int row = box->findText(choice);
            QVERIFY(row >= 0);
            box->setCurrentIndex(row);
        }
        QVERIFY(p->isChanged());
        b.model->clearReceived();
        QSignalSpy writes(p.get(), &ui_device_settings_baseclass::writeStatus);
        p->write();
        QVERIFY(writes.wait(5000));
        QCOMPARE(writes.at(0).at(0).toBool(), false);
        // the gauge got one write of the chosen value and holds it
        QList<QByteArray> sent;
        for (const GaugeFrame& f : b.model->received())
            if (f.key().toUpper() == key && (f.v2 ? f.access == 2 : f.v1cmd != key.at(0)))
                sent << f.data;
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().toInt(), stored.toInt());
        QCOMPARE(b.model->setting(key), stored);
        QTRY_COMPARE_WITH_TIMEOUT(reads.count(), 2, 5000);
        QVERIFY(!p->isChanged());
    }

    // An analog-output table written to the simulated gauge and read back point by point.
    void analogOutputTable()
    {
        GaugeBench b;
        QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
        // The shipped configuration gives this gauge no analog output; the test gives it one.
        auto* attr = const_cast<devAttributes_t*>(b.dev->getDevAttributes());
        const devAttributes_t saved = *attr;
        attr->AOChannelCount = 1;
        attr->aocChannels.resize(1);
        attr->aocChannels[0].valid = true;
        attr->aocChannels[0].tabEnabled = true;
        std::unique_ptr<ui_device_settings_aoc> page(new ui_device_settings_aoc(b.dev.data(), 1, nullptr));
        QSignalSpy reads(page.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(reads.wait(5000));
        QCOMPARE(reads.at(0).at(0).toBool(), false);
        QCOMPARE(page->findChild<QComboBox*>("comboBoxCType")->currentIndex(), 0);  // factory: Log
        QVERIFY(!page->isChanged());

        const aocTable::Table table{{1000.0f, 10.0f}, {1.0f, 5.0f}, {0.001f, 0.5f}};
        page->findChild<QComboBox*>("comboBoxCType")->setCurrentIndex(2);
        page->setEditedTable(table);
        QSignalSpy writes(page.get(), &ui_device_settings_baseclass::writeStatus);
        page->write();
        QVERIFY(writes.wait(5000));
        QCOMPARE(writes.at(0).at(0).toBool(), false);
        QTRY_COMPARE_WITH_TIMEOUT(reads.count(), 2, 5000);
        QCOMPARE(reads.at(1).at(0).toBool(), false);
        QCOMPARE(page->readTable(), table);
        QVERIFY(!page->isChanged());

        std::unique_ptr<ui_device_settings_aoc> fresh(new ui_device_settings_aoc(b.dev.data(), 1, nullptr));
        QSignalSpy freshReads(fresh.get(), &ui_device_settings_baseclass::readStatus);
        QVERIFY(freshReads.wait(5000));
        QCOMPARE(fresh->findChild<QComboBox*>("comboBoxCType")->currentIndex(), 2);
        QCOMPARE(fresh->readTable(), table);
        *attr = saved;
    }
};

QTEST_MAIN(TestPagesSim)
#include "test_pages_sim.moc"

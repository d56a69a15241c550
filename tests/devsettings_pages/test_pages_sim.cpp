// One write-then-read per page family against the simulated gauges.

#include "../gauge/gaugetestkit.h"
#include "fakeservices.h"
#include "device_settings_baseclass.h"
#include "page_aoc.h"
#include "page_autooff.h"
#include "page_controllerStatus.h"
#include "page_display_orientation.h"
#include "page_filamentcontrol.h"
#include "page_gas_correction_factor.h"
#include "page_transistionmode.h"
#include "page_unitswitch.h"
#include "gauge_models.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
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
        // (The simulator keeps the logging mode as one digit, not in the six-digit format, so the
        // logging page's codes are covered by the fake-gauge tables only.)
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

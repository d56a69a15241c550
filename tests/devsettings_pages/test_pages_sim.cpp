// One write-then-read per page family against the simulated gauges.

#include "../gauge/gaugetestkit.h"
#include "device_settings_baseclass.h"
#include "page_autooff.h"
#include "page_display_orientation.h"
#include "page_filamentcontrol.h"
#include "page_gas_correction_factor.h"
#include "page_transistionmode.h"
#include "page_unitswitch.h"
#include "gauge_models.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QSpinBox>

class TestPagesSim : public QObject
{
    Q_OBJECT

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
    void initTestCase() { g_lmConf = GaugeBench::config(); }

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
};

QTEST_MAIN(TestPagesSim)
#include "test_pages_sim.moc"

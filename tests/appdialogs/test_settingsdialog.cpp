/*
 * Opens the settings dialog on the fixture's settings manager and checks what it shows for stored
 * values, what OK stores and that Cancel leaves the store byte for byte unchanged. Widgets are
 * found by object name through child(), which stops the whole run naming the missing widget.
 * cleanup tears the fixture down after every test row, so each row builds its own store with setUp
 * and a prefill. Interface rows come from the fixture's scripted port list, which some tests fill
 * before setUp.
 */
#include <QtTest>

#include "appdialogsfixture.h"
#include "settingsdialog.h"
#include "settingsiflistitem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {
template <class T>
T* child(QWidget& w, const char* name)
{
    // qFatal stops the run with the missing name instead of letting a null pointer crash later.
    T* c = w.findChild<T*>(name);
    if (!c)
        qFatal("no child %s", name);
    return c;
}

void press(ui_settings& dlg, QDialogButtonBox::StandardButton which)
{
    child<QDialogButtonBox>(dlg, "buttonBox")->button(which)->click();
}

// Every check box inside the autoBaudSelection group counts as a baud rate choice.
QList<QCheckBox*> baudBoxes(ui_settings& dlg)
{
    return child<QGroupBox>(dlg, "autoBaudSelection")->findChildren<QCheckBox*>();
}
}  // namespace

class SettingsDialogTest : public QObject
{
    Q_OBJECT
    AppDialogsFixture fx;

private Q_SLOTS:
    void cleanup() { fx.tearDown(); }

    // What the dialog shows for a stored value, and what OK stores back.
    void storedValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");  // invalid: key missing
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QVariant>("shown");
        QTest::addColumn<QVariant>("afterOk");
        // With no stored view the tab view is shown checked and OK writes tabView.
        QTest::newRow("no view") << "Settings/View" << QVariant() << "tabEnable" << QVariant(true) << QVariant("tabView");
        QTest::newRow("mdi view") << "Settings/View" << QVariant("mdiView") << "mdiEnable" << QVariant(true)
                                  << QVariant("mdiView");
        // An interval of 0 means autosave off; the minutes box still shows its lowest value, 1,
        // and OK stores 0 back.
        QTest::newRow("autosave off") << "Settings/autoSaveInterval" << QVariant(0) << "recoverySpinBox" << QVariant(1)
                                      << QVariant(0);
        // 90000 ms is 1.5 min, shown as 1 and stored back as 60000.
        QTest::newRow("autosave 90 s rounds down") << "Settings/autoSaveInterval" << QVariant(90000) << "recoverySpinBox"
                                                   << QVariant(1) << QVariant(60000);
        // 6000000 ms is 100 min, above the box's 99, so 99 is shown and 99 * 60000 = 5940000
        // stored.
        QTest::newRow("autosave 100 min is capped") << "Settings/autoSaveInterval" << QVariant(6000000)
                                                    << "recoverySpinBox" << QVariant(99) << QVariant(99 * 60000);
        QTest::newRow("interval above the maximum") << "Settings/measurementInterval" << QVariant(5000.0)
                                                    << "doubleSpinBoxMeasurementInterval" << QVariant(3600.0)
                                                    << QVariant(3600.0);
        QTest::newRow("interval") << "Settings/measurementInterval" << QVariant(2.5)
                                  << "doubleSpinBoxMeasurementInterval" << QVariant(2.5) << QVariant(2.5);
        QTest::newRow("update check off") << "Settings/checkUpdates" << QVariant(false) << "checkUpdates"
                                          << QVariant(false) << QVariant(false);
    }
    void storedValues()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, widget);
        QFETCH(QVariant, shown);
        QFETCH(QVariant, afterOk);
        fx.setUp([&](QSettings& s) {
            if (stored.isValid())
                s.setValue(key, stored);
        });
        ui_settings dlg(*fx.manager);
        QObject* w = dlg.findChild<QObject*>(widget);
        QVERIFY(w);
        // Buttons are read through their checked property, spin boxes through value.
        const QByteArray property = qobject_cast<QAbstractButton*>(w) ? "checked" : "value";
        QCOMPARE(w->property(property), shown);
        press(dlg, QDialogButtonBox::Ok);
        // Compared as text, so only the value matters and not the variant's type.
        QCOMPARE(fx.store->value(key).toString(), afterOk.toString());
    }

    void autosaveSwitchEnablesMinutes()
    {
        fx.setUp([](QSettings& s) { s.setValue("Settings/autoSaveInterval", 0); });
        ui_settings dlg(*fx.manager);
        auto* minutes = child<QSpinBox>(dlg, "recoverySpinBox");
        // An interval of 0 keeps the minutes box disabled until the check box is set.
        QVERIFY(!minutes->isEnabled());
        child<QCheckBox>(dlg, "recoveryCheckBox")->setChecked(true);
        QVERIFY(minutes->isEnabled());
        minutes->setValue(5);
        press(dlg, QDialogButtonBox::Ok);
        // Minutes are stored in milliseconds: 5 gives 300000.
        QCOMPARE(fx.store->value("Settings/autoSaveInterval").toInt(), 5 * 60000);
    }

    void lastBaudRateStaysChecked()
    {
        fx.setUp();
        ui_settings dlg(*fx.manager);
        const QList<QCheckBox*> boxes = baudBoxes(dlg);
        QVERIFY(boxes.size() > 1);
        // Unchecking all of them in turn leaves exactly one checked, since the dialog refuses to
        // uncheck the last.
        for (QCheckBox* b : boxes)
            b->setChecked(false);
        int checked = 0;
        for (QCheckBox* b : boxes)
            checked += b->isChecked();
        QCOMPARE(checked, 1);
        press(dlg, QDialogButtonBox::Ok);
        int enabled = 0;
        // getBaudrates gives one flag per rate; after OK only one is set.
        for (bool on : fx.manager->getBaudrates())
            enabled += on;
        QCOMPARE(enabled, 1);
    }

    void cancelStoresNothingAndRestoresTheRescan()
    {
        fx.ports.addPort("ttyS7");
        fx.setUp([](QSettings& s) {
            s.setValue("Settings/View", "mdiView");
            s.setValue("Settings/measurementInterval", 2.0);
            s.setValue("Settings/measurementIntervalAuto", false);  // building the dialog stores this default
        });
        // Waits until the scripted port is listed, so the snapshot is taken after the interface
        // list has settled.
        QTRY_COMPARE(fx.interfaces->getInterfaces().size(), 1);
        // sync writes pending values, so the file bytes are a full snapshot.
        fx.store->sync();
        QFile before(fx.store->fileName());
        before.open(QIODevice::ReadOnly);
        const QByteArray stored = before.readAll();
        before.close();
        {
            ui_settings dlg(*fx.manager);
            dlg.show();
            // While the dialog is open the discover rate is 1000 ms; Cancel puts it back to 10000.
            QCOMPARE(fx.interfaces->getDiscoverRate(), 1000);
            // One change on each of several pages plus an interface row and a baud box, none of
            // which may reach the store.
            child<QCheckBox>(dlg, "tabEnable")->setChecked(true);
            child<QComboBox>(dlg, "displayUnitComboBox")->setCurrentIndex(0);
            child<QDoubleSpinBox>(dlg, "doubleSpinBoxMeasurementInterval")->setValue(9);
            dlg.rows().value(0)->findChild<QCheckBox*>("checkBox")->setChecked(true);
            baudBoxes(dlg).value(0)->setChecked(!baudBoxes(dlg).value(0)->isChecked());
            press(dlg, QDialogButtonBox::Cancel);
            QCOMPARE(fx.interfaces->getDiscoverRate(), 10000);
        }
        fx.store->sync();
        QFile after(fx.store->fileName());
        after.open(QIODevice::ReadOnly);
        QCOMPARE(after.readAll(), stored);
    }

    void pressureUnitsInKeyOrder()
    {
        fx.setUp();
        ui_settings dlg(*fx.manager);
        auto* units = child<QComboBox>(dlg, "displayUnitComboBox");
        QStringList first;
        for (int i = 0; i < 5; ++i)
            first << units->itemData(i).toString();
        // Item data holds the unit keys, and the first five are in code-point order, so the
        // capitalised keys come before atm and bar.
        QCOMPARE(first, (QStringList{"N/m²", "Pa", "Torr", "atm", "bar"}));
        QCOMPARE(units->currentData().toString(), fx.manager->readPressureUnit());
    }

    void languageWarningAndDefault()
    {
        fx.setUp();
        ui_settings dlg(*fx.manager);
        auto* languages = child<QComboBox>(dlg, "languageCombobox");
        auto* warning = child<QLabel>(dlg, "languageWarningLabel");
        QVERIFY(languages->count() >= 2);
        QCOMPARE(warning->text(), QString());
        const int current = languages->currentIndex();
        // Any other index shows the restart warning; going back to the current one clears it
        // again.
        languages->setCurrentIndex(current == 0 ? 1 : 0);
        QCOMPARE(warning->text(), QString("The modified language will be applied after restarting the program."));
        languages->setCurrentIndex(current);
        QCOMPARE(warning->text(), QString());
        // Even with the C locale as default, the default button selects a language with a
        // non-empty key.
        QLocale::setDefault(QLocale::c());
        child<QPushButton>(dlg, "languageDefaultPushbutton")->click();
        QVERIFY(!languages->currentData().toString().isEmpty());
    }

    void setTabFindsPagesOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("current");
        QTest::newRow("measurement") << "tabMeasurement" << "tabMeasurement";
        QTest::newRow("interfaces") << "ifSelect" << "ifSelect";
        // An unknown name leaves the first page, tabGeneral, current.
        QTest::newRow("unknown") << "nothing" << "tabGeneral";
    }
    void setTabFindsPagesOnly()
    {
        QFETCH(QString, name);
        QFETCH(QString, current);
        fx.setUp();
        ui_settings dlg(*fx.manager);
        dlg.setTab(name);
        QCOMPARE(child<QTabWidget>(dlg, "tabWidget")->currentWidget()->objectName(), current);
    }

    void interfacePluggedInWhileOpen()
    {
        fx.ports.clear();
        fx.ports.addPort("ttyS1");
        fx.setUp();
        ui_settings dlg(*fx.manager);
        dlg.show();
        QCOMPARE(dlg.rows().size(), 1);
        fx.ports.addPort("ttyS2");
        // The new port reaches the open dialog through the interface manager's discovery, hence
        // the wait of up to 20 s.
        QTRY_COMPARE_WITH_TIMEOUT(dlg.rows().size(), 2, 20000);
        QCOMPARE(dlg.rows().last()->getIdentifier(), QString("SP#ttyS2"));
        // newest row at the top of the list
        auto* layout = child<QWidget>(dlg, "scrollAreaColorLightGray")->layout();
        // rows() keeps the newest row last, while the layout puts it first.
        QCOMPARE(layout->itemAt(0)->widget(), static_cast<QWidget*>(dlg.rows().last()));
        fx.ports.dropPort("ttyS1");
        // Dropping a port removes its row while the dialog stays open.
        QTRY_COMPARE_WITH_TIMEOUT(dlg.rows().size(), 1, 20000);
        press(dlg, QDialogButtonBox::Cancel);
        // Clears the ports so later tests start with none.
        fx.ports.clear();
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "test_settingsdialog.moc"

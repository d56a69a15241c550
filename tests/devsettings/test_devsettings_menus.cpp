// The main window's Device Settings and Device Info entries open the dialogs for a simulated gauge,
// wired as the program wires them at start-up.

#include <QApplication>
#include <QMenu>
#include <QtTest>

#include "MainWindow.h"
#include "device_info.h"
#include "device_settings.h"
#include "fakeservices.h"
#include "gaugetestkit.h"
#include "mainwindowfixture.h"
#include "settingspages.h"
#include "windowdialogs.h"

class TestDevSettingsMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entriesOpenTheDialogs()
    {
        MainWindowFixture fx;
        // Pages are registered as at start-up, before either menu can open the settings dialog.
        registerSettingsPages();
        WindowDialogs dialogs;
        // The menus reach the dialogs only through these function pointers, installed as the
        // windowDialogs service.
        dialogs.deviceSettings = &ui_device_settings::openFor;
        dialogs.deviceInfo = &ui_device_info::openFor;
        FakeServices services;
        services.windowDialogs = &dialogs;
        GaugeBench bench;
        QVERIFY(bench.start(GaugeModel::makeNDA208("02", "0214")));
        {
            MainWindow w;
            // One device in the list gives each menu exactly one action, checked below.
            w.setupDeviceList(QList<QPointer<device>>{QPointer<device>(bench.dev.data())});
            for (const char* menuName : {"deviceSettingsMenu", "deviceInfoMenu"}) {
                auto* menu = w.findChild<QMenu*>(QLatin1String(menuName));
                QVERIFY2(menu && menu->isEnabled(), menuName);
                QCOMPARE(menu->actions().size(), 1);
                QString title;
                bool settings = false;
                // trigger() blocks in the dialog's modal loop, so this timer fires inside that
                // loop 300 ms later, records the modal's title and type, and then ends it:
                // accept() for the info dialog, close() for any other.
                QTimer::singleShot(300, [&] {
                    QWidget* modal = QApplication::activeModalWidget();
                    QVERIFY(modal);
                    title = modal->windowTitle();
                    settings = qobject_cast<ui_device_settings*>(modal) != nullptr;
                    if (auto* info = qobject_cast<ui_device_info*>(modal))
                        info->accept();
                    else
                        modal->close();
                });
                menu->actions().first()->trigger();  // returns when the dialog is closed
                // Only the settings dialog is checked for its type, and its title carries the
                // device's name.
                if (QLatin1String(menuName) == QLatin1String("deviceSettingsMenu")) {
                    QVERIFY(settings);
                    QCOMPARE(title, QStringLiteral("Device Settings for ") + bench.dev->getName());
                } else {
                    QCOMPARE(title, QStringLiteral("Device Info"));
                }
            }
            // The settings dialog gave its reference back.
            QCOMPARE(bench.dev->getReferenceCount(), 1);
        }
    }
};

QTEST_MAIN(TestDevSettingsMenus)
#include "test_devsettings_menus.moc"

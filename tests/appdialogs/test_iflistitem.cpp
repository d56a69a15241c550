/*
 * Checks the interface row widget of the settings list, built straight from an interface_t record
 * with no dialog around it. Each test makes a record with record(), builds a row from it and reads
 * the row back through its named child widgets, getBaudrate() and isScanEnabled(). The
 * ioDescription_t values a, b, single and none are filled once in initTestCase and referenced by
 * pointer from every record, so they must outlive each row built in a test.
 */
#include <QtTest>

#include "lmconf.h"
#include "fakeservices.h"
#include "settingsiflistitem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

class IfListItemTest : public QObject
{
    Q_OBJECT
    FakeServices services;
    // none keeps an empty rate list: a description that offers no baud rates at all.
    ioDescription_t a, b, single, none;

    // Every record is the enabled, Usable serial port COM3 with identifier SP#COM3; only the
    // descriptions and the settings text differ, and the default "0" is the value rates_data
    // treats as automatic selection.
    interface_t record(const QList<ioDescription_t*>& descriptions, const QString& settings = "0")
    {
        interface_t i;
        i.identifier = "SP#COM3";
        i.type = "Serial";
        i.portName = "COM3";
        i.description = "USB adapter";
        i.manufacturer = "Maker";
        i.ioDescriptions = descriptions;
        i.settings = settings;
        i.enabled = true;
        i.status = interface_t::Usable;
        return i;
    }
    // Lists the baud rate combo box entries in display order, so the tests compare order as well
    // as content.
    static QStringList entries(ui_settings_iflist_item& row)
    {
        QStringList e;
        auto* box = row.findChild<QComboBox*>("baudrate_combobox");
        for (int i = 0; i < box->count(); ++i)
            e << box->itemText(i);
        return e;
    }

private Q_SLOTS:
    void initTestCase()
    {
        a.baudrates = {9600, 19200};
        b.baudrates = {9600, 115200};
        single.baudrates = {38400};
        services.conf = services.keep(std::make_unique<lmConf>(
            QStringList{QStringLiteral(":/commoncfg.xml"), QStringLiteral("://cfg.xml")}));
    }

    void texts()
    {
        ui_settings_iflist_item row(record({&a}));
        QCOMPARE(row.findChild<QGroupBox*>("groupBox")->title(), QString("Serial Interface: COM3"));
        QCOMPARE(row.findChild<QLabel*>("description")->text(), QString("Description: USB adapter"));
        QCOMPARE(row.findChild<QLabel*>("manufacturer")->text(), QString("Manufacturer: Maker"));
        QCOMPARE(row.findChild<QCheckBox*>("checkBox")->text(), QString("Enable scan on COM3"));
        QCOMPARE(row.findChild<QLabel*>("baudrateLabel")->text(), QString("Baud Rate:  "));
        QVERIFY(row.isScanEnabled());
    }

    void rates_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<bool>("comboShown");
        const QString automatic = "Automatic baud rate selection";
        // The rates of a and b are merged without the shared 9600 and listed highest first after
        // the automatic entry: {9600, 19200} and {9600, 115200} give 115200, 19200, 9600.
        QTest::newRow("joined, highest first") << "ab" << "0" << QStringList{automatic, "115200", "19200", "9600"} << "0"
                                               << true;
        QTest::newRow("fixed rate") << "ab" << "19200" << QStringList{automatic, "115200", "19200", "9600"} << "19200"
                                    << true;
        // A stored rate that no description offers falls back to "0", the automatic choice.
        QTest::newRow("rate not offered") << "ab" << "4800" << QStringList{automatic, "115200", "19200", "9600"} << "0"
                                          << true;
        // With one rate on offer the combo box is hidden and the row reports that rate even though
        // automatic was stored.
        QTest::newRow("one rate") << "single" << "0" << QStringList{automatic, "38400"} << "38400" << false;
        // With no rates the combo holds only the automatic entry but stays visible.
        QTest::newRow("no rates") << "none" << "0" << QStringList{automatic} << "0" << true;
    }
    void rates()
    {
        QFETCH(QString, which);
        QFETCH(QString, settings);
        QFETCH(QStringList, entries);
        QFETCH(QString, baud);
        QFETCH(bool, comboShown);
        QList<ioDescription_t*> d = which == "ab" ? QList<ioDescription_t*>{&a, &b}
                                    : which == "single" ? QList<ioDescription_t*>{&single}
                                                        : QList<ioDescription_t*>{&none};
        ui_settings_iflist_item row(record(d, settings));
        QCOMPARE(this->entries(row), entries);
        QCOMPARE(row.getBaudrate(), baud);
        // isHidden rather than isVisible, because the row is never shown and isVisible would be
        // false in every case.
        QCOMPARE(!row.findChild<QComboBox*>("baudrate_combobox")->isHidden(), comboShown);
    }

    void withoutDescriptionsAllConfiguredRates()
    {
        // An empty description list makes the row offer every rate of every configured
        // description; the QSet drops rates that several descriptions share, and the +1 is the
        // automatic entry.
        ui_settings_iflist_item row(record({}));
        QSet<int> all;
        for (const ioDescription_t* d : lmServices().configuration()->ioDescriptions)
            for (int r : d->baudrates)
                all << r;
        QCOMPARE(entries(row).size(), all.size() + 1);
    }

    void status_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("enabled");
        // Only Unplugged adds a suffix to the title, and only New turns the scan check box off.
        QTest::newRow("unplugged") << "SP#COM3" << int(interface_t::Unplugged) << "Serial Interface: COM3 (unplugged)" << true;
        QTest::newRow("in use") << "SP#COM3" << int(interface_t::InUse) << "Serial Interface: COM3" << true;
        QTest::newRow("blocked") << "SP#COM3" << int(interface_t::New) << "Serial Interface: COM3" << false;
        // A change for another identifier must leave the row untouched, so its title gets no
        // unplugged suffix.
        QTest::newRow("another interface") << "SP#COM4" << int(interface_t::Unplugged) << "Serial Interface: COM3" << true;
    }
    void status()
    {
        QFETCH(QString, id);
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(bool, enabled);
        ui_settings_iflist_item row(record({&a}));
        interface_t change = record({&a});
        change.identifier = id;
        change.status = interface_t::Status(status);
        row.status_changed(change);
        QCOMPARE(row.findChild<QGroupBox*>("groupBox")->title(), title);
        QCOMPARE(row.findChild<QCheckBox*>("checkBox")->isEnabled(), enabled);
        QVERIFY(row.isScanEnabled());  // a status never changes the choice
    }

    void unknownInterfaceIsHidden()
    {
        interface_t r = record({&a}, "9600");
        r.known = false;
        // A record marked not known gives a hidden row that still reports its stored rate.
        ui_settings_iflist_item row(r);
        QVERIFY(row.isHidden());
        QCOMPARE(row.getBaudrate(), QString("9600"));
    }
};

QTEST_MAIN(IfListItemTest)
#include "test_iflistitem.moc"

// Transmitter profiles: the byte format, the checksum, damaged and foreign files, and loading into
// the dialog's pages.

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtEndian>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>
#include <QtTest>

#include "dialogfixture.h"
#include "fakeservices.h"
#include "transmitterprofile.h"

namespace {
// CRC-16/X.25, bit by bit, independent of the library's table.
quint16 crcX25(const QByteArray& data)
{
    // Starts from all ones, shifts each bit out low first, XORs 0x8408 when the bit shifted out
    // was 1, and returns the complement.
    quint16 crc = 0xFFFF;
    for (char c : data) {
        crc ^= quint8(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0x8408) : quint16(crc >> 1);
    }
    return quint16(~crc);
}

QByteArray be32(quint32 v)
{
    // Four bytes, high byte first, the form the profile uses for versions, counts and lengths.
    QByteArray b(4, 0);
    qToBigEndian(v, b.data());
    return b;
}

QByteArray qstr(const QString& s)
{
    // A byte-length prefix of two per UTF-16 unit, then each unit high byte first: "02" becomes 00
    // 00 00 04 00 30 00 32.
    QByteArray b = be32(quint32(s.size() * 2));
    for (QChar c : s) {
        b.append(char(c.unicode() >> 8));
        b.append(char(c.unicode() & 0xFF));
    }
    return b;
}

QByteArray withCrc(QByteArray body)
{
    // The checksum covers every byte before it and is appended high byte first.
    const quint16 crc = crcX25(body);
    body.append(char(crc >> 8));
    body.append(char(crc & 0xFF));
    return body;
}

transmitterProfile sampleProfile()
{
    transmitterProfile p;
    p.type = QStringLiteral("FAKE");
    p.attributeName = QStringLiteral("FakeGauge");
    // A local time, the only kind of save time that decoding accepts; see the foreign save times
    // below.
    p.savedAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::LocalTime);
    p.hardwareVersion = QStringLiteral("02");
    p.firmwareVersion = QStringLiteral("*");
    // Each block begins with a four-byte version, here 1; settings_a carries one more value, 5.
    p.blocks.insert(QStringLiteral("settings_a"), QByteArray("\0\0\0\1\0\0\0\5", 8));
    p.blocks.insert(QStringLiteral("settings_b"), QByteArray("\0\0\0\1", 4));
    return p;
}

QString profilePath(dialogFixture& fx, const char* name)
{
    return fx.dir.filePath(QLatin1String(name));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Opening for writing truncates any existing file, and QFile closes it when f goes out of
    // scope.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// A gauge with enough settings for a dialog whose tabs fill the screen.
void giveManyPages(fakeSettingsDevice& dev)
{
    dev.attributes.Unit = QStringList{"mbar"};
    dev.attributes.LoggingType = 1;
    dev.attributes.AutoOffType = 1;
    dev.attributes.CathodeMode = 1;
    dev.attributes.FilamentControl = true;
}

}  // namespace

class TestDevSettingsProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checksumIsX25()
    {
        // The library's qChecksum and the bit-by-bit version must both give 0x906E for
        // "123456789", so the golden bytes below can use either.
        QCOMPARE(qChecksum("123456789", 9), quint16(0x906E));
        QCOMPARE(crcX25("123456789"), quint16(0x906E));
    }

    void goldenBytes()
    {
        QByteArray body;
        // The layout opens with four magic bytes and version 1, then the type and the attribute
        // name.
        body += QByteArray::fromHex("F6E7F7E7") + be32(1) + qstr("FAKE") + qstr("FakeGauge");
        // Date: Julian day, milliseconds of the day, time spec 0 (local).
        QByteArray jd(8, 0);
        qToBigEndian(qint64(QDate(2026, 1, 2).toJulianDay()), jd.data());
        // Milliseconds of the day: ((3*60+4)*60+5)*1000+6 = 11045006, followed by one byte for the
        // time spec.
        body += jd + be32(((3 * 60 + 4) * 60 + 5) * 1000 + 6) + QByteArray(1, '\0');
        body += qstr("02") + qstr("*");
        body += be32(2);  // entries from the highest key down
        // Each entry is the key, the byte length of its block, then the block's bytes.
        body += qstr("settings_b") + be32(4) + QByteArray("\0\0\0\1", 4);
        body += qstr("settings_a") + be32(8) + QByteArray("\0\0\0\1\0\0\0\5", 8);
        const QByteArray expected = withCrc(body);
        // The comparison is made as hex, so that a mismatch prints readable bytes.
        QCOMPARE(transmitterProfileFile::encode(sampleProfile()).toHex(), expected.toHex());

        transmitterProfile back;
        // Decoding the golden bytes must give back the type, the exact local save time and both
        // blocks.
        QVERIFY(transmitterProfileFile::decode(expected, &back));
        QCOMPARE(back.type, QStringLiteral("FAKE"));
        QCOMPARE(back.savedAt, sampleProfile().savedAt);
        QCOMPARE(back.blocks, sampleProfile().blocks);
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = transmitterProfileFile::encode(sampleProfile());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("1 byte") << QByteArray(1, '\xF6');
        QTest::newRow("9 bytes") << good.left(9);
        // Drops the checksum and the last ten body bytes, then recomputes the checksum, so only
        // the structure can show the damage.
        QTest::newRow("truncated, checksum recomputed") << withCrc(good.left(good.size() - 12));
        // Flips bit 4 of every seventh byte from offset 0; the checksum must catch each flip.
        for (int i = 0; i < good.size(); i += 7) {
            QByteArray flipped = good;
            flipped[i] = char(flipped[i] ^ 0x10);
            QTest::newRow(qPrintable(QStringLiteral("flip %1").arg(i))) << flipped;
        }
        QByteArray lastByte = good;
        lastByte[good.size() - 1] = char(lastByte[good.size() - 1] ^ 1);
        QTest::newRow("flip checksum") << lastByte;
        QByteArray v2 = good.left(good.size() - 2);
        // Offset 4 holds the version, right after the magic bytes; versions 2 and 0 are refused
        // even under a valid checksum.
        qToBigEndian(qint32(2), v2.data() + 4);
        QTest::newRow("version 2, right checksum") << withCrc(v2);
        QByteArray v0 = good.left(good.size() - 2);
        qToBigEndian(qint32(0), v0.data() + 4);
        QTest::newRow("version 0, right checksum") << withCrc(v0);
        QByteArray huge = good.left(good.size() - 2);
        // The block count is found as the 2 before the first key, settings_b, and replaced by
        // 0x7FFFFFFF, so decoding must fail rather than read that many entries.
        const int countAt = huge.indexOf(be32(2) + qstr("settings_b"));
        qToBigEndian(quint32(0x7FFFFFFF), huge.data() + countAt);
        QTest::newRow("absurd entry count, right checksum") << withCrc(huge);
        // Two extra bytes sit between the last block and a valid checksum.
        QTest::newRow("trailing bytes") << withCrc(good.left(good.size() - 2) + "xx");
        // Save times the program never writes: only local times are accepted.
        const QDateTime local = sampleProfile().savedAt;
        const QDateTime foreign[] = {local.toUTC(), local.toOffsetFromUtc(3600),
                                     local.toTimeZone(QTimeZone(7200))};
        for (const QDateTime& when : foreign) {
            transmitterProfile p = sampleProfile();
            p.savedAt = when;
            // Row names carry the Qt::TimeSpec value: 1 for UTC, 2 for an offset and 3 for a time
            // zone.
            QTest::newRow(qPrintable(QStringLiteral("save time spec %1").arg(int(when.timeSpec()))))
                << transmitterProfileFile::encode(p);
        }
        // Found by fuzzing: a time-zone spec whose zone Qt cannot write back (it crashed there).
        QTest::newRow("unwritable time zone") << withCrc(QByteArray::fromBase64(
            "9uf35wAAAAEAAAAMAE4ARABBADIAMAA4AAAABgBOAEQAQQAAAAAA//////////8AAAAEADAAMgAAAAgAMAAyADEANAAAAAIA"
            "AAAiAHMAZQB0AHQAaQBuAGcAcwBfAHIAZQBsAGEAeQBWADIAMgAAABkAAAACAAAAAT9QYk3S8an8P2BiTdLxqfwAAAAAIgBz"
            "AGUAdAB0AGkAbgBnAHMAXwByAGUAbABhAHkAVgAyADEAAAAZAAAAAgAAAAE/UGJN0vGp/D9gYk3S8an8AA=="));
    }

    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        transmitterProfile p;
        QVERIFY(!transmitterProfileFile::decode(bytes, &p));

        // In the dialog: the message, and nothing changed.
        dialogFixture fx;
        fakeSettingsDevice dev;
        dialogFixture::threePages(dev);
        ui_device_settings dlg(&dev, nullptr);
        // Pages are added later, so QTRY waits for all three, and then for the first to have read
        // its value, so that isChanged has something to compare against.
        QTRY_COMPARE(dlg.settingsPages().size(), 3);
        auto* unit = static_cast<testPage*>(dlg.settingsPages()[0]);
        QTRY_VERIFY(unit->lastRead.has_value());
        const QString path = profilePath(fx, "damaged.lmds");
        writeFile(path, bytes);
        // The fixture's file dialog answers with this path, so the load button opens the damaged
        // file without user input.
        fx.files.answers.enqueue({path});
        dlg.on_pushButtonLoadProfile_clicked();
        QCOMPARE(fx.prompt.calls.size(), 1);
        QCOMPARE(fx.prompt.calls[0].title, QStringLiteral("Error"));
        QCOMPARE(fx.prompt.calls[0].text, QStringLiteral("Wrong or corrupted file loaded."));
        // A refused file leaves the page unchanged and shows no profile date.
        QVERIFY(!unit->isChanged());
        QVERIFY(dlg.findChild<QLabel*>("labelProfileDateValue")->text().isEmpty());
    }

    void roundTripThroughTheDialog()
    {
        dialogFixture fx;
        fakeSettingsDevice dev;
        dialogFixture::threePages(dev);
        ui_device_settings dlg(&dev, nullptr);
        for (auto* p : dlg.settingsPages())
            QTRY_VERIFY(static_cast<testPage*>(p)->lastRead.has_value());
        // 17 differs from what the page read, so it can show that the value survives the save and
        // the load.
        static_cast<testPage*>(dlg.settingsPages()[1])->box->setValue(17);

        fx.files.answers.enqueue({profilePath(fx, "saved")});  // no extension: ".lmds" is appended
        dlg.on_pushButtonSaveProfile_clicked();
        QVERIFY(fx.prompt.calls.isEmpty());
        QVERIFY(QFile::exists(profilePath(fx, "saved.lmds")));
        // The folder is remembered only after a successful save; failedSaveSaysSo checks the other
        // case.
        QCOMPARE(fx.store->value("saveProfilePath").toString(), fx.dir.path());
        QCOMPARE(fx.files.calls[0].filter, QStringLiteral("Transmitter Profiles (*.lmds)"));

        // A second dialog on the same gauge reads fresh values, so 17 can only come from the file.
        ui_device_settings other(&dev, nullptr);
        for (auto* p : other.settingsPages())
            QTRY_VERIFY(static_cast<testPage*>(p)->lastRead.has_value());
        fx.files.answers.enqueue({profilePath(fx, "saved.lmds")});
        other.on_pushButtonLoadProfile_clicked();
        QVERIFY(fx.prompt.calls.isEmpty());
        QCOMPARE(static_cast<testPage*>(other.settingsPages()[1])->box->value(), 17);
        // The loaded value differs from the gauge's, so the page counts as changed.
        QVERIFY(other.settingsPages()[1]->isChanged());
        QCOMPARE(other.findChild<QLabel*>("labelProfileDeviceValue")->text(), QStringLiteral("FakeGauge"));
        QVERIFY(!other.findChild<QLabel*>("labelProfileDateValue")->text().isEmpty());
        // Hardware version "*": its row stays hidden.
        QVERIFY(other.findChild<QLabel*>("labelProfileHWVValue")->isHidden());
        QCOMPARE(dev.writeCallCount(), 0);  // loading never talks to the gauge
    }

    // Loading a profile shows its information above the pages: the tabs that fill the screen keep
    // their room and the buttons stay where they were.
    void loadKeepsTheFittedSize()
    {
        dialogFixture fx;
        fakeSettingsDevice dev;
        giveManyPages(dev);
        // Pages are made tall only while this dialog is built, and the static is reset so that
        // later dialogs get ordinary pages.
        testPage::minimumPageHeight = 200;
        ui_device_settings dlg(&dev, nullptr);
        testPage::minimumPageHeight = 0;
        const auto areas = dlg.findChildren<QScrollArea*>();
        // The tall pages must end up in two scroll areas.
        QCOMPARE(areas.size(), 2);
        fx.files.answers.enqueue({profilePath(fx, "tall.lmds")});
        // Saving first gives the load below a file of this gauge's own type.
        dlg.on_pushButtonSaveProfile_clicked();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* close = dlg.findChild<QPushButton*>("pushButtonClose");
        const QSize before = dlg.size();
        const int buttonsY = close->mapTo(&dlg, QPoint()).y();
        const int viewport = areas[0]->viewport()->height();

        fx.files.answers.enqueue({profilePath(fx, "tall.lmds")});
        dlg.on_pushButtonLoadProfile_clicked();
        QVERIFY(fx.prompt.calls.isEmpty());
        QTRY_VERIFY(dlg.findChild<QWidget*>("groupBoxProfileInfo")->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(dlg.size(), before);
        QCOMPARE(close->mapTo(&dlg, QPoint()).y(), buttonsY);
        // The tabs give up only the room the new group takes, and every page can still be reached.
        const int group = dlg.findChild<QWidget*>("groupBoxProfileInfo")->height();
        // The first area may lose at most the group's height plus two layout spacings.
        QVERIFY2(areas[0]->viewport()->height() >= viewport - group - dlg.layout()->spacing() * 2,
                 qPrintable(QStringLiteral("%1 -> %2").arg(viewport).arg(areas[0]->viewport()->height())));
        for (QScrollArea* a : areas) {
            const bool fits = a->widget()->height() <= a->viewport()->height();
            // Each page either fits its viewport or has a scroll bar whose range covers the
            // overflow.
            QVERIFY(fits || a->verticalScrollBar()->maximum() >= a->widget()->height() - a->viewport()->height());
        }
    }

    // On a 1000 px screen, pages just tall enough that, beside the information group as it is
    // built (expanded), they go into scroll areas, although with the group collapsed they fit: the
    // dialog opens with every page whole, and loading a profile keeps its size and its buttons.
    void opensWithThePagesWhole()
    {
        dialogFixture fx;
        FakeServices screen;
        // A fixed 1000 px screen makes the search below repeatable.
        screen.screenHeight = [] { return 1000; };
        fakeSettingsDevice dev;
        giveManyPages(dev);
        std::unique_ptr<ui_device_settings> dlg;
        // Tries page heights 1, 5, 9 and so on, and keeps the first dialog with two scroll areas;
        // every other probe is destroyed at the end of its pass.
        for (int h = 1; h < 1000 && !dlg; h += 4) {
            testPage::minimumPageHeight = h;
            auto probe = std::make_unique<ui_device_settings>(&dev, nullptr);
            if (probe->findChildren<QScrollArea*>().size() == 2)
                dlg = std::move(probe);
        }
        testPage::minimumPageHeight = 0;
        QVERIFY(dlg);
        fx.files.answers.enqueue({profilePath(fx, "fits.lmds")});
        dlg->on_pushButtonSaveProfile_clicked();
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        // The dialog must open at 850 px or less on the 1000 px screen.
        QVERIFY2(dlg->height() <= 850, qPrintable(QString::number(dlg->height())));
        const auto areas = dlg->findChildren<QScrollArea*>();
        // A page is whole when its size hint fits its viewport and no vertical scroll bar is
        // shown.
        auto pagesWhole = [&areas] {
            for (QScrollArea* a : areas) {
                if (a->widget()->sizeHint().height() > a->viewport()->height() || a->verticalScrollBar()->isVisible())
                    return false;
            }
            return true;
        };
        QVERIFY(pagesWhole());
        auto* close = dlg->findChild<QPushButton*>("pushButtonClose");
        const QSize before = dlg->size();
        const QPoint buttonAt = close->mapTo(dlg.get(), QPoint());

        fx.files.answers.enqueue({profilePath(fx, "fits.lmds")});
        dlg->on_pushButtonLoadProfile_clicked();
        QVERIFY(fx.prompt.calls.isEmpty());
        QTRY_VERIFY(dlg->findChild<QWidget*>("groupBoxProfileInfo")->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(dlg->size(), before);
        QCOMPARE(close->mapTo(dlg.get(), QPoint()), buttonAt);
        QVERIFY(pagesWhole());
    }

    void otherTypeAndMissingKeys()
    {
        dialogFixture fx;
        fakeSettingsDevice dev;
        dialogFixture::threePages(dev);
        ui_device_settings dlg(&dev, nullptr);
        for (auto* p : dlg.settingsPages())
            QTRY_VERIFY(static_cast<testPage*>(p)->lastRead.has_value());

        transmitterProfile foreign = sampleProfile();
        foreign.type = QStringLiteral("OTHER");
        // The format and the checksum are valid and only the type differs, so the refusal must
        // come from the type check.
        writeFile(profilePath(fx, "foreign.lmds"), transmitterProfileFile::encode(foreign));
        fx.files.answers.enqueue({profilePath(fx, "foreign.lmds")});
        dlg.on_pushButtonLoadProfile_clicked();
        QCOMPARE(fx.prompt.calls.size(), 1);
        QCOMPARE(fx.prompt.calls[0].text,
                 QStringLiteral("The profile transmitter type does not match the currently connected transmitter type."));
        QVERIFY(dlg.findChild<QLabel*>("labelProfileDeviceValue")->text().isEmpty());

        // Only the logging page's block (and one refused by range) are present.
        fx.prompt.clear();
        transmitterProfile partial = sampleProfile();
        partial.blocks.clear();
        QByteArray good, bad;
        // Each block holds version 1 and a value: 12 for the logging page, 500 for auto off, whose
        // range refuses it.
        QDataStream(&good, QIODevice::WriteOnly) << qint32(1) << qint32(12);
        QDataStream(&bad, QIODevice::WriteOnly) << qint32(1) << qint32(500);
        partial.blocks.insert("settings_logging", good);
        partial.blocks.insert("settings_autooff", bad);
        // A key that no page owns is ignored and is not named in the message.
        partial.blocks.insert("settings_unknown", good);
        writeFile(profilePath(fx, "partial.lmds"), transmitterProfileFile::encode(partial));
        fx.files.answers.enqueue({profilePath(fx, "partial.lmds")});
        dlg.on_pushButtonLoadProfile_clicked();
        QCOMPARE(fx.prompt.calls.size(), 1);
        // The message names Unit, whose block is missing, and Auto Off, refused by range, but not
        // the logging page, which loaded.
        QCOMPARE(fx.prompt.calls[0].text,
                 QStringLiteral("For the following settings, the profile is incomplete or non-compliant:\n- Unit\n- "
                                "Auto Off\nPlease check the configuration and all values. It is not recommended to "
                                "write these values."));
        // The logging page, second in the list, took 12 from the file.
        QCOMPARE(static_cast<testPage*>(dlg.settingsPages()[1])->box->value(), 12);
    }

    void failedSaveSaysSo()
    {
        dialogFixture fx;
        fakeSettingsDevice dev;
        dialogFixture::threePages(dev);
        ui_device_settings dlg(&dev, nullptr);
        // A folder that does not exist makes the save fail.
        fx.files.answers.enqueue({fx.dir.filePath("no/such/folder/p.lmds")});
        dlg.on_pushButtonSaveProfile_clicked();
        QCOMPARE(fx.prompt.calls.size(), 1);
        QCOMPARE(fx.prompt.calls[0].text, QStringLiteral("Unable to save Transmitter Profile."));
        // A failed save leaves the remembered folder unset.
        QVERIFY(fx.store->value("saveProfilePath").toString().isEmpty());
    }
};

QTEST_MAIN(TestDevSettingsProfile)
#include "test_devsettings_profile.moc"

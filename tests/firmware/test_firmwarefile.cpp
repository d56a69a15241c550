/*
 * Checks the update file reader against files built by the fixture. Each parse row names an input,
 * the error text it must leave, the record count and the file type; the identity fields are
 * checked only when no error is expected. Further cases cover records holding binary and line-end
 * bytes, a value cut at a zero byte, and a reader reused across files. The compatibility check and
 * the version-number conversion are tested as pure functions over their data rows.
 */
#include <QtTest>

#include "firmwarefile.h"
#include "oefffixture.h"

class FirmwareFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("fileType");

        OeffSpec good;
        good.records = {oeffRecord(1), oeffRecord(2), oeffRecord(3)};
        QTest::newRow("good") << oeffFile(good) << "" << 3 << "FW";

        OeffSpec none;
        QTest::newRow("no records") << oeffFile(none) << "" << 0 << "FW";

        QByteArray flipped = oeffFile(good);
        // Byte 40 falls inside the closing format-version tag, which the digest covers. Flipping
        // one bit there must fail the check and leave no records.
        flipped[40] = char(flipped.at(40) ^ 0x01);
        QTest::newRow("flipped byte") << flipped << "File checksum error" << 0 << "FW";

        QByteArray afterDigest = oeffFile(good) + "trailing";
        // Eight bytes follow the 16-byte digest, the last one changed to X. The test expects them
        // to be ignored and all three records to be read.
        afterDigest[afterDigest.size() - 1] = 'X';
        QTest::newRow("bytes after the digest ignored") << afterDigest << "" << 3 << "FW";

        QTest::newRow("no marker") << oeffBody(good) << "File checksum error" << 0 << "FW";
        // Dropping the final byte leaves 15 of the 16 digest bytes. That must count as a checksum
        // error.
        QTest::newRow("short digest") << oeffFile(good).left(oeffFile(good).size() - 1) << "File checksum error" << 0
                                      << "FW";

        // A record's own bytes may hold the closing tag: the section ends only at a record boundary.
        OeffSpec inner = good;
        QByteArray tricky = oeffRecord(7);
        // Writing the 12-byte closing tag over offset 20 keeps the record at 261 bytes, so it
        // still lines up with the record boundaries.
        tricky.replace(20, 12, "</Firmware>\n");
        inner.records = {tricky, oeffRecord(8)};
        QTest::newRow("closing tag inside a record") << oeffFile(inner) << "" << 2 << "FW";

        // A section whose length is not a multiple of a record ends in a failure.
        QByteArray cut = oeffBody(good);
        // Removing the last 10 bytes of the last record line leaves a section of 3 × 262 − 10 =
        // 776 bytes, because each record is written as 261 bytes plus a line feed.
        cut.remove(cut.indexOf("</Firmware>\n") - 10, 10);
        QTest::newRow("short last record") << oeffSign(cut) << "Firmware read error" << 0 << "FW";

        QByteArray noClose = oeffBody(good);
        // The section is never closed; the test expects a read error and no records.
        noClose.replace("</Firmware>\n", "");
        QTest::newRow("section not closed") << oeffSign(noClose) << "Firmware read error" << 0 << "FW";

        QByteArray hwFirst = oeffBody(good);
        hwFirst.replace("\n<HWv>\n\t02\n</HWv>\n", "\n");
        // The hardware element is moved to offset 0. The expected error shows that an element
        // found there is refused, while the same element later in the file is accepted.
        hwFirst.prepend("<HWv>\n\t02\n</HWv>\n");
        QTest::newRow("hardware version at byte 0") << oeffSign(hwFirst) << "Hardware version read error" << 0 << "FW";

        QByteArray noType = oeffBody(good);
        // Only the opening tag and its tab are removed, so the closing tag stays without a start.
        noType.replace("<Type>\n\t", "");
        QTest::newRow("type without opening") << oeffSign(noType) << "Type read error" << 0 << "FW";

        OeffSpec old = good;
        old.formatVersion = "0.1";
        // A null QByteArray makes oeffBody leave out the file-type element. Format 0.1 files may
        // lack it, and FileType is still expected to be FW.
        old.fileType = QByteArray();
        QTest::newRow("format 0.1 without file type") << oeffFile(old) << "" << 3 << "FW";

        OeffSpec missingType = good;
        missingType.fileType = QByteArray();
        // Under format 0.2 a missing element is an error, yet the test still expects all three
        // records to be kept.
        QTest::newRow("format 0.2 without file type") << oeffFile(missingType) << "Update file type read error" << 3
                                                      << "FW";
        missingType.formatVersion = "0.2.0";
        QTest::newRow("format 0.2.0 without file type") << oeffFile(missingType) << "Update file type read error"
                                                        << 3 << "FW";
        missingType.formatVersion = "a";
        // A format version that is not a number is expected, like 0.1, to need no file-type
        // element, whereas 0.2 and 0.2.0 do need one.
        QTest::newRow("format not a number") << oeffFile(missingType) << "" << 3 << "FW";

        OeffSpec other = good;
        other.fileType = "BL";
        QTest::newRow("other file type") << oeffFile(other) << "" << 3 << "BL";
    }
    void parse()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        QFETCH(int, records);
        QFETCH(QString, fileType);
        firmwarefile f;
        f.parse(data);
        QCOMPARE(f.error, error);
        QCOMPARE(f.pages.size(), records);
        QCOMPARE(f.FileType, fileType);
        // The identity fields must match the fixture defaults only when parsing succeeded; rows
        // that fail check just the error, the count and the file type.
        if (error.isEmpty()) {
            QCOMPARE(f.Type, QString("NDA208"));
            QCOMPARE(f.HWv, QString("02"));
            QCOMPARE(f.SWv, QString("0300"));
            for (const QByteArray& page : f.pages)
                QCOMPARE(page.size(), 261);
        }
    }

    void recordsTravelUnchanged()
    {
        OeffSpec s;
        QByteArray binary(261, '\0');
        // char(i * 7) wraps modulo 256, so the record holds line feeds and tag characters that
        // must come back unchanged.
        for (int i = 0; i < 261; ++i)
            binary[i] = char(i * 7);
        // The second record is all line feeds after its 8-digit index.
        s.records = {binary, oeffRecord(2, '\n')};
        firmwarefile f;
        f.parse(oeffFile(s));
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        QCOMPARE(f.pages.value(0), binary);
        QCOMPARE(f.pages.value(1), oeffRecord(2, '\n'));
    }

    void valueEndsAtZeroByte()
    {
        OeffSpec s;
        // The explicit length keeps the zero byte and the junk in the array. The reader is
        // expected to end the value at the zero byte.
        s.sw = QByteArray("0301\0junk", 9);
        firmwarefile f;
        f.parse(oeffFile(s));
        QCOMPARE(f.error, QString());
        QCOMPARE(f.SWv, QString("0301"));
    }

    void fileTypeSurvivesOlderFormatOnReuse()
    {
        firmwarefile f;
        OeffSpec bl;
        bl.fileType = "BL";
        f.parse(oeffFile(bl));
        OeffSpec old;
        old.formatVersion = "0.1";
        old.fileType = QByteArray();
        // Parsing a 0.1 file without a file-type element right after a BL file must leave FileType
        // at BL, so the field is not reset between parses.
        f.parse(oeffFile(old));
        QCOMPARE(f.error, QString());
        QCOMPARE(f.FileType, QString("BL"));
    }

    void fits_data()
    {
        QTest::addColumn<QString>("types");
        QTest::addColumn<QString>("fileHw");
        QTest::addColumn<QString>("gaugeType");
        QTest::addColumn<QString>("gaugeHw");
        QTest::addColumn<bool>("fits");
        QTest::newRow("same") << "NDA208" << "02" << "NDA208" << "02" << true;
        // The type list may mix a semicolon plus blank with commas, and the gauge type must match
        // one whole entry; NDA2080 therefore does not cover NDA208.
        QTest::newRow("one of a list") << "NDA207; NDA208,NDA209" << "02" << "NDA208" << "02" << true;
        QTest::newRow("part of a longer type") << "NDA2080" << "02" << "NDA208" << "02" << false;
        // Hardware versions compare case-sensitively. An empty gauge type or empty hardware
        // version never fits, even when both sides are empty.
        QTest::newRow("hardware differs in case") << "K8T" << "0a" << "K8T" << "0A" << false;
        QTest::newRow("empty gauge type") << "NDA208" << "02" << "" << "02" << false;
        QTest::newRow("empty hardware") << "NDA208" << "" << "NDA208" << "" << false;
    }
    void fits()
    {
        QFETCH(QString, types);
        QFETCH(QString, fileHw);
        QFETCH(QString, gaugeType);
        QFETCH(QString, gaugeHw);
        QFETCH(bool, fits);
        QCOMPARE(firmwarefile::fits(types, fileHw, gaugeType, gaugeHw), fits);
    }

    void versionValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        // Versions convert as decimal numbers, so 0212 and 212 both give 212. Any text that is not
        // a whole number gives 0.
        QTest::newRow("leading zero") << "0212" << 212;
        QTest::newRow("plain") << "212" << 212;
        QTest::newRow("not a number") << "2a" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("unknown") << "*" << 0;
    }
    void versionValues()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(firmwareVersionValue(text), value);
    }
};

QTEST_GUILESS_MAIN(FirmwareFileTest)
#include "test_firmwarefile.moc"

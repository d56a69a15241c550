#include "blockpool.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "orvfileformat.h"
#include "orvreference.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include <sys/resource.h>

namespace {

// One line per curve: name|colour|value/flag@time;...|errortime;...
QString describe(const lmwCurve* c)
{
    QStringList samples;
    for (int k = 0; k < c->values.size(); ++k)
        samples << QStringLiteral("%1/%2@%3").arg(QString::number(c->values[k], 'g', 6)).arg(c->flags[k]).arg(c->timestamps[k]);
    QStringList errors;
    for (double t : c->errorTimes)
        errors << QString::number(t);
    return QStringList({c->name, c->color.name(), samples.join(';'), errors.join(';')}).join('|');
}

const QList<QColor> colours{QColor(QStringLiteral("#000000")), QColor(QStringLiteral("#ff0000")),
                            QColor(QStringLiteral("#00ff00"))};

} // namespace

class TestOrvImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The English catalogue gives the counted texts their singular and plural.
        QVERIFY(english.load(QStringLiteral(":/translations/lmtr_en.qm")));
        QCoreApplication::installTranslator(&english);
    }
    void cellKinds_data();
    void cellKinds();
    void import_data();
    void import();
    void refused_data();
    void refused();
    void datesBeyondTheFileFormat();
    void longFileOutOfOrder();
    void leftOutLinesAreNamed_data();
    void leftOutLinesAreNamed();
    void longLinesAreLeftOut_data();
    void longLinesAreLeftOut();
    void expectedLines_data();
    void expectedLines();
    void withinAnAddressSpaceLimit_data();
    void withinAnAddressSpaceLimit();
    void sameAsTheOldImport_data();
    void sameAsTheOldImport();
    void clockChanges_data();
    void clockChanges();
    void loggersAtAClockChange_data();
    void loggersAtAClockChange();

private:
    QString writeFile(const QByteArray& content)
    {
        const QString path = dir.filePath(QStringLiteral("f%1.orv").arg(++counter));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        return path;
    }
    QTemporaryDir dir;
    QTranslator english;
    int counter = 0;
};

void TestOrvImport::cellKinds_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("value"); // of a reading; 0 for the other kinds
    const int reading = OrvCell::Reading, under = OrvCell::UnderRange, over = OrvCell::OverRange,
              none = OrvCell::NoReading, tooLarge = OrvCell::TooLarge;
    QTest::newRow("integer") << QByteArray("7") << reading << 7.0;
    QTest::newRow("decimal comma") << QByteArray("1,5E-3") << reading << 0.0015;
    QTest::newRow("decimal point") << QByteArray("1.5e-3") << reading << 0.0015;
    QTest::newRow("blanks and sign") << QByteArray(" \t+2,5e+2 ") << reading << 250.0;
    QTest::newRow("negative") << QByteArray("-3") << reading << -3.0;
    QTest::newRow("smallest double") << QByteArray("4,9e-324") << reading << 4.9e-324;
    QTest::newRow("Under Range") << QByteArray("Under Range") << under << 0.0;
    QTest::newRow("ur") << QByteArray("ur") << under << 0.0;
    QTest::newRow("UR blanks") << QByteArray(" UR ") << under << 0.0;
    QTest::newRow("zero") << QByteArray("0") << under << 0.0;
    QTest::newRow("zero comma") << QByteArray("0,0") << under << 0.0;
    QTest::newRow("zero exponent") << QByteArray("-0.0e5") << under << 0.0;
    QTest::newRow("below double") << QByteArray("1e-999") << under << 0.0;
    QTest::newRow("Over Range") << QByteArray("Over Range") << over << 0.0;
    QTest::newRow("or") << QByteArray("or") << over << 0.0;
    QTest::newRow("OR") << QByteArray("OR") << over << 0.0;
    QTest::newRow("empty") << QByteArray() << none << 0.0;
    QTest::newRow("blanks only") << QByteArray("  ") << none << 0.0;
    QTest::newRow("word") << QByteArray("n/a") << none << 0.0;
    QTest::newRow("other case") << QByteArray("Ur") << none << 0.0;
    QTest::newRow("range word inside") << QByteArray("Over Range!") << none << 0.0;
    QTest::newRow("two commas") << QByteArray("1,5,3") << none << 0.0;
    QTest::newRow("unit after number") << QByteArray("5 mbar") << none << 0.0;
    QTest::newRow("nan") << QByteArray("nan") << none << 0.0;
    QTest::newRow("beyond double") << QByteArray("1e999") << tooLarge << 0.0;
    QTest::newRow("beyond double, negative") << QByteArray("-1,0e999") << tooLarge << 0.0;
    QTest::newRow("infinity") << QByteArray("inf") << tooLarge << 0.0;
    // a string ends at a zero byte: the cell is not what comes before it
    QTest::newRow("zero byte inside a number") << QByteArray("1e-3\0" "5", 6) << none << 0.0;
    QTest::newRow("zero byte after a number") << QByteArray("1e-3\0", 5) << none << 0.0;
    QTest::newRow("zero byte after zero") << QByteArray("0\0", 2) << none << 0.0;
    QTest::newRow("zero byte after a range word") << QByteArray("UR\0", 3) << none << 0.0;
}

// One cell at a time: what a reading, a range mark, a zero and each kind of bad cell become.
void TestOrvImport::cellKinds()
{
    QFETCH(QByteArray, cell);
    const OrvCell got = classifyOrvCell(cell);
    QTEST(int(got.kind), "kind");
    QTEST(got.value, "value");
}

void TestOrvImport::import_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("start"); // the first accepted line as UTC (local time is CET/CEST), empty for none
    QTest::addColumn<QStringList>("curves");

    QTest::newRow("named file, header, example line")
        << QByteArray("Measurement.orv\nx.set\t2\tChamber\tPump\n01.02.2020\t10:00:00\t1,5E-3\tUR\n")
        << "2020-02-01T09:00:00Z"
        << QStringList{"Chamber|#000000|0.0015/0@0|", "Pump|#ff0000|1e-10/2@0|"};
    QTest::newRow("header names fewer columns than it counts")
        << QByteArray("x.set\t3\tA\tB\n01.02.2020\t10:00:00\t1\t2\t3\n")
        << "2020-02-01T09:00:00Z"
        << QStringList{"A|#000000|1/0@0|", "B|#ff0000|2/0@0|", "Curve 3|#00ff00|3/0@0|"};
    QTest::newRow("header without names")
        << QByteArray("x.set\t1\n01.02.2020\t10:00:00\t7\n")
        << "2020-02-01T09:00:00Z" << QStringList{"Curve 1|#000000|7/0@0|"};
    QTest::newRow("colours start again")
        << QByteArray("x.set\t4\ta\tb\tc\td\n01.02.2020\t10:00:00\t1\t1\t1\t1\n")
        << "2020-02-01T09:00:00Z"
        << QStringList{"a|#000000|1/0@0|", "b|#ff0000|1/0@0|", "c|#00ff00|1/0@0|", "d|#000000|1/0@0|"};
    QTest::newRow("no header: the first line is data")
        << QByteArray("01.02.2020\t10:00:00\t5\n01.02.2020\t10:00:02\t6\n")
        << "2020-02-01T09:00:00Z" << QStringList{"Curve 1|#000000|5/0@0;6/0@2|"};
    QTest::newRow("named file without header")
        << QByteArray("a.orv\n01.02.2020\t10:00:00\t5\n")
        << "2020-02-01T09:00:00Z" << QStringList{"Curve 1|#000000|5/0@0|"};
    QTest::newRow("bad lines are skipped and set no start")
        << QByteArray("x.set\t1\tP\n"
                      "32.01.2020\t10:00:00\t1\n"   // no such date
                      "01.02.2020\t25:00:00\t1\n"   // no such time
                      "garbage\n"                   // too few fields
                      "01.02.2020\t10:00:00\n"      // too few fields
                      "\n"
                      "01.02.2020\t10:00:10\t2\n"
                      "01.02.2020\t10:00:05\t3\n")  // earlier than the first accepted line
        << "2020-02-01T09:00:10Z" << QStringList{"P|#000000|3/0@-5;2/0@0|"};
    QTest::newRow("cell kinds")
        << QByteArray("x.set\t1\tP\n"
                      "01.02.2020\t10:00:00\tOver Range\n"
                      "01.02.2020\t10:00:01\tor\n"
                      "01.02.2020\t10:00:02\tUnder Range\n"
                      "01.02.2020\t10:00:03\t0\n"
                      "01.02.2020\t10:00:04\t0,0\n"
                      "01.02.2020\t10:00:05\t\n"          // empty: no reading
                      "01.02.2020\t10:00:06\tn/a\n"       // no number: no reading
                      "01.02.2020\t10:00:07\t1e999\n"     // beyond double: error time
                      "01.02.2020\t10:00:08\t 2,5e+2 \n"
                      "01.02.2020\t10:00:09\tnan\n")
        << "2020-02-01T09:00:00Z"
        << QStringList{"P|#000000|1300/4@0;1300/4@1;1e-10/2@2;1e-10/2@3;1e-10/2@4;250/0@8|7"};
    QTest::newRow("zero byte inside a cell")
        << QByteArray("x.set\t2\tA\tB\n01.02.2020\t10:00:00\t1e-3\0" "5\t2\n01.02.2020\t10:00:01\t3\t4\0\n", 66)
        << "2020-02-01T09:00:00Z" << QStringList{"A|#000000|3/0@1|", "B|#ff0000|2/0@0|"};
    // Every view walks a curve in ascending time: samples are sorted by time, each keeping its
    // value and status, equal times keep the file order, error times are sorted too.
    QTest::newRow("lines out of time order")
        << QByteArray("x.set\t2\tA\tB\n"
                      "01.02.2020\t10:00:00\t1\tUR\n"
                      "01.02.2020\t10:00:10\t2\tOR\n"
                      "01.02.2020\t09:59:50\t3\t\n"         // B: no reading
                      "01.02.2020\t10:00:10\t4\t5\n"        // same time as the second line
                      "01.02.2020\t10:00:05\t1e999\t6\n"
                      "01.02.2020\t09:59:55\t1e999\t7\n")
        << "2020-02-01T09:00:00Z"
        << QStringList{"A|#000000|3/0@-10;1/0@0;2/0@10;4/0@10|-5;5",
                       "B|#ff0000|7/0@-5;1e-10/2@0;6/0@5;1300/4@10;5/0@10|"};
    QTest::newRow("equal times keep the file order")
        << QByteArray("x.set\t1\tP\n"
                      "01.02.2020\t10:00:01\t9\n"
                      "01.02.2020\t10:00:00\t3\n"
                      "01.02.2020\t10:00:00\tOR\n"
                      "01.02.2020\t10:00:00\t1\n"
                      "01.02.2020\t10:00:00\tUR\n"
                      "01.02.2020\t10:00:00\t2\n")
        << "2020-02-01T09:00:01Z"
        << QStringList{"P|#000000|3/0@-1;1300/4@-1;1/0@-1;1e-10/2@-1;2/0@-1;9/0@0|"};
    QTest::newRow("CRLF line ends")
        << QByteArray("x.set\t1\tP\r\n01.02.2020\t10:00:00\t4\r\n01.02.2020\t10:00:01\t5\r\n")
        << "2020-02-01T09:00:00Z" << QStringList{"P|#000000|4/0@0;5/0@1|"};
    // Only a carriage return before the line feed is a line end: one inside a line stays, in
    // whichever line (the first line read once gave 15 here, the others no reading).
    QTest::newRow("carriage return inside a line")
        << QByteArray("x.set\t1\tP\n01.02.2020\t10:00:00\t1\r5\n01.02.2020\t10:00:01\t2\r5\n01.02.2020\t10:00:02\t3\r\r\n")
        << "2020-02-01T09:00:00Z" << QStringList{"P|#000000|3/0@2|"};
    QTest::newRow("summer time")
        << QByteArray("x.set\t1\tP\n01.07.2021\t23:59:59\t4\n02.07.2021\t00:00:01\t5\n")
        << "2021-07-01T21:59:59Z" << QStringList{"P|#000000|4/0@0;5/0@2|"};
    QTest::newRow("clocks go forward")
        << QByteArray("x.set\t1\tP\n29.03.2020\t01:59:59\t4\n29.03.2020\t03:00:01\t5\n")
        << "2020-03-29T00:59:59Z" << QStringList{"P|#000000|4/0@0;5/0@2|"};
    QTest::newRow("header count no number") << QByteArray("x.set\tmany\tP\n01.02.2020\t10:00:00\t4\n")
                                            << "2020-02-01T09:00:00Z" << QStringList();
    QTest::newRow("empty file") << QByteArray() << QString() << QStringList{"Curve 1|#000000||"};
    QTest::newRow("UTF-8 names") << QByteArray("x.set\t1\tDruck \xc3\xa4\n")
                                 << QString() << QStringList{QString::fromUtf8("Druck \xc3\xa4|#000000||")};
}

void TestOrvImport::import()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, start);
    QFETCH(QStringList, curves);
    const QString path = writeFile(content);
    lmwData d;
    QCOMPARE(orvFileFormat::read(path, &d, colours), QString());
    QCOMPARE(d.plots.size(), 1);
    const lmwPlot* p = d.plots[0];
    QCOMPARE(p->title, path);
    QCOMPARE(p->plotType, 0);
    QCOMPARE(p->flagB, 1);
    QCOMPARE(p->intervalMs, -1);
    const qint64 expectedStart = start.isEmpty()
        ? 0 : QDateTime::fromString(start, Qt::ISODate).toMSecsSinceEpoch();
    QCOMPARE(p->startTime, expectedStart);
    QStringList got;
    for (const auto& c : p->curves) {
        got << describe(c);
        QVERIFY(c->curveFlag);
        QVERIFY(c->hasTimestamps);
        QCOMPARE(c->rangeMin, 1e-10);
        QCOMPARE(c->rangeMax, 1300.0);
    }
    QCOMPARE(got, curves);
}

// A mistyped year must not load a curve that can never be saved: such lines are left out and
// the user is told which; a date 16 years on still fits and stays.
void TestOrvImport::datesBeyondTheFileFormat()
{
    const QString path = writeFile(QByteArray("a.orv\nx.set\t1\tP\n"
                                              "01.02.2020\t10:00:00\t1\n"
                                              "01.02.2920\t10:00:01\t2\n"     // line 4
                                              "01.02.2020\t10:00:02\tUR\n"
                                              "01.02.1020\t10:00:03\t4\n"
                                              "01.02.2036\t10:00:00\t5\n"));
    lmwData d;
    QCOMPARE(orvFileFormat::read(path, &d, colours), QString());
    QCOMPARE(d.plots.size(), 1);
    const lmwCurve* c = d.plots[0]->curves[0];
    QCOMPARE(c->values.size(), 3);
    QCOMPARE(c->values[0], 1.0);
    QCOMPARE(c->flags[1], int(2));
    QCOMPARE(c->values[2], 5.0);
    // The file is sound: the lines left out are named, the file is not called damaged.
    QVERIFY(d.isCleanLoad());
    QVERIFY(d.warnings.isEmpty());
    QCOMPARE(d.notes.size(), 1);
    QVERIFY2(d.notes[0].startsWith(QStringLiteral("2 lines")), qPrintable(d.notes[0]));
    QVERIFY2(d.notes[0].contains(QStringLiteral("lines 4, 6.")), qPrintable(d.notes[0]));

    QByteArray image;
    QCOMPARE(lmwFileFormat::serialize(&d, &image), QString());
}

// Lines shuffled over more samples than one block of a series holds, two lines in each second:
// after the import the times ascend, the two lines of a second keep their file order, and every
// value and status is still the one of its line.
void TestOrvImport::longFileOutOfOrder()
{
    const int n = 40000;
    const int step = 7919;  // a prime that does not divide n: k * step mod n visits every slot once
    const QDateTime base(QDate(2020, 2, 1), QTime(0, 0), Qt::LocalTime);
    QByteArray content("x.set\t1\tP\n");
    std::vector<std::vector<int>> linesIn(size_t(n / 2));  // the lines of each second, in file order
    for (int k = 0; k < n; ++k) {
        const int second = int(qint64(k) * step % n / 2);
        linesIn[size_t(second)].push_back(k);
        content += base.addSecs(second).toString(QStringLiteral("dd.MM.yyyy\tHH:mm:ss\t")).toLatin1();
        content += k % 5 == 0 ? QByteArray("UR") : QByteArray::number(k + 1);
        content += '\n';
    }
    lmwData d;
    QCOMPARE(orvFileFormat::read(writeFile(content), &d, colours), QString());
    QCOMPARE(d.plots.size(), 1);
    QCOMPARE(d.plots[0]->startTime, base.toMSecsSinceEpoch());
    const lmwCurve* c = d.plots[0]->curves[0];
    QCOMPARE(c->timestamps.size(), n);
    QCOMPARE(c->values.size(), n);
    QCOMPARE(c->flags.size(), n);
    int i = 0;
    for (int second = 0; second < n / 2; ++second) {
        for (int k : linesIn[size_t(second)]) {
            QCOMPARE(c->timestamps[i], double(second));
            QCOMPARE(c->flags[i], k % 5 == 0 ? 2 : 0);
            QCOMPARE(c->values[i], k % 5 == 0 ? 1e-10 : double(k + 1));
            ++i;
        }
    }
}

void TestOrvImport::refused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("absurd column count") << QByteArray("x.set\t2000000000\n") << true;
}

void TestOrvImport::refused()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    const QString path = exists ? writeFile(content) : dir.filePath(QStringLiteral("none.orv"));
    lmwData d;
    const QString err = orvFileFormat::read(path, &d, colours);
    QVERIFY(!err.isEmpty());
    if (!exists)
        QCOMPARE(err, QStringLiteral("Can not open file"));
    QVERIFY(d.plots.isEmpty());
}

void TestOrvImport::leftOutLinesAreNamed_data()
{
    QTest::addColumn<QByteArray>("lines");   // after "a.orv" and a header of one column
    QTest::addColumn<QString>("note");       // the whole note; "…" stands for a run of line numbers
    QTest::addColumn<QString>("start");      // the plot's start, UTC
    QTest::addColumn<QString>("samples");    // value@time of the curve
    const QByteArray good = "01.02.2020\t10:00:00\t1\n";
    QTest::newRow("one far line")
        << good + "01.02.2920\t10:00:01\t2\n01.02.2020\t10:00:02\t3\n"
        << "1 line lies more than 17 years from the other measurements (a mistyped date?): line 4. A measurement "
           "file cannot hold such a time, so it was left out."
        << "2020-02-01T09:00:00Z" << "1@0;3@2";
    QTest::newRow("two far lines")
        << good + "01.02.2920\t10:00:01\t2\n01.02.1020\t10:00:03\t4\n"
        << "2 lines lie more than 17 years from the other measurements (a mistyped date?): lines 4, 5. A "
           "measurement file cannot hold such times, so they were left out."
        << "2020-02-01T09:00:00Z" << "1@0";
    // The first line must not decide alone: with its year mistyped, every other line would go.
    QTest::newRow("first line far")
        << QByteArray("01.02.0202\t09:59:59\t9\n01.02.2020\t10:00:00\t1\n01.02.2020\t10:00:02\t3\n")
        << "1 line lies more than 17 years from the other measurements (a mistyped date?): line 3. A measurement "
           "file cannot hold such a time, so it was left out."
        << "2020-02-01T09:00:00Z" << "1@0;3@2";
    QTest::newRow("first line far, CRLF")
        << QByteArray("01.02.0202\t09:59:59\t9\r\n01.02.2020\t10:00:00\t1\r\n01.02.2020\t10:00:02\t3\r\n")
        << "1 line lies more than 17 years from the other measurements (a mistyped date?): line 3. A measurement "
           "file cannot hold such a time, so it was left out."
        << "2020-02-01T09:00:00Z" << "1@0;3@2";
    QTest::newRow("no readable date")
        << good + "32.01.2020\t10:00:01\t2\n01.02.2020\t10:00:02\t3\n"
        << "1 line has no readable date and time, so it was left out: line 4."
        << "2020-02-01T09:00:00Z" << "1@0;3@2";
    // a string would end at the zero byte: "10:00" five seconds early, or the date alone
    QTest::newRow("zero byte inside the time")
        << good + QByteArray("01.02.2020\t10:00\0:05\t2\n", 23) + "01.02.2020\t10:00:02\t3\n"
        << "1 line has no readable date and time, so it was left out: line 4."
        << "2020-02-01T09:00:00Z" << "1@0;3@2";
    QTest::newRow("zero byte after the date")
        << good + QByteArray("01.02.2020\0\t10:00:05\t2\n", 23) + "01.02.2020\t10:00:02\t3\n"
        << "1 line has no readable date and time, so it was left out: line 4."
        << "2020-02-01T09:00:00Z" << "1@0;3@2";
    QByteArray many = good + "01.02.2020\t10:00:01\t2\n";
    for (int i = 0; i < 12; ++i)
        many += "01.02.2920\t10:00:01\t2\n";
    QTest::newRow("many far lines")
        << many
        << "12 lines lie more than 17 years from the other measurements (a mistyped date?): lines 5, 6, 7, 8, 9, "
           "10, 11, 12, 13, 14, …. A measurement file cannot hold such times, so they were left out."
        << "2020-02-01T09:00:00Z" << "1@0;2@1";
}

void TestOrvImport::leftOutLinesAreNamed()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, note);
    QFETCH(QString, start);
    QFETCH(QString, samples);
    const QString path = writeFile(QByteArray("a.orv\nx.set\t1\tP\n") + lines);
    lmwData d;
    QCOMPARE(orvFileFormat::read(path, &d, colours), QString());
    QVERIFY(d.isCleanLoad());
    QVERIFY(d.warnings.isEmpty());
    QCOMPARE(d.notes, QStringList{note});
    QCOMPARE(d.plots.size(), 1);
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(d.plots[0]->startTime, Qt::UTC).toString(Qt::ISODate), start);
    QStringList got;
    const lmwCurve* c = d.plots[0]->curves[0];
    for (int k = 0; k < c->values.size(); ++k)
        got << QStringLiteral("%1@%2").arg(c->values[k]).arg(c->timestamps[k]);
    QCOMPARE(got.join(';'), samples);
}

void TestOrvImport::longLinesAreLeftOut_data()
{
    QTest::addColumn<int>("longest");        // the longest line the import takes
    QTest::addColumn<QByteArray>("lines");   // after "a.orv" and a header of one column
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("samples");    // value@time of the curve
    const QByteArray good = "01.02.2020\t10:00:00\t1\n";
    const QByteArray later = "01.02.2020\t10:00:02\t3\n";
    const QByteArray digits(200, '7');
    const QByteArray manyDigits(3000000, '7');  // longer than a piece the reader reads at once
    QTest::newRow("a long line")
        << 100 << good + "01.02.2020\t10:00:01\t" + digits + "\n" + later
        << QStringList{"1 line is longer than 100 bytes, so it was left out: line 4."} << "1@0;3@2";
    QTest::newRow("a line as long as the longest")
        << 21 << good + "01.02.2020\t10:00:01\t2\n" + later << QStringList() << "1@0;2@1;3@2";
    QTest::newRow("its line feed is no part of it")
        << 22 << good + "01.02.2020\t10:00:01\t2\r\n" + later << QStringList() << "1@0;2@1;3@2";
    QTest::newRow("a long line across pieces")
        << 2 * 1024 * 1024 << good + "01.02.2020\t10:00:01\t" + manyDigits + "\n" + later
        << QStringList{"1 line is longer than 2 MiB, so it was left out: line 4."} << "1@0;3@2";
    QTest::newRow("a long line first")
        << 100 << "01.02.2020\t09:00:00\t" + digits + "\n" + good + later
        << QStringList{"1 line is longer than 100 bytes, so it was left out: line 3."} << "1@0;3@2";
    QTest::newRow("a long last line without line end")
        << 100 << good + later + "01.02.2020\t10:00:03\t" + digits
        << QStringList{"1 line is longer than 100 bytes, so it was left out: line 5."} << "1@0;3@2";
    QTest::newRow("a long last line across pieces without line end")
        << 2 * 1024 * 1024 << good + later + "01.02.2020\t10:00:03\t" + manyDigits
        << QStringList{"1 line is longer than 2 MiB, so it was left out: line 5."} << "1@0;3@2";
    QTest::newRow("long lines among others")
        << 100 << good + digits + "\n" + later + "32.01.2020\t10:00:04\t5\n" + digits + "\n"
        << QStringList{"1 line has no readable date and time, so it was left out: line 6.",
                       "2 lines are longer than 100 bytes, so they were left out: lines 4, 7."}
        << "1@0;3@2";
}

// A line too long to take is left out, said so, and the lines after it are still read, wherever
// it falls in the reader's pieces.
void TestOrvImport::longLinesAreLeftOut()
{
    QFETCH(int, longest);
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, notes);
    QFETCH(QString, samples);
    const QString path = writeFile(QByteArray("a.orv\nx.set\t1\tP\n") + lines);
    lmwData d;
    QCOMPARE(orvFileFormat::read(path, &d, colours, longest), QString());
    QVERIFY(d.isCleanLoad());
    QCOMPARE(d.notes, notes);
    QCOMPARE(d.plots.size(), 1);
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(d.plots[0]->startTime, Qt::UTC).toString(Qt::ISODate),
             QStringLiteral("2020-02-01T09:00:00Z"));
    QStringList got;
    const lmwCurve* c = d.plots[0]->curves[0];
    for (int k = 0; k < c->values.size(); ++k)
        got << QStringLiteral("%1@%2").arg(c->values[k]).arg(c->timestamps[k]);
    QCOMPARE(got.join(';'), samples);
}

void TestOrvImport::expectedLines_data()
{
    QTest::addColumn<qint64>("timedLines");
    QTest::addColumn<qint64>("timedBytes");
    QTest::addColumn<qint64>("bytesLeft");
    QTest::addColumn<int>("curves");
    QTest::addColumn<qint64>("expected");
    // 40-byte lines of two columns: the rest of the file at their length, and a little more
    QTest::newRow("at the mean length") << qint64(1024) << qint64(40 * 1024) << qint64(40000000) << 2
                                        << qint64(1024 + 1050000);
    QTest::newRow("nothing after them") << qint64(1024) << qint64(40 * 1024) << qint64(0) << 2 << qint64(1024);
    // a line of two columns carries a time in no fewer than 18 bytes: "dd.MM.yyyy", "HH:mm", three TABs
    QTest::newRow("lines shorter than a time") << qint64(1024) << qint64(1024) << qint64(34000000) << 2
                                               << qint64(1024 + 34000000 / 18);
    QTest::newRow("just above the shortest") << qint64(1000) << qint64(18500) << qint64(18500000) << 2
                                             << qint64(1000 + 18500000 / 18);
    QTest::newRow("no timed lines") << qint64(0) << qint64(0) << qint64(1800) << 2 << qint64(100);
    QTest::newRow("127 columns") << qint64(1024) << qint64(1024 * 100) << qint64(143000) << 127
                                 << qint64(1024 + 1000);
    QTest::newRow("beyond the samples a series holds") << qint64(1024) << qint64(40 * 1024)
                                                       << (qint64(1) << 40) << 2
                                                       << qint64(std::numeric_limits<int>::max());
}

// Room for a curve's samples follows the lines that carry a time, and never reaches past what
// the rest of the file could hold at the shortest such line.
void TestOrvImport::expectedLines()
{
    QFETCH(qint64, timedLines);
    QFETCH(qint64, timedBytes);
    QFETCH(qint64, bytesLeft);
    QFETCH(int, curves);
    QFETCH(qint64, expected);
    const qint64 got = orvExpectedLines(timedLines, timedBytes, bytesLeft, curves);
    QVERIFY2(qAbs(got - expected) <= 1, qPrintable(QStringLiteral("%1, expected %2").arg(got).arg(expected)));
}

namespace {

// The address space of this process for a scope: what it holds now and `bytes` more.
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(qint64 bytes)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        qint64 used = 0;
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("VmSize:"))
                    used = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
            }
        }
        m_set = used > 0 && ::getrlimit(RLIMIT_AS, &m_old) == 0;
        rlimit lower = m_old;
        lower.rlim_cur = rlim_t(used + bytes);
        m_set = m_set && ::setrlimit(RLIMIT_AS, &lower) == 0;
    }
    ~AddressSpaceLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_AS, &m_old);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
};

// The warnings of this thread for a scope.
class WarningLog
{
public:
    WarningLog() : m_previous(qInstallMessageHandler(record)) { s_log = &m_lines; }
    ~WarningLog()
    {
        qInstallMessageHandler(m_previous);
        s_log = nullptr;
    }
    int count(const QString& part) const { return int(m_lines.filter(part).size()); }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg && s_log)
            s_log->append(text);
    }
    static QStringList* s_log;
    QtMessageHandler m_previous;
    QStringList m_lines;
};
QStringList* WarningLog::s_log = nullptr;

// A header of `curves` columns and its data line, every cell 1.
QByteArray header(int curves)
{
    QByteArray h = "x.set\t" + QByteArray::number(curves);
    for (int i = 0; i < curves; ++i)
        h += "\tP" + QByteArray::number(i);
    return h + '\n';
}
QByteArray dataLineOf(int curves)
{
    return "01.02.2020\t10:00:00" + QByteArray("\t1").repeated(curves) + '\n';
}

} // namespace

void TestOrvImport::withinAnAddressSpaceLimit_data()
{
    QTest::addColumn<int>("room");          // MiB of address space beyond what the test holds
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("curves");
    QTest::addColumn<QByteArray>("line");   // a data line, repeated
    QTest::addColumn<int>("lines");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("error");     // of the import; empty: every sample is there
    QTest::addColumn<int>("roomNotMade");   // how often the room guessed for the samples was not there
    // Blank lines carry no time: room for the samples follows the lines that do (at the blank
    // lines' length room for 800 MB of samples was sought here, at the shortest time 45 MB).
    const QByteArray commented = dataLineOf(2).replace('\n', '\t' + QByteArray(200, 'c') + '\n');
    QTest::newRow("blank lines before the data")
        << 32 << header(2) + QByteArray(1100, '\n') << 2 << commented << 85000 << QByteArray() << QString() << 0;
    // Room for 155 MB of samples the rest of the file might hold cannot be had: the samples grow
    // as they come.
    QTest::newRow("a long tail without data")
        << 64 << header(16) << 16 << dataLineOf(16) << 1024 << (QByteArray(999, 'x') + '\n').repeated(24000) << QString()
        << 1;
    // 96 MB of samples: the import ends with a message and leaves nothing behind.
    QTest::newRow("more samples than memory")
        << 64 << header(16) << 16 << dataLineOf(16) << 300000 << QByteArray()
        << "There is not enough memory to hold the samples of this file." << 1;
}

// A file whose samples need more memory than the process can have ends with a message, not an
// exception, and gives its memory back; a file whose samples fit is read, whatever room a guess
// from its lines would have sought.
void TestOrvImport::withinAnAddressSpaceLimit()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("a sanitizer reserves address space of its own");
#endif
    QFETCH(int, room);
    QFETCH(QByteArray, head);
    QFETCH(int, curves);
    QFETCH(QByteArray, line);
    QFETCH(int, lines);
    QFETCH(QByteArray, tail);
    QFETCH(QString, error);
    QFETCH(int, roomNotMade);
    const QString path = writeFile(head + line.repeated(lines) + tail);
    const QString small = writeFile(header(2) + dataLineOf(2).repeated(3));
    {
        // the sample memory's own thread has its pools and heap before the limit
        lmwData warm;
        QCOMPARE(orvFileFormat::read(small, &warm, colours), QString());
        QTRY_VERIFY(blockPool::allReady());
    }
    const AddressSpaceLimit limit(qint64(room) << 20);
    QVERIFY(limit.isSet());
    const WarningLog log;
    lmwData d;
    QCOMPARE(orvFileFormat::read(path, &d, colours), error);
    QCOMPARE(log.count(QStringLiteral("no room for the samples")), roomNotMade);
    if (error.isEmpty()) {
        QCOMPARE(d.plots.size(), 1);
        QCOMPARE(d.plots[0]->curves.size(), curves);
        for (const lmwCurve* c : d.plots[0]->curves)
            QCOMPARE(c->values.size(), lines);
    } else {
        QVERIFY(d.plots.isEmpty());
        QVERIFY(d.notes.isEmpty());
    }
    // what the import held is free again
    lmwData after;
    QCOMPARE(orvFileFormat::read(small, &after, colours), QString());
    QCOMPARE(after.plots.size(), 1);
}

namespace {

// The process's time zone for a scope.
class ZoneScope
{
public:
    explicit ZoneScope(const QByteArray& zone) : m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        qputenv("TZ", m_old);
        tzset();
    }

private:
    QByteArray m_old;
};

QByteArray cellText(int k)
{
    switch (k % 13) {
    case 3: return "UR";
    case 7: return "Over Range";
    case 9: return "0";
    case 11: return "";
    default: return QByteArray::number(k % 997 + 1) + ",5E-" + QByteArray::number(k % 9);
    }
}

QByteArray dataLine(const QDate& day, int secondOfDay, int k)
{
    const QTime t = QTime(0, 0).addSecs(secondOfDay);
    return day.toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + '\t' + t.toString(QStringLiteral("HH:mm:ss")).toLatin1()
        + '\t' + cellText(k) + '\t' + cellText(k + 5) + '\n';
}

const QByteArray kHeader("logger.orv\nlogger.set\t2\tA\tB\n");

// Lines at the local times a wall clock shows, every `step` seconds from the start of `day`: the
// times a clock change skips are there, the times that occur twice once.
QByteArray wallClock(const QDate& day, int fromSecond, int step, int count)
{
    QByteArray out;
    for (int k = 0; k < count; ++k) {
        const qint64 s = fromSecond + qint64(k) * step;
        out += dataLine(day.addDays(s / 86400), int(s % 86400), k);
    }
    return out;
}

// Lines of a logger whose clock shows local time (the zone in effect): the local times of UTC
// instants every `step` seconds, so the hour a clock goes back comes twice.
QByteArray logger(const QDateTime& fromUtc, int step, int count)
{
    QByteArray out;
    for (int k = 0; k < count; ++k) {
        const time_t t = time_t(fromUtc.toSecsSinceEpoch() + qint64(k) * step);
        tm local;
        localtime_r(&t, &local);
        out += dataLine(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                        local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, k);
    }
    return out;
}

QDateTime utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

QByteArray reversed(const QByteArray& lines)
{
    QList<QByteArray> l = lines.split('\n');
    std::reverse(l.begin(), l.end());
    return l.join('\n') + '\n';
}

// Lines of every kind, good and garbled, in a random mix (no carriage return inside a line).
QByteArray randomLines(quint32 seed, int count)
{
    QRandomGenerator r(seed);
    const QList<QByteArray> dates{"29.03.2020", "25.10.2020", "27.03.2022", "30.10.2022", "31.12.2020", "01.01.2021",
                                  "29.02.2020", "29.02.2021", "31.04.2020", "30.04.2020", "01.02.2020", "02.01.1970",
                                  "31.12.1969", "30.12.2037", "01.01.2038", "01.02.0202", "1.02.2020", " 01.02.2020 ",
                                  "+1.02.2020", "01.02.+202", "32.01.2020", "00.00.0000", "", "x", "01.02.2020\t"};
    const QList<QByteArray> times{"02:00:00", "02:30:00", "02:59:59", "03:00:00", "01:59:59", "10:00:00", "00:00:00",
                                  "23:59:59", "10:00", "10:00:00.5", "10:00:00,250", "+1:00:00", "24:00:00",
                                  "10:60:00", "1:00:00", " 02:15:00 ", "", "x"};
    const QList<QByteArray> cells{"1,5E-3", "UR", "ur", "Under Range", "OR", "or", "Over Range", "0", "0,0", "-0",
                                  "", " ", "n/a", "nan", "inf", "-inf", "1e999", "1e-999", "4,9e-324",
                                  "2.2250738585072011e-308", "1.7976931348623157e308", "1.7976931348623159e308",
                                  "00001.5", "1.", ".5", "+.5", "1e", "1e+", "1,5,3", "0x1p3", " 2,5e+2 ", "5 mbar",
                                  "1.0000000000000000000000000000000000000001",
                                  "1.00000000000000000000000000000000000000000000000000000000001", "1e0000000000000005",
                                  "0e999", "\xc3\xa4", QByteArray("1\0" "5", 3)};
    QByteArray out;
    for (int k = 0; k < count; ++k) {
        const int kind = int(r.bounded(20));
        QByteArray line;
        if (kind == 0) {
            line = QByteArray(int(r.bounded(6)), '\t');
        } else if (kind == 1) {
            for (int i = int(r.bounded(12)); i > 0; --i)
                line += char(r.bounded(1, 256));
            line.replace('\r', ' ').replace('\n', ' ');
        } else {
            const QDate day = QDate(1970, 1, 1).addDays(r.bounded(25000));
            line = kind < 8 ? dates[int(r.bounded(dates.size()))] : day.toString(QStringLiteral("dd.MM.yyyy")).toLatin1();
            line += '\t';
            line += kind < 14 ? times[int(r.bounded(times.size()))]
                              : QTime(0, 0).addSecs(int(r.bounded(86400))).toString(QStringLiteral("HH:mm:ss")).toLatin1();
            for (int i = int(r.bounded(4)); i > 0; --i) {
                line += '\t';
                if (r.bounded(3) == 0) {
                    line += QByteArray::number(r.bounded(1, 100000)) + (r.bounded(2) ? "," : ".")
                        + QByteArray::number(r.bounded(100000)) + "E" + QByteArray::number(int(r.bounded(640)) - 330);
                } else {
                    line += cells[int(r.bounded(cells.size()))];
                }
            }
        }
        const int end = int(r.bounded(4));
        out += line + (end == 0 ? "\r\n" : end == 1 ? "\r\r\n" : "\n");
    }
    return out;
}

} // namespace

void TestOrvImport::sameAsTheOldImport_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("content");
    // The C library decides a local time that occurs twice by its previous conversion; the import
    // must not: it starts after one in January or in July, the old import after one in January.
    QTest::addColumn<bool>("julyBefore");

    const QByteArray berlin("Europe/Berlin");
    {
        const ZoneScope zone(berlin);
        const QDate spring(2020, 3, 29), autumn(2020, 10, 25);
        QTest::newRow("Berlin: logger across spring") << berlin << kHeader + logger(utc("2020-03-28T22:00:00Z"), 10, 2000) << false;
        QTest::newRow("Berlin: logger across autumn") << berlin << kHeader + logger(utc("2020-10-24T22:00:00Z"), 10, 2000) << false;
        QTest::newRow("Berlin: logger across autumn, July before")
            << berlin << kHeader + logger(utc("2020-10-24T22:00:00Z"), 10, 2000) << true;
        QTest::newRow("Berlin: wall clock across spring") << berlin << kHeader + wallClock(spring, 0, 60, 360) << false;
        QTest::newRow("Berlin: wall clock across autumn") << berlin << kHeader + wallClock(autumn, 0, 60, 360) << false;
        QTest::newRow("Berlin: autumn hour backwards after summer")
            << berlin << kHeader + dataLine(autumn, 3600, 0) + reversed(wallClock(autumn, 7200, 300, 12)) << false;
        QTest::newRow("Berlin: autumn hour backwards after winter")
            << berlin << kHeader + dataLine(autumn, 4 * 3600, 0) + reversed(wallClock(autumn, 7200, 300, 12)) << true;
        QTest::newRow("Berlin: first line in the autumn hour, January before")
            << berlin << kHeader + wallClock(autumn, 9000, 60, 5) << false;
        QTest::newRow("Berlin: first line in the autumn hour, July before")
            << berlin << kHeader + wallClock(autumn, 9000, 60, 5) << true;
        // a step back with one line before it, lines swapped across it, a logger that starts inside
        // the repeated hour, steps that wobble
        auto autumnAt = [&](std::initializer_list<int> seconds) {
            QByteArray out;
            int k = 0;
            for (int second : seconds)
                out += dataLine(autumn, second, k++);
            return out;
        };
        QTest::newRow("Berlin: logger from the line before the step back")
            << berlin << kHeader + logger(utc("2020-10-25T00:59:00Z"), 60, 120) << false;
        QTest::newRow("Berlin: logger, the lines across the step back swapped")
            << berlin << kHeader + autumnAt({10620, 10680, 7200, 10740, 7260}) + wallClock(autumn, 7320, 60, 70) << false;
        QTest::newRow("Berlin: hourly logger, the lines after the repeat swapped")
            << berlin << kHeader + autumnAt({0, 3600, 7200, 10800, 7200, 14400, 18000, 21600}) << true;
        QTest::newRow("Berlin: logger from inside the repeated hour") << berlin << kHeader + wallClock(autumn, 9000, 60, 91)
                                                                     << false;
        QTest::newRow("Berlin: wobbling logger across autumn")
            << berlin << kHeader + autumnAt({10679, 10740, 10799, 7260, 7319, 7380, 7441, 7500, 7559}) + wallClock(autumn, 7620, 60, 70)
            << false;
        // a pause or a new pace inside the repeated hour, entered from a line before it
        QTest::newRow("Berlin: 15 min logger, a pause inside the repeated hour, then every minute")
            << berlin << kHeader + wallClock(autumn, 0, 900, 9) + wallClock(autumn, 7500, 60, 116) << false;
        QTest::newRow("Berlin: hourly logger, a pause inside the repeated hour, then every 15 min")
            << berlin << kHeader + wallClock(autumn, 0, 3600, 3) + wallClock(autumn, 8100, 900, 20) << false;
        QTest::newRow("Berlin: 1 min logger, a pause inside the repeated hour, then every 15 min")
            << berlin << kHeader + wallClock(autumn, 6600, 60, 20) + wallClock(autumn, 8100, 900, 12) << true;
        QTest::newRow("Berlin: 1 min logger, every 5 min from inside the repeated hour")
            << berlin << kHeader + wallClock(autumn, 6600, 60, 15) + wallClock(autumn, 7740, 300, 20) << false;
        QTest::newRow("Berlin: skipped time, then a time twice")
            << berlin << kHeader + dataLine(autumn, 3600, 0) + dataLine(spring, 9000, 1) + dataLine(autumn, 9000, 2)
                   + dataLine(autumn, 4 * 3600, 3) + dataLine(spring, 9000, 4) + dataLine(autumn, 9000, 5)
            << false;
        QTest::newRow("Berlin: no time on the change days, then a time twice")
            << berlin << kHeader + dataLine(autumn, 3600, 0) + "25.10.2020\t25:00:00\t1\t1\n" + dataLine(autumn, 9000, 1)
                   + "29.03.2020\tx\t1\t1\n" + dataLine(autumn, 9100, 2) + "26.10.2020\t\t1\t1\n"
                   + dataLine(autumn, 9200, 3)
            << true;
        QTest::newRow("Berlin: every hour of two years")
            << berlin << kHeader + wallClock(QDate(2020, 1, 1), 0, 3600, 2 * 8784) << false;
        QTest::newRow("Berlin: month and year ends")
            << berlin
            << kHeader + "31.01.2020\t23:59:59\t1\t1\n01.02.2020\t00:00:00\t2\t2\n28.02.2020\t23:59:59\t3\t3\n"
                         "29.02.2020\t23:59:59\t4\t4\n01.03.2020\t00:00:00\t5\t5\n29.02.2021\t12:00:00\t6\t6\n"
                         "31.04.2020\t12:00:00\t7\t7\n30.04.2020\t23:59:59\t8\t8\n31.12.2020\t23:59:59\t9\t9\n"
                         "01.01.2021\t00:00:00\t10\t10\n29.02.2000\t12:00:00\t11\t11\n29.02.1900\t12:00:00\t12\t12\n"
            << false;
        QTest::newRow("Berlin: dates at the ends of Qt's own range")
            << berlin
            << kHeader + "31.12.1969\t23:59:59\t1\t1\n01.01.1970\t00:00:00\t2\t2\n02.01.1970\t00:59:59\t3\t3\n"
                         "03.01.1970\t00:00:00\t4\t4\n29.12.2037\t23:59:59\t5\t5\n30.12.2037\t12:00:00\t6\t6\n"
                         "31.12.2037\t23:59:59\t7\t7\n01.01.2038\t00:00:00\t8\t8\n19.01.2038\t03:14:08\t9\t9\n"
                         "01.07.2040\t12:00:00\t10\t10\n01.07.1969\t12:00:00\t11\t11\n01.02.0001\t12:00:00\t12\t12\n"
                         "01.02.0202\t12:00:00\t13\t13\n01.07.2920\t12:00:00\t14\t14\n25.10.2037\t02:30:00\t15\t15\n"
                         "31.10.2038\t02:30:00\t16\t16\n"
            << false;
        // clock changes where Qt converts by rules of its own
        QTest::newRow("Berlin: clock changes before 1970 and after 2037")
            << berlin
            << kHeader + "29.03.2020\t01:45:00\t1\t1\n29.03.2420\t02:00:00\t2\t2\n29.03.2420\t02:30:00\t3\t3\n"
                         "27.10.2041\t02:30:00\t4\t4\n27.10.2041\t02:10:00\t5\t5\n31.03.2041\t02:30:00\t6\t6\n"
                         "11.05.1947\t03:30:00\t7\t7\n29.06.1947\t02:30:00\t8\t8\n05.10.1947\t02:30:00\t9\t9\n"
                         "31.12.2037\t12:00:00\t10\t10\n"
            << false;
        QTest::newRow("Berlin: odd date and time forms")
            << berlin
            << kHeader + "1.02.2020\t10:00:00\t1\t1\n+1.02.2020\t10:00:01\t2\t2\n01.02.+202\t10:00:02\t3\t3\n"
                         "1.2.2020\t10:00:03\t4\t4\n 01.02.2020 \t 10:00:04 \t5\t5\n01.02.2020\t10:00\t6\t6\n"
                         "01.02.2020\t10:00:05.5\t7\t7\n01.02.2020\t10:00:06,250\t8\t8\n01.02.2020\t+1:00:00\t9\t9\n"
                         "01.02.2020\t24:00:00\t10\t10\n01.02.2020\t10:60:00\t11\t11\n01.02.2020\t10:00:60\t12\t12\n"
                         "01.02.2020\t1:00:00\t13\t13\n01.02.2020\t10:00:07.123456\t14\t14\n"
                         "25.10.2020\t02:30:00.750\t15\t15\n25.10.2020\t02:30\t16\t16\n01.02.2020\xe9\t10:00:08\t17\t17\n"
                         + QByteArray("01.02.2020\0\t10:00:09\t18\t18\n", 27) + "00.01.2020\t10:00:10\t19\t19\n"
                         "01.00.2020\t10:00:11\t20\t20\n01.13.2020\t10:00:12\t21\t21\n01.02.0000\t10:00:13\t22\t22\n"
            << false;
        QTest::newRow("Berlin: garbled lines and line ends")
            << berlin
            << QByteArray("x.set\t3\tA\tB\tC\r\n\r\n\t\t\t\t\r\n01.02.2020\r\n01.02.2020\t10:00:00\t1\t2\r\n"
                          "01.02.2020\t10:00:01\t1\t2\t3\t4\t5\r\r\n\x01\x02\xff\xfe\n01.02.2020\t10:00:02\tUR\tOR\t\r\n"
                          "01.02.2020\t10:00:03\t1e999\t1e-999\t4,9e-324\n")
                   + QByteArray(3000, 'x') + "\t10:00:04\t1\t2\t3\n01.02.2020\t10:00:05\t1\t2\t" + QByteArray(5000, '7')
                   + "\n01.02.2020\t10:00:06\t1\t2\t3\r"
            << false;
        QTest::newRow("Berlin: a few random lines") << berlin << kHeader + randomLines(7, 400) << false;
        QTest::newRow("Berlin: random lines") << berlin << kHeader + randomLines(1, 6000) << false;
        QTest::newRow("Berlin: random lines without header") << berlin << randomLines(2, 3000) << true;
        // lines across the reader's pieces, and one line longer than a piece
        QTest::newRow("Berlin: long file and a long line")
            << berlin
            << kHeader + logger(utc("2020-10-25T00:30:00Z"), 1, 40000) + "25.10.2020\t04:00:00\t1\t" + QByteArray(1500000, '2')
                   + "\n" + logger(utc("2020-10-25T03:00:00Z"), 1, 100)
            << false;
    }
    const QByteArray posix("CET-1CEST,M3.5.0,M10.5.0/3");
    {
        const ZoneScope zone(posix);
        QTest::newRow("rule string: logger across autumn") << posix << kHeader + logger(utc("2020-10-24T22:00:00Z"), 10, 2000) << true;
        QTest::newRow("rule string: wall clock across spring") << posix << kHeader + wallClock(QDate(2020, 3, 29), 0, 60, 360) << false;
        QTest::newRow("rule string: random lines") << posix << kHeader + randomLines(3, 3000) << false;
    }
    // Clocks that change at midnight, by half an hour, by a whole day, and a change of the
    // standard offset (no summer time on either side).
    const QList<QPair<QByteArray, QDate>> changes{
        {"America/Sao_Paulo", QDate(2018, 11, 3)}, {"America/Sao_Paulo", QDate(2019, 2, 16)},
        {"Australia/Lord_Howe", QDate(2020, 4, 5)}, {"Australia/Lord_Howe", QDate(2020, 10, 4)},
        {"Europe/Moscow", QDate(2014, 10, 26)}, {"Europe/Moscow", QDate(2011, 3, 27)},
        {"Pacific/Apia", QDate(2011, 12, 29)}};
    for (const auto& change : changes) {
        const ZoneScope zone(change.first);
        const QDateTime from(change.second, QTime(0, 0), Qt::UTC);
        const QByteArray name = change.first + ' ' + change.second.toString(Qt::ISODate).toLatin1();
        QTest::newRow((name + ": logger").constData()) << change.first << kHeader + logger(from.addSecs(-12 * 3600), 30, 4000) << false;
        QTest::newRow((name + ": logger, July before").constData())
            << change.first << kHeader + logger(from.addSecs(-12 * 3600), 30, 4000) << true;
        QTest::newRow((name + ": wall clock").constData())
            << change.first << kHeader + wallClock(change.second.addDays(-1), 0, 300, 3 * 288) << false;
        QTest::newRow((name + ": wall clock backwards").constData())
            << change.first << kHeader + reversed(wallClock(change.second.addDays(-1), 0, 300, 3 * 288)) << true;
    }
    // A zone that counts leap seconds: one was inserted at the end of 2016.
    const QByteArray leap("right/Europe/Berlin");
    {
        const ZoneScope zone(leap);
        QTest::newRow("leap seconds: logger") << leap << kHeader + logger(utc("2016-12-31T23:00:00Z"), 1, 7200) << false;
        QTest::newRow("leap seconds: wall clock") << leap << kHeader + wallClock(QDate(2016, 12, 31), 0, 60, 2880) << false;
    }
}

// The import reads its lines by hand and finds each local hour's offset once: every file gives the
// samples, times, flags, error times, start and notes that the import gave when each line went
// through Qt's parsers and QDateTime, also around clock changes in many zones; only the lines at
// a change follow the rule for them instead (a time that occurs twice or never, and the lines of
// a logger that did not change its clock).
void TestOrvImport::sameAsTheOldImport()
{
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, content);
    QFETCH(bool, julyBefore);
    const ZoneScope scope(zone);
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin")), "the zone data are missing");
    if (zone == "Europe/Berlin")
        QCOMPARE(QDateTime(QDate(2020, 7, 1), QTime(12, 0), Qt::LocalTime).offsetFromUtc(), 7200);
    const QString path = writeFile(content);
    auto lastConversion = [](int month) {
        QDateTime(QDate(2019, month, 15), QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch();
    };
    lastConversion(1);
    const orvReference::Result expected = orvReference::import(path, colours);
    lastConversion(julyBefore ? 7 : 1);
    lmwData d;
    const bool imported = orvFileFormat::read(path, &d, colours).isEmpty();
    const QString difference = orvReference::difference(expected, d, imported);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

namespace {

// A file whose lines hold their own number, and the UTC time each line must land at.
struct TimedLines
{
    QByteArray content = "logger.orv\nlogger.set\t1\tLine\n";
    QVector<qint64> utcMs;
    // a line at the local time `wall` (read as UTC) that must land `offset` seconds before it
    void add(const QDateTime& wall, qint64 offset)
    {
        content += wall.toString(QStringLiteral("dd.MM.yyyy\tHH:mm:ss\t")).toLatin1() + QByteArray::number(utcMs.size() + 1) + '\n';
        utcMs << wall.toMSecsSinceEpoch() - offset * 1000;
    }
};

QDateTime at(const char* iso)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t;
}

constexpr qint64 kH = 3600;

// The lines of a file before they are written: each line's local time (read as UTC) and the
// offset it must land at.
struct Stamp
{
    QDateTime wall;
    qint64 offset;
    QDateTime utc() const { return wall.addSecs(-offset); }
};
using Stamps = std::vector<Stamp>;

TimedLines linesOf(const Stamps& stamps)
{
    TimedLines l;
    for (const Stamp& s : stamps)
        l.add(s.wall, s.offset);
    return l;
}

// A logger whose clock follows the zone: one line every `step` s from `fromUtc`, the offset
// `before` until the change at `changeUtc`, then `after`.
Stamps loggerStamps(const QDateTime& fromUtc, int step, int count, const QDateTime& changeUtc, qint64 before, qint64 after)
{
    Stamps l;
    for (int k = 0; k < count; ++k) {
        const QDateTime utc = fromUtc.addSecs(qint64(k) * step);
        const qint64 offset = utc < changeUtc ? before : after;
        l.push_back({utc.addSecs(offset), offset});
    }
    return l;
}

TimedLines loggerLines(const char* fromUtc, int step, int count, const char* changeUtc, qint64 before, qint64 after)
{
    return linesOf(loggerStamps(at(fromUtc), step, count, at(changeUtc), before, after));
}

// Lines every `step` s of local time from `fromWall`: those before `changeWall` land at the
// offset `before`, the others at `after`.
Stamps wallStamps(const QDateTime& fromWall, int step, int count, const QDateTime& changeWall, qint64 before, qint64 after)
{
    Stamps l;
    for (int k = 0; k < count; ++k) {
        const QDateTime wall = fromWall.addSecs(qint64(k) * step);
        l.push_back({wall, wall < changeWall ? before : after});
    }
    return l;
}

TimedLines wallLines(const char* fromWall, int step, int count, const char* changeWall, qint64 before, qint64 after)
{
    return linesOf(wallStamps(at(fromWall), step, count, at(changeWall), before, after));
}

// The position of the line written at a UTC time.
size_t lineAt(const Stamps& l, const QDateTime& utc)
{
    size_t k = 0;
    while (k < l.size() && l[k].utc() != utc)
        ++k;
    return k;
}

// A clock turned back (or put forward) in a zone: when, and the offsets before and after.
struct Change
{
    const char* name;
    QByteArray zone;
    QDateTime utc;
    qint64 before;
    qint64 after;
};

// An arbitrary fixed seed: the shuffled lines are the same in every run.
constexpr std::mt19937::result_type kShuffleSeed = 0x9e3779b9u;

} // namespace

void TestOrvImport::clockChanges_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QVector<qint64>>("utcMs");
    QTest::addColumn<QStringList>("notes");
    auto row = [](const QByteArray& name, const QByteArray& zone, const TimedLines& l, const QStringList& notes = {}) {
        QTest::newRow(name.constData()) << zone << l.content << l.utcMs << notes;
    };
    const QByteArray berlin("Europe/Berlin");
    // 02:00-02:59 come twice: the second pass follows the first
    row("Berlin autumn: logger, one line a minute", berlin,
        loggerLines("2020-10-24T22:00:00", 60, 361, "2020-10-25T01:00:00", 2 * kH, kH));
    row("Berlin autumn: logger, one line every 20 s", berlin,
        loggerLines("2020-10-24T22:00:00", 20, 1081, "2020-10-25T01:00:00", 2 * kH, kH));
    {
        // the same lines in random order: nothing shows the repeat, so summer time
        std::vector<QDateTime> walls;
        for (int k = 0; k < 361; ++k) {
            const QDateTime utc = at("2020-10-24T22:00:00").addSecs(60 * k);
            walls.push_back(utc.addSecs(utc < at("2020-10-25T01:00:00") ? 2 * kH : kH));
        }
        std::shuffle(walls.begin(), walls.end(), std::mt19937(kShuffleSeed));
        TimedLines shuffled;
        for (const QDateTime& wall : walls)
            shuffled.add(wall, wall < at("2020-10-25T03:00:00") ? 2 * kH : kH);
        row("Berlin autumn: the logger's lines shuffled", berlin, shuffled);
    }
    // 02:00-02:59 never occur: a clock that was not put forward stays at winter time
    row("Berlin spring: clock not put forward, one line a minute", berlin,
        wallLines("2020-03-29T00:00:00", 60, 301, "2020-03-29T03:00:00", kH, kH));
    row("Berlin spring: clock not put forward, one line every 20 s", berlin,
        wallLines("2020-03-29T00:00:00", 20, 901, "2020-03-29T03:00:00", kH, kH));
    {
        // put forward at last, between 04:59 and 06:00
        Stamps late = wallStamps(at("2020-03-29T00:00:00"), 60, 300, at("2020-03-29T05:00:00"), kH, kH);
        const Stamps after = wallStamps(at("2020-03-29T06:00:00"), 60, 60, at("2020-03-29T06:00:00"), kH, 2 * kH);
        late.insert(late.end(), after.begin(), after.end());
        row("Berlin spring: clock put forward an hour late", berlin, linesOf(late));
    }
    row("Berlin spring: logger", berlin, loggerLines("2020-03-28T23:00:00", 60, 301, "2020-03-29T01:00:00", kH, 2 * kH));
    // half an hour: back from 02:00 to 01:30, forward from 02:00 to 02:30
    const QByteArray lordHowe("Australia/Lord_Howe");
    row("Lord Howe April: logger", lordHowe,
        loggerLines("2020-04-04T13:00:00", 60, 241, "2020-04-04T15:00:00", 11 * kH, 21 * kH / 2));
    row("Lord Howe October: clock not put forward", lordHowe,
        wallLines("2020-10-04T00:00:00", 60, 241, "2020-10-04T02:30:00", 21 * kH / 2, 21 * kH / 2));
    // 30.12.2011 never occurred in Samoa: a clock that was not put forward stays at -10 h until
    // it jumps a day (and one step) ahead
    {
        Stamps apia = wallStamps(at("2011-12-29T20:00:00"), 600, 49, at("2011-12-31T00:00:00"), -10 * kH, 14 * kH);
        const Stamps ahead = wallStamps(at("2011-12-31T04:10:00"), 600, 6, at("2011-12-31T00:00:00"), -10 * kH, 14 * kH);
        apia.insert(apia.end(), ahead.begin(), ahead.end());
        row("Samoa: the skipped day, clock not put forward, then put forward", "Pacific/Apia", linesOf(apia));
    }

    // Clocks turned back, by an hour and by half an hour: what shows that a logger turned its
    // clock back, and what shows that it did not.
    const QList<Change> back{{"Berlin", berlin, at("2020-10-25T01:00:00"), 2 * kH, kH},
                             {"Lord Howe", lordHowe, at("2020-04-04T15:00:00"), 11 * kH, 21 * kH / 2},
                             {"Samoa", "Pacific/Apia", at("2012-03-31T14:00:00"), 14 * kH, 13 * kH}};
    for (const Change& c : back) {
        const QByteArray name = QByteArray(c.name) + " clock turned back: ";
        const int repeat = int(c.before - c.after);
        const QDateTime from = c.utc.addSecs(-3 * kH);
        // one line at each repeat: the second of the repeated times equals the first
        row(name + "a line at each repeat's length", c.zone, linesOf(loggerStamps(c.utc.addSecs(-8 * repeat), repeat, 16, c.utc, c.before, c.after)));
        Stamps minutes = loggerStamps(from, 60, 6 * 60, c.utc, c.before, c.after);
        {
            // the logger paused for ten minutes at the change
            Stamps paused = minutes;
            const size_t k = lineAt(paused, c.utc);
            paused.erase(paused.begin() + long(k), paused.begin() + long(k) + 10);
            row(name + "a pause at the change", c.zone, linesOf(paused));
        }
        {
            // the last line before the change written twice
            Stamps twice = minutes;
            const size_t k = lineAt(twice, c.utc.addSecs(-60));
            twice.insert(twice.begin() + long(k), twice[k]);
            row(name + "the last time before the change twice", c.zone, linesOf(twice));
        }
        {
            Stamps swapped = minutes;
            const size_t k = lineAt(swapped, c.utc.addSecs(repeat / 3));
            std::swap(swapped[k], swapped[k + 1]);
            row(name + "two lines swapped in the second pass", c.zone, linesOf(swapped));
        }
        row(name + "the file starts two lines before the change", c.zone,
            linesOf(loggerStamps(c.utc.addSecs(-120), 60, repeat / 60 + 60, c.utc, c.before, c.after)));
        {
            // a line of the repeated times long after both passes: which pass is not shown
            Stamps stray = minutes;
            const QDateTime wall = c.utc.addSecs(c.after + repeat / 2);
            stray.push_back({wall, c.before});
            row(name + "a line of the repeat after both passes", c.zone, linesOf(stray),
                {QStringLiteral("1 line holds a time that occurs twice where the clock was turned back, and its order "
                                "does not tell which of the two is meant; it was read as the earlier one: line %1.")
                     .arg(stray.size() + 2)});
        }
        // the lines pass once through the repeated times at their pace: not turned back
        row(name + "not turned back, one line a minute", c.zone,
            linesOf(wallStamps(from.addSecs(c.before), 60, 6 * 60, from, c.before, c.before)));
    }
}

// Lines at a clock change: each lands at the offset its logger's clock kept, as the file's order
// shows it; none is left out, and a line whose pass the order cannot show is named.
void TestOrvImport::clockChanges()
{
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, content);
    QFETCH(QVector<qint64>, utcMs);
    QFETCH(QStringList, notes);
    const ZoneScope scope(zone);
    lmwData d;
    QCOMPARE(orvFileFormat::read(writeFile(content), &d, colours), QString());
    QCOMPARE(d.notes, notes);
    const lmwCurve* c = d.plots.at(0)->curves.at(0);
    QCOMPARE(c->values.size(), utcMs.size());
    QVector<qint64> got(utcMs.size(), 0);
    for (int k = 0; k < c->values.size(); ++k)
        got[int(c->values[k]) - 1] = d.plots.at(0)->startTime + qRound64(c->timestamps[k] * 1000);
    const QList<QByteArray> lines = content.split('\n');
    int wrong = 0;
    QString first;
    for (int k = 0; k < utcMs.size(); ++k) {
        if (got[k] == utcMs[k])
            continue;
        if (wrong++ == 0) {
            first = QStringLiteral("line \"%1\" at %2 UTC, expected %3")
                        .arg(QString::fromLatin1(lines.at(k + 2)).replace(QLatin1Char('\t'), QLatin1Char(' ')),
                             QDateTime::fromMSecsSinceEpoch(got[k], Qt::UTC).toString(Qt::ISODate),
                             QDateTime::fromMSecsSinceEpoch(utcMs[k], Qt::UTC).toString(Qt::ISODate));
        }
    }
    QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 of %2 lines wrong; first: %3").arg(wrong).arg(utcMs.size()).arg(first)));
}

namespace {

// A clock change as the zone's data have it: its UTC time and the offsets before and after it.
struct ZoneChange
{
    const char* name;
    const char* zone;
    const char* utc;
    qint64 before;
    qint64 after;
};

// Turned back by an hour and (Lord Howe) by half an hour, east and west of UTC; then, for the
// loggers that go on at another pace inside the repeated times only, at midnight (Sao Paulo) and
// where the zone's data call the offset before the change standard time and the one after it
// summer time (Dublin): the local times repeat all the same.
const ZoneChange kTurnedBack[] = {{"Berlin", "Europe/Berlin", "2024-10-27T01:00:00", 2 * kH, kH},
                                  {"New York", "America/New_York", "2024-11-03T06:00:00", -4 * kH, -5 * kH},
                                  {"Lord Howe", "Australia/Lord_Howe", "2024-04-06T15:00:00", 11 * kH, 21 * kH / 2},
                                  {"Apia", "Pacific/Apia", "2020-04-04T14:00:00", 14 * kH, 13 * kH},
                                  {"Sao Paulo", "America/Sao_Paulo", "2019-02-17T02:00:00", -2 * kH, -3 * kH},
                                  {"Dublin", "Europe/Dublin", "2024-10-27T01:00:00", kH, 0}};
constexpr int kEveryDisturbance = 4;  // the changes that take every disturbance
const ZoneChange kPutForward[] = {{"Berlin", "Europe/Berlin", "2024-03-31T01:00:00", kH, 2 * kH},
                                  {"New York", "America/New_York", "2024-03-10T07:00:00", -5 * kH, -4 * kH},
                                  {"Lord Howe", "Australia/Lord_Howe", "2024-10-05T15:30:00", 21 * kH / 2, 11 * kH},
                                  {"Apia", "Pacific/Apia", "2020-09-26T14:00:00", 13 * kH, 14 * kH}};

// What happened to a logger's lines besides its clock. Line k = 0 is its first at or after the
// change, k = -1 its last before it.
enum Disturbance {
    Undisturbed,
    Pause,           // lines missing, ending `pauseEnd` lines before the change
    LastBeforeTwice, // line -1 written twice
    SwapBefore,      // lines -2 and -1 swapped
    SwapAcross,      // lines -1 and 0 swapped
    SwapAfter,       // lines 0 and 1 swapped
    Wobble,          // steps one second longer and shorter in turn
    // Lines from `first` steps before the repeated times through their first quarter; the clock
    // turned back in a pause, and the lines go on in the second pass at `paceAfter`, `last` steps
    // past the repeated times:
    PauseInRepeat,   // 5 min of local time after the first pass's last line
    NewPaceInRepeat  // one step of the new pace after it
};
constexpr int kPauseLines = 7;
constexpr qint64 kNoOffset = std::numeric_limits<qint64>::min();

// A line a logger wrote: its true instant and the local time its clock showed (read as UTC), in s.
struct Written
{
    qint64 utc;
    qint64 wall;
};

// The lines k = first..last of a logger writing every `pace` s with line 0 at the change; its clock
// followed the zone's change, or kept the offset before it.
std::vector<Written> loggerWrote(const ZoneChange& c, qint64 change, int pace, int first, int last, bool wobble, bool kept)
{
    std::vector<Written> lines;
    for (int k = first; k <= last; ++k) {
        const qint64 utc = change + qint64(k) * pace + (wobble && (k % 3 + 3) % 3 == 1 ? 1 : 0);
        lines.push_back({utc, utc + (kept || utc < change ? c.before : c.after)});
    }
    return lines;
}

// A logger's lines as PauseInRepeat and NewPaceInRepeat have them: the local time `gap` s after the
// first pass's last line is in the second pass.
std::vector<Written> onAtAnotherPace(const ZoneChange& c, qint64 change, int pace, int paceAfter, qint64 gap, int first,
                                     int last)
{
    const qint64 repeat = c.before - c.after;
    const qint64 firstPass = change - repeat;
    std::vector<Written> lines;
    for (qint64 k = first; k * pace <= repeat / 4; ++k) {
        const qint64 utc = firstPass + k * pace;
        lines.push_back({utc, utc + c.before});
    }
    for (qint64 utc = lines.back().wall + gap - c.after; utc < change + repeat + qint64(last) * paceAfter; utc += paceAfter)
        lines.push_back({utc, utc + c.after});
    return lines;
}

void disturb(std::vector<Written>* lines, int first, Disturbance d, int pauseEnd)
{
    auto line = [&](int k) { return lines->begin() + (k - first); };
    switch (d) {
    case Pause:
        lines->erase(line(-pauseEnd - kPauseLines), line(-pauseEnd));
        break;
    case LastBeforeTwice:
        lines->insert(line(-1), *line(-1));
        break;
    case SwapBefore:
        std::iter_swap(line(-2), line(-1));
        break;
    case SwapAcross:
        std::iter_swap(line(-1), line(0));
        break;
    case SwapAfter:
        std::iter_swap(line(0), line(1));
        break;
    case Undisturbed:
    case Wobble:
    case PauseInRepeat:
    case NewPaceInRepeat:
        break;
    }
}

// "dd.MM.yyyy<TAB>HH:mm:ss<TAB>number" of a local time read as UTC seconds.
QByteArray orvLine(qint64 wall, int number)
{
    const qint64 day = wall >= 0 ? wall / 86400 : -((-wall + 86399) / 86400);
    const int s = int(wall - day * 86400);
    int y = 0, m = 0, d = 0;
    QDate::fromJulianDay(day + 2440588).getDate(&y, &m, &d);
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%02d.%02d.%04d\t%02d:%02d:%02d\t%d\n", d, m, y, s / 3600, s / 60 % 60,
                                s % 60, number);
    return QByteArray(text, n);
}

qint64 zoneOffsetAt(qint64 utc)
{
    const time_t t = time_t(utc);
    tm local;
    return localtime_r(&t, &local) ? qint64(local.tm_gmtoff) : kNoOffset;
}

} // namespace

void TestOrvImport::loggersAtAClockChange_data()
{
    QTest::addColumn<bool>("autumn");
    QTest::addColumn<int>("change");      // in kTurnedBack or kPutForward
    QTest::addColumn<bool>("kept");       // the logger's clock kept the offset before the change
    QTest::addColumn<int>("pace");        // s
    QTest::addColumn<int>("first");       // the logger's lines k = first..last
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("disturbance");
    QTest::addColumn<int>("pauseEnd");
    QTest::addColumn<int>("paceAfter");   // s, of PauseInRepeat and NewPaceInRepeat
    const QList<QPair<int, QByteArray>> paces{{1, "1 s"}, {20, "20 s"}, {60, "1 min"}, {900, "15 min"}, {3600, "1 h"}};
    auto row = [](const QByteArray& name, bool autumn, int change, bool kept, int pace, int first, int last,
                  Disturbance d, int pauseEnd = 0, int paceAfter = 0) {
        QTest::newRow(name.constData()) << autumn << change << kept << pace << first << last << int(d) << pauseEnd
                                        << paceAfter;
    };
    for (int z = 0; z < kEveryDisturbance; ++z) {
        const ZoneChange& c = kTurnedBack[z];
        const int repeat = int(c.before - c.after);
        for (const auto& pace : paces) {
            const int p = pace.first;
            const int secondPass = (repeat + p - 1) / p;  // lines of the second pass
            const int last = secondPass + 4;              // and four after it
            const QByteArray name = QByteArray(c.name) + " autumn, " + pace.second + ", ";
            for (int s = 1; s <= 5; ++s) {
                const QByteArray from = name + "turned back, from " + QByteArray::number(s) + " before the change";
                row(from, true, z, false, p, -s, last, Undisturbed);
                row(from + ", wobbling", true, z, false, p, -s, last, Wobble);
                row(from + ", the last line before twice", true, z, false, p, -s, last, LastBeforeTwice);
                if (s >= 2)
                    row(from + ", the two lines before swapped", true, z, false, p, -s, last, SwapBefore);
                row(from + ", the lines across swapped", true, z, false, p, -s, last, SwapAcross);
                row(from + ", the two lines after swapped", true, z, false, p, -s, last, SwapAfter);
                for (int e = 1; e < s && e <= 3; ++e) {
                    row(from + ", a pause ending " + QByteArray::number(e) + " before", true, z, false, p,
                        -s - kPauseLines, last, Pause, e);
                }
            }
            row(name + "turned back, from inside the second pass", true, z, false, p, secondPass / 2, last, Undisturbed);
            row(name + "turned back, from inside the second pass, wobbling", true, z, false, p, secondPass / 2, last, Wobble);
            const int inRepeat = repeat / p;  // lines of a clock that kept its offset in the repeated times
            for (int s : {1, 3}) {
                if (s == 1 && inRepeat < 2)
                    continue;  // one step into the repeated times and one out of them are no run
                const QByteArray from = name + "kept, from " + QByteArray::number(s) + " before the repeated times";
                row(from, true, z, true, p, -inRepeat - s, last, Undisturbed);
                row(from + ", wobbling", true, z, true, p, -inRepeat - s, last, Wobble);
                // a repeated time at an hourly pace is a clock turned back
                if (inRepeat >= 2)
                    row(from + ", the last line before twice", true, z, true, p, -inRepeat - s, last, LastBeforeTwice);
            }
            if (inRepeat >= 1) {
                row(name + "kept, from inside the repeated times", true, z, true, p, -1 - inRepeat / 2, last, Undisturbed);
                row(name + "kept, from inside the repeated times, wobbling", true, z, true, p, -1 - inRepeat / 2, last, Wobble);
            }
        }
    }
    // The clock turned back in a pause inside the repeated times, or the logger goes on at another
    // pace there: one pace through them, as a clock that was kept would show, does not hold.
    for (int z = 0; z < int(std::size(kTurnedBack)); ++z) {
        const ZoneChange& c = kTurnedBack[z];
        for (const auto& pace : paces) {
            for (const auto& after : paces) {
                if (after.first == pace.first || after.first >= c.before - c.after)
                    continue;
                const QByteArray name = QByteArray(c.name) + " autumn, " + pace.second + ", turned back ";
                row(name + "in a pause inside the repeated times, on at " + after.second, true, z, false, pace.first, -4,
                    4, PauseInRepeat, 0, after.first);
                row(name + "inside the repeated times, on at " + after.second + " from its next step", true, z, false,
                    pace.first, -4, 4, NewPaceInRepeat, 0, after.first);
            }
        }
    }
    for (int z = 0; z < int(std::size(kPutForward)); ++z) {
        const ZoneChange& c = kPutForward[z];
        const int skipped = int(c.after - c.before);
        for (const auto& pace : paces) {
            const int p = pace.first;
            const int last = (skipped + p - 1) / p + 4;
            const QByteArray name = QByteArray(c.name) + " spring, " + pace.second + ", ";
            row(name + "put forward", false, z, false, p, -5, last, Undisturbed);
            row(name + "put forward, wobbling", false, z, false, p, -5, last, Wobble);
            row(name + "not put forward", false, z, true, p, -5, last, Undisturbed);
            row(name + "not put forward, wobbling", false, z, true, p, -5, last, Wobble);
        }
    }
}

// A logger's lines around a clock change, written as its clock showed them: each line lands at
// its true time wherever the file shows what the clock did. Where it cannot, the line is read at
// the zone's offset (a time that occurs twice at its first occurrence), and no note is given: a
// note names only lines of a repeat the file shows.
void TestOrvImport::loggersAtAClockChange()
{
    QFETCH(bool, autumn);
    QFETCH(int, change);
    QFETCH(bool, kept);
    QFETCH(int, pace);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, disturbance);
    QFETCH(int, pauseEnd);
    QFETCH(int, paceAfter);
    const ZoneChange& c = autumn ? kTurnedBack[change] : kPutForward[change];
    const ZoneScope scope(c.zone);
    const qint64 at = QDateTime::fromString(QString::fromLatin1(c.utc) + QLatin1Char('Z'), Qt::ISODate).toSecsSinceEpoch();
    // the zone's data change the clock as the table says
    QCOMPARE(zoneOffsetAt(at - 1), c.before);
    QCOMPARE(zoneOffsetAt(at), c.after);
    const Disturbance d = Disturbance(disturbance);
    const bool onePace = d != PauseInRepeat && d != NewPaceInRepeat;
    std::vector<Written> lines = onePace ? loggerWrote(c, at, pace, first, last, d == Wobble, kept)
                                         : onAtAnotherPace(c, at, pace, paceAfter, d == PauseInRepeat ? 300 : paceAfter,
                                                           first, last);
    disturb(&lines, first, d, pauseEnd);

    // where the lines must land, in ms
    std::vector<qint64> expected;
    for (const Written& w : lines)
        expected.push_back(w.utc * 1000);
    if (autumn) {
        const qint64 repeat = c.before - c.after;
        auto count = [&](qint64 from, qint64 to) {
            return std::count_if(lines.begin(), lines.end(), [&](const Written& w) { return from <= w.utc && w.utc < to; });
        };
        const bool before = count(std::numeric_limits<qint64>::min(), at - repeat) > 0;
        const bool firstPass = count(at - repeat, at) > 0;
        const bool secondPass = count(at, at + repeat) > 0;
        const bool after = count(at, std::numeric_limits<qint64>::max()) > 0;
        if (!kept && !(firstPass && secondPass)) {
            // No line of the first pass, so no step back and no time repeated (a file that starts
            // inside the second pass; at Lord Howe an hourly logger's one line of the half hour):
            // the times that occur twice are read at their first occurrence.
            for (size_t k = 0; k < lines.size(); ++k) {
                if (at + c.after <= lines[k].wall && lines[k].wall < at + c.before)
                    expected[k] = (lines[k].wall - c.before) * 1000;
            }
        }
        if (kept && !(before && firstPass && after)) {
            // The run does not enter the repeated times from a line before them: the lines after
            // them are read at the zone's offset.
            for (size_t k = 0; k < lines.size(); ++k) {
                if (lines[k].utc >= at)
                    expected[k] = (lines[k].wall - c.after) * 1000;
            }
        }
        if (!onePace) {
            // A pause or a new pace inside the repeated times shows nothing: the lines after it
            // there are read at their first occurrence, those after the repeated times at the
            // zone's offset.
            for (size_t k = 0; k < lines.size(); ++k) {
                if (at <= lines[k].utc && lines[k].utc < at + repeat)
                    expected[k] = (lines[k].wall - c.before) * 1000;
            }
        }
        if (!kept && pace == repeat && d == SwapAcross) {
            // An hourly logger's lines -1 and 0 have the same text: swapped, they read as in order.
            const size_t last = size_t(-1 - first);  // where line -1 was written
            {
                expected[last] = (lines[last].wall - c.before) * 1000;
                expected[last + 1] = (lines[last + 1].wall - c.after) * 1000;
            }
        }
    }

    QByteArray content("logger.orv\nlogger.set\t1\tLine\n");
    for (size_t k = 0; k < lines.size(); ++k)
        content += orvLine(lines[k].wall, int(k) + 1);
    const QString path = writeFile(content);
    lmwData data;
    QCOMPARE(orvFileFormat::read(path, &data, colours), QString());
    QFile::remove(path);
    QCOMPARE(data.notes, QStringList());
    const lmwPlot* plot = data.plots.at(0);
    const lmwCurve* curve = plot->curves.at(0);
    QCOMPARE(size_t(curve->values.size()), lines.size());
    std::vector<qint64> got(lines.size(), 0);
    for (int k = 0; k < curve->values.size(); ++k)
        got[size_t(curve->values[k]) - 1] = plot->startTime + qRound64(curve->timestamps[k] * 1000);
    QStringList wrong;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (got[k] != expected[k]) {
            wrong << QStringLiteral("line %1 (%2): %3, expected %4")
                         .arg(k + 1)
                         .arg(QString::fromLatin1(orvLine(lines[k].wall, int(k) + 1).trimmed()).replace(QLatin1Char('\t'), QLatin1Char(' ')))
                         .arg(QDateTime::fromMSecsSinceEpoch(got[k], Qt::UTC).toString(Qt::ISODate))
                         .arg(QDateTime::fromMSecsSinceEpoch(expected[k], Qt::UTC).toString(Qt::ISODate));
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 of %2 lines wrong; %3")
                                             .arg(wrong.size())
                                             .arg(lines.size())
                                             .arg(wrong.mid(0, 3).join(QStringLiteral("; ")))));
}

int main(int argc, char** argv)
{
    // The file's times are local times: pin a zone with summer time, whatever the machine uses.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    QCoreApplication app(argc, argv);
    TestOrvImport test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_orvimport.moc"

// CSV export: cell rules as tables, the writer's bytes for option combinations, abort and
// write errors, and the page's options.

#include "csvformat.h"
#include "settingsmanager.h"
#include "exportcsvpage.h"
#include "../plot/plottestsupport.h"
#include "plotcurve.h"

#include <QCheckBox>
#include <QProgressDialog>
#include <QTimer>
#include <qwt_plot_curve.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>
#include <csignal>
#include <ctime>
#include <sys/resource.h>

// Registers the input type with Qt's meta-type system so fileBytes_data can hold a whole
// CsvExportInput in one QTest column. Without it, addColumn<CsvExportInput> does not compile.
Q_DECLARE_METATYPE(CsvExportInput)

namespace {

// Builds one curve for the writer. count starts at the number of points, and several tests lower
// it afterwards to drop rows. status stays empty unless given, which the rows without a status
// column rely on.
CsvCurveData curve(const QString& title, const QVector<QPointF>& points,
                   std::function<CsvStatus(double)> status = {})
{
    CsvCurveData c;
    c.title = title;
    c.count = points.size();
    // The lambda captures the points by value, so the curve outlives the caller's list.
    // QVector::value returns a default QPointF for an index past the end instead of reading out of
    // range.
    c.sample = [points](int i) { return points.value(i); };
    c.status = std::move(status);
    return c;
}

// The example of the documentation: one curve, start 13 Dec 2026 10:15:30 local time.
CsvExportInput workedExample()
{
    // Decimal point and the C locale keep the numbers independent of the host's locale. startMs is
    // taken as local time in the zone set by initTestCase, so the written times read back as
    // 10:15:30.
    CsvExportInput in;
    in.settings.decimal = CSVSettings::decimalPoint;
    in.locale = QLocale::c();
    in.startMs = QDateTime(QDate(2026, 12, 13), QTime(10, 15, 30)).toMSecsSinceEpoch();
    in.dateFormat = QStringLiteral("dd.MM.yy");
    in.timeFormat = QStringLiteral("HH:mm:ss.zzz");
    in.unitText = QStringLiteral("mbar");
    in.curves << curve(QStringLiteral("Gauge A"), {{0.0, 1000.0}, {1.5, 0.00123}});
    return in;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // The marker text makes a comparison with expected bytes fail visibly when the file is absent.
    // An empty result would match an expected empty file. Tests that expect no file check
    // QFile::exists instead.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

class TestCsvExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The local-time rows are written for this zone (also when run outside CTest).
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library reread TZ at once. Without it, the zone loaded before qputenv
        // could stay in use for the local-time conversions below.
        tzset();
    }
    void numbers_data();
    void numbers();
    void longTimeFormat_data();
    void longTimeFormat();
    void status_data();
    void status();
    void escaping_data();
    void escaping();
    void effectiveDecimal_data();
    void effectiveDecimal();
    void sampleTimeTruncates();
    void groupSeparatorOptions();

    void fileBytes_data();
    void fileBytes();
    void utf16HasNoByteOrderMark();
    void latin1ReplacesUnencodable();
    void everyLineHasTheSameNumberOfDelimiters();
    void noCurvesLeavesFileUntouched();
    void emptyOutputIsFailure();
    void abortKeepsOldFile();
    void writeErrorRemovesPartialFile();

    void pageDefaults();
    void pageCommaRules();
    void pageStoredCommaDecimal();
    void pageExportStoresOptionsAndWrites();
    void pageWithoutPlotWritesNothing();
    void pageAbortLeavesNoFile();

private:
    // One temporary directory for the whole run, removed when the test object is destroyed. Tests
    // reuse file names such as count.csv and overwrite them.
    QTemporaryDir m_dir;
};

void TestCsvExport::numbers_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("decimal");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("exp");
    // Fixed notation gives three decimals, and exponent notation gives a three-decimal mantissa
    // with a signed two-digit exponent. The comma row shows that the setting, not the en_US
    // locale, picks the separator: 0.00123 is written 0,001.
    QTest::newRow("point") << 1234.5 << int(CSVSettings::decimalPoint) << "de_DE" << "1234.500" << "1.235e+03";
    QTest::newRow("comma") << 0.00123 << int(CSVSettings::decimalComma) << "en_US" << "0,001" << "1,230e-03";
    QTest::newRow("system de omits group") << 1234.5 << int(CSVSettings::decimalSystem) << "de_DE"
                                           << "1234,500" << "1,235e+03";
    QTest::newRow("system en") << 1000.0 << int(CSVSettings::decimalSystem) << "en_US" << "1000.000"
                               << "1.000e+03";
    QTest::newRow("negative") << -2.25 << int(CSVSettings::decimalPoint) << "en_US" << "-2.250" << "-2.250e+00";
}

void TestCsvExport::numbers()
{
    QFETCH(double, v);
    QFETCH(int, decimal);
    QFETCH(QString, locale);
    QFETCH(QString, fixed);
    QFETCH(QString, exp);
    // With the first flag true and the second false, groupSeparatorOptions shows that no group
    // separator is written. That is why 1234.5 in de_DE reads 1234,500 rather than 1.234,500.
    const QLocale loc = csv::numberLocale(QLocale(locale), true, false);
    QCOMPARE(csv::formatFixed(v, CSVSettings::Decimal(decimal), loc), fixed);
    QCOMPARE(csv::formatExp(v, CSVSettings::Decimal(decimal), loc), exp);
}

void TestCsvExport::longTimeFormat_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("out");
    // The trailing t token is dropped, and milliseconds follow the seconds after the given decimal
    // character. The AP marker stays after them. A format without seconds stays as it is.
    QTest::newRow("point") << "HH:mm:ss t" << "." << "HH:mm:ss.zzz";
    QTest::newRow("comma") << "HH:mm:ss t" << "," << "HH:mm:ss,zzz";
    QTest::newRow("12 hour") << "h:mm:ss AP t" << "." << "h:mm:ss.zzz AP";
    QTest::newRow("no seconds") << "HH:mm" << "." << "HH:mm";
}

void TestCsvExport::longTimeFormat()
{
    QFETCH(QString, in);
    QFETCH(QString, decimal);
    QFETCH(QString, out);
    QCOMPARE(csv::longTimeFormat(in, decimal.at(0)), out);
}

void TestCsvExport::status_data()
{
    QTest::addColumn<bool>("e1");
    QTest::addColumn<bool>("over");
    QTest::addColumn<bool>("under");
    QTest::addColumn<bool>("sedis");
    QTest::addColumn<QString>("text");
    // The rows fix a priority: SEDIS beats Underrange, which beats Overrange, which beats Sensor
    // defect. Ok is used only when no flag is set.
    QTest::newRow("ok") << false << false << false << false << "Ok";
    QTest::newRow("defect") << true << false << false << false << "Sensor defect";
    QTest::newRow("over beats defect") << true << true << false << false << "Overrange";
    QTest::newRow("under beats over") << false << true << true << false << "Underrange";
    QTest::newRow("sedis beats all") << true << true << true << true << "SEDIS";
    QTest::newRow("over and sedis") << false << true << false << true << "SEDIS";
}

void TestCsvExport::status()
{
    QFETCH(bool, e1);
    QFETCH(bool, over);
    QFETCH(bool, under);
    QFETCH(bool, sedis);
    QFETCH(QString, text);
    QCOMPARE(csv::statusText(e1, over, under, sedis), text);
}

void TestCsvExport::escaping_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("delim");
    QTest::addColumn<QString>("escaped");
    QTest::addColumn<QString>("title");
    // escaped quotes a cell only when it holds a quote, the given delimiter or a line break, and
    // doubles inner quotes. guardedTitle adds an apostrophe only when the first character is =, +,
    // - or @ ("inner minus" stays as it is). quoted then always wraps the title.
    QTest::newRow("plain") << "Gauge A" << ";" << "Gauge A" << "\"Gauge A\"";
    QTest::newRow("quote") << "a\"b" << ";" << "\"a\"\"b\"" << "\"a\"\"b\"";
    QTest::newRow("delimiter") << "a,b" << "," << "\"a,b\"" << "\"a,b\"";
    QTest::newRow("other delimiter") << "a,b" << ";" << "a,b" << "\"a,b\"";
    QTest::newRow("line break") << "a\nb" << "\t" << "\"a\nb\"" << "\"a\nb\"";
    QTest::newRow("formula =") << "=1+1" << ";" << "=1+1" << "\"'=1+1\"";
    QTest::newRow("formula +") << "+1" << ";" << "+1" << "\"'+1\"";
    QTest::newRow("formula -") << "-1" << ";" << "-1" << "\"'-1\"";
    QTest::newRow("formula @") << "@SUM(A1)" << ";" << "@SUM(A1)" << "\"'@SUM(A1)\"";
    QTest::newRow("inner minus") << "A-1" << ";" << "A-1" << "\"A-1\"";
}

void TestCsvExport::escaping()
{
    QFETCH(QString, in);
    QFETCH(QString, delim);
    QFETCH(QString, escaped);
    QFETCH(QString, title);
    QCOMPARE(csv::escaped(in, delim), escaped);
    QCOMPARE(csv::quoted(csv::guardedTitle(in)), title);
}

void TestCsvExport::effectiveDecimal_data()
{
    QTest::addColumn<int>("delimiter");
    QTest::addColumn<int>("decimal");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("result");
    // The indices follow the row names: delimiter 0 is comma, decimal 0/1/2 is point/comma/system.
    // A comma delimiter turns a comma decimal, or the system decimal of a comma locale such as
    // de_DE, into a point. The system decimal of en_US and any decimal with semicolon or tab stay
    // as chosen.
    QTest::newRow("comma+comma") << 0 << 1 << "en_US" << 0;
    QTest::newRow("comma+system de") << 0 << 2 << "de_DE" << 0;
    QTest::newRow("comma+system en") << 0 << 2 << "en_US" << 2;
    QTest::newRow("semicolon+comma") << 1 << 1 << "en_US" << 1;
    QTest::newRow("tab+system de") << 2 << 2 << "de_DE" << 2;
}

void TestCsvExport::effectiveDecimal()
{
    QFETCH(int, delimiter);
    QFETCH(int, decimal);
    QFETCH(QString, locale);
    QFETCH(int, result);
    QCOMPARE(int(csv::effectiveDecimal(CSVSettings::Delimiter(delimiter), CSVSettings::Decimal(decimal),
                                       QLocale(locale))),
             result);
}

void TestCsvExport::sampleTimeTruncates()
{
    // The relative seconds are added as whole milliseconds cut toward zero. 0.0019 s gives 1 ms,
    // not 2, and -0.0019 s gives -1 ms, hence 999.
    QCOMPARE(csv::sampleDateTime(1000, 0.0015).toMSecsSinceEpoch(), qint64(1001));
    QCOMPARE(csv::sampleDateTime(1000, 0.0019).toMSecsSinceEpoch(), qint64(1001));
    QCOMPARE(csv::sampleDateTime(1000, -0.0019).toMSecsSinceEpoch(), qint64(999));
}

void TestCsvExport::groupSeparatorOptions()
{
    bool ignored = false;
    QCOMPARE(csv::numberLocale(QLocale("de_DE"), true, false, &ignored).toString(1234.5, 'f', 3),
             QStringLiteral("1234,500"));
    QVERIFY(!ignored);
    QCOMPARE(csv::numberLocale(QLocale("de_DE"), false, true, &ignored).toString(1234.5, 'f', 3),
             QStringLiteral("1.234,500"));
    // Asking to omit and to keep group separators at once sets the ignored flag. The earlier call
    // with only one of them left it false.
    csv::numberLocale(QLocale("de_DE"), true, true, &ignored);
    QVERIFY(ignored);
}

void TestCsvExport::fileBytes_data()
{
    QTest::addColumn<CsvExportInput>("in");
    QTest::addColumn<QByteArray>("bytes");

    // The title line puts the quoted curve title in the first of the curve's four columns and " "
    // in the rest. Every line ends with the delimiter before CRLF. The second row is start plus
    // 1.5 s, written 10:15:31.500, with 0.00123 as 1.230e-03.
    QTest::newRow("worked example") << workedExample()
                                    << QByteArray("\"Gauge A\"; ; ; ;\r\n"
                                                  "\"Date\";\"Time\";\"Relative Time\";\"Pressure\";\r\n"
                                                  "\"[dd.MM.yy]\";\"[HH:mm:ss.zzz]\";\"[sec.]\";\"[mbar]\";\r\n"
                                                  "13.12.26;10:15:30.000;0.000;1.000e+03;\r\n"
                                                  "13.12.26;10:15:31.500;1.500;1.230e-03;\r\n");
    {
        CsvExportInput in = workedExample();
        in.settings.columsaligned = true;
        // Every cell here is padded to 17 characters. Padding follows the header texts but
        // precedes the data: "Gauge A" with its quotes is 9 characters plus 8 spaces, and 13.12.26
        // is 8 characters after 9 spaces. Empty cells are 17 spaces rather than a single one.
        const QByteArray e(17, ' ');
        QByteArray b;
        b += "\"Gauge A\"" + QByteArray(8, ' ') + ";" + e + ";" + e + ";" + e + ";\r\n";
        b += "\"Date\"" + QByteArray(11, ' ') + ";\"Time\"" + QByteArray(11, ' ') + ";\"Relative Time\"  ;"
             "\"Pressure\"" + QByteArray(7, ' ') + ";\r\n";
        b += "\"[dd.MM.yy]\"" + QByteArray(5, ' ') + ";\"[HH:mm:ss.zzz]\" ;\"[sec.]\"" + QByteArray(9, ' ')
             + ";\"[mbar]\"" + QByteArray(9, ' ') + ";\r\n";
        b += QByteArray(9, ' ') + "13.12.26;" + QByteArray(5, ' ') + "10:15:30.000;" + QByteArray(12, ' ')
             + "0.000;" + QByteArray(8, ' ') + "1.000e+03;\r\n";
        b += QByteArray(9, ' ') + "13.12.26;" + QByteArray(5, ' ') + "10:15:31.500;" + QByteArray(12, ' ')
             + "1.500;" + QByteArray(8, ' ') + "1.230e-03;\r\n";
        QTest::newRow("worked example aligned") << in << b;
    }
    {
        // Comma with comma is corrected to a point; CR alone; no curve-title line.
        CsvExportInput in = workedExample();
        in.settings.delimiter = CSVSettings::delimiterComma;
        in.settings.decimal = CSVSettings::decimalComma;
        in.settings.linebreak = CSVSettings::linebreakCR;
        in.settings.headerCurve = false;
        in.settings.headerUnit = false;
        // A comma delimiter with a comma decimal still writes 0.000 and 1.000e+03, as
        // effectiveDecimal predicts. Turning headerUnit off also drops the bracketed format line.
        QTest::newRow("comma delimiter, comma decimal, CR")
            << in << QByteArray("\"Date\",\"Time\",\"Relative Time\",\"Pressure\",\r"
                                "13.12.26,10:15:30.000,0.000,1.000e+03,\r"
                                "13.12.26,10:15:31.500,1.500,1.230e-03,\r");
    }
    {
        // Right-aligned column titles without the curve-title line.
        CsvExportInput in = workedExample();
        in.settings.columsaligned = true;
        in.settings.headerCurve = false;
        in.settings.headerUnit = false;
        // With no rows, only the right-aligned title line remains. The output is therefore not
        // empty and the writer still reports Ok.
        in.curves.first().count = 0;
        QTest::newRow("aligned titles without curve line")
            << in << QByteArray("           \"Date\";           \"Time\";  \"Relative Time\";       \"Pressure\";\r\n");
    }
    {
        // Tab, decimal comma, status column: defect blanks the pressure, SEDIS beats overrange.
        CsvExportInput in = workedExample();
        in.settings.delimiter = CSVSettings::delimiterTabulator;
        in.settings.decimal = CSVSettings::decimalComma;
        in.settings.includeErrWrn = true;
        in.settings.headerCurve = false;
        // The status lambda gets each sample's time in seconds. At t = 1 the defect blanks the
        // pressure to " ". At t = 2 overrange and SEDIS are both set, and SEDIS is written. The
        // unit line gets " " under the status column.
        in.curves.first() = curve(QStringLiteral("G"), {{0.0, 5.0}, {1.0, 6.0}, {2.0, 7.0}}, [](double t) {
            CsvStatus s;
            s.error1 = t == 1.0;
            s.overrange = t == 2.0;
            s.sedis = t == 2.0;
            return s;
        });
        QTest::newRow("tab, comma, status")
            << in << QByteArray("\"Date\"\t\"Time\"\t\"Relative Time\"\t\"Pressure\"\t\"Error/Warning\"\t\r\n"
                                "\"[dd.MM.yy]\"\t\"[HH:mm:ss.zzz]\"\t\"[sec.]\"\t\"[mbar]\"\t \t\r\n"
                                "13.12.26\t10:15:30.000\t0,000\t5,000e+00\tOk\t\r\n"
                                "13.12.26\t10:15:31.000\t1,000\t \tSensor defect\t\r\n"
                                "13.12.26\t10:15:32.000\t2,000\t7,000e+00\tSEDIS\t\r\n");
    }
    {
        // Curves of different lengths; an escaped title that looks like a formula.
        CsvExportInput in = workedExample();
        in.settings.headerColumn = false;
        in.settings.headerUnit = false;
        // The first curve has one row and the second two. The missing row of the first curve
        // becomes four " " cells. The title's quotes are doubled, its semicolon is kept inside the
        // quotes, and a leading apostrophe guards the =.
        in.curves = {curve(QStringLiteral("=A \"1\";x"), {{0.0, 1.0}}),
                     curve(QStringLiteral("B"), {{0.0, 2.0}, {1.0, 3.0}})};
        QTest::newRow("lengths and escaped title")
            << in << QByteArray("\"'=A \"\"1\"\";x\"; ; ; ;\"B\"; ; ; ;\r\n"
                                "13.12.26;10:15:30.000;0.000;1.000e+00;13.12.26;10:15:30.000;0.000;2.000e+00;\r\n"
                                " ; ; ; ;13.12.26;10:15:31.000;1.000;3.000e+00;\r\n");
    }
    {
        // Local time across the spring change of the clocks (the tests run in Europe/Berlin).
        CsvExportInput in = workedExample();
        in.settings.headerCurve = in.settings.headerColumn = in.settings.headerUnit = false;
        // 01:59 local plus 120 s lands where Berlin's clocks skip from 02:00 to 03:00, so the row
        // reads 03:01. Times are added in epoch milliseconds and then shown in local time, not
        // added to the wall clock.
        in.startMs = QDateTime(QDate(2026, 3, 29), QTime(1, 59)).toMSecsSinceEpoch();
        in.curves.first() = curve(QStringLiteral("G"), {{0.0, 1.0}, {120.0, 1.0}});
        QTest::newRow("daylight saving change")
            << in << QByteArray("29.03.26;01:59:00.000;0.000;1.000e+00;\r\n"
                                "29.03.26;03:01:00.000;120.000;1.000e+00;\r\n");
    }
    {
        // A date that holds the delimiter is quoted.
        CsvExportInput in = workedExample();
        in.settings.delimiter = CSVSettings::delimiterComma;
        in.settings.headerCurve = in.settings.headerColumn = in.settings.headerUnit = false;
        in.dateFormat = QStringLiteral("d MMM, yyyy");
        // One row only. In the C locale "d MMM, yyyy" gives 13 Dec, 2026, whose comma is the
        // delimiter, so the date cell is quoted.
        in.curves.first().count = 1;
        QTest::newRow("date with delimiter")
            << in << QByteArray("\"13 Dec, 2026\",10:15:30.000,0.000,1.000e+03,\r\n");
    }
}

void TestCsvExport::fileBytes()
{
    QFETCH(CsvExportInput, in);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("bytes.csv"));
    // Every row here holds bytes, so each expects Ok. Empty would be expected only for a row with
    // no bytes.
    QCOMPARE(int(writeCsvFile(path, in, {})), int(bytes.isEmpty() ? CsvResult::Empty : CsvResult::Ok));
    QCOMPARE(readAll(path), bytes);
}

void TestCsvExport::utf16HasNoByteOrderMark()
{
    CsvExportInput in = workedExample();
    in.settings.codec = CSVSettings::codecUTF16;
    in.settings.headerColumn = in.settings.headerUnit = false;
    in.curves.first().count = 0;
    in.curves.first().title = QStringLiteral("\u00b5bar");
    const QString path = m_dir.filePath(QStringLiteral("u16.csv"));
    QCOMPARE(writeCsvFile(path, in, {}), CsvResult::Ok);
    const QString text = QStringLiteral("\"\u00b5bar\"; ; ; ;\r\n");
    // The writer is expected to emit UTF-16 in host byte order with no byte order mark. The
    // expected bytes are taken straight from QString's own storage for that reason.
    QByteArray expected(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);  // host order
    QCOMPARE(readAll(path), expected);
}

void TestCsvExport::latin1ReplacesUnencodable()
{
    CsvExportInput in = workedExample();
    in.settings.codec = CSVSettings::codecANSI;
    in.settings.headerColumn = in.settings.headerUnit = false;
    in.curves.first().count = 0;
    in.curves.first().title = QStringLiteral("\u00b5\u20ac");
    const QString path = m_dir.filePath(QStringLiteral("latin1.csv"));
    QCOMPARE(writeCsvFile(path, in, {}), CsvResult::Ok);
    // µ is 0xB5 in Latin-1. The euro sign has no Latin-1 code and is written as '?'.
    QCOMPARE(readAll(path), QByteArray("\"\xb5?\"; ; ; ;\r\n"));
}

void TestCsvExport::everyLineHasTheSameNumberOfDelimiters()
{
    for (bool withStatus : {false, true}) {
        CsvExportInput in = workedExample();
        in.settings.includeErrWrn = withStatus;
        in.curves = {curve(QStringLiteral("A"), {{0, 1}, {1, 1}, {2, 1}}),
                     curve(QStringLiteral("B"), {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}})};
        const QString path = m_dir.filePath(QStringLiteral("count.csv"));
        QCOMPARE(writeCsvFile(path, in, {}), CsvResult::Ok);
        const QList<QByteArray> lines = readAll(path).split('\n');
        // Three header lines plus five rows for the longer curve, plus the empty piece after the
        // final '\n'. Each curve has four columns, or five with the status column, so a line holds
        // 8 or 10 semicolons.
        QCOMPARE(lines.size(), 3 + 5 + 1);
        for (int i = 0; i + 1 < lines.size(); ++i)
            QCOMPARE(lines[i].count(';'), withStatus ? 10 : 8);
        const QByteArray empty = withStatus ? " ; ; ; ; ;" : " ; ; ; ;";
        // Index 6 is the fourth data row (t = 3). Curve A has ended there, so its blank cells come
        // first.
        QVERIFY(lines[6].startsWith(empty + "13.12.26"));
    }
}

void TestCsvExport::noCurvesLeavesFileUntouched()
{
    const QString path = m_dir.filePath(QStringLiteral("untouched.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    CsvExportInput in = workedExample();
    in.curves.clear();
    // The writer reports NoCurves without touching an existing file, which still reads "old".
    QCOMPARE(writeCsvFile(path, in, {}), CsvResult::NoCurves);
    QCOMPARE(readAll(path), QByteArray("old"));
}

void TestCsvExport::emptyOutputIsFailure()
{
    CsvExportInput in = workedExample();
    in.settings.headerCurve = in.settings.headerColumn = in.settings.headerUnit = false;
    in.curves.first().count = 0;
    const QString path = m_dir.filePath(QStringLiteral("empty.csv"));
    QCOMPARE(writeCsvFile(path, in, {}), CsvResult::Empty);
    // An output with no lines at all is reported as Empty and leaves no file behind.
    QVERIFY(!QFile::exists(path));
}

void TestCsvExport::abortKeepsOldFile()
{
    const QString path = m_dir.filePath(QStringLiteral("abort.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    CsvExportInput in = workedExample();
    // 200000 rows keep the writer busy long enough for progress calls. The callback returns false
    // once 5000 rows are done, which aborts the write.
    in.curves.first().count = 200000;
    in.curves.first().sample = [](int i) { return QPointF(i, 1.0); };
    int calls = 0;
    const CsvResult r = writeCsvFile(path, in, [&](int done) {
        ++calls;
        return done < 5000;  // the user presses Abort part-way
    });
    QCOMPARE(r, CsvResult::Aborted);
    QVERIFY(calls >= 1);
    QCOMPARE(readAll(path), QByteArray("old"));
    // Exactly one file whose name holds "abort" remains, hidden ones included. That is the old
    // file, so no partial output is left beside it.
    QCOMPARE(QDir(m_dir.path()).entryList(QStringList() << QStringLiteral("*abort*"), QDir::Files | QDir::Hidden).size(), 1);
}

void TestCsvExport::writeErrorRemovesPartialFile()
{
    // A file size limit makes writes fail as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);

    CsvExportInput in = workedExample();
    // 20000 rows of about 40 bytes each are far beyond the 64 KiB limit.
    in.curves.first().count = 20000;
    in.curves.first().sample = [](int i) { return QPointF(i, 1.0); };
    const QString path = m_dir.filePath(QStringLiteral("full.csv"));
    QString error;
    const CsvResult r = writeCsvFile(path, in, {}, &error);
    // The old limit is restored before any QCOMPARE. A failing comparison returns from the test,
    // and would otherwise leave the small limit on for later tests.
    setrlimit(RLIMIT_FSIZE, &old);

    QCOMPARE(r, CsvResult::WriteFailed);
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
    // No file whose name holds "full" remains, hidden ones included. Neither the target nor any
    // partial file survives the failure.
    QCOMPARE(QDir(m_dir.path()).entryList(QStringList() << QStringLiteral("*full*"), QDir::Files | QDir::Hidden).size(), 0);
}

namespace {
struct PageFixture
{
    // Each page test builds the fixture before the page, so the page reads its settings from this
    // store, as pageStoredCommaDecimal shows. The page is destroyed first.
    TestUnits units;  // the page's settings and its store
};
}  // namespace

void TestCsvExport::pageDefaults()
{
    PageFixture fx;
    ui_export_csv page;
    auto box = [&](const char* name) { return page.findChild<QCheckBox*>(QLatin1String(name))->isChecked(); };
    QVERIFY(box("cbHeaderCurveTitle") && box("cbHeaderColumnTitle") && box("cbHeaderColumnUnit"));
    QVERIFY(box("cBDelimiterSemicolon") && !box("cbDelimiterComma"));
    QVERIFY(box("cBDecimalSystem") && box("cBLinebreakCRLF") && box("cBCodecAuto"));
    QVERIFY(!box("cBOptionsIncludeErrWarn") && !box("cBOptionsColumnAligned"));
    QCOMPARE(page.findChild<QComboBox*>("comboBoxDateFormat")->currentIndex(), 0);
    auto* time = page.findChild<QComboBox*>("comboBoxTimeFormat");
    // Time format index 1 is the default and holds a format with milliseconds.
    QCOMPARE(time->currentIndex(), 1);
    QVERIFY(time->currentData().toString().contains(QLatin1String("zzz")));
}

void TestCsvExport::pageCommaRules()
{
    PageFixture fx;
    ui_export_csv page;
    auto box = [&](const char* name) { return page.findChild<QCheckBox*>(QLatin1String(name)); };
    auto* time = page.findChild<QComboBox*>("comboBoxTimeFormat");

    // Checking the comma delimiter forces the point decimal, disables the comma and system boxes,
    // and switches the time format to a point before the milliseconds. Going back to semicolon
    // re-enables them but leaves the point checked.
    box("cbDelimiterComma")->setChecked(true);
    QVERIFY(box("cBDecimalPoint")->isChecked());
    QVERIFY(!box("cBDecimalComma")->isEnabled() && !box("cBDecimalSystem")->isEnabled());
    QVERIFY(time->currentData().toString().contains(QLatin1String("ss.zzz")));
    box("cBDelimiterSemicolon")->setChecked(true);
    QVERIFY(box("cBDecimalComma")->isEnabled() && box("cBDecimalSystem")->isEnabled());
    QVERIFY(box("cBDecimalPoint")->isChecked());

    // A comma decimal disables the comma delimiter. The time format stays at index 1 but now uses
    // a comma before the milliseconds.
    box("cBDecimalComma")->setChecked(true);
    QVERIFY(!box("cbDelimiterComma")->isEnabled());
    QCOMPARE(time->currentIndex(), 1);
    QVERIFY(time->currentData().toString().contains(QLatin1String("ss,zzz")));
    box("cBDecimalPoint")->setChecked(true);
    QVERIFY(box("cbDelimiterComma")->isEnabled());
}

void TestCsvExport::pageStoredCommaDecimal()
{
    PageFixture fx;
    fx.units.store.setValue(QStringLiteral("/Export/CSV/decimal"), 1);
    fx.units.store.setValue(QStringLiteral("/Export/CSV/linebreak"), QStringLiteral("garbage"));
    ui_export_csv page;
    QVERIFY(page.findChild<QCheckBox*>("cBDecimalComma")->isChecked());
    // A stored decimal of 1 checks the comma box. The unreadable linebreak text converts to 0.
    QCOMPARE(int(page.currentSettings().linebreak), 0);  // unreadable reads as 0, not the default
}

void TestCsvExport::pageExportStoresOptionsAndWrites()
{
    PageFixture fx;
    Plot plot;
    plot.setStartTime(QDateTime(QDate(2026, 12, 13), QTime(10, 15, 30)).toMSecsSinceEpoch());
    FakeChannel ch;
    // The curve reads its samples from the fake channel's data. It is detached and deleted at the
    // end, before the plot it was attached to goes away.
    PlotCurve* c = new PlotCurve(QStringLiteral("Gauge A"));
    c->setDataPointer(&ch.md);
    c->attachToPlot(&plot);
    ch.add(0.0, 1000.0);
    ch.add(1.5, 0.00123);

    ui_export_csv page;
    page.findChild<QCheckBox*>("cBDecimalPoint")->setChecked(true);
    page.findChild<QCheckBox*>("cBOptionsColumnAligned")->setChecked(true);
    // setPlot comes after the check boxes are set. The unit is fixed only after it, so the page
    // reads the unit at export time.
    page.setPlot(&plot);
    // The unit is the display unit the services give (hPa reads like mbar).
    fx.units.services.fixPressureUnit(QStringLiteral("hPa"), 1.0);
    const QString path = m_dir.filePath(QStringLiteral("page.csv"));
    QVERIFY(page.exportToFile(path));
    QCOMPARE(fx.units.store.value(QStringLiteral("/Export/CSV/decimal")).toInt(), 0);
    QCOMPARE(fx.units.store.value(QStringLiteral("/Export/CSV/Options/columsaligned")).toBool(), true);
    const QList<QByteArray> lines = readAll(path).split('\n');
    // Three header lines plus two rows plus the empty piece after the last '\n'. Splitting on '\n'
    // leaves each line ending in '\r'.
    QCOMPARE(lines.size(), 6);
    QVERIFY(lines[0].startsWith("\"Gauge A\"        ;"));
    QVERIFY(lines[4].endsWith("       1.230e-03;\r"));
    QVERIFY2(lines[2].contains("hPa"), lines[2].constData());
    QVERIFY(!readAll(path).contains("mbar"));
    c->detachFromPlot();
    delete c;
}

void TestCsvExport::pageWithoutPlotWritesNothing()
{
    PageFixture fx;
    ui_export_csv page;
    page.setPlot(nullptr);
    const QString path = m_dir.filePath(QStringLiteral("none.csv"));
    QVERIFY(!page.exportToFile(path));
    QVERIFY(!QFile::exists(path));
    // No plot means no file, and the options are not stored either: they are written only by an
    // export that produces a file.
    QVERIFY(!fx.units.store.contains(QStringLiteral("/Export/CSV/decimal")));
}

void TestCsvExport::pageAbortLeavesNoFile()
{
    PageFixture fx;
    Plot plot;
    // Two million points keep the export running when the 100 ms timer fires. The timer's lambda
    // runs from the event processing of the progress dialog.
    QVector<QPointF> points(2000000);
    for (int i = 0; i < points.size(); ++i)
        points[i] = QPointF(i, 1.0 + i % 7);
    auto* curve = new QwtPlotCurve(QStringLiteral("long"));
    curve->setSamples(points);
    curve->attach(&plot);
    ui_export_csv page;
    page.setPlot(&plot);
    bool cancelled = false;
    QTimer::singleShot(100, [&] {
        // If the dialog is not found yet, nothing is cancelled and the check of cancelled below
        // fails. A failing QCOMPARE inside the lambda only returns from the lambda.
        if (auto* progress = page.findChild<QProgressDialog*>()) {
            QCOMPARE(progress->labelText(), QStringLiteral("Exporting to CSV file..."));
            progress->cancel();
            cancelled = true;
        }
    });
    const QString path = m_dir.filePath(QStringLiteral("aborted.csv"));
    QVERIFY(!page.exportToFile(path));
    QVERIFY(cancelled);
    // A cancelled page export returns false and leaves no file at the path.
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestCsvExport)
#include "test_csvexport.moc"

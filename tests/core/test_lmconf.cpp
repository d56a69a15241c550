/*
 * Tests how lmConf reads configuration documents. Most tests write XML into a temporary directory
 * through write(), build an lmConf from one or two paths, and compare a compact text against a
 * table. That text comes from probe() for chosen parts, or from confdump::changed() for the fields
 * that differ from a fresh record. The tests that use the default constructor check the shipped
 * resources. When two paths are given, the second document is merged onto the first in list order.
 * m_n is the only state shared across rows, and it gives every written file its own name.
 */
#include "linecolors.h"
#include "lmconf.h"
#include "lmconfdump.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {

// Prints up to 12 significant digits in 'g' form, so 1e-10 stays "1e-10" and 0.0004 stays
// "0.0004". NaN is spelled "nan" so that tables can name values that were never set.
QString num(double v)
{
    // The NaN test comes first, so unset fields always print the same word.
    if (std::isnan(v))
        return QStringLiteral("nan");
    return QString::number(v, 'g', 12);
}

// Joins with commas and no spaces; an empty list gives an empty string, which is why several
// expected IO texts contain "||".
QString intList(const QList<qint32>& l)
{
    QStringList s;
    for (qint32 v : l)
        s << QString::number(v);
    return s.join(QLatin1Char(','));
}

// Formats one IO record as fourteen fields separated by '|'. The only exceptions are vid/pid and
// the two delays, which are joined by '/'. For example, "UART|||0|||-1|0/0|10/50|0||0" reads: type
// UART, no addresses, no passthrough addresses, autobaud 0, no baud rates, no protocol, interval
// -1, vid and pid 0, delays 10 and 50, no pause, no identificator, not known.
QString ioText(const ioDescription_t* io)
{
    // A missing ID gives the text "null" rather than a dereference, so a row can expect a record
    // to be absent.
    if (!io)
        return QStringLiteral("null");
    QStringList b;
    for (qint32 r : io->baudrates)
        b << QString::number(r);
    // Each chained arg() fills the lowest markers still left. The first call fills %1 to %3, and
    // the later single-value calls reach %10 to %14 only once %1 to %9 are gone.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8/%9|%10/%11|%12|%13|%14")
        .arg(io->type, intList(io->addresses), intList(io->passthroughAddresses))
        .arg(io->autobaud)
        .arg(b.join(QLatin1Char(',')), io->protocol)
        .arg(io->interval)
        .arg(io->vid)
        .arg(io->pid)
        .arg(io->requestDelay)
        .arg(io->responseDelay)
        .arg(io->pauseMeasureWhileSettings)
        .arg(io->containsIdentificator)
        .arg(io->isKnownDevice);
}

// Each pair prints as "(first;second)" with nothing between pairs, e.g. "(7;8)(0.0004;nan)". A
// mode given with one number shows nan as its second half.
QString modes(const QList<QPair<double, double>>& l)
{
    QStringList s;
    for (const auto& p : l)
        s << QStringLiteral("(%1;%2)").arg(num(p.first), num(p.second));
    return s.join(QString());
}

// A compact text of one part of the configuration, so that the table can say what it expects.
QString probe(const lmConf& c, const QString& what)
{
    // Splits the probe text on ':'. "set:0:1:modes" gives four parts and "io:2" gives two. Only
    // the keys that read w.at(1) or later need those parts.
    const QStringList w = what.split(QLatin1Char(':'));
    const QString& k = w.at(0);
    if (k == QLatin1String("name"))
        return c.application.Name;
    if (k == QLatin1String("company"))
        return c.vendor.Company;
    if (k == QLatin1String("street"))
        return c.vendor.Street;
    if (k == QLatin1String("runguard"))
        return c.application.RunGuard;
    if (k == QLatin1String("languages"))
        return QString::number(c.application.Languages.size()) + QLatin1Char('=') + c.application.Languages.join(QLatin1Char('|'));
    if (k == QLatin1String("colors")) {
        QStringList s;
        // Goes through lineColors(), so the probe shows colours as the program resolves them. A
        // name that is not a colour prints "invalid" and keeps its place, and "red" prints
        // "#ff0000".
        for (const QColor& col : lineColors(&c))
            s << (col.isValid() ? col.name() : QStringLiteral("invalid"));
        return s.join(QLatin1Char(','));
    }
    if (k == QLatin1String("io"))
        return ioText(c.ioDescription(w.at(1).toInt()));
    if (k == QLatin1String("ioids")) {
        // Lists IDs in the order keys() returns them; the shipped expectation gives them
        // ascending.
        return intList(c.ioDescriptions.keys());
    }
    // The contains() check tells a unit that is absent ("none") from one whose factor was read as
    // 0 ("0").
    if (k == QLatin1String("unitP"))
        return c.unitsPressure.contains(w.at(1)) ? num(c.unitsPressure.value(w.at(1))) : QStringLiteral("none");
    if (k == QLatin1String("unitPcount"))
        return QString::number(c.unitsPressure.size());
    if (k == QLatin1String("log"))
        return num(c.logRangeMin) + QLatin1Char(';') + num(c.logRangeMax);
    if (k == QLatin1String("lin"))
        return num(c.linRangeMin) + QLatin1Char(';') + num(c.linRangeMax) + QLatin1Char('/') + num(c.linRelativeRangeMin) +
               QLatin1Char(';') + num(c.linRelativeRangeMax);
    if (k == QLatin1String("sensor")) {
        // A missing sensor prints "null". Otherwise the six fields are name, range bounds,
        // channel, over-range flag and the gas keys of gcf joined by commas.
        const sensorDescription_t* s = c.sensorDescription(w.at(1).toInt());
        if (!s)
            return QStringLiteral("null");
        return QStringLiteral("%1|%2|%3|%4|%5|%6")
            .arg(s->name, num(s->mRangeMin), num(s->mRangeMax))
            .arg(s->measureChannel)
            .arg(s->hasOverRange)
            .arg(QStringList(s->gcf.keys()).join(QLatin1Char(',')));
    }
    if (k == QLatin1String("devices")) {
        QStringList s;
        for (const devEntry_t* e : c.devices) {
            QStringList t;
            for (const devAttributes_t* a : *e)
                t << a->intType + QLatin1Char('@') + a->FWV + QLatin1Char('/') + a->HWV;
            s << t.join(QLatin1Char(','));
        }
        return s.join(QLatin1Char('|'));
    }
    if (k == QLatin1String("set")) {  // set:entry:index:field
        // The pointers from value() are dereferenced without a check, so a "set" probe must name
        // an entry and a set that exist.
        const devAttributes_t* a = c.devices.value(w.at(1).toInt())->value(w.at(2).toInt());
        const QString& f = w.at(3);
        if (f == QLatin1String("modes"))
            return modes(a->TransistionMode);
        // Appends " text" or " codes" from unitsAsText, so a row sees both the unit names and how
        // they are marked.
        if (f == QLatin1String("units"))
            return a->Unit.join(QLatin1Char(',')) + (a->unitsAsText ? QStringLiteral(" text") : QStringLiteral(" codes"));
        if (f == QLatin1String("range"))
            return num(a->sensorRangeMin) + QLatin1Char(';') + num(a->sensorRangeMax);
        if (f == QLatin1String("io"))
            return intList(a->ioTypeID);
        if (f == QLatin1String("name"))
            return a->Name;
        if (f == QLatin1String("relays")) {
            QStringList s;
            // Each relay row prints as (switchOn;switchOff;function).
            for (const relayDefault_t& r : a->relayDefaultValues)
                s << QStringLiteral("(%1;%2;%3)").arg(num(r.switchOn), num(r.switchOff)).arg(r.function);
            return s.join(QString());
        }
        if (f == QLatin1String("aoc")) {
            QStringList s;
            // One channel prints as valid flag, tab flag, output character ("0" when its code is
            // zero), characteristic type, the seventh factory value, the extra value and the row
            // count of its table. "3;1;2;3;4;5;6;7;I;9;none" gives "V-I:3:7:9:0": type 3, factory
            // values 1 to 7, output I, extra 9, and no table named.
            for (const aocChannel_t& ch : a->aocChannels)
                s << QStringLiteral("%1%2%3:%4:%5:%6:%7")
                         .arg(ch.valid ? 'V' : '-')
                         .arg(ch.tabEnabled ? 'T' : '-')
                         .arg(ch.outputType.unicode() ? QString(ch.outputType) : QStringLiteral("0"))
                         .arg(ch.characteristicType)
                         .arg(num(ch.factoryValues[6]))
                         .arg(ch.extraValue)
                         .arg(ch.tab.size());
            return s.join(QLatin1Char(','));
        }
        if (f == QLatin1String("lowrange"))
            return num(a->AdjustLowRangeCfg[0]) + QLatin1Char(';') + num(a->AdjustLowRangeCfg[2]);
        if (f == QLatin1String("logrange"))
            return num(a->LoggingRange.first) + QLatin1Char(';') + num(a->LoggingRange.second);
        if (f == QLatin1String("precision")) {
            QStringList s;
            for (const devPrecision_t& p : a->devPrecision)
                s << QStringLiteral("%1;%2;%3").arg(num(p.upper), num(p.lower)).arg(p.precision);
            return s.join(QLatin1Char(','));
        }
    }
    // Each library row prints as id/device/type/offset/output, with a zero output character shown
    // as '0'.
    if (k == QLatin1String("aocs")) {
        QStringList s;
        for (const aocDescription_t* a : c.aocDescriptions)
            s << a->id + QLatin1Char('/') + a->deviceName + QLatin1Char('/') + a->type + QLatin1Char('/') +
                     num(a->offset) + QLatin1Char('/') + QString(a->outputType.unicode() ? a->outputType : QLatin1Char('0'));
        return s.join(QLatin1Char(','));
    }
    if (k == QLatin1String("tab")) {
        QStringList s;
        // A tab name that is not known yields an empty list, so the probe prints an empty string.
        for (const auto& p : c.aocTab(w.at(1)))
            s << num(p.first) + QLatin1Char(';') + num(p.second);
        return s.join(QLatin1Char(','));
    }
    // An unknown key, or a "set" probe with an unknown field, returns a text that names it. A
    // misspelt probe then fails its comparison instead of matching an empty expectation.
    return QStringLiteral("unknown probe ") + what;
}

// Wraps device elements in the root, Descriptions and Devices, the depth at which attributeSets
// and other rows place them.
QString devices(const QString& body)
{
    return QStringLiteral("<lmCfg><Descriptions><Devices>") + body + QStringLiteral("</Devices></Descriptions></lmCfg>");
}

} // namespace

// Holds the data-driven reader tests. Each *_data slot builds a table, and the slot of the same
// name runs once per row with the values QFETCH reads.
class LmConfTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts the documents written so far. write() increments it before use, so names run
    // doc1.xml, doc2.xml and so on, and no document overwrites another for the life of the object.
    int m_n = 0;

    // Returns the path, or an empty string if the file cannot be opened. The QFile closes on
    // return, so the content is on disk before lmConf reads it.
    QString write(const QString& content)
    {
        const QString path = m_dir.filePath(QStringLiteral("doc%1.xml").arg(++m_n));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(content.toUtf8());
        return path;
    }

private Q_SLOTS:
    // The table gives one document, an optional second merged onto it, a probe and the text the
    // probe must return.
    void readerConventions_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");

        // An empty second column means one document, because readerConventions only adds the
        // second path when it is non-empty.
        const QString none;
        // Root name and depth
        QTest::newRow("root not lmCfg") << "<other><Application><Name>A</Name></Application></other>" << none << "name" << "A";
        // Elements are found at any depth, so a Vendor two unknown elements down is still read.
        QTest::newRow("vendor nested") << "<lmCfg><x><y><Vendor><Company>C</Company></Vendor></y></x></lmCfg>" << none << "company" << "C";
        QTest::newRow("name inside unknown element") << "<lmCfg><Application><z><Name>Deep</Name></z></Application></lmCfg>" << none << "name" << "Deep";
        // A Name inside graphStyle does not count as the application name; graphStyle handles its
        // own children.
        QTest::newRow("name inside graphStyle ignored")
            << "<lmCfg><Application><Name>Top</Name><graphStyle><Name>No</Name><lineColor>#ff0000</lineColor></graphStyle></Application></lmCfg>"
            << none << "name" << "Top";
        // With no RunGuard element, the probe gives the value the reader uses on its own.
        QTest::newRow("runguard default") << "<lmCfg><Application><Name>A</Name></Application></lmCfg>" << none << "runguard" << "LM_RUNGUARD";
        QTest::newRow("languages double semicolon") << "<lmCfg><Application><Languages>de;;en</Languages></Application></lmCfg>" << none
                                                    << "languages" << "3=de||en";
        QTest::newRow("languages empty element") << "<lmCfg><Application><Languages></Languages></Application></lmCfg>" << none
                                                 << "languages" << "1=";
        QTest::newRow("graphStyle empty") << "<lmCfg><Application><graphStyle></graphStyle></Application></lmCfg>" << none << "colors" << "";
        // A colour that does not parse stays in the list as invalid, so the later red stays
        // second.
        QTest::newRow("graphStyle bad colour")
            << "<lmCfg><Application><graphStyle><lineColor>nocolour</lineColor><lineColor>red</lineColor></graphStyle></Application></lmCfg>"
            << none << "colors" << "invalid,#ff0000";
        // Merge of the second document
        QTest::newRow("graphStyle replaced by second")
            << "<lmCfg><Application><graphStyle><lineColor>#000000</lineColor><lineColor>#111111</lineColor><lineColor>#222222</lineColor></graphStyle></Application></lmCfg>"
            << "<lmCfg><Application><graphStyle><lineColor>#ff0000</lineColor><lineColor>#00ff00</lineColor></graphStyle></Application></lmCfg>"
            << "colors" << "#ff0000,#00ff00";
        // Vendor fields merge one by one: Company comes from the second document, but Street
        // survives from the first.
        QTest::newRow("vendor fields merge")
            << "<lmCfg><Vendor><Company>A</Company><Street>S1</Street></Vendor></lmCfg>"
            << "<lmCfg><Vendor><Company>B</Company></Vendor></lmCfg>" << "street" << "S1";
        // An IO with an ID already seen replaces the whole record. Autobaud, interval and request
        // delay from the first are lost, and the defaults show: interval -1, delays 10 and 50.
        QTest::newRow("io replaced whole by second")
            << "<lmCfg><Descriptions><IODescriptions><IO ID=\"2\"><Type>RS485</Type><Autobaud>1</Autobaud><Interval>20</Interval><requestDelay>3</requestDelay></IO></IODescriptions></Descriptions></lmCfg>"
            << "<lmCfg><Descriptions><IODescriptions><IO ID=\"2\"><Type>UART</Type></IO></IODescriptions></Descriptions></lmCfg>"
            << "io:2" << "UART|||0|||-1|0/0|10/50|0||0";
        // Unit factors merge per ID: Torr takes the second value 0.75.
        QTest::newRow("unit factor merge")
            << "<lmCfg><Descriptions><UnitDescriptionsPressure><Unit ID=\"Torr\">0.750061683</Unit><Unit ID=\"Pa\">100</Unit></UnitDescriptionsPressure></Descriptions></lmCfg>"
            << "<lmCfg><Descriptions><UnitDescriptionsPressure><Unit ID=\"Torr\">0.75</Unit></UnitDescriptionsPressure></Descriptions></lmCfg>"
            << "unitP:Torr" << "0.75";
        // Pa from the first document stays. The Unit without an ID is not added, so the count is
        // 2.
        QTest::newRow("unit other kept")
            << "<lmCfg><Descriptions><UnitDescriptionsPressure><Unit ID=\"Torr\">0.750061683</Unit><Unit ID=\"Pa\">100</Unit></UnitDescriptionsPressure></Descriptions></lmCfg>"
            << "<lmCfg><Descriptions><UnitDescriptionsPressure><Unit ID=\"Torr\">0.75</Unit><Unit>5</Unit></UnitDescriptionsPressure></Descriptions></lmCfg>"
            << "unitPcount" << "2";
        // Devices from the second document are appended as a new entry after those of the first.
        QTest::newRow("devices appended")
            << devices("<Device><Attribute FWV=\"*\"><intType>A</intType></Attribute></Device>")
            << devices("<Device><Attribute FWV=\"1\"><intType>B</intType></Attribute></Device>") << "devices" << "A@*/|B@1/";
        // Bound IDs are matched case-sensitively. "max" becomes 1000, but "MIN" is ignored, so the
        // minimum stays 1e-10.
        QTest::newRow("range bounds merge")
            << "<lmCfg><Descriptions><DefaultLogPressureRangeDescription><Log ID=\"min\">1e-10</Log><Log ID=\"max\">2000</Log></DefaultLogPressureRangeDescription></Descriptions></lmCfg>"
            << "<lmCfg><Descriptions><DefaultLogPressureRangeDescription><Log ID=\"max\">1000</Log><Log ID=\"MIN\">5</Log></DefaultLogPressureRangeDescription></Descriptions></lmCfg>"
            << "log" << "1e-10;1000";
        // The absolute and relative linear ranges come from different elements and do not
        // overwrite each other.
        QTest::newRow("lin and relative separate")
            << "<lmCfg><Descriptions><DefaultLinPressureRangeDescription><Lin ID=\"min\">0</Lin><Lin ID=\"max\">2000</Lin></DefaultLinPressureRangeDescription>"
               "<DefaultLinRelativePressureRangeDescription><Lin ID=\"min\">-2000.0</Lin><Lin ID=\"max\">2000.0</Lin></DefaultLinRelativePressureRangeDescription></Descriptions></lmCfg>"
            << none << "lin" << "0;2000/-2000;2000";
        // Library rows are appended across documents. The row without an ID is not kept. Repeated
        // Type elements are joined ("LinX"), "05.500" reads as 5.5, and the output defaults to U
        // with offset 0.
        QTest::newRow("aoc appended")
            << "<lmCfg><Descriptions><AOCDescriptions><AOC ID=\"1\"><Device>A</Device><Type>Log</Type></AOC><AOC><Device>NoId</Device></AOC></AOCDescriptions></Descriptions></lmCfg>"
            << "<lmCfg><Descriptions><AOCDescriptions><AOC ID=\"1;4;2\"><Device>B</Device><Type>Lin</Type><Type>X</Type><outputType>I</outputType><Offset>05.500</Offset></AOC></AOCDescriptions></Descriptions></lmCfg>"
            << "aocs" << "1/A/Log/0/U,1;4;2/B/LinX/5.5/I";
        // A tab with an ID already seen is replaced. Its entry with one number is dropped, leaving
        // "5;6", and the tab without an ID is ignored.
        QTest::newRow("tab replaced")
            << "<lmCfg><Descriptions><AOCTabs><Tab ID=\"t\"><Entry>1;2</Entry><Entry>3;4</Entry></Tab></AOCTabs></Descriptions></lmCfg>"
            << "<lmCfg><Descriptions><AOCTabs><Tab ID=\"t\"><Entry>5;6</Entry><Entry>7</Entry></Tab><Tab><Entry>9;9</Entry></Tab></AOCTabs></Descriptions></lmCfg>"
            << "tab:t" << "5;6";
        // Truncated and malformed documents keep what came before
        QTest::newRow("truncated document")
            << "<lmCfg><Application><Name>Kept</Name><Copyright>x" << none << "name" << "Kept";
        // A cut-off first document does not stop the second from being read.
        QTest::newRow("truncated first, second read")
            << "<lmCfg><Application><Name>Kept" << "<lmCfg><Vendor><Company>Second</Company></Vendor></lmCfg>" << "company" << "Second";
        // A text element that holds child elements ends reading, so the later Name B is never
        // seen.
        QTest::newRow("text element with children stops")
            << "<lmCfg><Application><Name>A</Name><Copyright><b>x</b></Copyright><Name>B</Name></Application></lmCfg>" << none << "name" << "A";
        // Non-numbers and number formats
        QTest::newRow("io conversions")
            << "<lmCfg><Descriptions><IODescriptions><IO ID=\"7\"><Type>T</Type><Addressrange>[3-1];5;</Addressrange>"
               "<PassthroughAdressrange>1;2</PassthroughAdressrange><Autobaud>x</Autobaud><Baudrate>9600</Baudrate><Baudrate>abc</Baudrate>"
               "<Interval>1e3</Interval><VID>c5a1</VID><PID>040E</PID></IO></IODescriptions></Descriptions></lmCfg>"
            << none << "io:7" << "T|5,0|0|0|9600,0||0|50593/1038|10/50|0||0";
        // The second Addressrange replaces the first, and its unreadable range "[a-b]" leaves a
        // single 0. The passthrough range 1 to 4 expands fully.
        QTest::newRow("address ranges")
            << "<lmCfg><Descriptions><IODescriptions><IO ID=\"8\"><Addressrange>[1-2];[5-6]</Addressrange><PassthroughAdressrange>[1-4]</PassthroughAdressrange>"
               "<Addressrange>[a-b]</Addressrange></IO></IODescriptions></Descriptions></lmCfg>"
            << none << "io:8" << "|0|1,2,3,4|0|||-1|0/0|10/50|0||0";
        // The IO without an ID is dropped, while the empty self-closing IO with ID 3 is kept.
        QTest::newRow("io without id dropped")
            << "<lmCfg><Descriptions><IODescriptions><IO><Type>T</Type></IO><IO ID=\"3\"/></IODescriptions></Descriptions></lmCfg>" << none
            << "ioids" << "3";
        // "1E-1" reads 0.1 and "nope" reads 0. The GCF without an ID is ignored, and the repeated
        // Ar leaves a single key.
        QTest::newRow("sensor values")
            << "<lmCfg><Descriptions><SensorDescriptions><Sensor ID=\"9\"><Name>Piezo</Name><mRangeMin>1E-1</mRangeMin><mRangeMax>nope</mRangeMax>"
               "<GCF ID=\"Ar\">1.6</GCF><GCF>2</GCF><GCF ID=\"Ar\">1.7</GCF><MeasureChannel>2</MeasureChannel><hasOverRange>1</hasOverRange></Sensor>"
               "<Sensor><Name>lost</Name></Sensor></SensorDescriptions></Descriptions></lmCfg>"
            << none << "sensor:9" << "Piezo|0.1|0|2|1|Ar";
        // A factor that is not a number reads 0 rather than leaving the unit out.
        QTest::newRow("unit non-number") << "<lmCfg><Descriptions><UnitDescriptionsPressure><Unit ID=\"x\">abc</Unit></UnitDescriptionsPressure></Descriptions></lmCfg>"
                                         << none << "unitP:x" << "0";
    }

    // The paths go to lmConf in list order, so the second document is the one that overrides.
    void readerConventions()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        QStringList files{write(first)};
        if (!second.isEmpty())
            files << write(second);
        const lmConf c(files);
        // isComplete() stays true even for cut-off documents; unreadableDocument shows that an
        // unreadable file makes it false.
        QVERIFY(c.isComplete());
        QCOMPARE(probe(c, what), expected);
    }

    // Rows about attribute sets within one device entry. Each body becomes a whole document
    // through devices().
    void attributeSets_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");

        // A set without FWV and HWV starts as a copy of the set before it, so both sets print
        // T@0206/02.
        QTest::newRow("inherit FWV without attribute")
            << "<Device><Attribute FWV=\"0206\" HWV=\"02\"><intType>T</intType></Attribute><Attribute><Name>N</Name></Attribute></Device>"
            << "devices" << "T@0206/02,T@0206/02";
        // Set 1 inherits the three modes of set 0. The mode with ID 0 is inserted before them,
        // using two of its three numbers as (7;8). The mode without an ID is ignored.
        QTest::newRow("repeated mode id 0 inserts first")
            << "<Device><Attribute FWV=\"*\"><intType>T</intType><TransistionMode ID=\"0\">4e-4</TransistionMode>"
               "<TransistionMode ID=\"1\">1e-3;2e-3</TransistionMode><TransistionMode ID=\"2\">2e-3;5e-3</TransistionMode></Attribute>"
               "<Attribute FWV=\"1\"><TransistionMode ID=\"0\">7;8;9</TransistionMode><TransistionMode>1</TransistionMode></Attribute></Device>"
            << "set:0:1:modes" << "(7;8)(0.0004;nan)(0.001;0.002)(0.002;0.005)";
        // ID 5 on an empty list appends mbar. ID -3 puts Torr in front of it, and IDs alone leave
        // units as codes.
        QTest::newRow("unit id beyond end appended")
            << "<Device><Attribute><Unit ID=\"5\">mbar</Unit><Unit ID=\"-3\">Torr</Unit></Attribute></Device>" << "set:0:0:units" << "Torr,mbar codes";
        // A Unit without an ID is appended after the inherited mbar and marks the set's units as
        // text.
        QTest::newRow("unit without id as text")
            << "<Device><Attribute><Unit ID=\"0\">mbar</Unit></Attribute><Attribute><Unit>Torr760</Unit></Attribute></Device>"
            << "set:0:1:units" << "mbar,Torr760 text";
        // A tab flag for channel 3 on a set with no channels creates three channels, with the flag
        // on only in the third.
        QTest::newRow("aoctab ch 3 on empty")
            << "<Device><Attribute><AOCTab CH=\"3\">1</AOCTab></Attribute></Device>" << "set:0:0:aoc" << "--U:0:nan:0:0,--U:0:nan:0:0,-TU:0:nan:0:0";
        // Seven values are too few: the channel is created but not marked valid.
        QTest::newRow("aoctype seven parts not valid")
            << "<Device><Attribute><AOCType>1;2;3;4;5;6;7</AOCType></Attribute></Device>" << "set:0:0:aoc" << "--U:0:nan:0:0";
        // CH 2 becomes valid with the traced fields. CH 0 adds nothing, so there are two channels
        // and the first stays empty and invalid.
        QTest::newRow("aoctype full")
            << "<Device><Attribute><AOCType CH=\"2\">3;1;2;3;4;5;6;7;I;9;none</AOCType><AOCType CH=\"0\">1;1;1;1;1;1;1;1</AOCType></Attribute></Device>"
            << "set:0:0:aoc" << "--U:0:nan:0:0,V-I:3:7:9:0";
        // An empty ninth part gives an output character with code zero, printed as '0'.
        QTest::newRow("aoctype empty output char")
            << "<Device><Attribute><AOCType>2;1;2;3;4;5;6;7;</AOCType></Attribute></Device>" << "set:0:0:aoc" << "V-0:2:7:0:0";
        // The first number is the function and the next two are on and off, so "2;1e-3;2e-3"
        // prints (0.001;0.002;2). ID 0 inserts (7;8;5) in front. "1;2" has too few parts and is
        // dropped.
        QTest::newRow("relay defaults order and insert")
            << "<Device><Attribute><relayDefaultValues>2;1e-3;2e-3</relayDefaultValues><relayDefaultValues ID=\"0\">5;7;8</relayDefaultValues>"
               "<relayDefaultValues>1;2</relayDefaultValues></Attribute></Device>"
            << "set:0:0:relays" << "(7;8;5)(0.001;0.002;2)";
        // A low-range value of the wrong length leaves the defaults, whose first and third values
        // are 5e-05 and 0.1.
        QTest::newRow("low range wrong length kept")
            << "<Device><Attribute><AdjustLowRangeCfg>1;2</AdjustLowRangeCfg></Attribute></Device>" << "set:0:0:lowrange" << "5e-05;0.1";
        // Three parts are refused, so set 0 keeps its unset nan;nan. Only set 1 takes "1;60".
        QTest::newRow("logging range needs two")
            << "<Device><Attribute><LoggingRange>1;2;3</LoggingRange></Attribute><Attribute><LoggingRange>1;60</LoggingRange></Attribute></Device>"
            << "set:0:0:logrange" << "nan;nan";
        // A row with two parts is dropped; the rows with three keep their order.
        QTest::newRow("precision rows")
            << "<Device><Attribute><devPrecision>1200;100;3</devPrecision><devPrecision>1;2</devPrecision><devPrecision>10;0.01;1</devPrecision></Attribute></Device>"
            << "set:0:0:precision" << "1200;100;3,10;0.01;1";
        // Set 1 inherits 1,3 and appends 2, 0 and 4, the empty part reading 0.
        QTest::newRow("io lists append")
            << "<Device><Attribute><ioTypeID>1;3</ioTypeID></Attribute><Attribute><ioTypeID>2;;4</ioTypeID></Attribute></Device>"
            << "set:0:1:io" << "1,3,2,0,4";
        // CloneAttributes "N;nn;S" copies all three sets of the entry whose intType is S. They are
        // appended to the current entry after its own set, with intType N. The second, malformed
        // CloneAttributes adds nothing.
        QTest::newRow("clone three sets in order")
            << "<Device><Attribute FWV=\"*\"><intType>S</intType><Name>s</Name></Attribute><Attribute FWV=\"2\"/><Attribute FWV=\"3\"/></Device>"
               "<Device><Attribute FWV=\"9\"><intType>X</intType></Attribute><CloneAttributes>N;nn;S</CloneAttributes><CloneAttributes>bad</CloneAttributes></Device>"
            << "devices" << "S@*/,S@2/,S@3/|X@9/,N@*/,N@2/,N@3/";
        // Cloning the entry being read copies its single set once, even though S is named twice.
        QTest::newRow("clone includes current entry once")
            << "<Device><Attribute FWV=\"1\"><intType>S</intType></Attribute><CloneAttributes>S;again;S</CloneAttributes></Device>"
            << "devices" << "S@1/,S@1/";
        // The name part of CloneAttributes replaces the Name of the cloned set.
        QTest::newRow("clone name")
            << "<Device><Attribute FWV=\"1\"><intType>S</intType><Name>old</Name></Attribute><CloneAttributes>N;new;S</CloneAttributes></Device>"
            << "set:0:1:name" << "new";
    }

    // Builds one document from the body and probes it; unlike readerConventions, isComplete() is
    // not checked.
    void attributeSets()
    {
        QFETCH(QString, body);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        const lmConf c(QStringList{write(devices(body))});
        QCOMPARE(probe(c, what), expected);
    }

    // Every field of one record after odd input, as the fields that differ from a fresh record:
    // anything the parser sets beyond the expectation shows up too.
    void recordFields_data()
    {
        QTest::addColumn<QString>("body");  // inside <Descriptions>
        QTest::addColumn<QString>("record");  // set:entry:index, io:ID or sensor:ID
        QTest::addColumn<QString>("expected");

        // One entry with one set, so every attr() row probes "set:0:0".
        const auto attr = [](const QString& children) {
            return QStringLiteral("<Devices><Device><Attribute>") + children + QStringLiteral("</Attribute></Device></Devices>");
        };
        // IO ID 5, which the io rows probe as "io:5".
        const auto io = [](const QString& children) {
            return QStringLiteral("<IODescriptions><IO ID=\"5\">") + children + QStringLiteral("</IO></IODescriptions>");
        };
        // Sensor ID 6, which the sensor rows probe as "sensor:6".
        const auto sensor = [](const QString& children) {
            return QStringLiteral("<SensorDescriptions><Sensor ID=\"6\">") + children + QStringLiteral("</Sensor></SensorDescriptions>");
        };
        // Attribute: texts, lists and the elements with their own syntax
        QTest::newRow("texts") << attr("<intType>T</intType><Name>N<!-- c -->M</Name><Name/>") << "set:0:0" << "intType=\"T\"";
        // An empty FWV leaves the set's version as it was, so only HWV shows as changed.
        QTest::newRow("versions") << "<Devices><Device><Attribute FWV=\"\" HWV=\"x\"/></Device></Devices>" << "set:0:0" << "HWV=\"x\"";
        // Lists append across elements: "1e-4;;x;5" gives 0.0001, 0, 0, 5, and the empty element
        // adds one more 0.
        QTest::newRow("underrange list")
            << attr("<UnderrangeVals>1e-4;;x;5</UnderrangeVals><UnderrangeVals></UnderrangeVals>") << "set:0:0" << "UnderrangeVals=[0.0001,0,0,5,0]";
        // " 7 " is trimmed to 7 and "2.5" reads 0. With SensorTypeID naming no known sensor, the
        // computed range shows as 2000;-2000, which differs from a fresh record.
        QTest::newRow("int lists") << attr("<ioTypeID> 7 ;x</ioTypeID><SensorTypeID>3;</SensorTypeID>"
                                           "<PreventiveMaintenance>1;2.5;-3</PreventiveMaintenance><PreventiveMaintenance/>")
                                   << "set:0:0" << "sensorRange=2000;-2000 SensorTypeID=[3,0] ioTypeID=[7,0] PreventiveMaintenance=[1,0,-3,0]";
        // Traced: ID -1 puts (1;2) into the empty list. ID "x" reads as 0 and puts (0;nan) in
        // front. ID 9 is beyond the end and appends (0;0). ID 1 inserts (5;nan) before the second
        // mode.
        QTest::newRow("modes odd ids and texts")
            << attr("<TransistionMode ID=\"-1\">1;2;3</TransistionMode><TransistionMode ID=\"x\"></TransistionMode>"
                    "<TransistionMode ID=\"9\">a;b</TransistionMode><TransistionMode ID=\"1\">5</TransistionMode>")
            << "set:0:0" << "TransistionMode=[0;nan,5;nan,1;2,0;0]";
        // A mode without an ID does not store its numbers, but the elements inside it still reach
        // the set, so Name becomes "inner".
        QTest::newRow("mode without id leaves its content to the set")
            << attr("<TransistionMode>1;2<Name>inner</Name></TransistionMode><TransistionMode/>") << "set:0:0" << "Name=\"inner\"";
        // The last element with two parts wins: ";" gives 0;0. "1" alone is refused and "a;60" is
        // overwritten.
        QTest::newRow("logging range") << attr("<LoggingRange>1</LoggingRange><LoggingRange>a;60</LoggingRange><LoggingRange>;</LoggingRange>")
                                       << "set:0:0" << "LoggingRange=0;0";
        // A single number changes nothing, so no field differs from a fresh record.
        QTest::newRow("logging range one part") << attr("<LoggingRange>7</LoggingRange>") << "set:0:0" << "";
        // Traced: ID "x" reads 0 and puts "a" first. ID 1 appends "b". ID -4 puts "" in front.
        // Units without an ID append "c" and then "", and also mark the units as text.
        QTest::newRow("units") << attr("<Unit ID=\"x\">a</Unit><Unit ID=\"1\">b</Unit><Unit ID=\"-4\"/><Unit>c</Unit><Unit/>")
                               << "set:0:0" << "Unit=[\"\",\"a\",\"b\",\"c\",\"\"] unitsAsText=1";
        // CH "x" and CH -2 create nothing. CH 2 parses "a;b;;3;4;5;6;7;IU;x" as type 0, factory
        // values 0;0;3;4;5;6;7, output I (first character) and extra 0. CH 3 with two parts adds a
        // third channel that stays invalid. Channel 1 exists only as filler.
        QTest::newRow("aoc type channels")
            << attr("<AOCType CH=\"x\">1;1;1;1;1;1;1;1</AOCType><AOCType CH=\"-2\">1;1;1;1;1;1;1;1</AOCType>"
                    "<AOCType CH=\"2\">a;b;;3;4;5;6;7;IU;x</AOCType><AOCType CH=\"3\">1;2</AOCType>")
            << "set:0:0" << "aocChannels=[(valid=0 tab=0 out=U type=0 factory=nan;nan;nan;nan;nan;nan;nan extra=0 rows=[]),(valid=1 tab=0 out=I type=0 factory=0;0;3;4;5;6;7 extra=0 rows=[]),(valid=0 tab=0 out=U type=0 factory=nan;nan;nan;nan;nan;nan;nan extra=0 rows=[])]";
        // The channel without CH takes the rows of tab t1, with "x" reading 0. CH 2 names "none"
        // and has an extra twelfth part; it is still valid but has no rows. Neither AOCType sets
        // the tab flag.
        QTest::newRow("aoc type with table")
            << "<AOCTabs><Tab ID=\"t1\"><Entry>1.5;2</Entry><Entry>x;3</Entry></Tab></AOCTabs>" +
                   attr("<AOCType>4;1;2;3;4;5;6;7;U;2;t1</AOCType><AOCType CH=\"2\">4;1;2;3;4;5;6;7;U;2;none;extra</AOCType>")
            << "set:0:0" << "aocChannels=[(valid=1 tab=0 out=U type=4 factory=1;2;3;4;5;6;7 extra=2 rows=[1.5;2,0;3]),(valid=1 tab=0 out=U type=4 factory=1;2;3;4;5;6;7 extra=2 rows=[])]";
        // The expectation has two channels, with the tab flag on only in the first; CH 0 adds no
        // channel.
        QTest::newRow("aoc tab") << attr("<AOCTab CH=\"2\">x</AOCTab><AOCTab>7</AOCTab><AOCTab CH=\"0\">1</AOCTab>")
                                 << "set:0:0" << "aocChannels=[(valid=0 tab=1 out=U type=0 factory=nan;nan;nan;nan;nan;nan;nan extra=0 rows=[]),(valid=0 tab=0 out=U type=0 factory=nan;nan;nan;nan;nan;nan;nan extra=0 rows=[])]";
        // A single number leaves the second half of the custom mode nan.
        QTest::newRow("custom mode") << attr("<CustomTransistionMode>5</CustomTransistionMode>") << "set:0:0" << "CustomTransistionMode=5;nan";
        // The last element wins: an empty one gives 0;nan.
        QTest::newRow("custom mode empty") << attr("<CustomTransistionMode>1;2;3</CustomTransistionMode><CustomTransistionMode/>")
                                           << "set:0:0" << "CustomTransistionMode=0;nan";
        // "x" as the precision reads 0. The rows with four parts or none are dropped.
        QTest::newRow("precision") << attr("<devPrecision>1;2;x</devPrecision><devPrecision>1;2;3;4</devPrecision><devPrecision/>")
                                   << "set:0:0" << "devPrecision=[1;2;0]";
        // Traced: "a;b;c" appends (0;0;0). ID "x" reads 0 and puts the four-part "1;2;3;4" in
        // front as on 2, off 3, function 1. ID 5 appends "2;;" as (0;0;2), and "9" alone is
        // dropped.
        QTest::newRow("relay defaults")
            << attr("<relayDefaultValues>a;b;c</relayDefaultValues><relayDefaultValues ID=\"x\">1;2;3;4</relayDefaultValues>"
                    "<relayDefaultValues ID=\"5\">2;;</relayDefaultValues><relayDefaultValues>9</relayDefaultValues>")
            << "set:0:0" << "relayDefaultValues=[2;3;1,0;0;0,0;0;2]";
        // "1;x;3" gives 1;0;3. The four-part element is refused and leaves it.
        QTest::newRow("low range") << attr("<AdjustLowRangeCfg>1;x;3</AdjustLowRangeCfg><AdjustLowRangeCfg>4;5;6;7</AdjustLowRangeCfg>")
                                   << "set:0:0" << "AdjustLowRangeCfg=1;0;3";
        // The expected diff shows the parsing rules. "x", "0x10" and the overflowing number change
        // nothing. An empty OperatingHours gives 0, which differs from the default. " 3" is
        // trimmed, RelDS 2 and DisplayDS -1 turn flags on, and nonVD keeps its sign.
        QTest::newRow("plain numbers and flags")
            << attr("<RelayCount>x</RelayCount><OperatingHours/><AOChannelCount> 3</AOChannelCount><FWU>0x10</FWU>"
                    "<nonVD>-2</nonVD><RelDS>2</RelDS><AODS>x</AODS><DisplayDS>-1</DisplayDS><FilamentControl>0</FilamentControl>"
                    "<CathodeMode>99999999999</CathodeMode>")
            << "set:0:0" << "RelDS=1 DisplayDS=1 nonVD=-2 OperatingHours=0 AOChannelCount=3";
        // The diff lists fields in confdump's order, not document order: FilamentControl appears
        // between MultiValueMeasure and nonCFG.
        QTest::newRow("every plain field")
            << attr("<AdjustModeType>1</AdjustModeType><CathodeMode>2</CathodeMode><FilamentType>3</FilamentType>"
                    "<DegasType>4</DegasType><LoggingType>5</LoggingType><AutoOffType>6</AutoOffType><ControllerType>7</ControllerType>"
                    "<PanelLockType>8</PanelLockType><nonGCF>9</nonGCF><FixHysteresis>10</FixHysteresis>"
                    "<MultiValueMeasure>11</MultiValueMeasure><nonCFG>12</nonCFG><RelayV2>13</RelayV2><RelayCount>14</RelayCount>"
                    "<RelayChannelCount>15</RelayChannelCount><FWU>16</FWU><DigitalLogic>17</DigitalLogic>"
                    "<DisplayOrientation>18</DisplayOrientation><nonVD>19</nonVD><OperatingHours>20</OperatingHours>"
                    "<AOChannelCount>21</AOChannelCount><FilamentControl>1</FilamentControl>"
                    "<AcceptCfgWhileMeasureing>1</AcceptCfgWhileMeasureing><RelDS>1</RelDS><AODS>1</AODS><DisplayDS>1</DisplayDS>"
                    "<RelAdjust>1</RelAdjust><AdjustReset>1</AdjustReset><RelDSSupport>1</RelDSSupport>")
            << "set:0:0" << "AdjustModeType=1 CathodeMode=2 FilamentType=3 DegasType=4 LoggingType=5 AutoOffType=6 ControllerType=7 PanelLockType=8 nonGCF=9 FixHysteresis=10 MultiValueMeasure=11 FilamentControl=1 nonCFG=12 AcceptCfgWhileMeasureing=1 RelayV2=13 RelayCount=14 RelayChannelCount=15 FWU=16 DigitalLogic=17 DisplayOrientation=18 RelDS=1 AODS=1 DisplayDS=1 RelAdjust=1 nonVD=19 OperatingHours=20 AdjustReset=1 RelDSSupport=1 AOChannelCount=21";
        // The RelayCount inside an unknown element is read. Attributes on intType do not matter,
        // and lowercase relaycount is not recognised.
        QTest::newRow("unknown and nested elements")
            << attr("<Bogus>5<RelayCount>3</RelayCount></Bogus><intType x=\"1\">T</intType><relaycount>4</relaycount>")
            << "set:0:0" << "intType=\"T\" RelayCount=3";
        // The Name holding a child ends reading of the set, so FWU is never set.
        QTest::newRow("text element with children stops the set")
            << attr("<RelayCount>2</RelayCount><Name><b>x</b></Name><FWU>1</FWU>") << "set:0:0" << "RelayCount=2";
        // IO
        QTest::newRow("io texts and numbers")
            << io("<Type>T</Type><Protocol>ovV2</Protocol><ContainsIdentificator>Blue</ContainsIdentificator><Interval> 8 </Interval>"
                  "<requestDelay>x</requestDelay><responseDelay>-1</responseDelay><Autobaud>2</Autobaud>"
                  "<pauseMeasureWhileSettings>1</pauseMeasureWhileSettings><isKnownDevice>x</isKnownDevice>")
            << "io:5" << "type=\"T\" autobaud=1 protocol=\"ovV2\" interval=8 requestDelay=0 responseDelay=-1 pauseMeasureWhileSettings=1 containsIdentificator=\"Blue\"";
        // The 0x prefix is accepted, and 12345 is read as hexadecimal and cut to 16 bits: 0x12345
        // leaves 0x2345 = 2·4096+3·256+4·16+5 = 9029.
        QTest::newRow("io hex ids") << io("<VID>0x10</VID><PID>12345</PID>") << "io:5" << "vid=16 pid=9029";
        // "zz" and a ten-digit hexadecimal number leave both IDs unchanged.
        QTest::newRow("io hex ids invalid") << io("<VID>zz</VID><PID>FFFFFFFFFF</PID>") << "io:5" << "";
        // An empty element and "1e4" each add a 0 baud rate.
        QTest::newRow("io baud rates") << io("<Baudrate>9600</Baudrate><Baudrate/><Baudrate>1e4</Baudrate>") << "io:5" << "baudrates=[9600,0,0]";
        // Traced part by part: "x[2-4]y" gives 2, 3, 4; "]-[" gives 0; "-5" keeps its sign;
        // "[7-7]" gives 7; "[4-" gives 0.
        QTest::newRow("io address parts")
            << io("<Addressrange>x[2-4]y;]-[;-5;[7-7];[4-</Addressrange>") << "io:5" << "addresses=[2,3,4,0,-5,7,0]";
        // A range followed by a plain number gives only the range, 2 and 3.
        QTest::newRow("io passthrough") << io("<PassthroughAdressrange>[2-3];9</PassthroughAdressrange>") << "io:5" << "passthroughAddresses=[2,3]";
        // An empty passthrough element gives a single 0.
        QTest::newRow("io passthrough empty") << io("<PassthroughAdressrange/>") << "io:5" << "passthroughAddresses=[0]";
        // A Type inside an unknown element is read, lowercase type is not, and the second
        // Addressrange replaces the first.
        QTest::newRow("io unknown and nested")
            << io("<Bogus><Type>inner</Type></Bogus><type>lower</type><Addressrange>1</Addressrange><Addressrange>2;3</Addressrange>")
            << "io:5" << "type=\"inner\" addresses=[2,3]";
        // ID "x" reads 0, so the record is found as "io:0".
        QTest::newRow("io id not a number") << "<IODescriptions><IO ID=\"x\"><Type>T</Type></IO></IODescriptions>" << "io:0" << "type=\"T\"";
        // The Protocol holding a child ends reading of the record, so Interval 4 is lost.
        QTest::newRow("io text with children stops")
            << io("<Type>A</Type><Protocol><b/></Protocol><Interval>4</Interval>") << "io:5" << "type=\"A\"";
        // Sensor
        QTest::newRow("sensor values")
            << sensor("<Name>S</Name><mRangeMin>-1e-3</mRangeMin><mRangeMax>x</mRangeMax><MeasureChannel>x</MeasureChannel>"
                      "<hasOverRange>5</hasOverRange>")
            << "sensor:6" << "name=\"S\" mRangeMin=-0.001 mRangeMax=0 measureChannel=0 hasOverRange=1";
        // An empty ID is a key of its own, "x" reads 0, and the second N2 overrides 1 with 1.5.
        // The GCF without an ID stores nothing, but its inner Name reaches the sensor.
        QTest::newRow("sensor factors")
            << sensor("<GCF ID=\"N2\">1</GCF><GCF ID=\"Ar\">x</GCF><GCF ID=\"\">2</GCF><GCF>3<Name>inner</Name></GCF><GCF ID=\"N2\">1.5</GCF>")
            << "sensor:6" << "name=\"inner\" gcf={:2,Ar:0,N2:1.5}";
        // The nested MeasureChannel is read. Lowercase name and an empty Name change nothing.
        QTest::newRow("sensor unknown and nested")
            << sensor("<Bogus><MeasureChannel>4</MeasureChannel></Bogus><name>lower</name><Name/>") << "sensor:6" << "measureChannel=4";
        // mRangeMin holding a child reads 0 and ends reading of the sensor, so the later Name is
        // lost.
        QTest::newRow("sensor text with children stops")
            << sensor("<MeasureChannel>4</MeasureChannel><mRangeMin><x/></mRangeMin><Name>late</Name>") << "sensor:6" << "mRangeMin=0 measureChannel=4";
        // Vendor, application and analog-output library rows
        QTest::newRow("vendor every field")
            << "</Descriptions><Vendor><Id>1</Id><Company>C</Company><Street>a;b</Street><City>c</City><Phone>p</Phone>"
               "<Fax>f</Fax><EMail>e</EMail><URL>u</URL><Update>up</Update><company>x</company></Vendor><Descriptions>"
            << "vendor" << "Id=\"1\" Company=\"C\" Street=\"a;b\" City=\"c\" Phone=\"p\" Fax=\"f\" EMail=\"e\" URL=\"u\" Update=\"up\"";
        // The nested Fax is read. URL holding a child stops reading of the vendor, so EMail is
        // lost and URL stays unset.
        QTest::newRow("vendor nested and stopped")
            << "</Descriptions><Vendor><x><Fax>f</Fax></x><Phone>p</Phone><URL><b/></URL><EMail>late</EMail></Vendor><Descriptions>"
            << "vendor" << "Phone=\"p\" Fax=\"f\"";
        // lineColorNames keeps the raw texts, including the empty one. showOnlyKnownUSBDevices 3
        // becomes 1. CenterBackgroundImage "x" changes nothing. The URLs are kept as given, space
        // and relative path included.
        QTest::newRow("application every field")
            << "</Descriptions><Application><Name>N</Name><Copyright>c</Copyright><ApplicationNameSettings>a</ApplicationNameSettings>"
               "<OrganisationNameSettings>o</OrganisationNameSettings><OrganisationNameLongSettings>ol</OrganisationNameLongSettings>"
               "<graphStyle><lineColor>red</lineColor><lineColor/></graphStyle><RunGuard>r</RunGuard><IPCServerName>i</IPCServerName>"
               "<Languages>de;;en</Languages><UpdateURL>https://h.example/u x</UpdateURL><FirmwareRepoURL>relative/f</FirmwareRepoURL>"
               "<showOnlyKnownUSBDevices>3</showOnlyKnownUSBDevices><DefaultUnitPressure>Torr</DefaultUnitPressure>"
               "<DefaultUnitLeakageRate>Pa m3/s</DefaultUnitLeakageRate><DefaultUnitPumpingSpeed>m3/h</DefaultUnitPumpingSpeed>"
               "<CenterBackgroundImage>x</CenterBackgroundImage></Application><Descriptions>"
            << "application" << "Name=\"N\" Copyright=\"c\" OrganisationNameSettings=\"o\" OrganisationNameLongSettings=\"ol\" ApplicationNameSettings=\"a\" lineColorNames=[\"red\",\"\"] RunGuard=\"r\" IPCServerName=\"i\" Languages=[\"de\",\"\",\"en\"] UpdateURL=\"https://h.example/u x\" FirmwareRepoURL=\"relative/f\" showOnlyKnownUSBDevices=1 DefaultUnitPressure=\"Torr\" DefaultUnitLeakageRate=\"Pa m3/s\" DefaultUnitPumpingSpeed=\"m3/h\"";
        // Empty elements still record empty values, and Languages becomes one empty name. An empty
        // UpdateURL shows no change, and IPCServerName is read from inside an unknown element.
        QTest::newRow("application empties and odd values")
            << "</Descriptions><Application><RunGuard/><Languages/><UpdateURL/><CenterBackgroundImage>1</CenterBackgroundImage>"
               "<DefaultUnitPressure></DefaultUnitPressure><z><IPCServerName>deep</IPCServerName></z></Application><Descriptions>"
            << "application" << "RunGuard=\"\" IPCServerName=\"deep\" Languages=[\"\"] DefaultUnitPressure=\"\" CenterBackgroundImage=1";
        // Types are joined, "Gain x" changes nothing, and "Ix" keeps its first character. The diff
        // prints doubles at full precision, so 9.9 shows as 9.9000000000000004.
        QTest::newRow("aoc every field")
            << "<AOCDescriptions><AOC ID=\"1;2\"><Vendor>V</Vendor><Series>S</Series><Device>D</Device><Type>Log</Type><Type>X</Type>"
               "<RangeMin>1E-4</RangeMin><RangeMax>1.0e3</RangeMax><Gain>x</Gain><Offset>05.5</Offset><Vmin>-1</Vmin><Vmax>10</Vmax>"
               "<Error>9.9</Error><Underrange>0.1</Underrange><Overrange>10.2</Overrange><outputType>Ix</outputType></AOC></AOCDescriptions>"
            << "aoc:0" << "id=\"1;2\" vendor=\"V\" series=\"S\" deviceName=\"D\" type=\"LogX\" range=0.0001;1000 offset=5.5 v=-1;10 error=9.9000000000000004 underrange=0.10000000000000001 overrange=10.199999999999999 outputType=I";
        // An empty outputType gives character zero, printed "\0". The nested Gain 2 is read. Error
        // holding a child ends reading of the row before Gain 3, and lowercase vmin is ignored.
        QTest::newRow("aoc empty output and nested")
            << "<AOCDescriptions><AOC ID=\"3\"><outputType/><q><Gain>2</Gain></q><vmin>1</vmin><Error><e/></Error><Gain>3</Gain></AOC></AOCDescriptions>"
            << "aoc:0" << "id=\"3\" gain=2 outputType=\\0";
    }

    // "missing" remains when the named record does not exist. confdump::changed() prints only the
    // fields that differ from a fresh record, so unexpected fields fail too.
    void recordFields()
    {
        QFETCH(QString, body);
        QFETCH(QString, record);
        QFETCH(QString, expected);
        const lmConf c(QStringList{write(QStringLiteral("<lmCfg><Descriptions>") + body + QStringLiteral("</Descriptions></lmCfg>"))});
        const QStringList r = record.split(QLatin1Char(':'));
        QString got = QStringLiteral("missing");
        // Each level is checked before the dereference, so an absent entry or set yields "missing"
        // rather than a crash.
        if (r.at(0) == QLatin1String("set") && c.devices.value(r.at(1).toInt()) &&
            c.devices.value(r.at(1).toInt())->value(r.at(2).toInt()))
            got = confdump::changed(*c.devices.value(r.at(1).toInt())->value(r.at(2).toInt()));
        else if (r.at(0) == QLatin1String("io") && c.ioDescription(r.at(1).toInt()))
            got = confdump::changed(*c.ioDescription(r.at(1).toInt()));
        else if (r.at(0) == QLatin1String("sensor") && c.sensorDescription(r.at(1).toInt()))
            got = confdump::changed(*c.sensorDescription(r.at(1).toInt()));
        else if (r.at(0) == QLatin1String("aoc") && c.aocDescriptions.value(r.at(1).toInt()))
            got = confdump::changed(*c.aocDescriptions.value(r.at(1).toInt()));
        else if (r.at(0) == QLatin1String("vendor"))
            got = confdump::changed(c.vendor);
        else if (r.at(0) == QLatin1String("application"))
            got = confdump::changed(c.application);
        QCOMPARE(got, expected);
    }

    // A range is expanded address by address: one wider than the 1000 gauge addresses is
    // refused instead of filling memory, and the other parts still count.
    void addressRangeLimit_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("last");
        // Exactly 1000 addresses, 0 to 999, are accepted.
        QTest::newRow("whole address space") << "[0-999]" << 1000 << 999;
        // 0 to 1000 is 1001 addresses and is refused whole, leaving only the 7 from the next part.
        QTest::newRow("one too many") << "[0-1000];7" << 1 << 7;
        // The widest int range is refused without expanding, and the 3 before it stays.
        QTest::newRow("largest number") << "3;[0-2147483647]" << 1 << 3;
        // The limit counts addresses, not values: 2000 to 2999 is 1000 and passes.
        QTest::newRow("offset range") << "[2000-2999]" << 1000 << 2999;
    }

    // The same text goes into Addressrange and PassthroughAdressrange of IO 1.
    void addressRangeLimit()
    {
        QFETCH(QString, range);
        QFETCH(int, count);
        QFETCH(int, last);
        const lmConf c(QStringList{write(QStringLiteral("<lmCfg><Descriptions><IODescriptions><IO ID=\"1\"><Addressrange>%1</Addressrange>"
                                                        "<PassthroughAdressrange>%1</PassthroughAdressrange></IO></IODescriptions></Descriptions></lmCfg>")
                                             .arg(range))});
        const ioDescription_t* io = c.ioDescription(1);
        QVERIFY(io);
        QCOMPARE(io->addresses.size(), count);
        // last() needs a non-empty list; every row expects at least one address.
        QCOMPARE(io->addresses.last(), last);
        // Passthrough is compared only for rows with a single range, since the io passthrough row
        // shows that it does not take a plain part after a range.
        if (!range.contains(QLatin1Char(';'))) {
            QCOMPARE(io->passthroughAddresses.size(), count);
            QCOMPARE(io->passthroughAddresses.last(), last);
        }
    }

    // Sensor 1 spans 1e-4 to 1000 and sensor 3 spans 5e-10 to 1e-2; a set's range is expected to
    // take the lowest minimum and the highest maximum of its sensors.
    void sensorRange_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        const QString sensors = QStringLiteral(
            "<SensorDescriptions><Sensor ID=\"1\"><mRangeMin>1e-4</mRangeMin><mRangeMax>1000</mRangeMax></Sensor>"
            "<Sensor ID=\"3\"><mRangeMin>5e-10</mRangeMin><mRangeMax>1e-2</mRangeMax></Sensor></SensorDescriptions>");
        // IDs 1 and 3 give min(1e-4, 5e-10) = 5e-10 and max(1000, 1e-2) = 1000.
        QTest::newRow("computed") << sensors + "<Devices><Device><Attribute><SensorTypeID>1;3</SensorTypeID></Attribute></Device></Devices>"
                                  << "5e-10;1000";
        // ID 99 has no description and is skipped, leaving sensor 3's range alone.
        QTest::newRow("unknown id skipped") << sensors + "<Devices><Device><Attribute><SensorTypeID>99;3</SensorTypeID></Attribute></Device></Devices>"
                                            << "5e-10;0.01";
        // The second set keeps the range inherited from the first, 0.0001;1000, rather than taking
        // sensor 3's.
        QTest::newRow("inherited range kept")
            << sensors + "<Devices><Device><Attribute><SensorTypeID>1</SensorTypeID></Attribute><Attribute><SensorTypeID>3</SensorTypeID></Attribute></Device></Devices>"
            << "0.0001;1000";
        // A set with no SensorTypeID leaves both bounds nan.
        QTest::newRow("no sensors") << sensors + "<Devices><Device><Attribute/></Device></Devices>" << "nan;nan";
    }

    // Probes the last set of the last entry, the one each row's body ends with.
    void sensorRange()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        const lmConf c(QStringList{write("<lmCfg><Descriptions>" + body + "</Descriptions></lmCfg>")});
        const devEntry_t* e = c.devices.last();
        QCOMPARE(probe(c, QStringLiteral("set:%1:%2:range").arg(c.devices.size() - 1).arg(e->size() - 1)), expected);
    }

    // Selection against the shipped devices. Firmware versions compare as numbers, and the highest
    // version not above the request wins: 0205 takes 0200 and 0210 takes 0207. Below every number,
    // "*" is the answer.
    void selection_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("hwv");
        QTest::addColumn<QString>("fwv");
        QTest::addColumn<QString>("expectedFwv");  // empty: no set

        QTest::newRow("0205 gets 0200") << "NDA208" << "02" << "0205" << "0200";
        QTest::newRow("0206 gets 0206") << "NDA208" << "02" << "0206" << "0206";
        QTest::newRow("0210 gets 0207") << "NDA208" << "02" << "0210" << "0207";
        QTest::newRow("0199 gets star") << "NDA208" << "02" << "0199" << "*";
        QTest::newRow("9999 gets 0214") << "NDA208" << "02" << "9999" << "0214";
        // "abc" reads as 0, which is below 0200, so the "*" set is chosen.
        QTest::newRow("non-number fw reads 0") << "NDA208" << "02" << "abc" << "*";
        // With no set for hardware 07, the first set of the type, "*", is returned.
        QTest::newRow("first candidate any hw") << "NDA208" << "07" << "0214" << "*";
        // The type is compared case-sensitively, so "nda208" finds nothing and a null pointer
        // comes back.
        QTest::newRow("type case-sensitive") << "nda208" << "02" << "0214" << "";
        QTest::newRow("unknown type") << "XYZ" << "02" << "0214" << "";
        QTest::newRow("other type star") << "K8T005" << "01" << "*" << "*";
    }

    void selection()
    {
        QFETCH(QString, type);
        QFETCH(QString, hwv);
        QFETCH(QString, fwv);
        QFETCH(QString, expectedFwv);
        // The default constructor reads only the shipped resources.
        const lmConf c;
        QVERIFY(c.isComplete());
        const devAttributes_t* a = c.findDevAttributes(type, hwv, fwv);
        if (expectedFwv.isEmpty()) {
            QVERIFY(!a);
            return;
        }
        QVERIFY(a);
        QCOMPARE(a->FWV, expectedFwv);
    }

    // Checks fields of the shipped sets chosen by firmware version, including values they inherit
    // from earlier sets in the entry.
    void selectionFields()
    {
        const lmConf c;
        const devAttributes_t* a = c.findDevAttributes("NDA208", "02", "0210");
        QVERIFY(a);
        QCOMPARE(a->DigitalLogic, 1);
        QCOMPARE(a->DisplayOrientation, 0);
        QCOMPARE(a->OperatingHours, -1);
        a = c.findDevAttributes("NDA208", "02", "0199");
        QCOMPARE(a->FWU, 0);
        QCOMPARE(a->ioTypeID, (QList<qint32>{1, 3}));
        a = c.findDevAttributes("NDA208", "02", "0212");
        QCOMPARE(a->Unit, (QStringList{"mbar", "Torr", "hPa", "Torr760"}));
        QVERIFY(a->unitsAsText);
        QCOMPARE(a->FWU, 1);
        QCOMPARE(a->RelayV2, 1);
        QVERIFY(a->FilamentControl);
        QCOMPARE(a->FixHysteresis, 30);
        // 0212 inherits 1,3 and the lists appended by the sets before it.
        QCOMPARE(a->ioTypeID, (QList<qint32>{1, 3, 2, 4}));
        // Selection of the later hardware version within one entry.
        const lmConf t(QStringList{write(devices(
            "<Device><Attribute FWV=\"*\" HWV=\"01\"><intType>T</intType><Name>a</Name></Attribute>"
            "<Attribute FWV=\"0100\" HWV=\"02\"><Name>b</Name></Attribute><Attribute FWV=\"0200\" HWV=\"01\"><Name>c</Name></Attribute></Device>"))});
        // Hardware must match as well as firmware. For 01 at 0150, set b is for hardware 02 and
        // set c needs 0200, so set a wins. For 02 at 0300, set c is hardware 01, so b stays.
        QCOMPARE(t.findDevAttributes("T", "01", "0150")->Name, QStringLiteral("a"));
        QCOMPARE(t.findDevAttributes("T", "02", "0150")->Name, QStringLiteral("b"));
        QCOMPARE(t.findDevAttributes("T", "02", "0300")->Name, QStringLiteral("b"));
        QCOMPARE(t.findDevAttributes("T", "01", "0300")->Name, QStringLiteral("c"));
        // Without HWV attributes the hardware argument is empty, and selection goes by firmware
        // alone.
        const lmConf two(QStringList{write(devices(
            "<Device><Attribute FWV=\"*\"><intType>T</intType><Name>star</Name></Attribute><Attribute FWV=\"0206\"><Name>six</Name></Attribute></Device>"))});
        QCOMPARE(two.findDevAttributes("T", "", "0205")->Name, QStringLiteral("star"));
        QCOMPARE(two.findDevAttributes("T", "", "0206")->Name, QStringLiteral("six"));
        // 0300 is above 0206, so the highest set, "six", is chosen.
        QCOMPARE(two.findDevAttributes("T", "", "0300")->Name, QStringLiteral("six"));
    }

    // Expected readings of the shipped configuration, through the same probes as the hand-written
    // documents.
    void shippedResources_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << "name" << "Lumeroc";
        QTest::newRow("company") << "company" << "Quendrel";
        QTest::newRow("runguard") << "runguard" << "BT_EDTOHCPL_OYYESCOW";
        QTest::newRow("languages") << "languages" << "2=de|en";
        QTest::newRow("colors") << "colors"
                                << "#000000,#ff0000,#005500,#00007f,#aa5500,#800000,#00ff00,#0000ff,#000080,#00ffff,#008080,#ff00ff,#800080,"
                                   "#808000,#a0a0a4,#808080,#c0c0c0";
        QTest::newRow("io ids") << "ioids" << "1,2,3,4,5,6,7,10,20,100,101,102,103,104,105,201,203,205,300,301,302";
        QTest::newRow("io 1") << "io:1" << "RS485|1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,100||0|9600|ovV1|20|0/0|10/50|0||0";
        QTest::newRow("io 2") << "io:2" << "RS485|1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,100||1|9600,14400,19200,28800,38400,57600,115200|ovV2|20|0/0|10/50|0||0";
        QTest::newRow("io 4") << "io:4" << "RS485 Bluetooth Link|1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16||1|9600|ovV2|20|0/0|10/180|0|Bluetooth|0";
        QTest::newRow("io 10") << "io:10" << "RS485|1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16||0|9600|pf|20|0/0|10/50|0||0";
        QTest::newRow("io 101") << "io:101" << "KX8x-USB|1||0|9600|ovV1|20|1105/13328|10/100|1||1";
        QTest::newRow("io 102") << "io:102" << "KX10-USB|1,2,3,4||0|9600|ovV1|20|50593/10|10/50|0||1";
        QTest::newRow("io 105") << "io:105" << "KX14-USB|100|1,2,3,4|0|9600|ovV1|20|50593/14|0/100|0||1";
        QTest::newRow("io 205") << "io:205" << "HBL004-USB|100|1,2,3,4|0|9600|ovV2|20|50593/1038|0/100|0||1";
        QTest::newRow("io 301") << "io:301" << "DPG109-RS232|16|1,2,3,4,5,6,7,8,9|0|9600|pf|20|0/0|0/100|0||1";
        QTest::newRow("io 302") << "io:302" << "DPG202-USB|16|1,2|0|9600|pf|20|8137/131|0/100|0||1";
        QTest::newRow("sensor 4") << "sensor:4" << "Piezo|0.1|1200|2|1|";
        QTest::newRow("sensor 7") << "sensor:7" << "Relative Pressure|-1260|940|7|0|";
        QTest::newRow("sensor 14") << "sensor:14" << "Pirani|0.0001|1000|1|0|Air,Ar,CO2,He,Kr,N2,Ne";
        QTest::newRow("sensor 31") << "sensor:31" << "Hot Cathode|5e-10|0.01|3|0|Air,Ar,CO2,He,Kr,N2,Ne,Xe";
        QTest::newRow("sensor 2") << "sensor:2" << "Cold Cathode|5e-09|0.002|4|0|Air,Ar,C3H8,CF4,CO2,H2,He,Kr,N2,Ne,R12,Xe";
        QTest::newRow("unit count") << "unitPcount" << "18";
        // The shipped unit key is spelled with the digit zero, so the same name with the letter O
        // is absent.
        QTest::newRow("unit mmH2 zero") << QString::fromUtf8("unitP:mmH₂0") << "10.1971621298";
        QTest::newRow("unit mmH2 letter O absent") << QString::fromUtf8("unitP:mmH₂O") << "none";
        QTest::newRow("unit inH2O") << QString::fromUtf8("unitP:inH₂O") << "0.401865";
        QTest::newRow("unit kgf/cm2") << QString::fromUtf8("unitP:kgf/cm²") << "0.00101971621298";
        QTest::newRow("log range") << "log" << "1e-10;2000";
        QTest::newRow("lin ranges") << "lin" << "0;2000/-2000;2000";
        // Two entries: one set for the first type and five versions after "*" for the second.
        QTest::newRow("devices") << "devices" << "K8T005@*/01|NDA208@*/02,NDA208@0200/02,NDA208@0206/02,NDA208@0207/02,NDA208@0212/02,NDA208@0214/02";
        QTest::newRow("K8T005 range") << "set:0:0:range" << "0.0005;1200";
        QTest::newRow("K8T005 units") << "set:0:0:units" << "mbar,Torr,hPa codes";
        QTest::newRow("K8T005 precision") << "set:0:0:precision" << "1200;100;3,100;10;2,10;0.01;1";
        QTest::newRow("NDA range") << "set:1:0:range" << "5e-10;1000";
        QTest::newRow("NDA modes") << "set:1:0:modes" << "(0.0004;nan)(0.001;0.002)(0.002;0.005)";
        QTest::newRow("NDA 0200 io") << "set:1:1:io" << "1,3,2,4";
        // Set 4 of entry 1 is 0212, whose units are marked as text.
        QTest::newRow("NDA 0212 units") << "set:1:4:units" << "mbar,Torr,hPa,Torr760 text";
    }

    void shippedResources()
    {
        QFETCH(QString, what);
        QFETCH(QString, expected);
        // Every probe here reads the shipped resources, which must all be readable.
        const lmConf c;
        QVERIFY(c.isComplete());
        QCOMPARE(probe(c, what), expected);
    }

    // The shipped configuration as read, field by field, against the reading kept beside this test.
    // After a deliberate change of the resources, LM_UPDATE_CONF_DUMP=1 rewrites that file.
    void shippedConfigurationWhole()
    {
        const lmConf c;
        QVERIFY(c.isComplete());
        const QStringList got = confdump::all(c);
        QFile file(QStringLiteral(LM_CONF_DUMP));
        // With the variable set, the file is rewritten and the test returns without comparing.
        if (qEnvironmentVariableIsSet("LM_UPDATE_CONF_DUMP")) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write((got.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
            return;
        }
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        // SkipEmptyParts drops the empty part after the final newline that the rewrite writes.
        const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Runs to the longer of the two lists. value() gives an empty string past the end, so a
        // missing or extra line fails on its own index.
        for (int i = 0; i < qMax(got.size(), expected.size()); ++i)
            QCOMPARE(got.value(i), expected.value(i));
    }

    void shippedTables()
    {
        // The tables without probes: unit factors, counts, some gas factors and application texts.
        const lmConf c;
        QCOMPARE(c.unitsLeakrate.size(), 24);
        // QCOMPARE on doubles compares with a fuzzy tolerance, so decimal factors read from text
        // still match.
        QCOMPARE(c.unitsLeakrate.value(QString::fromUtf8("atm cm³/s")), 0.986923);
        QCOMPARE(c.unitsLeakrate.value(QStringLiteral("mbar l/s")), 1.0);
        QCOMPARE(c.unitsPumpingspeed.size(), 5);
        QCOMPARE(c.unitsPumpingspeed.value(QString::fromUtf8("ft³/min")), 2.12);
        QCOMPARE(c.sensorDescriptions.size(), 20);
        QCOMPARE(c.ioDescriptions.size(), 21);
        QCOMPARE(c.sensorDescriptions.value(1)->gcf.value("Ar"), 1.6);
        QCOMPARE(c.sensorDescriptions.value(3)->gcf.value("CF4"), 0.57);
        QCOMPARE(c.sensorDescriptions.value(2)->gcf.value("CF4"), 0.44);
        QCOMPARE(c.application.IPCServerName, QStringLiteral("SK_QOVMCZQU_DOJDGJPV"));
        QCOMPARE(c.application.OrganisationNameLongSettings, QStringLiteral("Quendrel"));
        QCOMPARE(c.application.ApplicationNameSettings, QStringLiteral("Lumeroc 11"));
        QVERIFY(!c.application.showOnlyKnownUSBDevices);
        QCOMPARE(c.application.UpdateURL.scheme(), QStringLiteral("https"));
        QCOMPARE(c.application.UpdateURL.path(), QStringLiteral("/quendrel/lumeroc/lmupdate.xml"));
        QCOMPARE(c.application.FirmwareRepoURL.scheme(), QStringLiteral("https"));
        QCOMPARE(c.application.FirmwareRepoURL.path(), QStringLiteral("/quendrel/firmware/firmwareRepo.txt"));
        // Only the end of the host is checked.
        QVERIFY(c.application.UpdateURL.host().endsWith(QLatin1String("example.com")));
        QVERIFY(c.aocTabs.isEmpty());
        QVERIFY(c.aocTab(QStringLiteral("x")).isEmpty());
        // Library rows as shipped: the ones written out in full.
        QVERIFY(!c.aocDescriptions.isEmpty());
        const aocDescription_t* gp342 = nullptr;
        // Every shipped row must be logarithmic or linear, have output U and a positive range with
        // minimum below maximum.
        for (const aocDescription_t* a : c.aocDescriptions) {
            QVERIFY(a->type == QLatin1String("Log") || a->type == QLatin1String("Lin"));
            QCOMPARE(a->outputType, QChar('U'));
            QVERIFY(a->rangeMin > 0 && a->rangeMin < a->rangeMax);
            if (a->deviceName == QLatin1String("GP-342"))
                gp342 = a;
        }
        QVERIFY(gp342);
        // The row is found by device name; its ID lists three characteristic numbers separated by
        // ';'.
        QCOMPARE(gp342->id, QStringLiteral("1;3"));
        QCOMPARE(gp342->offset, 8.87614836);
        QCOMPARE(gp342->rangeMax, 5.33288E-2);
        QCOMPARE(gp342->vMax, 7.61);
        QCOMPARE(gp342->error, 10.2);
    }

    // The library rows the shipped configuration writes out in full, value by value.
    void shippedLibraryRows_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("values");  // RangeMin..Overrange
        QTest::newRow("TPR 270") << "1" << "Pfeiffer" << "ActiveLine" << "TPR 270" << "Log" << "1.000E-04;1.000E+03;1.000;05.500;00.000;10.300;00.400;00.900;09.200";
        QTest::newRow("BRN21-K") << "1" << "Quendrel" << "Brinnet" << "BRN21-K" << "Log" << "1.000E-03;1.000E+03;1.000;06.000;01.800;09.200;00.500;01.800;09.200";
        QTest::newRow("972B (Torr)") << "1;2" << "MKS" << "UniMag 970 Series" << "972B (Torr)" << "Log" << "1.333E-08;1.333E+03;0.500;05.437548582;01.437;07;00.000;01.437;7.0";
        QTest::newRow("CVX-A") << "1;2" << "Quendrel" << "Calvexa" << "CVX-A" << "Log" << "1.000E-09;1.000E+03;0.666;08.000;01.800;10.200;00.500;01.800;10.200";
        QTest::newRow("GP-342") << "1;3" << "MKS" << "Series 342" << "GP-342" << "Log" << "1.33322E-09;5.33288E-2;1.0;8.87614836;0.0;07.61;10.200;0.0;10.100";
        QTest::newRow("DMR-7") << "2" << "Quendrel" << "Dumrose" << "DMR-7" << "Log" << "1.000E-09;1.000E-02;1.143;12.286;02.000;10.000;00.500;02.000;10.000";
        QTest::newRow("FKL-A") << "3" << "Quendrel" << "Feskal" << "FKL-A" << "Log" << "6.665E-10;6.665E-02;1.000;09.875;00.824;08.824;00.500;00.824;08.824";
        QTest::newRow("APR 250") << "4" << "Pfeiffer" << "ActiveLine" << "APR 250" << "Lin" << "1.000E+02;1.100E+03;0.007272;01.000;00.600;09.800;00.300;00.500;10.000";
        QTest::newRow("902B (Lin5)") << "4" << "MKS" << "" << "902B (Lin5)" << "Lin" << "1.333E-01;1.333E+03;0.005000;00.000;00.000;05.000;00.000;00.000;05.000";
        QTest::newRow("BCG450") << "1;3;5" << "Inficon" << "" << "BCG450" << "Log" << "5.000E-10;1.500E+03;0.750;07.750;00.000;10.500;00.300;00.642;10.300";
    }

    void shippedLibraryRows()
    {
        QFETCH(QString, id);
        QFETCH(QString, vendor);
        QFETCH(QString, series);
        QFETCH(QString, device);
        QFETCH(QString, type);
        QFETCH(QString, values);
        const lmConf c;
        int found = -1;
        // The loop does not stop at a match, so if a vendor and device occur twice, the last row
        // is the one checked.
        for (int i = 0; i < c.aocDescriptions.size(); ++i) {
            if (c.aocDescriptions.at(i)->vendor == vendor && c.aocDescriptions.at(i)->deviceName == device)
                found = i;
        }
        QVERIFY(found >= 0);
        const aocDescription_t* a = c.aocDescriptions.at(found);
        QCOMPARE(a->id, id);
        QCOMPARE(a->series, series);
        QCOMPARE(a->type, type);
        QCOMPARE(a->outputType, QChar('U'));
        // Nine texts against nine fields; the size comparison catches a column with too many or
        // too few values.
        const QStringList v = values.split(';');
        const QList<double> got{a->rangeMin, a->rangeMax, a->gain, a->offset, a->vMin, a->vMax, a->error, a->underrange, a->overrange};
        QCOMPARE(got.size(), v.size());
        for (int i = 0; i < v.size(); ++i)
            QCOMPARE(got.at(i), v.at(i).toDouble());
    }

    // The wizard lists the library as the document has it: the rows keep the listed order.
    void shippedLibraryOrder()
    {
        const QStringList listed{"TPR 270", "BRN21-K", "972B (Torr)", "CVX-A", "GP-342", "DMR-7", "FKL-A", "APR 250", "902B (Lin5)", "BCG450"};
        const lmConf c;
        QStringList seen;
        for (const aocDescription_t* a : c.aocDescriptions) {
            if (listed.contains(a->deviceName))
                seen << a->deviceName;
        }
        QCOMPARE(seen, listed);
    }

    // A path that does not exist is reported by unreadableFiles() and makes isComplete() false,
    // yet the readable document after it is still read.
    void unreadableDocument()
    {
        const QString missing = m_dir.filePath(QStringLiteral("missing.xml"));
        const QString ok = write(QStringLiteral("<lmCfg><Application><Name>A</Name></Application></lmCfg>"));
        const lmConf c(QStringList{missing, ok});
        QVERIFY(!c.isComplete());
        QCOMPARE(c.unreadableFiles(), QStringList{missing});
        QCOMPARE(c.application.Name, QStringLiteral("A"));
    }
};

QTEST_GUILESS_MAIN(LmConfTest)
#include "test_lmconf.moc"

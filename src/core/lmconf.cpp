/*
 * Reads XML configuration files into lmConf's tables: vendor and application settings, device
 * attribute sets, IO and sensor descriptions, unit factors, default ranges, analogue-output
 * descriptions and their tables. parse scans each file for Vendor, Application and Descriptions
 * elements and hands each one to a member reader. Most readers walk the children with readChildren
 * and apply a Field table that maps an element name to a setter built from a pointer to member.
 * Files and sections are read in order, so later parts build on earlier ones: a device set takes
 * its sensor range from sensors read before it and its AOC tables from tabs read before it. lmConf
 * owns every record it allocates and frees them in its destructor.
 */
#include "lmconf.h"

#include <QDebug>
#include <QFile>
#include <QXmlStreamReader>

// Starts null; this file never assigns it.
lmConf* g_lmConf = nullptr;

namespace {

// Walks the content of the element the reader stands on and hands every start element to
// onChild, until the element's own end tag, the end of the document or a reader error.
// Matching ignores depth on purpose: a known child nested in unknown elements is still read.
template <typename F>
void readChildren(QXmlStreamReader* xml, QLatin1String name, F onChild)
{
    // Steps off the element's own start tag first, so onChild is never handed the element itself.
    xml->readNext();
    while (!xml->atEnd() && !xml->hasError()) {
        // An end tag of this name at any depth ends the walk, because depth is not counted.
        if (xml->isEndElement() && xml->name() == name)
            return;
        if (xml->isStartElement())
            onChild(xml->name());
        // When onChild read the child's text, the reader stands on the child's end tag and this
        // step moves past it; otherwise the walk goes on into the child's content.
        xml->readNext();
    }
}

QStringList splitKeep(const QString& s)
{
    // Empty parts are kept so positions stay fixed: "1;;3" gives three parts, and the middle one
    // converts to 0.
    return s.split(QLatin1Char(';'), Qt::KeepEmptyParts);
}

QString text(QXmlStreamReader* xml)
{
    // Reads up to the element's end tag and leaves the reader there, where readChildren picks up
    // again.
    return xml->readElementText();
}

QString asText(const QString& s)
{
    return s;
}

QUrl toUrl(const QString& s)
{
    // Tolerant parsing accepts common mistakes in the written address instead of giving an invalid
    // URL.
    return QUrl(s, QUrl::TolerantMode);
}

// The first character; a zero character for an empty text.
QChar firstChar(const QString& s)
{
    return s.isEmpty() ? QChar(0) : s.at(0);
}

qint32 toInt(const QString& s)
{
    // Decimal only; text that is not wholly a number, such as "0x10" or "12abc", gives 0.
    return s.toInt(nullptr, 10);
}

bool toFlag(const QString& s)
{
    // Any nonzero number is true; text that does not parse as an integer, such as "true", is
    // false.
    return toInt(s) != 0;
}

double toDouble(const QString& s)
{
    bool ok = false;
    const double v = s.toDouble(&ok);
    // Text that does not parse gives 0.0, so a malformed value reads as zero.
    return ok ? v : 0.0;
}

quint16 toHex16(const QString& s)
{
    bool ok = false;
    const uint v = s.toUInt(&ok, 16);
    // Values above FFFF keep only their low 16 bits, so "12345" gives 0x2345; text that is not
    // hexadecimal gives 0.
    return ok ? static_cast<quint16>(v) : 0;
}

// Gauge addresses run from 0 to 999; a range wider than that is a mistake, and expanding it
// could take all memory.
constexpr qint64 kMaxRangeAddresses = 1000;

// "[a-b]" gives a..b inclusive (nothing when a > b); anything else is one number.
void appendAddressPart(const QString& part, QList<qint32>& out)
{
    const int open = part.indexOf(QLatin1Char('['));
    const int dash = part.indexOf(QLatin1Char('-'));
    const int close = part.indexOf(QLatin1Char(']'));
    if (open >= 0 && dash >= 0 && close >= 0) {
        // Bounds are 64-bit so that hi - lo + 1 cannot overflow even for extreme numbers in the
        // text.
        const qint64 lo = toInt(part.mid(open + 1, dash - open - 1));
        const qint64 hi = toInt(part.mid(dash + 1, close - dash - 1));
        // "[5-9]" gives five addresses, 5 to 9; "[0-1000]" is 1001 wide and is dropped whole;
        // "[9-5]" gives -3 here and the loop below adds nothing.
        if (hi - lo + 1 > kMaxRangeAddresses) {
            qDebug() << Q_FUNC_INFO << "address range wider than" << kMaxRangeAddresses << "ignored:" << part;
            return;
        }
        for (qint64 a = lo; a <= hi; ++a)
            out.append(static_cast<qint32>(a));
    } else {
        // A part without all three of "[", "-" and "]" is one number; an empty part, as after a
        // trailing ";", adds address 0.
        out.append(toInt(part));
    }
}

template <typename T>
void insertClamped(QList<T>& list, int pos, const T& value)
{
    // Out-of-range positions are clamped: on a list of two, position 7 appends at index 2 and -1
    // inserts at the front.
    if (pos < 0)
        pos = 0;
    if (pos > list.size())
        pos = list.size();
    // Inserts rather than replaces, so a second value with the same ID pushes the first one back a
    // place.
    list.insert(pos, value);
}

QPair<double, double> pairFromParts(const QStringList& parts)
{
    // A single value gives (v, NaN), so the missing second half reads as absent rather than zero.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (parts.size() >= 2)
        return qMakePair(toDouble(parts.at(0)), toDouble(parts.at(1)));
    // split always yields at least one part, so only an empty text lands here with value 0.0.
    return qMakePair(toDouble(parts.value(0)), nan);
}

// Channel number from the CH attribute (1 when absent); the channel array grows to hold it.
// Returns the index of the channel, or -1 for a channel number below 1.
int channelIndex(QXmlStreamReader* xml, devAttributes_t* attr)
{
    const QXmlStreamAttributes attrs = xml->attributes();
    // A CH attribute that is not a number converts to 0 and is refused below.
    const int ch = attrs.hasAttribute(QLatin1String("CH")) ? toInt(attrs.value(QLatin1String("CH")).toString()) : 1;
    if (ch < 1) {
        qDebug() << Q_FUNC_INFO << "channel number below 1 ignored:" << ch;
        return -1;
    }
    // Grows only: CH="3" on a list of one channel adds two default channels and returns index 2.
    if (attr->aocChannels.size() < ch)
        attr->aocChannels.resize(ch);
    return ch - 1;
}

// Stores a record under the decimal ID of its start element, in place of an earlier record
// with that ID; a record without ID is dropped with a message naming the reader.
template <typename T>
void storeById(QMap<qint32, T*>& map, const QXmlStreamAttributes& startAttrs, T* record, const char* reader,
               const char* what)
{
    // The ID is looked up in attributes saved from the start tag, because the reader has already
    // moved past it.
    if (!startAttrs.hasAttribute(QLatin1String("ID"))) {
        qDebug() << reader << what;
        delete record;
        return;
    }
    // A non-numeric ID converts to 0 and shares that key with any other such record.
    const qint32 id = toInt(startAttrs.value(QLatin1String("ID")).toString());
    // Deleting the old record keeps the map the sole owner; for a new ID the value is null and the
    // delete does nothing.
    delete map.value(id, nullptr);
    map.insert(id, record);
}

// A child element a reader knows and what reading it does to the record. The configuration is
// at hand for elements that refer to what an earlier part of the document defined.
template <typename Record>
struct Field
{
    const char* element;
    // Reads the element the reader stands on; it may consume the text or leave the reader on the
    // start tag.
    void (*read)(QXmlStreamReader* xml, Record& record, const lmConf& conf);
};

// Reads the element the reader stands on into the record: each child is read by the field of
// the table that bears its name.
template <typename Record, size_t N>
void readRecord(QXmlStreamReader* xml, QLatin1String element, const Field<Record> (&table)[N], Record& record,
                const lmConf& conf)
{
    // The first field whose name matches handles the child; names match case-sensitively, exactly
    // as spelled in the table.
    readChildren(xml, element, [&](const QStringRef& n) {
        for (const Field<Record>& f : table) {
            if (n == QLatin1String(f.element)) {
                f.read(xml, record, conf);
                return;
            }
        }
    });
}

// MemberOf pulls the class out of a pointer-to-member type: &vendor_t::Id has type QString
// vendor_t::*, so RecordOf<&vendor_t::Id> is vendor_t.
template <typename>
struct MemberOf;
template <typename R, typename T>
struct MemberOf<T R::*>
{
    using Record = R;
};
template <auto Member>
using RecordOf = typename MemberOf<decltype(Member)>::Record;

// The element text, converted, replaces the member.
template <auto Member, auto Convert>
void setValue(QXmlStreamReader* xml, RecordOf<Member>& record, const lmConf&)
{
    // Convert's result must assign to the member, as splitKeep's QStringList does for Languages.
    record.*Member = Convert(text(xml));
}

// The element text, converted, is appended to the list member.
template <auto Member, auto Convert>
void appendValue(QXmlStreamReader* xml, RecordOf<Member>& record, const lmConf&)
{
    (record.*Member).append(Convert(text(xml)));
}

// Every ";"-separated part of the text, converted, is appended to the list member.
template <auto Member, auto Convert>
void appendParts(QXmlStreamReader* xml, RecordOf<Member>& record, const lmConf&)
{
    // With toInt, "1;;3" appends 1, 0 and 3; the list keeps whatever it held before, inherited
    // values included.
    const QStringList parts = splitKeep(text(xml));
    for (const QString& p : parts)
        (record.*Member).append(Convert(p));
}

} // namespace

// commoncfg.xml is read first, then cfg.xml, so the second can replace records keyed by ID and add
// to the lists.
lmConf::lmConf()
    : lmConf(QStringList{QStringLiteral(":/commoncfg.xml"), QStringLiteral("://cfg.xml")})
{
}

lmConf::lmConf(const QStringList& files)
{
    // A file that cannot be opened is noted in m_unreadable and the next one is still read.
    for (const QString& f : files)
        parse(f);
}

lmConf::~lmConf()
{
    // Each device entry owns its attribute sets: they are deleted first, then the entry itself.
    for (devEntry_t* entry : qAsConst(devices)) {
        qDeleteAll(*entry);
        delete entry;
    }
    qDeleteAll(ioDescriptions);
    qDeleteAll(sensorDescriptions);
    qDeleteAll(aocDescriptions);
}

QList<QPair<float, float>> lmConf::aocTab(const QString& id) const
{
    // An unknown ID gives an empty table.
    return aocTabs.value(id);
}

const ioDescription_t* lmConf::ioDescription(qint32 id) const
{
    // Null when no IO description has this ID.
    return ioDescriptions.value(id, nullptr);
}

const sensorDescription_t* lmConf::sensorDescription(qint32 id) const
{
    return sensorDescriptions.value(id, nullptr);
}

const devAttributes_t* lmConf::findDevAttributes(const QString& type, const QString& hwv, const QString& fwv,
                                                 int* entryIndex, int* setIndex) const
{
    // Non-numeric firmware text converts to 0, and then only sets with FWV "*" or a numeric FWV of
    // 0 qualify.
    const uint gaugeFw = fwv.toUInt(nullptr, 10);
    const devAttributes_t* found = nullptr;
    // Every entry and set is walked, and the last acceptable one wins. With sets FWV 100 HWV "A"
    // and FWV 200 HWV "B", firmware "250" and hwv "B" give the 200 set; hwv "C" keeps the 100 set.
    for (int e = 0; e < devices.size(); ++e) {
        const devEntry_t* entry = devices.at(e);
        for (int s = 0; s < entry->size(); ++s) {
            const devAttributes_t* a = entry->at(s);
            if (a->intType != type)
                continue;
            // An empty or non-numeric FWV converts to 0 and so suits any firmware.
            if (a->FWV != QLatin1String("*") && a->FWV.toUInt(nullptr, 10) > gaugeFw)
                continue;
            // The first candidate counts whatever its hardware version; later ones must match it.
            if (found && a->HWV != hwv)
                continue;
            found = a;
            if (entryIndex)
                *entryIndex = e;
            if (setIndex)
                *setIndex = s;
        }
    }
    return found;
}

bool lmConf::parse(const QString& file)
{
    // Returns false only when the file cannot be opened.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        qCritical() << Q_FUNC_INFO << "Can not read" << file;
        m_unreadable.append(file);
        return false;
    }
    // Read the document at once: the stream reader then parses from memory.
    QXmlStreamReader xml(f.readAll());
    xml.setNamespaceProcessing(false);  // the documents use no namespaces
    // Every token is visited, so a Vendor, Application or Descriptions element is read at any
    // depth; after a reader returns, the scan goes on from where it left the reader.
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef n = xml.name();
        if (n == QLatin1String("Vendor"))
            p_vendor(&xml);
        else if (n == QLatin1String("Application"))
            p_application(&xml);
        else if (n == QLatin1String("Descriptions"))
            p_descriptions(&xml);
    }
    // Records read before the error stay in the tables, and the file still counts as parsed.
    if (xml.hasError())
        qDebug() << Q_FUNC_INFO << file << "line" << xml.lineNumber() << xml.errorString();
    return true;
}

namespace {
using Vendor = vendor_t;
// Each field overwrites one member; a later Vendor block changes only the members it names.
const Field<Vendor> kVendorFields[] = {
        {"Id", setValue<&Vendor::Id, asText>},
        {"Company", setValue<&Vendor::Company, asText>},
        {"Street", setValue<&Vendor::Street, asText>},
        {"City", setValue<&Vendor::City, asText>},
        {"Phone", setValue<&Vendor::Phone, asText>},
        {"Fax", setValue<&Vendor::Fax, asText>},
        {"EMail", setValue<&Vendor::EMail, asText>},
        {"URL", setValue<&Vendor::URL, asText>},
        {"Update", setValue<&Vendor::Update, asText>},
};

// A later block replaces the earlier colours as a whole.
void readGraphStyle(QXmlStreamReader* xml, application_t& app, const lmConf&)
{
    // Cleared first, so the colours of the last graphStyle read are the only ones kept.
    app.lineColorNames.clear();
    readChildren(xml, QLatin1String("graphStyle"), [&](const QStringRef& n) {
        if (n == QLatin1String("lineColor"))
            app.lineColorNames.append(text(xml));
    });
}

using App = application_t;
// Languages is split at ";" into a list; the two URLs go through tolerant parsing; the flags are
// nonzero numbers.
const Field<App> kApplicationFields[] = {
        {"Name", setValue<&App::Name, asText>},
        {"Copyright", setValue<&App::Copyright, asText>},
        {"ApplicationNameSettings", setValue<&App::ApplicationNameSettings, asText>},
        {"OrganisationNameSettings", setValue<&App::OrganisationNameSettings, asText>},
        {"OrganisationNameLongSettings", setValue<&App::OrganisationNameLongSettings, asText>},
        {"graphStyle", readGraphStyle},
        {"RunGuard", setValue<&App::RunGuard, asText>},
        {"IPCServerName", setValue<&App::IPCServerName, asText>},
        {"Languages", setValue<&App::Languages, splitKeep>},
        {"UpdateURL", setValue<&App::UpdateURL, toUrl>},
        {"FirmwareRepoURL", setValue<&App::FirmwareRepoURL, toUrl>},
        {"showOnlyKnownUSBDevices", setValue<&App::showOnlyKnownUSBDevices, toFlag>},
        {"DefaultUnitPressure", setValue<&App::DefaultUnitPressure, asText>},
        {"DefaultUnitLeakageRate", setValue<&App::DefaultUnitLeakageRate, asText>},
        {"DefaultUnitPumpingSpeed", setValue<&App::DefaultUnitPumpingSpeed, asText>},
        {"CenterBackgroundImage", setValue<&App::CenterBackgroundImage, toFlag>},
};
}  // namespace

void lmConf::p_vendor(QXmlStreamReader* xml)
{
    readRecord(xml, QLatin1String("Vendor"), kVendorFields, vendor, *this);
}

void lmConf::p_application(QXmlStreamReader* xml)
{
    readRecord(xml, QLatin1String("Application"), kApplicationFields, application, *this);
}

void lmConf::p_graphStyle(QXmlStreamReader* xml)
{
    // Same reader as the graphStyle entry in the application table, for a reader already standing
    // on the element.
    readGraphStyle(xml, application, *this);
}

void lmConf::p_descriptions(QXmlStreamReader* xml)
{
    static const struct
    {
        const char* element;
        void (lmConf::*read)(QXmlStreamReader*);
    } sections[] = {
            {"Devices", &lmConf::p_devices},
            {"IODescriptions", &lmConf::p_iodescriptions},
            {"SensorDescriptions", &lmConf::p_sensordescriptions},
            {"UnitDescriptionsPressure", &lmConf::p_unitsPressure},
            {"UnitDescriptionsLeakrate", &lmConf::p_unitsLeakrate},
            {"UnitDescriptionsPumpingspeed", &lmConf::p_unitsPumpingspeed},
            {"DefaultLogPressureRangeDescription", &lmConf::p_defaultLogRange},
            {"DefaultLinPressureRangeDescription", &lmConf::p_defaultLinRange},
            {"DefaultLinRelativePressureRangeDescription", &lmConf::p_defaultLinRelativeRange},
            {"AOCDescriptions", &lmConf::p_aocs},
            {"AOCTabs", &lmConf::p_aocTabs},
    };
    // Sections run in document order, so SensorDescriptions and AOCTabs take effect on Devices
    // only when they come before them.
    readChildren(xml, QLatin1String("Descriptions"), [&](const QStringRef& n) {
        for (const auto& s : sections) {
            if (n == QLatin1String(s.element)) {
                (this->*s.read)(xml);
                return;
            }
        }
    });
}

void lmConf::p_devices(QXmlStreamReader* xml)
{
    readChildren(xml, QLatin1String("Devices"), [&](const QStringRef& n) {
        if (n == QLatin1String("Device")) {
            // The entry joins devices before its sets are read, so a CloneAttributes inside it can
            // copy this entry's own earlier sets.
            devEntry_t* entry = new devEntry_t;
            devices.append(entry);
            p_device(xml, entry);
        }
    });
}

void lmConf::p_device(QXmlStreamReader* xml, devEntry_t* entry)
{
    readChildren(xml, QLatin1String("Device"), [&](const QStringRef& n) {
        if (n == QLatin1String("Attribute")) {
            devAttributes_t* attr = new devAttributes_t;
            // Each set starts as a copy of the previous set of this Device; list members then grow
            // from the inherited contents, and the scalar members read replace the inherited ones.
            if (!entry->isEmpty())
                *attr = *entry->last();  // later firmware versions add to earlier ones
            entry->append(attr);
            p_device_attribute(xml, attr);
        } else if (n == QLatin1String("CloneAttributes")) {
            const QStringList parts = splitKeep(text(xml));
            // The element is skipped; no copies are made.
            if (parts.size() < 3) {
                qDebug() << Q_FUNC_INFO << "CloneAttributes needs new type, new name and source type";
                return;
            }
            const QString& newType = parts.at(0);
            const QString& newName = parts.at(1);
            const QString& sourceType = parts.at(2);
            // Sizes first: copies appended to this entry must not be cloned again.
            QVector<int> sizes;
            sizes.reserve(devices.size());
            for (const devEntry_t* e : qAsConst(devices))
                sizes.append(e->size());
            // Every set of the source type, in any entry, gives one copy appended here; FWV and
            // HWV are kept and only type and name change. An Attribute after this inherits from
            // the last copy.
            for (int e = 0; e < devices.size(); ++e) {
                for (int s = 0; s < sizes.at(e); ++s) {
                    const devAttributes_t* src = devices.at(e)->at(s);
                    if (src->intType != sourceType)
                        continue;
                    devAttributes_t* copy = new devAttributes_t(*src);
                    copy->intType = newType;
                    copy->Name = newName;
                    entry->append(copy);
                }
            }
        }
    });
}

namespace {
// The reader named in the messages of the attribute elements.
const char kAttributeReader[] = "void lmConf::p_device_attribute(QXmlStreamReader*, devAttributes_t*)";

// The ID attribute of the element's start token as a decimal number; 0 when it has none.
int idAttribute(QXmlStreamReader* xml, bool* has)
{
    const QXmlStreamAttributes a = xml->attributes();
    *has = a.hasAttribute(QLatin1String("ID"));
    // A non-numeric ID gives 0, which inserts at the front.
    return *has ? toInt(a.value(QLatin1String("ID")).toString()) : 0;
}

void readTransitionMode(QXmlStreamReader* xml, devAttributes_t& attr, const lmConf&)
{
    // Without an ID the text stays unread, so known elements inside it still count.
    bool hasId = false;
    const int id = idAttribute(xml, &hasId);
    if (hasId)
        insertClamped(attr.TransistionMode, id, pairFromParts(splitKeep(text(xml))));
}

void readLoggingRange(QXmlStreamReader* xml, devAttributes_t& attr, const lmConf&)
{
    const QStringList parts = splitKeep(text(xml));
    // Anything but exactly two parts leaves the range as it was, which may be inherited.
    if (parts.size() == 2)
        attr.LoggingRange = qMakePair(toDouble(parts.at(0)), toDouble(parts.at(1)));
}

// With an ID the units are codes at that position; without, they are exchanged as texts.
void readUnit(QXmlStreamReader* xml, devAttributes_t& attr, const lmConf&)
{
    bool hasId = false;
    const int id = idAttribute(xml, &hasId);
    const QString t = text(xml);
    if (hasId) {
        insertClamped(attr.Unit, id, t);
    } else {
        attr.Unit.append(t);
        // Once set, the flag stays set for this set and for every set copied from it; this reader
        // never clears it.
        attr.unitsAsText = true;
    }
}

void readAocType(QXmlStreamReader* xml, devAttributes_t& attr, const lmConf& conf)
{
    const int idx = channelIndex(xml, &attr);  // before the text: the start token has the CH attribute
    const QStringList parts = splitKeep(text(xml));
    // The text was read even for a refused channel, so the reader has left the element whole.
    if (idx < 0)
        return;
    // Eight parts at least: the characteristic type and seven factory values. A ninth gives the
    // output type, a tenth an extra value, an eleventh a tab ID.
    if (parts.size() < 8) {
        qDebug() << kAttributeReader << "AOCType wrong size";
        return;
    }
    // The channel may be inherited from the previous set; optional parts not given keep their
    // earlier values.
    aocChannel_t& ch = attr.aocChannels[idx];
    ch.valid = true;
    ch.characteristicType = toInt(parts.at(0));
    for (int i = 0; i < 7; ++i)
        ch.factoryValues[static_cast<size_t>(i)] = toDouble(parts.at(i + 1));
    if (parts.size() >= 9)
        ch.outputType = firstChar(parts.at(8));
    if (parts.size() >= 10)
        ch.extraValue = toInt(parts.at(9));
    if (parts.size() >= 11)
        ch.tab = conf.aocTab(parts.at(10));
}

void readCustomTransitionMode(QXmlStreamReader* xml, devAttributes_t& attr, const lmConf&)
{
    attr.CustomTransistionMode = pairFromParts(splitKeep(text(xml)));
}

void readPrecision(QXmlStreamReader* xml, devAttributes_t& attr, const lmConf&)
{
    const QStringList parts = splitKeep(text(xml));
    // Exactly three parts, two numbers and an integer; each valid element adds a row after the
    // inherited ones.
    if (parts.size() == 3)
        attr.devPrecision.append(devPrecision_t{toDouble(parts.at(0)), toDouble(parts.at(1)), toInt(parts.at(2))});
}

void readRelayDefault(QXmlStreamReader* xml, devAttributes_t& attr, const lmConf&)
{
    bool hasId = false;
    const int id = idAttribute(xml, &hasId);
    const QStringList parts = splitKeep(text(xml));
    // With fewer than three parts the row is dropped; a fourth part and beyond are ignored.
    if (parts.size() < 3) {
        qDebug() << kAttributeReader << "relayDefaultValues needs function;switchOn;switchOff";
        return;
    }
    relayDefault_t row;
    row.function = toInt(parts.at(0));
    row.switchOn = toDouble(parts.at(1));
    row.switchOff = toDouble(parts.at(2));
    if (hasId)
        insertClamped(attr.relayDefaultValues, id, row);
    else
        attr.relayDefaultValues.append(row);
}

void readAocTab(QXmlStreamReader* xml, devAttributes_t& attr, const lmConf&)
{
    const int idx = channelIndex(xml, &attr);
    const QString t = text(xml);
    // The text is read before the index check, so a refused channel still consumes the element.
    if (idx >= 0)
        attr.aocChannels[idx].tabEnabled = toInt(t) != 0;
}

void readLowRangeCfg(QXmlStreamReader* xml, devAttributes_t& attr, const lmConf&)
{
    const QStringList parts = splitKeep(text(xml));
    // Exactly three numbers; otherwise the earlier values stay.
    if (parts.size() != 3) {
        qDebug() << kAttributeReader << "AdjustLowRangeCfg wrong length";
        return;
    }
    for (int i = 0; i < 3; ++i)
        attr.AdjustLowRangeCfg[static_cast<size_t>(i)] = toDouble(parts.at(i));
}

using A = devAttributes_t;
const Field<A> kAttributeFields[] = {
        {"intType", setValue<&A::intType, asText>},
        {"Name", setValue<&A::Name, asText>},
        {"UnderrangeVals", appendParts<&A::UnderrangeVals, toDouble>},
        {"ioTypeID", appendParts<&A::ioTypeID, toInt>},
        {"SensorTypeID", appendParts<&A::SensorTypeID, toInt>},
        {"TransistionMode", readTransitionMode},
        {"AdjustModeType", setValue<&A::AdjustModeType, toInt>},
        {"CathodeMode", setValue<&A::CathodeMode, toInt>},
        {"FilamentType", setValue<&A::FilamentType, toInt>},
        {"DegasType", setValue<&A::DegasType, toInt>},
        {"LoggingType", setValue<&A::LoggingType, toInt>},
        {"LoggingRange", readLoggingRange},
        {"Unit", readUnit},
        {"AutoOffType", setValue<&A::AutoOffType, toInt>},
        {"AOCType", readAocType},
        {"ControllerType", setValue<&A::ControllerType, toInt>},
        {"PanelLockType", setValue<&A::PanelLockType, toInt>},
        {"nonGCF", setValue<&A::nonGCF, toInt>},
        {"FixHysteresis", setValue<&A::FixHysteresis, toInt>},
        {"CustomTransistionMode", readCustomTransitionMode},
        {"MultiValueMeasure", setValue<&A::MultiValueMeasure, toInt>},
        {"FilamentControl", setValue<&A::FilamentControl, toFlag>},
        {"nonCFG", setValue<&A::nonCFG, toInt>},
        {"AcceptCfgWhileMeasureing", setValue<&A::AcceptCfgWhileMeasureing, toFlag>},
        {"RelayV2", setValue<&A::RelayV2, toInt>},
        {"RelayCount", setValue<&A::RelayCount, toInt>},
        {"RelayChannelCount", setValue<&A::RelayChannelCount, toInt>},
        {"FWU", setValue<&A::FWU, toInt>},
        {"DigitalLogic", setValue<&A::DigitalLogic, toInt>},
        {"devPrecision", readPrecision},
        {"relayDefaultValues", readRelayDefault},
        {"DisplayOrientation", setValue<&A::DisplayOrientation, toInt>},
        {"AOCTab", readAocTab},
        {"RelDS", setValue<&A::RelDS, toFlag>},
        {"AODS", setValue<&A::AODS, toFlag>},
        {"DisplayDS", setValue<&A::DisplayDS, toFlag>},
        {"RelAdjust", setValue<&A::RelAdjust, toFlag>},
        {"nonVD", setValue<&A::nonVD, toInt>},
        {"OperatingHours", setValue<&A::OperatingHours, toInt>},
        {"AdjustReset", setValue<&A::AdjustReset, toFlag>},
        {"RelDSSupport", setValue<&A::RelDSSupport, toFlag>},
        {"PreventiveMaintenance", appendParts<&A::PreventiveMaintenance, toInt>},
        {"AOChannelCount", setValue<&A::AOChannelCount, toInt>},
        {"AdjustLowRangeCfg", readLowRangeCfg},
};
}  // namespace

void lmConf::p_device_attribute(QXmlStreamReader* xml, devAttributes_t* attr)
{
    // Versions come from the start tag before readRecord moves the reader; absent ones stay as
    // inherited from the previous set.
    const QXmlStreamAttributes startAttrs = xml->attributes();
    if (startAttrs.hasAttribute(QLatin1String("FWV")))
        attr->FWV = startAttrs.value(QLatin1String("FWV")).toString();
    if (startAttrs.hasAttribute(QLatin1String("HWV")))
        attr->HWV = startAttrs.value(QLatin1String("HWV")).toString();

    readRecord(xml, QLatin1String("Attribute"), kAttributeFields, *attr, *this);

    // An inherited range is kept as it is, even when this set adds sensors.
    if (qIsNaN(attr->sensorRangeMin) && qIsNaN(attr->sensorRangeMax) && !attr->SensorTypeID.isEmpty()) {
        attr->sensorRangeMin = 2000.0;
        attr->sensorRangeMax = -2000.0;
        for (qint32 id : qAsConst(attr->SensorTypeID)) {
            const sensorDescription_t* s = sensorDescriptions.value(id, nullptr);
            // Only sensors read before this set are known; unknown IDs are passed over, and if
            // none is known the range stays 2000 to -2000, which later sets inherit.
            if (!s)
                continue;
            if (s->mRangeMin < attr->sensorRangeMin)
                attr->sensorRangeMin = s->mRangeMin;
            if (s->mRangeMax > attr->sensorRangeMax)
                attr->sensorRangeMax = s->mRangeMax;
        }
    }
}

void lmConf::p_iodescriptions(QXmlStreamReader* xml)
{
    readChildren(xml, QLatin1String("IODescriptions"), [&](const QStringRef& n) {
        if (n == QLatin1String("IO"))
            p_ios(xml);
    });
}

namespace {
// "[a-b]" parts are ranges; the list replaces the one read before.
void readAddressRange(QXmlStreamReader* xml, ioDescription_t& io, const lmConf&)
{
    QList<qint32> list;
    const QStringList parts = splitKeep(text(xml));
    for (const QString& p : parts)
        appendAddressPart(p, list);
    // "[1-3];7" gives 1, 2, 3, 7 and replaces any earlier list.
    io.addresses = list;
}

// One range or number, not split at ";".
void readPassthroughRange(QXmlStreamReader* xml, ioDescription_t& io, const lmConf&)
{
    QList<qint32> list;
    // "[1-3];7" finds the brackets and dash of the first range and gives 1 to 3; the ";7" is
    // ignored.
    appendAddressPart(text(xml), list);
    io.passthroughAddresses = list;
}

using Io = ioDescription_t;
// Baudrate appends, so several Baudrate elements give a list; VID and PID are hexadecimal.
const Field<Io> kIoFields[] = {
        {"Type", setValue<&Io::type, asText>},
        {"Addressrange", readAddressRange},
        {"PassthroughAdressrange", readPassthroughRange},
        {"Autobaud", setValue<&Io::autobaud, toFlag>},
        {"Baudrate", appendValue<&Io::baudrates, toInt>},
        {"Protocol", setValue<&Io::protocol, asText>},
        {"Interval", setValue<&Io::interval, toInt>},
        {"VID", setValue<&Io::vid, toHex16>},
        {"PID", setValue<&Io::pid, toHex16>},
        {"requestDelay", setValue<&Io::requestDelay, toInt>},
        {"responseDelay", setValue<&Io::responseDelay, toInt>},
        {"pauseMeasureWhileSettings", setValue<&Io::pauseMeasureWhileSettings, toFlag>},
        {"ContainsIdentificator", setValue<&Io::containsIdentificator, asText>},
        {"isKnownDevice", setValue<&Io::isKnownDevice, toFlag>},
};

// A factor without the gas in its ID attribute is passed over.
void readGasFactor(QXmlStreamReader* xml, sensorDescription_t& s, const lmConf&)
{
    const QXmlStreamAttributes a = xml->attributes();
    if (a.hasAttribute(QLatin1String("ID"))) {
        const QString gas = a.value(QLatin1String("ID")).toString();
        // A later factor for the same gas replaces the earlier one.
        s.gcf.insert(gas, toDouble(text(xml)));
    }
}

using Sensor = sensorDescription_t;
const Field<Sensor> kSensorFields[] = {
        {"Name", setValue<&Sensor::name, asText>},
        {"mRangeMin", setValue<&Sensor::mRangeMin, toDouble>},
        {"mRangeMax", setValue<&Sensor::mRangeMax, toDouble>},
        {"GCF", readGasFactor},
        {"MeasureChannel", setValue<&Sensor::measureChannel, toInt>},
        {"hasOverRange", setValue<&Sensor::hasOverRange, toFlag>},
};
}  // namespace

void lmConf::p_ios(QXmlStreamReader* xml)
{
    // Saved before readRecord, which moves the reader past the start tag that holds the ID.
    const QXmlStreamAttributes startAttrs = xml->attributes();
    auto* io = new ioDescription_t;
    readRecord(xml, QLatin1String("IO"), kIoFields, *io, *this);
    // A new record under an existing ID replaces the old one whole; fields it does not name are
    // not carried over.
    storeById(ioDescriptions, startAttrs, io, Q_FUNC_INFO, "IO description with no id");
}

void lmConf::p_sensordescriptions(QXmlStreamReader* xml)
{
    readChildren(xml, QLatin1String("SensorDescriptions"), [&](const QStringRef& n) {
        if (n == QLatin1String("Sensor"))
            p_sensors(xml);
    });
}

void lmConf::p_sensors(QXmlStreamReader* xml)
{
    const QXmlStreamAttributes startAttrs = xml->attributes();
    auto* s = new sensorDescription_t;
    readRecord(xml, QLatin1String("Sensor"), kSensorFields, *s, *this);
    storeById(sensorDescriptions, startAttrs, s, Q_FUNC_INFO, "Sensor description with no id");
}

void lmConf::readUnits(QXmlStreamReader* xml, const char* element, QMap<QString, double>& units)
{
    readChildren(xml, QLatin1String(element), [&](const QStringRef& n) {
        if (n != QLatin1String("Unit"))
            return;
        const QXmlStreamAttributes a = xml->attributes();
        // A Unit without ID is skipped with its text unread; a later factor with the same name
        // replaces the earlier one.
        if (a.hasAttribute(QLatin1String("ID"))) {
            const QString name = a.value(QLatin1String("ID")).toString();
            units.insert(name, toDouble(text(xml)));
        }
    });
}

void lmConf::p_unitsPressure(QXmlStreamReader* xml)
{
    readUnits(xml, "UnitDescriptionsPressure", unitsPressure);
}

void lmConf::p_unitsLeakrate(QXmlStreamReader* xml)
{
    readUnits(xml, "UnitDescriptionsLeakrate", unitsLeakrate);
}

void lmConf::p_unitsPumpingspeed(QXmlStreamReader* xml)
{
    readUnits(xml, "UnitDescriptionsPumpingspeed", unitsPumpingspeed);
}

void lmConf::readRange(QXmlStreamReader* xml, const char* element, QLatin1String childName, double& min,
                       double& max)
{
    readChildren(xml, QLatin1String(element), [&](const QStringRef& n) {
        if (n != childName)
            return;
        const QXmlStreamAttributes a = xml->attributes();
        if (!a.hasAttribute(QLatin1String("ID")))
            return;
        const QString id = a.value(QLatin1String("ID")).toString();
        // Only IDs "min" and "max" count; a bound not given keeps its earlier value.
        if (id == QLatin1String("min"))
            min = toDouble(text(xml));
        else if (id == QLatin1String("max"))
            max = toDouble(text(xml));
    });
}

void lmConf::p_defaultLogRange(QXmlStreamReader* xml)
{
    readRange(xml, "DefaultLogPressureRangeDescription", QLatin1String("Log"), logRangeMin, logRangeMax);
}

void lmConf::p_defaultLinRange(QXmlStreamReader* xml)
{
    readRange(xml, "DefaultLinPressureRangeDescription", QLatin1String("Lin"), linRangeMin, linRangeMax);
}

void lmConf::p_defaultLinRelativeRange(QXmlStreamReader* xml)
{
    // The relative range uses "Lin" children too, under its own parent element.
    readRange(xml, "DefaultLinRelativePressureRangeDescription", QLatin1String("Lin"), linRelativeRangeMin, linRelativeRangeMax);
}

void lmConf::p_aocs(QXmlStreamReader* xml)
{
    readChildren(xml, QLatin1String("AOCDescriptions"), [&](const QStringRef& n) {
        if (n != QLatin1String("AOC"))
            return;
        // An AOC without ID, or with an empty one, is skipped; the walk goes on through its
        // content, where only another AOC element would count.
        if (xml->attributes().value(QLatin1String("ID")).isEmpty())
            return;
        auto* aoc = new aocDescription_t;
        // Appended, not keyed: two AOCs with the same ID are both kept.
        aocDescriptions.append(aoc);
        p_aoc(xml, aoc);
    });
}

namespace {
using Aoc = aocDescription_t;
// Text fields replace, numbers that do not parse read as 0.0, and outputType takes the first
// character.
const Field<Aoc> kAocFields[] = {
        {"Vendor", setValue<&Aoc::vendor, asText>},
        {"Series", setValue<&Aoc::series, asText>},
        {"Device", setValue<&Aoc::deviceName, asText>},
        {"Type", appendValue<&Aoc::type, asText>},  // several Type elements are joined
        {"RangeMin", setValue<&Aoc::rangeMin, toDouble>},
        {"RangeMax", setValue<&Aoc::rangeMax, toDouble>},
        {"Gain", setValue<&Aoc::gain, toDouble>},
        {"Offset", setValue<&Aoc::offset, toDouble>},
        {"Vmin", setValue<&Aoc::vMin, toDouble>},
        {"Vmax", setValue<&Aoc::vMax, toDouble>},
        {"Error", setValue<&Aoc::error, toDouble>},
        {"Underrange", setValue<&Aoc::underrange, toDouble>},
        {"Overrange", setValue<&Aoc::overrange, toDouble>},
        {"outputType", setValue<&Aoc::outputType, firstChar>},
};
}  // namespace

void lmConf::p_aoc(QXmlStreamReader* xml, aocDescription_t* aoc)
{
    // Taken from the start tag before readRecord moves the reader on.
    aoc->id = xml->attributes().value(QLatin1String("ID")).toString();
    readRecord(xml, QLatin1String("AOC"), kAocFields, *aoc, *this);
}

void lmConf::p_aocTabs(QXmlStreamReader* xml)
{
    readChildren(xml, QLatin1String("AOCTabs"), [&](const QStringRef& n) {
        if (n != QLatin1String("Tab"))
            return;
        const QString id = xml->attributes().value(QLatin1String("ID")).toString();
        if (id.isEmpty())
            return;
        // A later tab with the same ID replaces the whole table; only device sets read after it
        // see it.
        aocTabs.insert(id, p_aocTabEntry(xml));
    });
}

QList<QPair<float, float>> lmConf::p_aocTabEntry(QXmlStreamReader* xml)
{
    QList<QPair<float, float>> list;
    readChildren(xml, QLatin1String("Tab"), [&](const QStringRef& n) {
        if (n != QLatin1String("Entry"))
            return;
        const QStringList parts = splitKeep(text(xml));
        if (parts.size() < 2) {
            qDebug() << Q_FUNC_INFO << "table entry without two values skipped";
            return;
        }
        // Parts beyond two are ignored; a part that is not a number gives 0.
        list.append(qMakePair(parts.at(0).toFloat(), parts.at(1).toFloat()));
    });
    return list;
}

#include "lmconf.h"

#include <QDebug>
#include <QFile>
#include <QXmlStreamReader>

lmConf* g_lmConf = nullptr;

namespace {

// Walks the content of the element the reader stands on and hands every start element to
// onChild, until the element's own end tag, the end of the document or a reader error.
// Matching ignores depth on purpose: a known child nested in unknown elements is still read.
template <typename F>
void readChildren(QXmlStreamReader* xml, QLatin1String name, F onChild)
{
    xml->readNext();
    while (!xml->atEnd() && !xml->hasError()) {
        if (xml->isEndElement() && xml->name() == name)
            return;
        if (xml->isStartElement())
            onChild(xml->name());
        xml->readNext();
    }
}

QString text(QXmlStreamReader* xml)
{
    return xml->readElementText();
}

qint32 toInt(const QString& s)
{
    return s.toInt(nullptr, 10);
}

bool toFlag(const QString& s)
{
    return toInt(s) != 0;
}

double toDouble(const QString& s)
{
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : 0.0;
}

quint16 toHex16(const QString& s)
{
    bool ok = false;
    const uint v = s.toUInt(&ok, 16);
    return ok ? static_cast<quint16>(v) : 0;
}

QStringList splitKeep(const QString& s)
{
    return s.split(QLatin1Char(';'), Qt::KeepEmptyParts);
}

// "[a-b]" gives a..b inclusive (nothing when a > b); anything else is one number.
void appendAddressPart(const QString& part, QList<qint32>& out)
{
    const int open = part.indexOf(QLatin1Char('['));
    const int dash = part.indexOf(QLatin1Char('-'));
    const int close = part.indexOf(QLatin1Char(']'));
    if (open >= 0 && dash >= 0 && close >= 0) {
        const qint64 lo = toInt(part.mid(open + 1, dash - open - 1));
        const qint64 hi = toInt(part.mid(dash + 1, close - dash - 1));
        for (qint64 a = lo; a <= hi; ++a)
            out.append(static_cast<qint32>(a));
    } else {
        out.append(toInt(part));
    }
}

template <typename T>
void insertClamped(QList<T>& list, int pos, const T& value)
{
    if (pos < 0)
        pos = 0;
    if (pos > list.size())
        pos = list.size();
    list.insert(pos, value);
}

QPair<double, double> pairFromParts(const QStringList& parts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (parts.size() >= 2)
        return qMakePair(toDouble(parts.at(0)), toDouble(parts.at(1)));
    return qMakePair(toDouble(parts.value(0)), nan);
}

// Channel number from the CH attribute (1 when absent); the channel array grows to hold it.
// Returns the index of the channel, or -1 for a channel number below 1.
int channelIndex(QXmlStreamReader* xml, devAttributes_t* attr)
{
    const QXmlStreamAttributes attrs = xml->attributes();
    const int ch = attrs.hasAttribute(QLatin1String("CH")) ? toInt(attrs.value(QLatin1String("CH")).toString()) : 1;
    if (ch < 1) {
        qDebug() << Q_FUNC_INFO << "channel number below 1 ignored:" << ch;
        return -1;
    }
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
    if (!startAttrs.hasAttribute(QLatin1String("ID"))) {
        qDebug() << reader << what;
        delete record;
        return;
    }
    const qint32 id = toInt(startAttrs.value(QLatin1String("ID")).toString());
    delete map.value(id, nullptr);
    map.insert(id, record);
}

} // namespace

lmConf::lmConf()
    : lmConf(QStringList{QStringLiteral(":/commoncfg.xml"), QStringLiteral("://cfg.xml")})
{
}

lmConf::lmConf(const QStringList& files)
{
    for (const QString& f : files)
        parse(f);
}

lmConf::~lmConf()
{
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
    return aocTabs.value(id);
}

const ioDescription_t* lmConf::ioDescription(qint32 id) const
{
    return ioDescriptions.value(id, nullptr);
}

const sensorDescription_t* lmConf::sensorDescription(qint32 id) const
{
    return sensorDescriptions.value(id, nullptr);
}

const devAttributes_t* lmConf::findDevAttributes(const QString& type, const QString& hwv, const QString& fwv,
                                                 int* entryIndex, int* setIndex) const
{
    const uint gaugeFw = fwv.toUInt(nullptr, 10);
    const devAttributes_t* found = nullptr;
    for (int e = 0; e < devices.size(); ++e) {
        const devEntry_t* entry = devices.at(e);
        for (int s = 0; s < entry->size(); ++s) {
            const devAttributes_t* a = entry->at(s);
            if (a->intType != type)
                continue;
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
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        qCritical() << Q_FUNC_INFO << "Can not read" << file;
        m_unreadable.append(file);
        return false;
    }
    // Read the document at once: the stream reader then parses from memory.
    QXmlStreamReader xml(f.readAll());
    xml.setNamespaceProcessing(false);  // the documents use no namespaces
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
    if (xml.hasError())
        qDebug() << Q_FUNC_INFO << file << "line" << xml.lineNumber() << xml.errorString();
    return true;
}

void lmConf::p_vendor(QXmlStreamReader* xml)
{
    readChildren(xml, QLatin1String("Vendor"), [&](const QStringRef& n) {
        if (n == QLatin1String("Id"))
            vendor.Id = text(xml);
        else if (n == QLatin1String("Company"))
            vendor.Company = text(xml);
        else if (n == QLatin1String("Street"))
            vendor.Street = text(xml);
        else if (n == QLatin1String("City"))
            vendor.City = text(xml);
        else if (n == QLatin1String("Phone"))
            vendor.Phone = text(xml);
        else if (n == QLatin1String("Fax"))
            vendor.Fax = text(xml);
        else if (n == QLatin1String("EMail"))
            vendor.EMail = text(xml);
        else if (n == QLatin1String("URL"))
            vendor.URL = text(xml);
        else if (n == QLatin1String("Update"))
            vendor.Update = text(xml);
    });
}

void lmConf::p_application(QXmlStreamReader* xml)
{
    application_t& a = application;
    readChildren(xml, QLatin1String("Application"), [&](const QStringRef& n) {
        if (n == QLatin1String("Name"))
            a.Name = text(xml);
        else if (n == QLatin1String("Copyright"))
            a.Copyright = text(xml);
        else if (n == QLatin1String("ApplicationNameSettings"))
            a.ApplicationNameSettings = text(xml);
        else if (n == QLatin1String("OrganisationNameSettings"))
            a.OrganisationNameSettings = text(xml);
        else if (n == QLatin1String("OrganisationNameLongSettings"))
            a.OrganisationNameLongSettings = text(xml);
        else if (n == QLatin1String("graphStyle"))
            p_graphStyle(xml);
        else if (n == QLatin1String("RunGuard"))
            a.RunGuard = text(xml);
        else if (n == QLatin1String("IPCServerName"))
            a.IPCServerName = text(xml);
        else if (n == QLatin1String("Languages"))
            a.Languages = splitKeep(text(xml));
        else if (n == QLatin1String("UpdateURL"))
            a.UpdateURL = QUrl(text(xml), QUrl::TolerantMode);
        else if (n == QLatin1String("FirmwareRepoURL"))
            a.FirmwareRepoURL = QUrl(text(xml), QUrl::TolerantMode);
        else if (n == QLatin1String("showOnlyKnownUSBDevices"))
            a.showOnlyKnownUSBDevices = toFlag(text(xml));
        else if (n == QLatin1String("DefaultUnitPressure"))
            a.DefaultUnitPressure = text(xml);
        else if (n == QLatin1String("DefaultUnitLeakageRate"))
            a.DefaultUnitLeakageRate = text(xml);
        else if (n == QLatin1String("DefaultUnitPumpingSpeed"))
            a.DefaultUnitPumpingSpeed = text(xml);
        else if (n == QLatin1String("CenterBackgroundImage"))
            a.CenterBackgroundImage = toFlag(text(xml));
    });
}

void lmConf::p_graphStyle(QXmlStreamReader* xml)
{
    application.lineColorNames.clear();
    readChildren(xml, QLatin1String("graphStyle"), [&](const QStringRef& n) {
        if (n == QLatin1String("lineColor"))
            application.lineColorNames.append(text(xml));
    });
}

void lmConf::p_descriptions(QXmlStreamReader* xml)
{
    readChildren(xml, QLatin1String("Descriptions"), [&](const QStringRef& n) {
        if (n == QLatin1String("Devices"))
            p_devices(xml);
        else if (n == QLatin1String("IODescriptions"))
            p_iodescriptions(xml);
        else if (n == QLatin1String("SensorDescriptions"))
            p_sensordescriptions(xml);
        else if (n == QLatin1String("UnitDescriptionsPressure"))
            p_unitsPressure(xml);
        else if (n == QLatin1String("UnitDescriptionsLeakrate"))
            p_unitsLeakrate(xml);
        else if (n == QLatin1String("UnitDescriptionsPumpingspeed"))
            p_unitsPumpingspeed(xml);
        else if (n == QLatin1String("DefaultLogPressureRangeDescription"))
            p_defaultLogRange(xml);
        else if (n == QLatin1String("DefaultLinPressureRangeDescription"))
            p_defaultLinRange(xml);
        else if (n == QLatin1String("DefaultLinRelativePressureRangeDescription"))
            p_defaultLinRelativeRange(xml);
        else if (n == QLatin1String("AOCDescriptions"))
            p_aocs(xml);
        else if (n == QLatin1String("AOCTabs"))
            p_aocTabs(xml);
    });
}

void lmConf::p_devices(QXmlStreamReader* xml)
{
    readChildren(xml, QLatin1String("Devices"), [&](const QStringRef& n) {
        if (n == QLatin1String("Device")) {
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
            if (!entry->isEmpty())
                *attr = *entry->last();  // later firmware versions add to earlier ones
            entry->append(attr);
            p_device_attribute(xml, attr);
        } else if (n == QLatin1String("CloneAttributes")) {
            const QStringList parts = splitKeep(text(xml));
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
// Elements that hold one number or one flag; the rest need their own parsing below.
struct IntField
{
    const char* element;
    qint32 devAttributes_t::*member;
};
struct FlagField
{
    const char* element;
    bool devAttributes_t::*member;
};

const IntField kIntFields[] = {
        {"AdjustModeType", &devAttributes_t::AdjustModeType},
        {"CathodeMode", &devAttributes_t::CathodeMode},
        {"FilamentType", &devAttributes_t::FilamentType},
        {"DegasType", &devAttributes_t::DegasType},
        {"LoggingType", &devAttributes_t::LoggingType},
        {"AutoOffType", &devAttributes_t::AutoOffType},
        {"ControllerType", &devAttributes_t::ControllerType},
        {"PanelLockType", &devAttributes_t::PanelLockType},
        {"nonGCF", &devAttributes_t::nonGCF},
        {"FixHysteresis", &devAttributes_t::FixHysteresis},
        {"MultiValueMeasure", &devAttributes_t::MultiValueMeasure},
        {"nonCFG", &devAttributes_t::nonCFG},
        {"RelayV2", &devAttributes_t::RelayV2},
        {"RelayCount", &devAttributes_t::RelayCount},
        {"RelayChannelCount", &devAttributes_t::RelayChannelCount},
        {"FWU", &devAttributes_t::FWU},
        {"DigitalLogic", &devAttributes_t::DigitalLogic},
        {"DisplayOrientation", &devAttributes_t::DisplayOrientation},
        {"nonVD", &devAttributes_t::nonVD},
        {"OperatingHours", &devAttributes_t::OperatingHours},
        {"AOChannelCount", &devAttributes_t::AOChannelCount}
};

const FlagField kFlagFields[] = {
        {"FilamentControl", &devAttributes_t::FilamentControl},
        {"AcceptCfgWhileMeasureing", &devAttributes_t::AcceptCfgWhileMeasureing},
        {"RelDS", &devAttributes_t::RelDS},
        {"AODS", &devAttributes_t::AODS},
        {"DisplayDS", &devAttributes_t::DisplayDS},
        {"RelAdjust", &devAttributes_t::RelAdjust},
        {"AdjustReset", &devAttributes_t::AdjustReset},
        {"RelDSSupport", &devAttributes_t::RelDSSupport}
};

// Reads the element when it is one of the plain fields; false leaves it unread.
bool readPlainField(QXmlStreamReader* xml, const QStringRef& n, devAttributes_t* attr)
{
    for (const IntField& f : kIntFields) {
        if (n == QLatin1String(f.element)) {
            attr->*f.member = toInt(text(xml));
            return true;
        }
    }
    for (const FlagField& f : kFlagFields) {
        if (n == QLatin1String(f.element)) {
            attr->*f.member = toFlag(text(xml));
            return true;
        }
    }
    return false;
}
}  // namespace

void lmConf::p_device_attribute(QXmlStreamReader* xml, devAttributes_t* attr)
{
    const QXmlStreamAttributes startAttrs = xml->attributes();
    if (startAttrs.hasAttribute(QLatin1String("FWV")))
        attr->FWV = startAttrs.value(QLatin1String("FWV")).toString();
    if (startAttrs.hasAttribute(QLatin1String("HWV")))
        attr->HWV = startAttrs.value(QLatin1String("HWV")).toString();

    auto appendInts = [&](QList<qint32>& list) {
        const QStringList parts = splitKeep(text(xml));
        for (const QString& p : parts)
            list.append(toInt(p));
    };
    auto idAttr = [&](bool* has) {
        const QXmlStreamAttributes a = xml->attributes();
        *has = a.hasAttribute(QLatin1String("ID"));
        return *has ? toInt(a.value(QLatin1String("ID")).toString()) : 0;
    };

    readChildren(xml, QLatin1String("Attribute"), [&](const QStringRef& n) {
        if (readPlainField(xml, n, attr))
            return;
        if (n == QLatin1String("intType")) {
            attr->intType = text(xml);
        } else if (n == QLatin1String("Name")) {
            attr->Name = text(xml);
        } else if (n == QLatin1String("UnderrangeVals")) {
            const QStringList parts = splitKeep(text(xml));
            for (const QString& p : parts)
                attr->UnderrangeVals.append(toDouble(p));
        } else if (n == QLatin1String("ioTypeID")) {
            appendInts(attr->ioTypeID);
        } else if (n == QLatin1String("SensorTypeID")) {
            appendInts(attr->SensorTypeID);
        } else if (n == QLatin1String("TransistionMode")) {
            bool hasId = false;
            const int id = idAttr(&hasId);
            if (hasId)
                insertClamped(attr->TransistionMode, id, pairFromParts(splitKeep(text(xml))));
        } else if (n == QLatin1String("LoggingRange")) {
            const QStringList parts = splitKeep(text(xml));
            if (parts.size() == 2)
                attr->LoggingRange = qMakePair(toDouble(parts.at(0)), toDouble(parts.at(1)));
        } else if (n == QLatin1String("Unit")) {
            bool hasId = false;
            const int id = idAttr(&hasId);
            const QString t = text(xml);
            if (hasId) {
                insertClamped(attr->Unit, id, t);
            } else {
                attr->Unit.append(t);
                attr->unitsAsText = true;
            }
        } else if (n == QLatin1String("AOCType")) {
            const int idx = channelIndex(xml, attr);
            const QStringList parts = splitKeep(text(xml));
            if (idx < 0)
                return;
            if (parts.size() < 8) {
                qDebug() << Q_FUNC_INFO << "AOCType wrong size";
                return;
            }
            aocChannel_t& ch = attr->aocChannels[idx];
            ch.valid = true;
            ch.characteristicType = toInt(parts.at(0));
            for (int i = 0; i < 7; ++i)
                ch.factoryValues[static_cast<size_t>(i)] = toDouble(parts.at(i + 1));
            if (parts.size() >= 9)
                ch.outputType = parts.at(8).isEmpty() ? QChar(0) : parts.at(8).at(0);
            if (parts.size() >= 10)
                ch.extraValue = toInt(parts.at(9));
            if (parts.size() >= 11)
                ch.tab = aocTab(parts.at(10));
        } else if (n == QLatin1String("CustomTransistionMode")) {
            attr->CustomTransistionMode = pairFromParts(splitKeep(text(xml)));
        } else if (n == QLatin1String("devPrecision")) {
            const QStringList parts = splitKeep(text(xml));
            if (parts.size() == 3)
                attr->devPrecision.append(devPrecision_t{toDouble(parts.at(0)), toDouble(parts.at(1)), toInt(parts.at(2))});
        } else if (n == QLatin1String("relayDefaultValues")) {
            bool hasId = false;
            const int id = idAttr(&hasId);
            const QStringList parts = splitKeep(text(xml));
            if (parts.size() < 3) {
                qDebug() << Q_FUNC_INFO << "relayDefaultValues needs function;switchOn;switchOff";
                return;
            }
            relayDefault_t row;
            row.function = toInt(parts.at(0));
            row.switchOn = toDouble(parts.at(1));
            row.switchOff = toDouble(parts.at(2));
            if (hasId)
                insertClamped(attr->relayDefaultValues, id, row);
            else
                attr->relayDefaultValues.append(row);
        } else if (n == QLatin1String("AOCTab")) {
            const int idx = channelIndex(xml, attr);
            const QString t = text(xml);
            if (idx >= 0)
                attr->aocChannels[idx].tabEnabled = toInt(t) != 0;
        } else if (n == QLatin1String("PreventiveMaintenance")) {
            appendInts(attr->PreventiveMaintenance);
        } else if (n == QLatin1String("AdjustLowRangeCfg")) {
            const QStringList parts = splitKeep(text(xml));
            if (parts.size() == 3) {
                for (int i = 0; i < 3; ++i)
                    attr->AdjustLowRangeCfg[static_cast<size_t>(i)] = toDouble(parts.at(i));
            } else {
                qDebug() << Q_FUNC_INFO << "AdjustLowRangeCfg wrong length";
            }
        }
    });

    // An inherited range is kept as it is, even when this set adds sensors.
    if (qIsNaN(attr->sensorRangeMin) && qIsNaN(attr->sensorRangeMax) && !attr->SensorTypeID.isEmpty()) {
        attr->sensorRangeMin = 2000.0;
        attr->sensorRangeMax = -2000.0;
        for (qint32 id : qAsConst(attr->SensorTypeID)) {
            const sensorDescription_t* s = sensorDescriptions.value(id, nullptr);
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

void lmConf::p_ios(QXmlStreamReader* xml)
{
    const QXmlStreamAttributes startAttrs = xml->attributes();
    auto* io = new ioDescription_t;
    readChildren(xml, QLatin1String("IO"), [&](const QStringRef& n) {
        if (n == QLatin1String("Type")) {
            io->type = text(xml);
        } else if (n == QLatin1String("Addressrange")) {
            QList<qint32> list;
            const QStringList parts = splitKeep(text(xml));
            for (const QString& p : parts)
                appendAddressPart(p, list);
            io->addresses = list;
        } else if (n == QLatin1String("PassthroughAdressrange")) {
            QList<qint32> list;
            appendAddressPart(text(xml), list);
            io->passthroughAddresses = list;
        } else if (n == QLatin1String("Autobaud")) {
            io->autobaud = toFlag(text(xml));
        } else if (n == QLatin1String("Baudrate")) {
            io->baudrates.append(toInt(text(xml)));
        } else if (n == QLatin1String("Protocol")) {
            io->protocol = text(xml);
        } else if (n == QLatin1String("Interval")) {
            io->interval = toInt(text(xml));
        } else if (n == QLatin1String("VID")) {
            io->vid = toHex16(text(xml));
        } else if (n == QLatin1String("PID")) {
            io->pid = toHex16(text(xml));
        } else if (n == QLatin1String("requestDelay")) {
            io->requestDelay = toInt(text(xml));
        } else if (n == QLatin1String("responseDelay")) {
            io->responseDelay = toInt(text(xml));
        } else if (n == QLatin1String("pauseMeasureWhileSettings")) {
            io->pauseMeasureWhileSettings = toFlag(text(xml));
        } else if (n == QLatin1String("ContainsIdentificator")) {
            io->containsIdentificator = text(xml);
        } else if (n == QLatin1String("isKnownDevice")) {
            io->isKnownDevice = toFlag(text(xml));
        }
    });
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
    readChildren(xml, QLatin1String("Sensor"), [&](const QStringRef& n) {
        if (n == QLatin1String("Name")) {
            s->name = text(xml);
        } else if (n == QLatin1String("mRangeMin")) {
            s->mRangeMin = toDouble(text(xml));
        } else if (n == QLatin1String("mRangeMax")) {
            s->mRangeMax = toDouble(text(xml));
        } else if (n == QLatin1String("GCF")) {
            const QXmlStreamAttributes a = xml->attributes();
            if (a.hasAttribute(QLatin1String("ID"))) {
                const QString gas = a.value(QLatin1String("ID")).toString();
                s->gcf.insert(gas, toDouble(text(xml)));
            }
        } else if (n == QLatin1String("MeasureChannel")) {
            s->measureChannel = toInt(text(xml));
        } else if (n == QLatin1String("hasOverRange")) {
            s->hasOverRange = toFlag(text(xml));
        }
    });
    storeById(sensorDescriptions, startAttrs, s, Q_FUNC_INFO, "Sensor description with no id");
}

void lmConf::readUnits(QXmlStreamReader* xml, const char* element, QMap<QString, double>& units)
{
    readChildren(xml, QLatin1String(element), [&](const QStringRef& n) {
        if (n != QLatin1String("Unit"))
            return;
        const QXmlStreamAttributes a = xml->attributes();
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
    readRange(xml, "DefaultLinRelativePressureRangeDescription", QLatin1String("Lin"), linRelativeRangeMin, linRelativeRangeMax);
}

void lmConf::p_aocs(QXmlStreamReader* xml)
{
    readChildren(xml, QLatin1String("AOCDescriptions"), [&](const QStringRef& n) {
        if (n != QLatin1String("AOC"))
            return;
        if (xml->attributes().value(QLatin1String("ID")).isEmpty())
            return;
        auto* aoc = new aocDescription_t;
        aocDescriptions.append(aoc);
        p_aoc(xml, aoc);
    });
}

void lmConf::p_aoc(QXmlStreamReader* xml, aocDescription_t* aoc)
{
    aoc->id = xml->attributes().value(QLatin1String("ID")).toString();
    readChildren(xml, QLatin1String("AOC"), [&](const QStringRef& n) {
        if (n == QLatin1String("Vendor")) {
            aoc->vendor = text(xml);
        } else if (n == QLatin1String("Series")) {
            aoc->series = text(xml);
        } else if (n == QLatin1String("Device")) {
            aoc->deviceName = text(xml);
        } else if (n == QLatin1String("Type")) {
            aoc->type += text(xml);
        } else if (n == QLatin1String("RangeMin")) {
            aoc->rangeMin = toDouble(text(xml));
        } else if (n == QLatin1String("RangeMax")) {
            aoc->rangeMax = toDouble(text(xml));
        } else if (n == QLatin1String("Gain")) {
            aoc->gain = toDouble(text(xml));
        } else if (n == QLatin1String("Offset")) {
            aoc->offset = toDouble(text(xml));
        } else if (n == QLatin1String("Vmin")) {
            aoc->vMin = toDouble(text(xml));
        } else if (n == QLatin1String("Vmax")) {
            aoc->vMax = toDouble(text(xml));
        } else if (n == QLatin1String("Error")) {
            aoc->error = toDouble(text(xml));
        } else if (n == QLatin1String("Underrange")) {
            aoc->underrange = toDouble(text(xml));
        } else if (n == QLatin1String("Overrange")) {
            aoc->overrange = toDouble(text(xml));
        } else if (n == QLatin1String("outputType")) {
            const QString t = text(xml);
            aoc->outputType = t.isEmpty() ? QChar(0) : t.at(0);
        }
    });
}

void lmConf::p_aocTabs(QXmlStreamReader* xml)
{
    readChildren(xml, QLatin1String("AOCTabs"), [&](const QStringRef& n) {
        if (n != QLatin1String("Tab"))
            return;
        const QString id = xml->attributes().value(QLatin1String("ID")).toString();
        if (id.isEmpty())
            return;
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
        list.append(qMakePair(parts.at(0).toFloat(), parts.at(1).toFloat()));
    });
    return list;
}

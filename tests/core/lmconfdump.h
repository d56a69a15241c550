/*
 * Turns a parsed configuration into flat text so tests can compare whole results as string lists.
 * Each `fields` overload renders one record type as a fixed, ordered list of "name=value" lines,
 * built from the small formatters above it. `changed` uses that order to report only what differs
 * from a default-built record. `all` walks the whole `lmConf`, prefixing each record's lines with
 * a section path so every line names where it came from. Doubles are printed exactly enough that
 * any change in a parsed number shows up as a changed line.
 */
#pragma once
// Every field of the configuration as "name=value" lines, so that a test sees any difference in
// what the parser made, not only the fields it thought of checking.

#include "lmconf.h"

#include <QStringList>
#include <cmath>

namespace confdump {

// Seventeen significant digits are enough to round-trip a double, so two doubles that differ in
// any bit print differently; for example, 0.1 comes out as "0.10000000000000001".
inline QString num(double v)
{
    // NaN never equals itself as a number, but once it is the text "nan", a NaN in both the record
    // and the default compares equal in `changed` and in test comparisons.
    if (std::isnan(v))
        return QStringLiteral("nan");
    return QString::number(v, 'g', 17);
}

inline QString chr(QChar c)
{
    // A null QChar would put a NUL character into the output; writing the two characters backslash
    // and zero keeps it visible and comparable.
    return c.unicode() ? QString(c) : QStringLiteral("\\0");
}

// Renders a list as "[a,b,c]" using the given per-element formatter; an empty list gives "[]". T
// is deduced from both the list and the function pointer, so the formatter's parameter type must
// match the list's element type exactly.
template <typename T>
QString list(const QList<T>& l, QString (*one)(const T&))
{
    QStringList s;
    for (const T& v : l)
        s << one(v);
    return QLatin1Char('[') + s.join(QLatin1Char(',')) + QLatin1Char(']');
}

// These per-element formatters have the shape `list` expects, taking their argument by const
// reference.
inline QString intOne(const qint32& v) { return QString::number(v); }
inline QString dblOne(const double& v) { return num(v); }
// Quoting distinguishes an empty text, shown as "", from a missing one and shows leading or
// trailing spaces.
inline QString textOne(const QString& v) { return QLatin1Char('"') + v + QLatin1Char('"'); }
// A pair prints as "first;second"; the float pair is widened to double before printing, so it
// shows the float's exact value.
inline QString pairOne(const QPair<double, double>& p) { return num(p.first) + QLatin1Char(';') + num(p.second); }
inline QString floatPairOne(const QPair<float, float>& p) { return num(p.first) + QLatin1Char(';') + num(p.second); }

inline QString ints(const QList<qint32>& l) { return list(l, intOne); }
inline QString dbls(const QList<double>& l) { return list(l, dblOne); }

// QMap iterates in key order, so the output does not depend on insertion order; for example, keys
// "mbar" and "Pa" print as {Pa:…,mbar:…} because uppercase letters sort first.
inline QString doubleMap(const QMap<QString, double>& m)
{
    QStringList s;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        s << it.key() + QLatin1Char(':') + num(it.value());
    return QLatin1Char('{') + s.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Line order matters: `changed` matches a record's lines to the default's by position, so every
// overload must always return its lines in the same order and count.
inline QStringList fields(const ioDescription_t& io)
{
    return {QStringLiteral("type=") + textOne(io.type),
            QStringLiteral("baudrates=") + ints(io.baudrates),
            QStringLiteral("addresses=") + ints(io.addresses),
            QStringLiteral("passthroughAddresses=") + ints(io.passthroughAddresses),
            QStringLiteral("autobaud=%1").arg(io.autobaud),
            QStringLiteral("protocol=") + textOne(io.protocol),
            QStringLiteral("interval=%1").arg(io.interval),
            QStringLiteral("vid=%1").arg(io.vid),
            QStringLiteral("pid=%1").arg(io.pid),
            QStringLiteral("requestDelay=%1").arg(io.requestDelay),
            QStringLiteral("responseDelay=%1").arg(io.responseDelay),
            QStringLiteral("pauseMeasureWhileSettings=%1").arg(io.pauseMeasureWhileSettings),
            QStringLiteral("containsIdentificator=") + textOne(io.containsIdentificator),
            QStringLiteral("isKnownDevice=%1").arg(io.isKnownDevice)};
}

inline QStringList fields(const sensorDescription_t& s)
{
    return {QStringLiteral("name=") + textOne(s.name),
            QStringLiteral("mRangeMin=") + num(s.mRangeMin),
            QStringLiteral("mRangeMax=") + num(s.mRangeMax),
            QStringLiteral("gcf=") + doubleMap(s.gcf),
            QStringLiteral("measureChannel=%1").arg(s.measureChannel),
            QStringLiteral("hasOverRange=%1").arg(s.hasOverRange)};
}

// The seven placeholders are filled in order by the chained `arg` calls; factory values are joined
// with ';' so the whole channel stays one comma-free token inside the channel list.
inline QString channel(const aocChannel_t& c)
{
    QStringList f;
    for (double v : c.factoryValues)
        f << num(v);
    return QStringLiteral("(valid=%1 tab=%2 out=%3 type=%4 factory=%5 extra=%6 rows=%7)")
        .arg(c.valid)
        .arg(c.tabEnabled)
        .arg(chr(c.outputType))
        .arg(c.characteristicType)
        .arg(f.join(QLatin1Char(';')))
        .arg(c.extraValue)
        .arg(list(c.tab, floatPairOne));
}

// Structured lists (channels, precision bands, relay defaults) are each flattened into one line,
// so a change in any element marks that single line as changed.
inline QStringList fields(const devAttributes_t& a)
{
    QStringList channels;
    for (const aocChannel_t& c : a.aocChannels)
        channels << channel(c);
    QStringList precision;
    for (const devPrecision_t& p : a.devPrecision)
        precision << num(p.upper) + QLatin1Char(';') + num(p.lower) + QLatin1Char(';') + QString::number(p.precision);
    QStringList relays;
    for (const relayDefault_t& r : a.relayDefaultValues)
        relays << num(r.switchOn) + QLatin1Char(';') + num(r.switchOff) + QLatin1Char(';') + QString::number(r.function);
    // Booleans print as 0 or 1 through `QString::number`, and integers print in decimal, both
    // prefixed with the field name.
    auto flag = [](const char* name, bool v) { return QLatin1String(name) + QLatin1Char('=') + QString::number(v); };
    auto integer = [](const char* name, qint32 v) { return QLatin1String(name) + QLatin1Char('=') + QString::number(v); };
    // `AdjustLowRangeCfg` is read at indices 0 to 2 and printed as three ';'-separated values.
    return {QStringLiteral("intType=") + textOne(a.intType),
            QStringLiteral("HWV=") + textOne(a.HWV),
            QStringLiteral("FWV=") + textOne(a.FWV),
            QStringLiteral("Name=") + textOne(a.Name),
            QStringLiteral("sensorRange=") + num(a.sensorRangeMin) + QLatin1Char(';') + num(a.sensorRangeMax),
            QStringLiteral("UnderrangeVals=") + dbls(a.UnderrangeVals),
            QStringLiteral("SensorTypeID=") + ints(a.SensorTypeID),
            QStringLiteral("ioTypeID=") + ints(a.ioTypeID),
            QStringLiteral("TransistionMode=") + list(a.TransistionMode, pairOne),
            integer("AdjustModeType", a.AdjustModeType),
            integer("CathodeMode", a.CathodeMode),
            integer("FilamentType", a.FilamentType),
            integer("DegasType", a.DegasType),
            integer("LoggingType", a.LoggingType),
            QStringLiteral("LoggingRange=") + pairOne(a.LoggingRange),
            integer("AutoOffType", a.AutoOffType),
            QStringLiteral("Unit=") + list(a.Unit, textOne),
            flag("unitsAsText", a.unitsAsText),
            QStringLiteral("aocChannels=[") + channels.join(QLatin1Char(',')) + QLatin1Char(']'),
            integer("ControllerType", a.ControllerType),
            integer("PanelLockType", a.PanelLockType),
            integer("nonGCF", a.nonGCF),
            integer("FixHysteresis", a.FixHysteresis),
            QStringLiteral("CustomTransistionMode=") + pairOne(a.CustomTransistionMode),
            integer("MultiValueMeasure", a.MultiValueMeasure),
            flag("FilamentControl", a.FilamentControl),
            integer("nonCFG", a.nonCFG),
            flag("AcceptCfgWhileMeasureing", a.AcceptCfgWhileMeasureing),
            integer("RelayV2", a.RelayV2),
            integer("RelayCount", a.RelayCount),
            integer("RelayChannelCount", a.RelayChannelCount),
            integer("FWU", a.FWU),
            integer("DigitalLogic", a.DigitalLogic),
            QStringLiteral("devPrecision=[") + precision.join(QLatin1Char(',')) + QLatin1Char(']'),
            QStringLiteral("relayDefaultValues=[") + relays.join(QLatin1Char(',')) + QLatin1Char(']'),
            integer("DisplayOrientation", a.DisplayOrientation),
            flag("RelDS", a.RelDS),
            flag("AODS", a.AODS),
            flag("DisplayDS", a.DisplayDS),
            flag("RelAdjust", a.RelAdjust),
            integer("nonVD", a.nonVD),
            integer("OperatingHours", a.OperatingHours),
            flag("AdjustReset", a.AdjustReset),
            flag("RelDSSupport", a.RelDSSupport),
            QStringLiteral("PreventiveMaintenance=") + ints(a.PreventiveMaintenance),
            integer("AOChannelCount", a.AOChannelCount),
            QStringLiteral("AdjustLowRangeCfg=") + num(a.AdjustLowRangeCfg[0]) + QLatin1Char(';') +
                num(a.AdjustLowRangeCfg[1]) + QLatin1Char(';') + num(a.AdjustLowRangeCfg[2])};
}

// Both `range` and `v` are printed as "min;max" in one line, so a change to either bound marks
// that line.
inline QStringList fields(const aocDescription_t& a)
{
    return {QStringLiteral("id=") + textOne(a.id),
            QStringLiteral("vendor=") + textOne(a.vendor),
            QStringLiteral("series=") + textOne(a.series),
            QStringLiteral("deviceName=") + textOne(a.deviceName),
            QStringLiteral("type=") + textOne(a.type),
            QStringLiteral("range=") + num(a.rangeMin) + QLatin1Char(';') + num(a.rangeMax),
            QStringLiteral("gain=") + num(a.gain),
            QStringLiteral("offset=") + num(a.offset),
            QStringLiteral("v=") + num(a.vMin) + QLatin1Char(';') + num(a.vMax),
            QStringLiteral("error=") + num(a.error),
            QStringLiteral("underrange=") + num(a.underrange),
            QStringLiteral("overrange=") + num(a.overrange),
            QStringLiteral("outputType=") + chr(a.outputType)};
}

inline QStringList fields(const vendor_t& v)
{
    // Nine vendor text fields, each quoted, in a fixed order like the other overloads.
    return {QStringLiteral("Id=") + textOne(v.Id),           QStringLiteral("Company=") + textOne(v.Company),
            QStringLiteral("Street=") + textOne(v.Street),   QStringLiteral("City=") + textOne(v.City),
            QStringLiteral("Phone=") + textOne(v.Phone),     QStringLiteral("Fax=") + textOne(v.Fax),
            QStringLiteral("EMail=") + textOne(v.EMail),     QStringLiteral("URL=") + textOne(v.URL),
            QStringLiteral("Update=") + textOne(v.Update)};
}

inline QStringList fields(const application_t& a)
{
    // URLs are compared by their string form, so an unset URL and one that is set but empty both
    // appear as "".
    return {QStringLiteral("Name=") + textOne(a.Name),
            QStringLiteral("Copyright=") + textOne(a.Copyright),
            QStringLiteral("OrganisationNameSettings=") + textOne(a.OrganisationNameSettings),
            QStringLiteral("OrganisationNameLongSettings=") + textOne(a.OrganisationNameLongSettings),
            QStringLiteral("ApplicationNameSettings=") + textOne(a.ApplicationNameSettings),
            QStringLiteral("lineColorNames=") + list(a.lineColorNames, textOne),
            QStringLiteral("RunGuard=") + textOne(a.RunGuard),
            QStringLiteral("IPCServerName=") + textOne(a.IPCServerName),
            QStringLiteral("Languages=") + list(a.Languages, textOne),
            QStringLiteral("UpdateURL=") + textOne(a.UpdateURL.toString()),
            QStringLiteral("FirmwareRepoURL=") + textOne(a.FirmwareRepoURL.toString()),
            QStringLiteral("showOnlyKnownUSBDevices=%1").arg(a.showOnlyKnownUSBDevices),
            QStringLiteral("DefaultUnitPressure=") + textOne(a.DefaultUnitPressure),
            QStringLiteral("DefaultUnitLeakageRate=") + textOne(a.DefaultUnitLeakageRate),
            QStringLiteral("DefaultUnitPumpingSpeed=") + textOne(a.DefaultUnitPumpingSpeed),
            QStringLiteral("CenterBackgroundImage=%1").arg(a.CenterBackgroundImage)};
}

// The fields in which a record differs from a default one, in declaration order.
template <typename T>
QString changed(const T& record)
{
    // T must be default-constructible; the default record supplies the baseline lines.
    const QStringList base = fields(T());
    const QStringList now = fields(record);
    QStringList out;
    // `base.value(i)` yields an empty string past the end of the baseline, so any extra line in
    // the record counts as changed. For example, a sensor record whose only difference from the
    // default is the name "X" gives `name="X"`, and several differences are joined with single
    // spaces.
    for (int i = 0; i < now.size(); ++i) {
        if (now.at(i) != base.value(i))
            out << now.at(i);
    }
    return out.join(QLatin1Char(' '));
}

// The whole configuration, one line per field.
inline QStringList all(const lmConf& c)
{
    QStringList out;
    // Each line gets "head." in front, for example "vendor.City=…", so equal field names in
    // different records stay distinct.
    auto section = [&out](const QString& head, const QStringList& lines) {
        for (const QString& l : lines)
            out << head + QLatin1Char('.') + l;
    };
    section(QStringLiteral("vendor"), fields(c.vendor));
    section(QStringLiteral("application"), fields(c.application));
    // Devices are numbered by entry and by record within the entry, giving heads such as
    // "device0.1", so a record moving between entries changes its lines.
    for (int e = 0; e < c.devices.size(); ++e) {
        for (int s = 0; s < c.devices.at(e)->size(); ++s)
            section(QStringLiteral("device%1.%2").arg(e).arg(s), fields(*c.devices.at(e)->at(s)));
    }
    for (int i = 0; i < c.aocDescriptions.size(); ++i)
        section(QStringLiteral("aoc%1").arg(i), fields(*c.aocDescriptions.at(i)));
    // The io and sensor heads use the map key rather than a running index, and the keys come in
    // ascending order.
    for (auto it = c.ioDescriptions.cbegin(); it != c.ioDescriptions.cend(); ++it)
        section(QStringLiteral("io%1").arg(it.key()), fields(*it.value()));
    for (auto it = c.sensorDescriptions.cbegin(); it != c.sensorDescriptions.cend(); ++it)
        section(QStringLiteral("sensor%1").arg(it.key()), fields(*it.value()));
    // The unit maps and the six range bounds come last; the ranges print as "ranges=logMin;logMax
    // linMin;linMax relMin;relMax".
    out << QStringLiteral("unitsPressure=") + doubleMap(c.unitsPressure)
        << QStringLiteral("unitsLeakrate=") + doubleMap(c.unitsLeakrate)
        << QStringLiteral("unitsPumpingspeed=") + doubleMap(c.unitsPumpingspeed)
        << QStringLiteral("ranges=%1;%2 %3;%4 %5;%6")
               .arg(num(c.logRangeMin), num(c.logRangeMax), num(c.linRangeMin), num(c.linRangeMax),
                    num(c.linRelativeRangeMin), num(c.linRelativeRangeMax));
    // Each analogue-output table is one line keyed by its name, with its rows as "x;y" pairs.
    for (auto it = c.aocTabs.cbegin(); it != c.aocTabs.cend(); ++it)
        out << QStringLiteral("tab ") + it.key() + QLatin1Char('=') + list(it.value(), floatPairOne);
    return out;
}

}  // namespace confdump

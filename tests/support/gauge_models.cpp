/*
 * Simulates how a gauge answers V1 and V2 request frames in tests. handle() logs each frame,
 * serves any scripted answer queued for its key, and otherwise passes it to the V1 or V2 handler;
 * both read and write a settings memory seeded from factory defaults. The V2 path splits further
 * into measurement, relay, OC characteristic and boot-loader handlers, all running inside
 * handle()'s lock, and the public accessors take the same lock, so a test thread can inspect or
 * change the model between requests. Written numbers are checked and then stored in the gauge's
 * own formats, so a later read returns the gauge's form rather than the text that was sent.
 * driftPressures moves the measured pressures of several models over time and leaves any answer
 * set for a source in place.
 */
#include "gauge_models.h"

#include <QMutexLocker>

#include <cmath>

// The data the BM and FE writes must carry; with any other data the state stays as it is and the
// answer is an error.
const QByteArray GaugeModel::bootGuard = QByteArrayLiteral("5823");

namespace {

// ASCII digits only, whatever the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The gauge's own six-digit number: four significant digits, MMMM*10^(EE-23).
QByteArray simEncode(double v)
{
    // Zero, negative values and NaN all fail this test and give the all-zero code, which decodes
    // back to 0.
    if (!(v > 0.0))
        return QByteArrayLiteral("000000");
    // Decimal exponent of the leading digit: for 5.0, e = 0 and m = lround(5.0 / 10^-3) = 5000,
    // giving "500020".
    int e = int(std::floor(std::log10(v)));
    long m = std::lround(v / std::pow(10.0, e - 3));
    // Rounding can carry into a fifth digit: 9.9996 gives m = 10000, so the code becomes 1000 with
    // e = 1, i.e. "100021", which decodes to 10.
    if (m >= 10000) {
        m /= 10;
        ++e;
    }
    // The exponent is stored offset by 20 while the mantissa holds three implied decimals, so the
    // decoder subtracts 23 and gets m*10^(e-3) back.
    return QByteArray::number(qint64(m)).rightJustified(4, '0')
           + QByteArray::number(e + 20).rightJustified(2, '0');
}

bool simDecode(const QByteArray& t, double& v)
{
    // Only exactly six ASCII digits decode; on failure v is left as it was.
    if (t.size() != 6)
        return false;
    for (char c : t)
        if (!isDigit(c))
            return false;
    // For example, "100017" decodes to 1000 * 10^(17-23) = 1e-3.
    v = t.left(4).toInt() * std::pow(10.0, t.mid(4, 2).toInt() - 23);
    return true;
}

bool toNumber(const QByteArray& t, double& v)
{
    bool ok = false;
    v = t.toDouble(&ok);
    return ok && std::isfinite(v);
}

// Both bounds are inclusive, in the model's pressure unit.
bool inPressureRange(double v) { return v >= 1e-10 && v <= 2000.0; }

// "T<on>F<off>[D<n>]" or one of the function words, then an optional
// "C<channel>": what a relay of this gauge accepts.
bool validRelayData(QByteArray d)
{
    // Strips a trailing "C<digits>" channel suffix before the checks: "T0.001F0.002C1" is checked
    // as "T0.001F0.002".
    int i = d.size();
    while (i > 0 && isDigit(d[i - 1]))
        --i;
    // At least one digit must follow the C, so a bare trailing "C" (the function word) is kept.
    if (i > 0 && i < d.size() && d[i - 1] == 'C')
        d.truncate(i - 1);
    static const QList<QByteArray> words{"E", "!E", "U", "!U", "O", "!O", "C", "!C", "W", "!W", "T0", "T1"};
    if (words.contains(d))
        return true;
    if (!d.startsWith('T'))
        return false;
    const int f = d.indexOf('F');
    if (f < 0)
        return false;
    // D is searched only after F, so the delay part cannot be mistaken for part of the on value.
    const int dd = d.indexOf('D', f);
    double on = 0, off = 0;
    // The on value lies between T and F; the off value runs from F to D, or to the end when there
    // is no D (mid with -1). The two are not compared with each other.
    if (!toNumber(d.mid(1, f - 1), on) || !toNumber(d.mid(f + 1, dd < 0 ? -1 : dd - f - 1), off))
        return false;
    if (!inPressureRange(on) || !inPressureRange(off))
        return false;
    // The delay must be exactly one digit.
    if (dd >= 0) {
        const QByteArray n = d.mid(dd + 1);
        if (n.size() != 1 || !isDigit(n[0]))
            return false;
    }
    return true;
}

// letter/number fields against a template, for validating characteristics
bool splitFields(const QByteArray& text, const QByteArray& tmpl, QList<double>& values)
{
    // Each template letter must appear in order, followed by a number made of digits, '.', '-',
    // '+' and lowercase 'e'; each parsed value is appended to values in template order.
    int pos = 0;
    for (char letter : tmpl) {
        if (pos >= text.size() || text[pos] != letter)
            return false;
        int end = pos + 1;
        while (end < text.size() && (isDigit(text[end]) || text[end] == '.' || text[end] == '-'
                                     || text[end] == '+' || text[end] == 'e'))
            ++end;
        double v = 0;
        if (!toNumber(text.mid(pos + 1, end - pos - 1), v))
            return false;
        values.append(v);
        pos = end;
    }
    // Text left over after the last field is accepted only when it starts with D; what follows the
    // D is not parsed.
    return pos == text.size() || text[pos] == 'D';
}

bool validCharacteristic(const QByteArray& d)
{
    // Lin and Log carry seven fields (G, O, L, L, U, O, F) and Tab carries four (S, U, O, F). In
    // the factory "LogG1O0L0.001L1000U0.5O10.5F11", G=1, the lower L=0.001 and the upper L=1000.
    const QByteArray word = d.left(3);
    if (word != "Lin" && word != "Log" && word != "Tab")
        return false;
    QList<double> v;
    if (!splitFields(d.mid(3), word == "Tab" ? QByteArrayLiteral("SUOF") : QByteArrayLiteral("GOLLUOF"), v))
        return false;
    // For a table, the S field must lie between 1 and 20.
    if (word == "Tab")
        return v[0] >= 1 && v[0] <= 20;
    // The first L must be below the second, and G must not be zero.
    return v[2] < v[3] && v[0] != 0;
}

// The DU setting accepts exactly these names, compared case-sensitively.
const char* const v2Units[] = {"mbar", "Torr", "hPa", "Torr760"};

// The gauge keeps numbers, not the text it was sent, and answers reads in its own style (four
// significant digits, exponent form), so a write-then-read test sees the driver parse what a
// gauge says rather than its own text coming back.
QByteArray ownNumber(double v)
{
    // Four significant digits in exponent form: 0.001 becomes "1.000E-03".
    return QByteArray::number(v, 'E', 3);
}

// Rewrites every number after one of the given letters in the gauge's own style.
QByteArray renumber(const QByteArray& text, const QByteArray& letters)
{
    // Copies the text and, after each listed letter, replaces the number that follows:
    // renumber("T0.001F0.002", "TF") gives "T1.000E-03F2.000E-03".
    QByteArray out;
    int i = 0;
    while (i < text.size()) {
        const char c = text[i];
        out.append(c);
        ++i;
        if (!letters.contains(c))
            continue;
        int end = i;
        while (end < text.size() && (isDigit(text[end]) || text[end] == '.' || text[end] == '-' || text[end] == '+'
                                     || text[end] == 'e' || text[end] == 'E'))
            ++end;
        double v = 0;
        // A listed letter with no parsable number after it is copied unchanged, and scanning goes
        // on just after the letter.
        if (end > i && toNumber(text.mid(i, end - i), v)) {
            out.append(ownNumber(v));
            i = end;
        }
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- set-up

GaugeModel::GaugeModel(const Options& options) : opt(options)
{
    // The factory defaults must exist before any request, because resets and the PM check read
    // them.
    loadFactory();
}

GaugeModel::~GaugeModel() = default;

std::shared_ptr<GaugeModel> GaugeModel::makeK8T005(int address)
{
    Options o;
    o.type = "K8T005";
    o.address = address;
    o.v2 = false;
    o.dataLogger = true;
    o.relayCount = 0;
    o.aocChannels = 0;
    auto g = std::make_shared<GaugeModel>(o);
    // The records come back from "Y"/"V" in this order; the first reads as "500020" followed by
    // "00000040".
    g->setLoggerRecords({{5.0, 40}, {1.0e-3, 60}, {0.0, 80}});
    return g;
}

// Answers V2 frames with two relays and two OC channels; the firmware text decides, through
// hasFirmware, which V2 commands answer.
std::shared_ptr<GaugeModel> GaugeModel::makeNDA208(const QByteArray& hardware, const QByteArray& firmware,
                                                   int address)
{
    Options o;
    o.type = "NDA208";
    o.address = address;
    o.v2 = true;
    o.hardware = hardware;
    o.firmware = firmware;
    o.relayCount = 2;
    o.aocChannels = 2;
    return std::make_shared<GaugeModel>(o);
}

void GaugeModel::loadFactory()
{
    factory.clear();
    // With relayCount 0 no S, H or R keys exist, so a V1 read of any relay channel answers _LOGIC.
    for (int r = 1; r <= opt.relayCount; ++r) {
        // Relay r gets a switch-on point of r*1e-3 and a hysteresis of r*2e-3, stored as six-digit
        // codes (S1 is "100017").
        factory["S" + QByteArray::number(r)] = simEncode(r * 1e-3);
        factory["H" + QByteArray::number(r)] = simEncode(r * 2e-3);
        factory["R" + QByteArray::number(r)] = "T0.001F0.002";
    }
    factory["C1"] = "000100";
    factory["C2"] = "000100";
    // Defaults for the single-letter integer settings of the V1 table in handleV1.
    for (char c : QByteArray("WIDURAOK"))
        factory[QByteArray(1, c)] = "0";
    factory["DU"] = "mbar";
    factory["ST"] = "0";
    factory["FC"] = "0";
    factory["DO"] = "0";
    factory["DD"] = "0";
    factory["DL"] = "0";
    factory["CM"] = "0";
    factory["OH1"] = "1.0E-3";
    factory["PM1"] = "W42A1234";
    factory["PM3"] = "F100S250";
    for (int c = 1; c <= opt.aocChannels; ++c)
        factory["OC" + QByteArray::number(c)] = "LogG1O0L0.001L1000U0.5O10.5F11";
    factory["SD"] = "SN" + opt.type + "0042";
    factory["SH"] = "SH" + opt.type + "0007";
    factory["PN"] = "PN-" + opt.type;
    // memory is what requests change; factory stays fixed for resets and for the PM key check.
    memory = factory;
    // Sources 0 to 9 have pressures; any other source answers NO_DEF (V1) or an error (V2) unless
    // an answer is set for it.
    pressure[0] = 5.0;
    for (int s = 1; s < 10; ++s)
        pressure[s] = 1.0e-3 * s;
}

bool GaugeModel::hasFirmware(int version) const
{
    // "0100" gives 100; non-numeric text gives 0, so only settings that require version 0 still
    // answer.
    return opt.firmware.toInt() >= version;
}

// ---------------------------------------------------------------- requests

GaugeAnswer GaugeModel::handle(const GaugeFrame& f)
{
    // Every handler below runs under this lock and takes none itself; calling a public accessor
    // from them would lock this QMutex a second time.
    QMutexLocker l(&lock);
    // Every frame is logged, including those answered from the script.
    log.append(f);
    auto it = scripted.find(f.key());
    // Scripted answers for a key are served first in, first out; once the list is empty it is
    // removed and normal handling resumes.
    if (it != scripted.end() && !it->isEmpty()) {
        const GaugeAnswer a = it->takeFirst();
        if (it->isEmpty())
            scripted.erase(it);
        return a;
    }
    // A V2 frame sent to a gauge without V2 gets a V2 error rather than a V1 answer.
    if (f.v2)
        return opt.v2 ? handleV2(f) : GaugeAnswer::v2Error("NO_DEF");
    return handleV1(f);
}

// ---------------------------------------------------------------- V1

GaugeAnswer GaugeModel::handleV1(const GaugeFrame& f)
{
    const char c = f.v1cmd;
    const QByteArray& d = f.data;
    // _RANGE answers a value out of bounds; _LOGIC answers a bad channel, a bad prefix or a value
    // sent without a channel chosen first.
    const GaugeAnswer range = GaugeAnswer::data("_RANGE");
    const GaugeAnswer logic = GaugeAnswer::data("_LOGIC");
    switch (c) {
    case 'T':
        return GaugeAnswer::data(opt.type);
    case 'M':
        return measurement(0, false);
    case 'Y':
    case 'V': {
        if (!opt.dataLogger)
            return GaugeAnswer::data("NO_DEF");
        if (logger.isEmpty())
            return GaugeAnswer::v1Error("2147483648");
        // Past the last record, a row of nines marks the end and the cursor goes back to the first
        // record; "Y" and "V" share this one cursor.
        if (loggerPos >= logger.size()) {
            loggerPos = 0;
            return GaugeAnswer::data("99999999999999");
        }
        const auto rec = logger.at(loggerPos++);
        // A record is the pressure's six-digit code followed by its time padded to eight digits.
        return GaugeAnswer::data(simEncode(rec.first) + QByteArray::number(rec.second).rightJustified(8, '0'));
    }
    default:
        break;
    }

    // The letter's case gives the direction: uppercase reads, lowercase writes ('S' reads, 's'
    // writes).
    const char upper = char(QChar::toUpper(ushort(uchar(c))));
    const bool write = c != upper;
    // settings that address a relay or sensor first
    if (upper == 'S' || upper == 'H' || upper == 'C') {
        // C always has two channels, whatever the relay count.
        const int count = upper == 'C' ? 2 : opt.relayCount;
        if (!write) {
            bool ok = false;
            const int ch = d.toInt(&ok);
            if (!ok || ch < 1 || ch > count)
                return logic;
            return GaugeAnswer::data(memory.value(QByteArray(1, upper) + QByteArray::number(ch)));
        }
        // A write shorter than six characters is a prefix frame that picks the channel for the
        // next value frame; an invalid one clears the earlier choice.
        if (d.size() < 6) {
            bool ok = false;
            const int ch = d.toInt(&ok);
            if (!ok || ch < 1 || ch > count) {
                selected.remove(c);
                return logic;
            }
            // The choice is kept per lowercase letter and survives value writes, so further value
            // frames go to the same channel until a new prefix arrives.
            selected[c] = ch;
            return GaugeAnswer::data(d);
        }
        if (!selected.contains(c))
            return logic;
        QByteArray stored;
        if (upper == 'C') {
            bool ok = false;
            const int v = d.toInt(&ok);
            // A C value must be six digits from 10 to 800, stored padded to six.
            if (!ok || d.size() != 6 || v < 10 || v > 800)
                return range;
            stored = QByteArray::number(v).rightJustified(6, '0');
        } else {
            double v = 0;
            // S and H values are six-digit codes within the pressure range, stored re-encoded:
            // after 's' "2", the value "100017" stores "100017" under "S2".
            if (!simDecode(d, v) || !inPressureRange(v))
                return range;
            stored = simEncode(v);
        }
        memory[QByteArray(1, upper) + QByteArray::number(selected.value(c))] = stored;
        return GaugeAnswer::data(d); // the write is confirmed by echoing it
    }
    if (c == 'j') {
        if (d.size() < 6) {
            if (d != "0" && d != "1")
                return logic;
            selected['j'] = d.toInt();
            return GaugeAnswer::data(d);
        }
        if (!selected.contains('j'))
            return logic;
        double v = 0;
        if (!simDecode(d, v))
            return range;
        // Prefix 0 accepts only a zero value; prefix 1 accepts values above 0 and up to 1500. Both
        // store under the same "j" key.
        if (selected.value('j') == 0 ? v != 0.0 : !(v > 0.0 && v <= 1500.0))
            return range;
        memory["j"] = simEncode(v);
        return GaugeAnswer::data(d);
    }
    struct IntSetting {
        char letter;
        int max;
        bool six;
    };
    // The logging mode is one six-digit code (mode or interval).
    static const IntSetting ints[] = {{'W', 2, true}, {'I', 1, false},      {'D', 1, false}, {'U', 2, true},
                                      {'R', 999999, true}, {'O', 99, true}, {'A', 1, false}, {'K', 1, false}};
    // Reads return the stored value, padded to six digits when six is set: after 'r' "120", a read
    // with 'R' gives "000120".
    for (const IntSetting& s : ints) {
        if (s.letter != upper)
            continue;
        const QByteArray key(1, upper);
        if (!write) {
            const QByteArray v = memory.value(key);
            return GaugeAnswer::data(s.six ? v.rightJustified(6, '0') : v);
        }
        bool ok = false;
        const int v = d.toInt(&ok);
        // Non-numbers answer _LOGIC and numbers outside 0..max answer _RANGE; accepted values are
        // stored unpadded.
        if (!ok || d.isEmpty())
            return logic;
        if (v < 0 || v > s.max)
            return range;
        memory[key] = QByteArray::number(v);
        return GaugeAnswer::data(d);
    }
    // Unknown letters, including lowercase 't' and 'm' and uppercase 'J', answer NO_DEF as data,
    // not as an error.
    return GaugeAnswer::data("NO_DEF");
}

GaugeAnswer GaugeModel::measurement(int source, bool v2)
{
    // An answer set for a source replaces the measurement even if its pressure changes underneath.
    if (measurementOverride.contains(source))
        return measurementOverride.value(source);
    if (!pressure.contains(source))
        return v2 ? GaugeAnswer::v2Error() : GaugeAnswer::data("NO_DEF");
    const double p = pressure.value(source);
    if (!v2)
        return GaugeAnswer::data(simEncode(p));
    // The V2 form of 5.0 is "5.000E+00".
    return GaugeAnswer::data(QByteArray::number(p, 'E', 3));
}

// ---------------------------------------------------------------- V2

GaugeAnswer GaugeModel::handleV2(const GaugeFrame& f)
{
    const GaugeAnswer error = GaugeAnswer::v2Error();
    const QByteArray& cmd = f.cmd;
    const QByteArray& d = f.data;
    // Access digit 0 reads, 2 writes and 4 resets to the factory value; 8 is used only for FW.
    const bool read = f.access == 0, write = f.access == 2, reset = f.access == 4;

    // Boot commands are checked before the boot-loader gate, so BM, DR and BR answer in both
    // states.
    if (cmd == "BM" || cmd == "FE" || cmd == "FW" || cmd == "DR" || cmd == "BR")
        return bootCommand(f);
    // Inside the boot loader, every command except reading VF answers an error.
    if (bootloader)
        return (read && cmd == "VF") ? GaugeAnswer::data("0000") : error;

    // Measurements M0 to M9 can only be read.
    if (cmd.startsWith('M') && cmd.size() == 2 && isDigit(cmd[1]))
        return read ? measurement(cmd[1] - '0', true) : error;
    if (cmd.startsWith('R') && isDigit(cmd[1]))
        return relayCommand(f);
    if (cmd == "OC")
        return aocCommand(f);
    if (read && cmd == "VD")
        return GaugeAnswer::data(opt.hardware);
    if (read && cmd == "VF")
        return GaugeAnswer::data(opt.firmware);
    if (read && (cmd == "SD" || cmd == "SH" || cmd == "PN"))
        return GaugeAnswer::data(memory.value(cmd));

    if (cmd == "OH") {
        if (!hasFirmware(214))
            return error;
        // Operating hours, C, then hours since service: "12345C678" until a reset zeroes both.
        if (read && d == "0")
            return GaugeAnswer::data(QByteArray::number(hours) + 'C' + QByteArray::number(hoursSinceService));
        if (read && d == "1")
            return GaugeAnswer::data("1" + memory.value("OH1"));
        // Write data is "1" followed by a value above 0 and up to 1, stored in the gauge's own
        // style.
        if (write && d.startsWith('1')) {
            double v = 0;
            if (!toNumber(d.mid(1), v) || !(v > 0.0 && v <= 1.0))
                return error;
            memory["OH1"] = ownNumber(v);
            return GaugeAnswer::data(QByteArray());
        }
        if (reset && d.isEmpty()) {
            hours = 0;
            hoursSinceService = 0;
            return GaugeAnswer::data(QByteArray());
        }
        return error;
    }
    if (cmd == "PM") {
        const QByteArray key = "PM" + d;
        // Only the PM keys created by loadFactory (PM1, PM3) exist; anything else is an error, and
        // PM cannot be written.
        if (!factory.contains(key))
            return error;
        if (read)
            return GaugeAnswer::data(memory.value(key));
        if (reset) {
            // A reset does not restore the factory value; it stores zeros in that key's layout.
            memory[key] = d == "1" ? "W0A0" : "F0S0";
            return GaugeAnswer::data(QByteArray());
        }
        return error;
    }

    // one-value settings: read returns what the last accepted write stored
    struct V2Setting {
        const char* cmd;
        int firmware;
        std::function<bool(const QByteArray&)> valid;
    };
    // digitIn needs a single character, while intIn takes anything toInt parses, so "01" passes
    // for DL and is stored as "01".
    auto digitIn = [](int lo, int hi) {
        return [lo, hi](const QByteArray& v) { return v.size() == 1 && v[0] >= '0' + lo && v[0] <= '0' + hi; };
    };
    auto intIn = [](int lo, int hi) {
        return [lo, hi](const QByteArray& v) {
            bool ok = false;
            const int n = v.toInt(&ok);
            return ok && n >= lo && n <= hi;
        };
    };
    const V2Setting settings[] = {
        {"DU", 206, [](const QByteArray& v) {
             for (const char* u : v2Units)
                 if (v == u)
                     return true;
             return false;
         }},
        {"ST", 0, [](const QByteArray& v) {
             if (v.size() == 1)
                 return v[0] >= '0' && v[0] <= '2';
             // Besides a single digit 0 to 2, ST takes "D<a>" with a in 1e-4..0.1, or "F<a>T<b>"
             // with a >= 1e-4, b <= 0.1 and a < b.
             double a = 0, b = 0;
             if (v.startsWith('D'))
                 return toNumber(v.mid(1), a) && a >= 1e-4 && a <= 0.1;
             const int t = v.indexOf('T');
             if (!v.startsWith('F') || t < 0)
                 return false;
             return toNumber(v.mid(1, t - 1), a) && toNumber(v.mid(t + 1), b) && a >= 1e-4 && b <= 0.1 && a < b;
         }},
        {"FC", 0, digitIn(0, 2)},
        {"DO", 212, digitIn(0, 1)},
        {"DD", 0, digitIn(0, 7)},
        {"DL", 207, intIn(0, 1)},
        {"CM", 0, intIn(0, 2)},
    };
    for (const V2Setting& s : settings) {
        if (cmd != s.cmd)
            continue;
        // A setting above the gauge's firmware answers an error for every access type.
        if (!hasFirmware(s.firmware))
            return error;
        if (read)
            return GaugeAnswer::data(memory.value(cmd));
        if (write) {
            if (!s.valid(d))
                return error;
            // Only ST has its numbers rewritten in the gauge's style; other values are stored
            // exactly as sent.
            memory[cmd] = cmd == "ST" ? renumber(d, "DFT") : d;
            return GaugeAnswer::data(QByteArray());
        }
        if (reset) {
            memory[cmd] = factory.value(cmd);
            return GaugeAnswer::data(QByteArray());
        }
        return error;
    }
    // AH and AL can only be written; a read falls through to the final error. Empty data clears
    // the value.
    if (write && (cmd == "AH" || cmd == "AL")) {
        double v = 0;
        if (!d.isEmpty()) {
            if (!toNumber(d, v))
                return error;
            // AH must lie within 0..2000, and AL must be above 0 and at most 0.01.
            if (cmd == "AH" ? !(v >= 0.0 && v <= 2000.0) : !(v > 0.0 && v <= 0.01))
                return error;
        }
        memory[cmd] = d.isEmpty() ? d : ownNumber(v);
        // These writes are confirmed with "OK", not with empty data.
        return GaugeAnswer::data("OK");
    }
    return error;
}

GaugeAnswer GaugeModel::relayCommand(const GaugeFrame& f)
{
    // Only the single digit after R is taken, so relays 1 to 9 can be addressed.
    const int relay = f.cmd[1] - '0';
    const QByteArray key = "R" + QByteArray::number(relay);
    if (relay < 1 || relay > opt.relayCount || !hasFirmware(206))
        return GaugeAnswer::v2Error();
    switch (f.access) {
    case 0:
        return GaugeAnswer::data(memory.value(key));
    case 2:
        // A write that fails the check answers with _RANGE as payload, not the default error code.
        if (!validRelayData(f.data))
            return GaugeAnswer::v2Error("_RANGE");
        // Threshold forms are rewritten ("T0.001F0.002D3" is stored as "T1.000E-03F2.000E-03D3");
        // function words such as "T0" are stored as sent.
        memory[key] = f.data.startsWith('T') && f.data.contains('F') ? renumber(f.data, "TF") : f.data;
        return GaugeAnswer::data(QByteArray());
    case 4:
        memory[key] = factory.value(key);
        return GaugeAnswer::data(QByteArray());
    default:
        return GaugeAnswer::v2Error();
    }
}

GaugeAnswer GaugeModel::aocCommand(const GaugeFrame& f)
{
    QByteArray d = f.data;
    int channel = 1;
    // An optional "C<n>" prefix picks the channel (channel 1 without it); "C" with no digits gives
    // channel 0, which is refused below.
    if (d.startsWith('C')) {
        int i = 1;
        while (i < d.size() && isDigit(d[i]))
            ++i;
        channel = d.mid(1, i - 1).toInt();
        d = d.mid(i);
    }
    // K8T005 has no channels, so every OC request to it fails here.
    if (channel < 1 || channel > opt.aocChannels)
        return GaugeAnswer::v2Error();
    const QByteArray key = "OC" + QByteArray::number(channel);
    // Table entries are stored as "OC<n>E<entry>", next to the characteristic under "OC<n>".
    const QByteArray tabKey = key + "E";
    switch (f.access) {
    case 0:
        if (d.isEmpty())
            return GaugeAnswer::data(memory.value(key));
        if (d.startsWith('E')) {
            // The entry number is compared as text, so "E03" does not find what "TabE3..." stored.
            const QByteArray entry = memory.value(tabKey + d.mid(1));
            return entry.isEmpty() ? GaugeAnswer::v2Error() : GaugeAnswer::data(entry);
        }
        return GaugeAnswer::v2Error();
    case 2:
        if (d.startsWith("TabE")) {
            const int p = d.indexOf('P');
            const int u = d.indexOf('U');
            bool ok = false;
            const int entry = d.mid(4, p - 4).toInt(&ok);
            double pv = 0, uv = 0;
            // The entry must be 1..20, P must come before U, and the values must lie within
            // 0..2000 and -20..20.
            if (!ok || p < 0 || u < p || entry < 1 || entry > 20 || !toNumber(d.mid(p + 1, u - p - 1), pv)
                || !toNumber(d.mid(u + 1), uv) || pv < 0.0 || pv > 2000.0 || uv < -20.0 || uv > 20.0)
                return GaugeAnswer::v2Error();
            // Stored from P onward: "TabE3P1U2" puts "P1.000E+00U2.000E+00" under "OC1E3".
            memory[tabKey + QByteArray::number(entry)] = renumber(d.mid(p), "PU");
            return GaugeAnswer::data(QByteArray());
        }
        if (!validCharacteristic(d))
            return GaugeAnswer::v2Error();
        // The first three letters are kept; the S count of a table is stored as sent.
        memory[key] = d.left(3) + renumber(d.mid(3), d.startsWith("Tab") ? "UOF" : "GOLUF");
        return GaugeAnswer::data(QByteArray());
    case 4:
        memory[key] = factory.value(key);
        // A reset also erases every table entry of this channel, using the iterator erase returns.
        for (auto it = memory.begin(); it != memory.end();) {
            if (it.key().startsWith(tabKey))
                it = memory.erase(it);
            else
                ++it;
        }
        return GaugeAnswer::data(QByteArray());
    default:
        return GaugeAnswer::v2Error();
    }
}

GaugeAnswer GaugeModel::bootCommand(const GaugeFrame& f)
{
    const GaugeAnswer error = GaugeAnswer::v2Error();
    const QByteArray& cmd = f.cmd;
    if (cmd == "BM") {
        if (f.access == 0)
            return GaugeAnswer::data(bootloader ? "1" : "0");
        // Entering the boot loader clears erased, so an FE must come before any FW.
        if (f.access == 2 && f.data == bootGuard) {
            bootloader = true;
            erased = false;
            return GaugeAnswer::data(QByteArray());
        }
        return error;
    }
    if (cmd == "FE") {
        if (f.access != 2 || f.data != bootGuard || !bootloader)
            return error;
        // The buffer keeps its size and is filled with 0xff; the offset restarts, and flashImage
        // shows only the bytes written since.
        flash.fill(char(0xff));
        flashOffset = 0;
        erased = true;
        return GaugeAnswer::data(QByteArray());
    }
    if (cmd == "FW") {
        // FW uses access digit 8 and needs the boot loader, an erase since entering it, and data;
        // consecutive writes are appended.
        if (f.access != 8 || !bootloader || !erased || f.data.isEmpty())
            return error;
        if (flash.size() < flashOffset + f.data.size())
            flash.resize(flashOffset + f.data.size());
        flash.replace(flashOffset, f.data.size(), f.data);
        flashOffset += f.data.size();
        return GaugeAnswer::data(QByteArray());
    }
    if (cmd == "DR") {
        if (f.access != 2)
            return error;
        // The flash counts as valid only when exactly the expected image was written, with no
        // extra bytes.
        const bool flashValid = flashOffset == validImage.size() && flash.left(flashOffset) == validImage;
        // With a valid image set and a wrong flash, the restart lands back in the boot loader, and
        // a new erase is needed.
        if (bootloader && !validImage.isEmpty() && !flashValid) {
            erased = false;
            ++restarts;
            return GaugeAnswer::data(QByteArray());  // the boot loader starts again
        }
        // The new firmware version takes effect only on a restart out of the boot loader.
        if (bootloader && !firmwareAfterRestart.isEmpty())
            opt.firmware = firmwareAfterRestart;
        // A DR outside the boot loader also counts as a restart.
        bootloader = false;
        erased = false;
        ++restarts;
        return GaugeAnswer::data(QByteArray());
    }
    if (cmd == "BR") {
        static const QList<int> rates{9600, 19200, 38400, 57600, 115200};
        bool ok = false;
        const int baud = f.data.toInt(&ok);
        if (f.access != 2 || !ok || !rates.contains(baud))
            return error;
        // The rate is echoed but opt.baudrate is not changed; a test calls setBaudrate itself.
        return GaugeAnswer::data(QByteArray::number(baud));
    }
    return error;
}

// ---------------------------------------------------------------- accessors

QByteArray GaugeModel::type() const
{
    QMutexLocker l(&lock);
    return opt.type;
}

int GaugeModel::address() const
{
    QMutexLocker l(&lock);
    return opt.address;
}

int GaugeModel::baudrate() const
{
    QMutexLocker l(&lock);
    return opt.baudrate;
}

void GaugeModel::setBaudrate(int baud)
{
    QMutexLocker l(&lock);
    opt.baudrate = baud;
}

QList<GaugeFrame> GaugeModel::received() const
{
    QMutexLocker l(&lock);
    // Returns a copy, so the test can read it while requests keep coming in.
    return log;
}

void GaugeModel::clearReceived()
{
    QMutexLocker l(&lock);
    log.clear();
}

void GaugeModel::scriptAnswer(const QByteArray& key, const GaugeAnswer& answer)
{
    QMutexLocker l(&lock);
    scripted[key].append(answer);
}

void GaugeModel::setPressure(int source, double mbar)
{
    QMutexLocker l(&lock);
    pressure[source] = mbar;
    // Clearing the override makes the new pressure visible in the next measurement.
    measurementOverride.remove(source);
}

void GaugeModel::movePressure(int source, double mbar)
{
    QMutexLocker l(&lock);
    pressure[source] = mbar;
}

void driftPressures(const QList<std::shared_ptr<GaugeModel>>& models, double seconds)
{
    for (int g = 0; g < models.size(); ++g)
        for (int source = 0; source < 4; ++source) {
            // Each source wanders around its factory pressure.
            const double base = source == 0 ? 5.0 : 1.0e-3 * source;
            // The phase completes a cycle every 240 seconds, offset by the gauge index and by 0.7
            // per source; at 60 s, gauge 0 source 0 has phase π/2 and reads 5.0 * 10 = 50.0.
            const double phase = 2.0 * M_PI * (seconds / 240.0) + g + 0.7 * source;
            // movePressure keeps any answer set for a source, so an error stays in force while the
            // pressure underneath moves.
            models.at(g)->movePressure(source, base * std::pow(10.0, std::sin(phase)));
        }
}

void GaugeModel::setMeasurementAnswer(int source, const GaugeAnswer& answer)
{
    QMutexLocker l(&lock);
    measurementOverride[source] = answer;
}

void GaugeModel::clearMeasurementAnswer(int source)
{
    QMutexLocker l(&lock);
    measurementOverride.remove(source);
}

void GaugeModel::setLoggerRecords(const QList<QPair<double, qint64>>& records)
{
    QMutexLocker l(&lock);
    logger = records;
    // New records restart the cursor at the first record.
    loggerPos = 0;
}

QByteArray GaugeModel::setting(const QByteArray& key) const
{
    QMutexLocker l(&lock);
    return memory.value(key);
}

void GaugeModel::setSetting(const QByteArray& key, const QByteArray& value)
{
    QMutexLocker l(&lock);
    // Writes straight into memory without the request checks, so a test can place values a request
    // would refuse.
    memory[key] = value;
}

QByteArray GaugeModel::factorySetting(const QByteArray& key) const
{
    QMutexLocker l(&lock);
    return factory.value(key);
}

bool GaugeModel::inBootloader() const
{
    QMutexLocker l(&lock);
    return bootloader;
}

QByteArray GaugeModel::flashImage() const
{
    QMutexLocker l(&lock);
    return flash.left(flashOffset);
}

void GaugeModel::setFirmwareAfterRestart(const QByteArray& firmware)
{
    QMutexLocker l(&lock);
    firmwareAfterRestart = firmware;
}

int GaugeModel::restartCount() const
{
    QMutexLocker l(&lock);
    return restarts;
}

void GaugeModel::setValidImage(const QByteArray& image)
{
    QMutexLocker l(&lock);
    // An empty image makes any flash count as valid at DR.
    validImage = image;
}

// lumeroc-gaugesim: simulated gauges on pseudo-terminals, for running the whole program without
// hardware. See usage() for the command line.

#include "gauge_simgauge.h"
#include "gaugesim.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Written only by onSignal and read by the main loop each round; volatile sig_atomic_t is the type
// a signal handler may set.
volatile std::sig_atomic_t g_quit = 0;

void onSignal(int)
{
    g_quit = 1;
}

const char* usage()
{
    return "Usage: lumeroc-gaugesim [options] GAUGE... [--line GAUGE...]...\n"
           "\n"
           "Starts simulated gauges on pseudo-terminals and prints one port path per line on\n"
           "stdout, in the order the lines were given. Runs until killed (SIGTERM, SIGINT) or\n"
           "until stdin closes.\n"
           "\n"
           "GAUGE is TYPE[:ADDRESS[:BAUD[:FIRMWARE]]]\n"
           "  TYPE      K8T005 (handheld, V1, data logger), NDA208 (V1 and V2, relays); any\n"
           "            other text gives a plain V1 gauge answering with that type\n"
           "  ADDRESS   bus address, default 1\n"
           "  BAUD      the only rate the gauge listens at; 0 or left out: any rate\n"
           "  FIRMWARE  NDA208 only, four digits, default 0214 (hardware 02)\n"
           "--line starts another line (another pseudo-terminal); gauges before the first\n"
           "--line share the first one.\n"
           "\n"
           "Commands on stdin, one per line (N counts the gauges, L the lines, from 1 in the\n"
           "order given):\n"
           "  error N    gauge N answers every combined measurement with its error 1, until\n"
           "             normal N (the pressure drift goes on underneath)\n"
           "  silent N   gauge N answers nothing at all, until normal N\n"
           "  slow N MS  gauge N answers every request MS milliseconds late, until normal N\n"
           "  normal N   gauge N measures and answers normally again\n"
           "  unplug L   line L vanishes as an unplugged adapter would\n"
           "\n"
           "Options:\n"
           "  --steady   constant pressures (default: they drift slowly up and down)\n"
           "  --realtime answer in time whatever the machine's load, as hardware does: real-time\n"
           "             scheduling where the system allows it (root or CAP_SYS_NICE), else a\n"
           "             warning and normal scheduling\n"
           "  --keep     ignore stdin (implied when stdin is /dev/null, as for a job started\n"
           "             with & from a script)\n"
           "  --set KEY=VALUE\n"
           "             puts VALUE into the settings memory of the gauge named last before it,\n"
           "             under its command (V1 letter or V2 command, e.g. I=2, DO=5, FC=4, W=5);\n"
           "             any value, also one the gauge itself would refuse to take\n"
           "  --trace    print every setting written or reset on stderr (\"address KEY=DATA\")\n"
           "  --help     this text\n"
           "\n"
           "Example: lumeroc-gaugesim NDA208:1 K8T005:2:9600 --line NDA208:5:19200\n"
           "  then LUMEROC_EXTRA_PORTS=<first path>:<second path> lumeroc\n";
}

// One gauge as given on the command line; the defaults stand for the parts of
// TYPE[:ADDRESS[:BAUD[:FIRMWARE]]] left out.
struct GaugeSpec
{
    QByteArray type;
    int address = 1;
    int baud = 0;
    QByteArray firmware = "0214";
    QList<QPair<QByteArray, QByteArray>> settings;  // --set, in the order given
};

// Fills out field by field, so after a false return it may hold part of the text; main then stops.
// "NDA208:5:19200" gives address 5, baud 19200 and firmware "0214"; "X:1000" fails the address
// range, "NDA208:1:0:214" the firmware length.
bool parseGauge(const QString& text, GaugeSpec& out)
{
    const QStringList f = text.split(QLatin1Char(':'));
    if (f.isEmpty() || f.size() > 4 || f.at(0).isEmpty())
        return false;
    out.type = f.at(0).toLatin1();
    bool ok = true;
    if (f.size() > 1)
        out.address = f.at(1).toInt(&ok);
    // ok stays true when the field is absent, so only a given field can fail; an empty one such as
    // "X::" fails toInt.
    if (!ok || out.address < 0 || out.address > 999)
        return false;
    if (f.size() > 2)
        out.baud = f.at(2).toInt(&ok);
    if (!ok || out.baud < 0)
        return false;
    if (f.size() > 3)
        out.firmware = f.at(3).toLatin1();
    // The four-character rule holds for every type, though only the NDA208 model takes the
    // firmware.
    return out.firmware.size() == 4;
}

// Baud and settings are not part of the model: main hands the baud to addModelGauge and puts the
// settings in afterwards.
std::shared_ptr<GaugeModel> makeModel(const GaugeSpec& s)
{
    if (s.type == "K8T005")
        return GaugeModel::makeK8T005(s.address);
    if (s.type == "NDA208")
        return GaugeModel::makeNDA208("02", s.firmware, s.address);
    GaugeModel::Options o;
    o.type = s.type;
    o.address = s.address;
    return std::make_shared<GaugeModel>(o);
}

// A request that changes a setting: a V1 lower-case letter, a V2 write or reset.
bool changesSetting(const GaugeFrame& f)
{
    // For V2 only access codes 2 and 4 count.
    if (f.v2)
        return f.access == 2 || f.access == 4;
    // A V1 command counts when upper-casing changes it: 'i' counts, 'I', digits and punctuation do
    // not.
    return f.v1cmd != char(QChar::toUpper(ushort(uchar(f.v1cmd))));
}

// Prints the setting changes that arrived since the last call.
void trace(const QList<std::shared_ptr<GaugeModel>>& models, QList<int>& seen)
{
    for (int g = 0; g < models.size(); ++g) {
        // Each gauge's received frames are fetched afresh; only those from index seen[g] on are
        // looked at, so each change is printed once.
        const QList<GaugeFrame> frames = models.at(g)->received();
        for (int i = seen.at(g); i < frames.size(); ++i) {
            const GaugeFrame& f = frames.at(i);
            // The key is the V2 command or the single V1 letter, so a line reads e.g. "5 I=2" for
            // the gauge at address 5.
            if (changesSetting(f))
                std::fprintf(stderr, "%d %s=%s\n", models.at(g)->address(),
                             (f.v2 ? f.cmd : QByteArray(1, f.v1cmd)).constData(), f.data.constData());
        }
        // Stored after the loop, so the next call starts at the first frame not yet looked at.
        seen[g] = frames.size();
    }
    std::fflush(stderr);
}

// One command line from stdin; see usage().
// `lineOf` gives the simulator (line) of each gauge, in the order of `models`.
void command(const QByteArray& line, const QList<std::shared_ptr<GaugeModel>>& models,
             const std::vector<std::unique_ptr<GaugeSimulator>>& sims, const QList<GaugeSimulator*>& lineOf)
{
    // simplified() collapses runs of blanks, so "slow  2   300" splits into exactly three words.
    const QList<QByteArray> w = line.simplified().split(' ');
    bool ok = false;
    // N and MS are parsed only when the word count allows; otherwise ok, msOk or both stay false
    // and only the unknown-command branch can match.
    const int n = w.size() >= 2 ? w.at(1).toInt(&ok) : 0;
    bool msOk = false;
    const int ms = w.size() == 3 ? w.at(2).toInt(&msOk) : -1;
    // N is 1-based over all gauges of all lines: with three gauges "error 4" falls through to the
    // unknown-command message.
    const bool gauge = ok && n >= 1 && n <= models.size();
    if (gauge && w.size() == 2 && w.at(0) == "error") {
        models.at(n - 1)->setMeasurementAnswer(0, GaugeAnswer::v1Error("E1"));
    } else if (gauge && w.size() == 2 && w.at(0) == "normal") {
        // normal undoes both kinds of change: the model's measurement answer and every fault the
        // gauge's line holds for its address.
        models.at(n - 1)->clearMeasurementAnswer(0);
        lineOf.at(n - 1)->clearFaults(models.at(n - 1)->address());
    } else if (gauge && w.size() == 2 && w.at(0) == "silent") {
        lineOf.at(n - 1)->setFault(models.at(n - 1)->address(), SimFault::Silent, -1);
    } else if (gauge && msOk && ms >= 0 && w.at(0) == "slow") {
        // Faults and delays are set on the gauge's own line and named by its bus address, not by
        // N.
        const int address = models.at(n - 1)->address();
        lineOf.at(n - 1)->setDelayMs(address, ms);
        // "slow 2 300" sets a 300 ms delay and passes -1 as silent does; "slow 2 0" sets delay 0
        // and passes 0 instead.
        lineOf.at(n - 1)->setFault(address, SimFault::Late, ms > 0 ? -1 : 0);
    } else if (ok && w.size() == 2 && w.at(0) == "unplug" && n >= 1 && n <= int(sims.size())) {
        sims.at(std::size_t(n - 1))->unplug();
    } else if (!line.isEmpty()) {
        std::fprintf(stderr, "lumeroc-gaugesim: unknown command '%s'\n", line.constData());
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool steady = false, keep = false, realtime = false, tracing = false;
    // Begins with one empty line, so gauges before the first --line go into it.
    QList<QList<GaugeSpec>> lines{{}};
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(usage(), stdout);
            return 0;
        }
        if (a == QLatin1String("--steady")) {
            steady = true;
        } else if (a == QLatin1String("--keep")) {
            keep = true;
        } else if (a == QLatin1String("--realtime")) {
            realtime = true;
        } else if (a == QLatin1String("--trace")) {
            tracing = true;
        } else if (a == QLatin1String("--set")) {
            const QByteArray kv = i + 1 < argc ? QByteArray(argv[i + 1]) : QByteArray();
            const int eq = kv.indexOf('=');
            // --set attaches to the last gauge of the current line; right after --line or before
            // any gauge that line is empty, and "=5" (eq 0) has no key, so both end with exit code
            // 2.
            if (lines.last().isEmpty() || eq <= 0) {
                std::fprintf(stderr, "lumeroc-gaugesim: --set needs KEY=VALUE after a gauge\n\n%s", usage());
                return 2;
            }
            lines.last().last().settings.append({kv.left(eq), kv.mid(eq + 1)});
            // Skips the value so it is not parsed as a gauge next round.
            ++i;
        } else if (a == QLatin1String("--line")) {
            // A repeated --line, or one before any gauge, opens no further empty line.
            if (!lines.last().isEmpty())
                lines.append(QList<GaugeSpec>());
        } else {
            GaugeSpec s;
            // Unknown options start with '-' and end up here, so a mistyped option is reported
            // rather than taken as a gauge type.
            if (a.startsWith(QLatin1Char('-')) || !parseGauge(a, s)) {
                std::fprintf(stderr, "lumeroc-gaugesim: bad argument '%s'\n\n%s", argv[i], usage());
                return 2;
            }
            lines.last().append(s);
        }
    }
    // A trailing --line leaves an empty last line; with no gauges at all the only line is empty
    // and the check below prints usage and exits 2.
    if (lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) {
        std::fputs(usage(), stderr);
        return 2;
    }

    // A background job of a script reads /dev/null: that is no request to end.
    struct stat in;
    // A character device that is not a terminal is taken to be /dev/null, and a failed fstat also
    // turns on keep; a pipe is no character device, so piped commands are still read.
    if (::fstat(STDIN_FILENO, &in) != 0 || (S_ISCHR(in.st_mode) && !::isatty(STDIN_FILENO)))
        keep = true;

    // The handlers only set g_quit; the loop notices within its 200 ms poll or sleep.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);
    // Ignored so that writing to a closed stdout returns an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Before the line threads start: they take this thread's scheduling. The lowest real-time
    // priority is enough to be ahead of every ordinary process; the threads mostly sleep.
    if (realtime) {
        struct sched_param sp;
        sp.sched_priority = sched_get_priority_min(SCHED_FIFO);
        if (sched_setscheduler(0, SCHED_FIFO, &sp) != 0)
            std::fprintf(stderr, "lumeroc-gaugesim: no real-time scheduling (%s); answers may come late on a "
                                 "loaded machine\n",
                         std::strerror(errno));
    }

    // The line threads take the scheduling asked for here, and no other.
    GaugeSimulator::setAnswerInTime(false);
    // models and lineOf run side by side, entry g for the g-th gauge over all lines in order;
    // command() and trace() index both with the same number.
    std::vector<std::unique_ptr<GaugeSimulator>> sims;
    QList<std::shared_ptr<GaugeModel>> models;
    QList<GaugeSimulator*> lineOf;
    for (const QList<GaugeSpec>& line : lines) {
        auto sim = std::make_unique<GaugeSimulator>();
        // Exits 1, where argument errors exit 2; ports of earlier lines may already be printed.
        if (!sim->isValid()) {
            std::fprintf(stderr, "lumeroc-gaugesim: no pseudo-terminal: %s\n", std::strerror(errno));
            return 1;
        }
        for (const GaugeSpec& s : line) {
            models.append(addModelGauge(*sim, makeModel(s), s.baud));
            lineOf.append(sim.get());
            for (const auto& kv : s.settings)
                models.last()->setSetting(kv.first, kv.second);
        }
        // Printed and flushed per line before the next one starts, so a script reading stdout gets
        // each path as soon as it exists.
        std::printf("%s\n", sim->portName().toLocal8Bit().constData());
        std::fflush(stdout);
        sims.push_back(std::move(sim));
    }

    // One zero per gauge, so the first trace looks at every frame received so far.
    QList<int> seen;
    for (int g = 0; g < models.size(); ++g)
        seen.append(0);
    QByteArray pending;
    const auto start = std::chrono::steady_clock::now();
    while (!g_quit) {
        if (tracing)
            trace(models, seen);
        if (!steady)
            driftPressures(models, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // With keep, stdin is never read; only a signal ends the loop, checked every 200 ms.
        if (keep) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        struct pollfd p = {STDIN_FILENO, POLLIN, 0};
        // Waits at most 200 ms, so tracing, drift and g_quit are attended to without input; a
        // signal interrupting poll gives -1 and skips the read.
        if (::poll(&p, 1, 200) > 0) {
            char buf[256];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            // 0 is end of file; a read error (-1) ends the loop too.
            if (n <= 0)
                break; // stdin closed
            pending.append(buf, int(n));
            // Only whole lines are run: "err" then "or 2\n" runs "error 2" once the newline
            // arrives, and a trailing partial line waits in pending.
            for (int eol = pending.indexOf('\n'); eol >= 0; eol = pending.indexOf('\n')) {
                command(pending.left(eol).trimmed(), models, sims, lineOf);
                pending.remove(0, eol + 1);
            }
        }
    }
    // Reached after a signal or closed stdin; the simulators are destroyed before main returns 0.
    sims.clear();
    return 0;
}

// Building the configuration from both resources against a bare token pass over the same documents.
#include "lmconf.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QXmlStreamReader>
#include <cstdio>

namespace {

// Both resource documents are read in this order on each pass.
const QStringList kFiles{QStringLiteral(":/commoncfg.xml"), QStringLiteral("://cfg.xml")};

// Every token is counted, including the final one, because readNext runs before atEnd is checked
// again. The function returns -1 if a file will not open, and that -1 then enters the checksum.
qint64 bareTokens()
{
    qint64 tokens = 0;
    for (const QString& name : kFiles) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        QXmlStreamReader xml(&f);
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            ++tokens;
        }
    }
    return tokens;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = 300;

    // Warm-up so that both sides start from the same cache state.
    bareTokens();
    { lmConf warm; }

    QElapsedTimer t;
    t.start();
    // sink is summed and printed so that neither loop's work goes unused.
    qint64 sink = 0;
    for (int i = 0; i < rounds; ++i)
        sink += bareTokens();
    const double bareMs = t.nsecsElapsed() / 1e6 / rounds;

    t.restart();
    for (int i = 0; i < rounds; ++i) {
        // Each round builds and destroys a whole lmConf, so teardown is part of the time.
        lmConf c;
        sink += c.ioDescriptions.size();
    }
    const double confMs = t.nsecsElapsed() / 1e6 / rounds;

    std::printf("bare QXmlStreamReader pass: %.4f ms per build (checksum %lld)\n", bareMs, static_cast<long long>(sink));
    std::printf("lmConf build:              %.4f ms per build\n", confMs);
    // The ratio prints 0 when the bare pass measured no time.
    std::printf("ratio conf_build_vs_bare_xml: %.2f\n", bareMs > 0 ? confMs / bareMs : 0.0);
    return 0;
}
